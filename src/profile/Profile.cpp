#include "profile/Profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "analytics/PimAnalytics.h"
#include "config/ConsoleRegistry.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"
#include "services/OnlineTimer.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss {

[[maybe_unused]] static const bool kRegistered =
    RegisterComponent<Profile::ProfileMono>("Profile.ProfileMono");

// The comma expression makes the call for its effect and yields the bool that the static needs, so
// the hook is in place before any scene loads.
[[maybe_unused]] static const bool kHooked =
    (StartupHooks::BeforeSceneLoad(&Profile::OnRuntimeInitialized), true);

namespace {

struct ProfileState {
  Pim::Profile::Data data;
  int score = 0;
  Ref<GameObject> object;
  bool unsaved = false;  // changed since the last local save; written at the end of the frame
  RoutineHandle pendingSave;
};

ProfileState& CurrentProfileState() {
  return Runtime::Get().State<ProfileState>();
}

Pim::Profile::Data& Record() {
  return CurrentProfileState().data;
}

constexpr const char* kGem = "gem";
constexpr int kIntMax = std::numeric_limits<int>::max();

Routine SaveAtEndOfFrame() {
  co_await EndOfFrame{};
  if (CurrentProfileState().unsaved) Profile::SaveLocal();
}

// The record is to be written at the end of this frame: one small write however many values
// changed in it, so a kill loses no play whose frame has ended.
void ScheduleSave() {
  auto& state = CurrentProfileState();
  if (state.unsaved && state.pendingSave.running()) return;
  state.unsaved = true;
  state.pendingSave = Runtime::Get().routines().Start(nullptr, SaveAtEndOfFrame());
}

// A stored value changed: a new revision (one per save) and a save at the end of the frame.
void Changed() {
  if (!CurrentProfileState().unsaved) {
    auto& revision = Record().revision;
    if (revision.Value() < kIntMax) ++revision;
  }
  ScheduleSave();
}

// Writes `value` into a stored field; nothing changes (and nothing is saved) when the field
// already holds it.
void Store(CryptoInt& field, int value) {
  if (field.Intact() && field.Value() == value) return;
  field = value;
  Changed();
}

// `value` held to [low, high], with a log line naming the field when it was outside.
int InRange(std::string_view what, std::string_view name, int value, int low, int high) {
  int kept = std::clamp(value, low, high);
  if (kept != value)
    Log::Warning("Profile: " + std::string(what) + " " + std::string(name) + " " +
                 std::to_string(value) + " is out of range [" + std::to_string(low) + ", " +
                 std::to_string(high) + "]; " + std::to_string(kept) + " is used");
  return kept;
}

void StoreInRange(CryptoInt& field, std::string_view name, int value, int low, int high) {
  Store(field, InRange("the value for", name, value, low, high));
}

// The balance moved by `delta`, held within the integer range instead of wrapping.
void AddGems(std::int64_t delta) {
  std::int64_t sum = std::int64_t{Record().gems.Value()} + delta;
  Store(Record().gems, static_cast<int>(std::clamp<std::int64_t>(sum, 0, kIntMax)));
}

}  // namespace

void Profile::OnRuntimeInitialized() {
  auto& state = CurrentProfileState();
  if (state.object) return;
  PimConfig::ABTest::SetProfileLevels({&Profile::Level, &Profile::LuckyLevel});
  state.object = GameObject::Create("Profile");
  state.object->DontDestroyOnLoad();
  state.object->AddComponent<ProfileMono>();
  // Cleared game data starts the player over: the record in memory is the one the next save
  // writes, so the old one must not stay there. A fresh record counts no start, so the next
  // start is a first session again.
  PlayerPrefsEx::onDataCleared().AddListener([] {
    Record() = Pim::Profile::Data{};
    Log::Info("Profile: started over; the next start is a first session");
  });
}

void Profile::ProfileMono::Awake() {
  LoadLocal();
  if (!Record().sessions.Intact()) {
    // A tampered count starts the player over as a first session; the old file is kept.
    auto aside = PlayerPrefsEx::SetAside(kFileKey);
    Log::Warning(
        "Profile: the stored field \"sessions\" is damaged; this start counts as a "
        "first session" +
        (aside ? " (the old record is kept as " + *aside + ")" : std::string()));
  }
  // The count is saved with the next change, pause or quit: saved at once, a kill before the
  // first session's set-up would make the next start a second session without it.
  if (Record().sessions.Value() < kIntMax) ++Record().sessions;
  Log::Info("Profile: session " + std::to_string(Sessions()) + ", level " +
            std::to_string(Level()) + ", gems " + std::to_string(Gems()) + " (" +
            PlayerPrefsEx::ObjectFileName(kFileKey) + ")");
}

// Saving on the way into the background matters because a mobile system may end a paused app
// without a quit call.
void Profile::ProfileMono::OnApplicationPause(bool paused) {
  if (paused) SaveLocal();
}

void Profile::ProfileMono::OnApplicationQuit() {
  SaveLocal();
}

Pim::Profile::Data& Profile::data() {
  return Record();
}

void Profile::SetData(Pim::Profile::Data record) {
  Record() = std::move(record);
  ScheduleSave();
}

// Awake has already counted this start, so the first session reads 1; before Awake a new record
// holds 0 and this is false.
bool Profile::IsFirstSession() {
  return Record().sessions.Value() == 1;
}

int Profile::Sessions() {
  return Record().sessions;
}
void Profile::SetSessions(int value) {
  Store(Record().sessions, value);
}
int Profile::Level() {
  return Record().level;
}
void Profile::SetLevel(int value) {
  StoreInRange(Record().level, "level", value, 1, kMaxProgress);
}
bool Profile::Insta() {
  return Record().insta.Value() == 1;
}
void Profile::SetInsta(bool value) {
  Store(Record().insta, value ? 1 : 0);
}
int Profile::Challenge() {
  return Record().challenge;
}
void Profile::SetChallenge(int value) {
  StoreInRange(Record().challenge, "challenge", value, 0, kMaxProgress);
}
int Profile::CampaignAwardIndex() {
  return Record().campaignAwardIndex;
}
void Profile::SetCampaignAwardIndex(int value) {
  StoreInRange(Record().campaignAwardIndex, "campaignAwardIndex", value, 0, kMaxProgress);
}
int Profile::DailyAwardIndex() {
  return Record().dailyAwardIndex;
}
void Profile::SetDailyAwardIndex(int value) {
  StoreInRange(Record().dailyAwardIndex, "dailyAwardIndex", value, 0, kMaxProgress);
}
int Profile::LuckySpinAwardIndex() {
  return Record().luckySpinAwardIndex;
}
void Profile::SetLuckySpinAwardIndex(int value) {
  StoreInRange(Record().luckySpinAwardIndex, "luckySpinAwardIndex", value, 0, kMaxProgress);
}
int Profile::Gems() {
  return Record().gems;
}
int Profile::Score() {
  return CurrentProfileState().score;
}
void Profile::SetScore(int value) {
  CurrentProfileState().score = value;
  if (value > BestScore()) SetBestScore(value);
}
int Profile::BestScore() {
  return Record().score;
}
void Profile::SetBestScore(int value) {
  Store(Record().score, value);
}
bool Profile::CampaignRewardCollected() {
  return Record().campaignRewardCollected;
}
void Profile::SetCampaignRewardCollected(bool value) {
  if (Record().campaignRewardCollected == value) return;
  Record().campaignRewardCollected = value;
  Changed();
}
int Profile::BallId() {
  return Record().ballId;
}
void Profile::SetBallId(int value) {
  Store(Record().ballId, value);
}
int Profile::CharacterId() {
  return Record().characterId;
}
void Profile::SetCharacterId(int value) {
  Store(Record().characterId, value);
}
int Profile::TrampolineId() {
  return Record().trampolineId;
}
void Profile::SetTrampolineId(int value) {
  Store(Record().trampolineId, value);
}
int Profile::LuckyLevel() {
  return Record().luckyLevel;
}
void Profile::SetLuckyLevel(int value) {
  StoreInRange(Record().luckyLevel, "luckyLevel", value, 0, kMaxProgress);
}

void Profile::EarnGems(int value, const std::string& gate, const std::string& itemId) {
  if (value <= 0) return;
  AddGems(value);
  PimAnalytics::Resources::Source(kGem, gate, itemId, static_cast<float>(value));
}

void Profile::EarnGems(const AdPlace& adplace) {
  EarnGems(adplace.reward, "ad", adplace.name);
}

// The balance is checked before anything changes, so spending cannot take it below zero: with 50
// gems a price of 50 leaves 0, and 51 is refused.
bool Profile::SpendGems(int value, const std::string& gate, const std::string& itemId) {
  // A negative price would add gems and report a negative sink.
  if (value < 0 || Gems() < value) return false;
  AddGems(-std::int64_t{value});
  PimAnalytics::Resources::Sink(kGem, gate, itemId, static_cast<float>(value));
  return true;
}

// The items get number 0, giving the codes Character0, Ball0 and Trampoline0, which match the
// default selected ids. Items already owned are skipped, but the preset gems are added to the
// current balance, so each further call would grant them again.
void Profile::StartFirstSession() {
  SetLevel(1);
  for (auto type : {RewardModel::RewardType::Character, RewardModel::RewardType::Ball,
                    RewardModel::RewardType::Trampoline})
    Items::Add(RewardModel{type, 0, 0});
  const auto& preset = PimConfig::ProfilePreset();
  SetLuckyLevel(preset.luckyLevelInitial);
  EarnGems(preset.gems, "init", "gems");
}

void Profile::ResetLevels() {
  SetLevel(1);
}

void Profile::SaveLocal() {
  CurrentProfileState().unsaved = false;
  PlayerPrefsEx::SetObject(kFileKey, Record());
}

void Profile::LoadLocal() {
  Record() = PlayerPrefsEx::GetObject(kFileKey, std::move(Record()));
  KeepInRange(Record(), "stored");
}

bool Profile::KeepInRange(Pim::Profile::Data& record, std::string_view source) {
  bool changed = false;
  // A field whose check fails reads as 0 and is left as it is (the start-up says so).
  auto hold = [&](CryptoInt& field, std::string_view name, int low, int high) {
    if (!field.Intact()) return;
    int value = field.Value();
    int kept = InRange(source, name, value, low, high);
    if (kept == value) return;
    field = kept;
    changed = true;
  };
  // Room for the start's count: the count never wraps to a negative number.
  hold(record.sessions, "sessions", 0, kIntMax - 1);
  hold(record.level, "level", 1, kMaxProgress);
  hold(record.challenge, "challenge", 0, kMaxProgress);
  hold(record.campaignAwardIndex, "campaignAwardIndex", 0, kMaxProgress);
  hold(record.dailyAwardIndex, "dailyAwardIndex", 0, kMaxProgress);
  hold(record.luckySpinAwardIndex, "luckySpinAwardIndex", 0, kMaxProgress);
  hold(record.insta, "insta", 0, 1);
  hold(record.gems, "gems", 0, kIntMax);
  hold(record.score, "score", 0, kIntMax);
  hold(record.ballId, "ballId", 0, kMaxProgress);
  hold(record.characterId, "characterId", 0, kMaxProgress);
  hold(record.trampolineId, "trampolineId", 0, kMaxProgress);
  hold(record.luckyLevel, "luckyLevel", 0, kMaxProgress);
  hold(record.revision, "revision", 0, kIntMax);
  return changed;
}

void Profile::Reset() {
  App::Quit();
  PlayerPrefs::DeleteAll();
  PlayerPrefsEx::ClearData();
  // The record in memory must be replaced along with the files, because the save on quitting would
  // otherwise write the old progress back. Saving comes after ClearData, which would delete the
  // new file.
  Record() = Pim::Profile::Data{};
  SaveLocal();
}

void Profile::Display() {
  Log::Info(ToJsonPretty(Record()));
}
SS_CONSOLE_COMMAND_FOR(Profile::kDisplayCommand, Profile::Display);

// The cost is left out, so the same item at two prices counts as one. These codes are stored in
// the record, and a change of format would make owned items look missing.
std::string Profile::Items::GenerateSku(const RewardModel& reward) {
  return RewardModel::TypeName(reward.rewardType) + std::to_string(reward.value);
}

bool Profile::Items::Exist(const std::string& sku) {
  const auto& items = Record().items;
  return std::any_of(items.begin(), items.end(),
                     [&sku](const Pim::Profile::Item& item) { return item.sku == sku; });
}

bool Profile::Items::Exist(const RewardModel& reward) {
  return Exist(GenerateSku(reward));
}

bool Profile::Items::Add(const RewardModel& reward) {
  std::string sku = GenerateSku(reward);
  if (Exist(sku)) return false;
  Record().items.push_back({std::move(sku), Online::Timer::CurrentSeconds()});
  Changed();
  return true;
}

}  // namespace ss
