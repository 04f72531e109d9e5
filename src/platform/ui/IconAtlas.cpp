/*
 * Locates the packed icon atlas, checks its index and turns icon names into texture rectangles.
 * Get loads the atlas that FindIconAtlas finds and keeps it for the process; Load builds one from
 * an index file or returns null, and Find looks a sprite up in the cells Load stored.
 */
#include "platform/ui/IconAtlas.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"

namespace ss {

namespace {

// The atlas the build packs beside its executables (build/icons next to build/springshot, one
// folder up from the test binaries), or the one installed with the assets
// (../share/springshot/icons): found from the executable, so no path of the build is kept.
std::string FindIconAtlas() {
  namespace fs = std::filesystem;
  const fs::path exe = App::ExecutableFolder();
  std::error_code ec;
  for (const fs::path& folder :
       {exe / "icons", exe / ".." / "icons", exe / ".." / "share" / "springshot" / "icons"}) {
    // Resolves ".." in the text of the path alone, without following links.
    fs::path index = (folder / "icons.json").lexically_normal();
    if (fs::is_regular_file(index, ec)) return index.string();
  }
  return (exe / "icons" / "icons.json").string();  // Load says it cannot be read
}

}  // namespace

const IconAtlas& IconAtlas::Get() {
  // Initialised once, so a failed load is not retried. The empty atlas has no cells, so Find
  // returns before it divides by a zero size.
  static const IconAtlas atlas = [] {
    std::unique_ptr<IconAtlas> loaded = Load(FindIconAtlas());
    return loaded ? std::move(*loaded) : IconAtlas{};
  }();
  return atlas;
}

std::unique_ptr<IconAtlas> IconAtlas::Load(const std::string& indexFile) {
  auto fail = [&](const std::string& why) {
    Log::Error("Icon atlas " + indexFile + " " + why + "; icons are drawn as placeholders");
    return std::unique_ptr<IconAtlas>();
  };
  auto text = files::ReadFile(indexFile);
  if (!text) return fail("cannot be read");
  // With exceptions off, malformed text gives a discarded value, which the is_object test below
  // rejects.
  nlohmann::json index = nlohmann::json::parse(*text, nullptr, false);
  if (!index.is_object() || !index.value("width", 0) || !index.value("height", 0) ||
      !index.contains("icons") || !index["icons"].is_object())
    return fail("is not an atlas index");
  auto atlas = std::make_unique<IconAtlas>();
  atlas->width_ = index["width"].get<int>();
  atlas->height_ = index["height"].get<int>();
  // Same folder and stem as the index: "icons.json" gives "icons.png". The picture itself is not
  // opened here.
  atlas->picture_ = (std::filesystem::path(indexFile).parent_path() /
                     (std::filesystem::path(indexFile).stem().string() + ".png"))
                        .string();
  for (auto& [name, cell] : index["icons"].items()) {
    if (!cell.is_object()) return fail("has a cell that is not an object: " + name);
    // The defaults are out of range on purpose, so a cell that lacks a field fails the check
    // below.
    Rect r{cell.value("x", -1.0f), cell.value("y", -1.0f), cell.value("w", 0.0f),
           cell.value("h", 0.0f)};
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.xMax() > atlas->width_ ||
        r.yMax() > atlas->height_)
      return fail("places " + name + " outside its picture");
    atlas->cells_[name] = r;
  }
  return atlas;
}

std::optional<Rect> IconAtlas::Find(std::string_view sprite) const {
  if (!IsIcon(sprite)) return std::nullopt;
  auto it = cells_.find(sprite.substr(kPrefix.size()));
  if (it == cells_.end()) return std::nullopt;
  const Rect& p = it->second;
  float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // Flips y from top first to v up: in a 256 by 128 picture, a 64 by 64 cell at (64, 0) becomes
  // (0.25, 0.5, 0.25, 0.5).
  return Rect{p.x / w, 1 - p.yMax() / h, p.width / w, p.height / h};
}

}  // namespace ss
