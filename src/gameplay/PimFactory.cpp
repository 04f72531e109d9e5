/*
 * Makes racers, balls, trampolines, baskets, segments and labels by copying prefabs, and picks
 * levels, names and flags by number. For a template folder, ListingOf supplies the cached entries,
 * SelectPosition wraps the number into them, CreateAt copies the prefab and Expect checks for the
 * component the caller needs. Failures come back as an empty reference, null or an empty string,
 * so callers must test the result. HUD::Reset fills the flag list and has to run before GetFlag
 * can give a rival's flag.
 */
#include "gameplay/PimFactory.h"

#include "config/PimConfig.h"
#include "gameplay/Bot.h"
#include "gameplay/Hud.h"
#include "gameplay/Racer.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"
#include "platform/base/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/ResourcesLoad.h"
#include "storage/StaticConfigRead.h"
#include "ui/GameObjectEx.h"
#include "ui/MonoEx.h"

namespace ss {

namespace {

// A template folder's entries in index order, listed once and made again when resource texts
// change (Prefab::Generation). A ball is made from it on every throw, so the listing costs
// nothing after the first.
struct FolderListing {
  std::string folder;
  std::uint64_t generation = 0;
  std::vector<ResourceEx::File> entries;
};

struct FactoryState {
  // Filled and shuffled by HUD::Reset; empty until then.
  std::vector<ResourceEx::File> flags;
  std::vector<FolderListing> listings;
};

// Finds the folder's listing by a linear search, adds one if there is none, and lists the folder
// again when the generation has moved on. The reference points into a vector, so it holds only
// until a call for a new folder adds another listing; use it up before asking for one.
FolderListing& ListingOf(const std::string& folder) {
  auto& listings = Runtime::Get().State<FactoryState>().listings;
  const std::uint64_t generation = Prefab::Generation();
  FolderListing* listing = nullptr;
  for (FolderListing& known : listings)
    if (known.folder == folder) listing = &known;
  if (!listing) {
    listing = &listings.emplace_back();
    listing->folder = folder;
  }
  if (listing->generation != generation) {
    listing->generation = generation;
    listing->entries = ResourceEx::LoadAll(folder, false);
  }
  return *listing;
}

// The position of the folder's entry for `index`, or -1 (logged).
int SelectPosition(const FolderListing& listing, int index) {
  if (listing.entries.empty()) {
    Log::Error("Template folder " + listing.folder + " is empty; nothing is made for index " +
               std::to_string(index));
    return -1;
  }
  if (index < 0) {
    Log::Error("Template index " + std::to_string(index) + " for " + listing.folder +
               " is negative; nothing is made");
    return -1;
  }
  // Numbers past the end wrap around: index 7 in a folder of 3 entries gives position 1. The empty
  // folder was turned away above, so the remainder never divides by zero.
  return static_cast<int>(static_cast<size_t>(index) % listing.entries.size());
}

// The component T of a fresh copy; without one the copy is removed again (logged).
template <class T>
Ref<T> Expect(const Ref<GameObject>& made, const std::string& what) {
  // Nothing was made, so there is no copy to remove and no missing component to report.
  if (!made) return {};
  if (auto part = made->GetComponent<T>()) return part;
  Log::Error("Template " + made->name() + " from " + what + " has no " + TypeRegistry::NameOf<T>() +
             "; it is left out");
  GameObjectEx::DestroyNow(*made);
  return {};
}

// A copy of the listing's entry at `position` under parent; none below 0.
Ref<GameObject> CreateAt(const FolderListing& listing, int position, Transform* parent) {
  // Takes the -1 of SelectPosition as it comes, so callers can chain the two without a test of
  // their own.
  if (position < 0) return {};
  auto prefab = ResourceEx::Load<Prefab>(listing.entries[static_cast<size_t>(position)].path);
  if (!prefab) return {};
  return Instantiate(*prefab, parent, false);
}

}  // namespace

// Returns a copy of the entry, which stays valid when the listings change later; CreateFrom avoids
// that copy.
std::optional<ResourceEx::File> PimFactory::Select(const std::string& folder, int index) {
  const FolderListing& listing = ListingOf(folder);
  const int position = SelectPosition(listing, index);
  if (position < 0) return std::nullopt;
  return listing.entries[static_cast<size_t>(position)];
}

Ref<GameObject> PimFactory::CreateFrom(const std::string& folder, int index, Transform* parent) {
  // The entry is read in place, not copied: a ball is made from here on every landing.
  const FolderListing& listing = ListingOf(folder);
  return CreateAt(listing, SelectPosition(listing, index), parent);
}

const PimFactory::SoundEffects& PimFactory::Sounds() {
  return Instance().soundEffects;
}

// A bot is the same racer template with a Bot component added to the copy, so any racer template
// can serve as a rival.
Ref<Racer> PimFactory::Players::Create(int index, Transform* parent, bool isbot) {
  auto racer = Expect<Racer>(CreateFrom(kPlayers, index, parent), kPlayers);
  if (racer && isbot) racer->gameObject().AddComponent<Bot>();
  return racer;
}

int PimFactory::Players::Count() {
  return static_cast<int>(ListingOf(kPlayers).entries.size());
}

// A ball needs no particular component, so its transform is returned without the check that Expect
// makes for racers and trampolines.
Ref<Transform> PimFactory::Balls::Create(int index, Transform* parent) {
  auto made = CreateFrom(kBalls, index, parent);
  return made ? Ref<Transform>(&made->transform()) : Ref<Transform>();
}

Ref<Trampoline> PimFactory::Trampolines::Create(int index, Transform* parent) {
  return Expect<Trampoline>(CreateFrom(kTrampolines, index, parent), kTrampolines);
}

Ref<Transform> PimFactory::Baskets::Create(int index, Transform* parent) {
  auto made = CreateFrom(kBaskets, index, parent);
  return made ? Ref<Transform>(&made->transform()) : Ref<Transform>();
}

std::string PimFactory::Segments::Folder(int theme) {
  int themes = PimConfig::Gameplay().themes.y;
  if (themes < 1) {
    Log::Error("Gameplay.themes.y is " + std::to_string(themes) +
               "; there must be at least one theme, so theme folder 0 is used");
    themes = 1;
  }
  // Themes repeat: with 3 themes, theme 5 uses the folder numbered 2.
  return std::string(kSegments) + std::to_string(theme % themes) + "/";
}

Ref<Segment> PimFactory::Segments::Create(Transform* parent, int theme, int index, int basketId) {
  const std::string folder = Folder(theme);
  // A segment number names the theme's template with that id when there is one, so a level's
  // numbers keep their meaning in a theme that lacks some of them; otherwise index mod count.
  const FolderListing& listing = ListingOf(folder);
  int position = -1;
  // The loop stops at the first entry with the id. For entries with ids 1, 2 and 5, segment 5 is
  // found at position 2; segment 4 has no match and falls back to 4 mod 3 = 1, the entry with id
  // 2.
  for (size_t i = 0; i < listing.entries.size() && position < 0; ++i)
    if (listing.entries[i].HasId() && listing.entries[i].Id() == index)
      position = static_cast<int>(i);
  if (position < 0) position = SelectPosition(listing, index);
  auto segment = Expect<Segment>(CreateAt(listing, position, parent), folder);
  // Setup runs only on a segment that was really made; a failed copy is returned empty.
  if (segment) segment->Setup(basketId);
  return segment;
}

// The end is loaded by its fixed name in the theme's folder rather than picked by number, and it
// gets no Setup call because it is given no basket id.
Ref<Segment> PimFactory::Segments::CreateEnd(Transform* parent, int theme) {
  const std::string path = Folder(theme) + "End";
  if (!Resources::Exists(path)) {
    Log::Error("Theme " + std::to_string(theme) + " has no end template " + path +
               "; no racer can finish this level");
    return {};
  }
  auto prefab = Resources::LoadPrefab(path);
  if (!prefab) return {};
  return Expect<Segment>(Instantiate(*prefab, parent, false), path);
}

// Levels wrap like templates, so the number after the last level gives the first one again. The
// result is null for a negative number or an empty folder.
const LevelConfig* PimFactory::Levels::Get(int index) {
  auto file = Select(kLevels, index);
  return file ? Resources::Load<LevelConfig>(file->path) : nullptr;
}

const LevelConfig* PimFactory::Challenges::Get(int index) {
  auto file = Select(kChallenges, index);
  return file ? Resources::Load<LevelConfig>(file->path) : nullptr;
}

std::vector<ResourceEx::File>& PimFactory::HUD::flags() {
  return Runtime::Get().State<FactoryState>().flags;
}

// Flags are listed afresh and then shuffled, while the names are shuffled in place, each time from
// the order the last call left. Both shuffles draw from the shared random engine, so swapping them
// or adding a draw between them changes the outcome for the same engine state.
void PimFactory::HUD::Reset() {
  auto& list = flags();
  list = ResourceEx::LoadAll(kFlags, false);
  MonoEx::Shuffle(list, Random::Engine());
  MonoEx::Shuffle(Instance().playerNames, Random::Engine());
}

// Returns the label as the template made it; Hud::Setup, which gives it the racer's id, is left to
// the caller.
Ref<Hud> PimFactory::HUD::Create(Transform* parent) {
  const std::string& path = Instance().hudPrefab;
  if (path.empty()) {
    Log::Error("PimFactory has no hudPrefab; racers get no label");
    return {};
  }
  auto prefab = Resources::LoadPrefab(path);
  if (!prefab) return {};
  return Expect<Hud>(Instantiate(*prefab, parent, false), path);
}

// Index 0 is the player, and rivals count from 1. With 4 names, rivals 1 to 4 read positions 1, 2,
// 3 and 0, so a name repeats only from the fifth rival on, unless the list itself holds it twice.
std::string PimFactory::HUD::GetName(int index) {
  if (index == 0) return "You";
  const auto& names = Instance().playerNames;
  if (names.empty() || index < 0) {
    Log::Error("No rival name for index " + std::to_string(index) +
               (names.empty() ? ": PimFactory.playerNames is empty" : ": it is negative"));
    return "";
  }
  return names[static_cast<size_t>(index) % names.size()];
}

// Wraps like GetName but over the flag list, and returns the sprite named in the flag's asset. A
// flag that fails to load gives an empty string, as index 0 does.
std::string PimFactory::HUD::GetFlag(int index) {
  if (index == 0) return "";
  const auto& list = flags();
  if (list.empty() || index < 0) {
    Log::Error("No flag for index " + std::to_string(index) +
               (list.empty()
                    ? ": the flag list is empty (" + std::string(kFlags) + " or no HUD.Reset yet)"
                    : std::string(": it is negative")));
    return "";
  }
  const Flag* flag = Resources::Load<Flag>(list[static_cast<size_t>(index) % list.size()].path);
  return flag ? flag->sprite : "";
}

SS_STATIC_CONFIG(PimFactory);

}  // namespace ss
