// The icon atlas the build makes from the SVG sources: every source has a drawn cell, and a
// broken index is refused with a clear log line rather than drawn wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiTestSupport.h"
#include "platform/codec/PngFile.h"
#include "platform/ui/IconAtlas.h"

namespace ss::test {
namespace {

class IconAtlasTest : public RuntimeTest {};

// Checks the built picture against its index and against the SVG folder. The sizes are compared
// first because the pixel offsets below are worked out from the picture's width.
TEST_F(IconAtlasTest, EverySvgSourceHasADrawnCellInTheBuildsAtlas) {
  const IconAtlas& atlas = IconAtlas::Get();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(png::Read(atlas.picture(), rgba, w, h)) << atlas.picture();
  EXPECT_EQ(w, atlas.width());
  EXPECT_EQ(h, atlas.height());
  int sources = 0;
  const std::filesystem::path icons =
      std::filesystem::path(SPRINGSHOT_ASSETS_DIR) / "Resources" / "Icons";
  for (const auto& entry : std::filesystem::directory_iterator(icons)) {
    if (entry.path().extension() != ".svg") continue;
    ++sources;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    auto cell = atlas.cells().find(name);
    ASSERT_NE(cell, atlas.cells().end());
    ASSERT_TRUE(atlas.Find("Icons/" + name));
    // The rasteriser drew the icon: a good part of its cell is covered, and its border is clear.
    const Rect& r = cell->second;
    // A pixel is 4 bytes with alpha last, hence * 4 + 3. More than an eighth of the cell has to be
    // mostly opaque: in a 64 by 64 cell, over 512 of 4096 pixels.
    int covered = 0, cellPixels = static_cast<int>(r.width * r.height);
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
        covered += rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] > 128;
    EXPECT_GT(covered, cellPixels / 8);
    // Looks at the pixel one row before the cell's first one, which must be fully clear so that
    // neighbours do not bleed in when sampled. A cell in row 0 has no such row, and the index
    // would fall before the buffer.
    if (r.y >= 1) {
      EXPECT_EQ(rgba[(static_cast<size_t>(r.y - 1) * w + static_cast<int>(r.x)) * 4 + 3], 0);
    }
  }
  EXPECT_GE(sources, 20);
  // Every source was found above, so equal counts also rule out cells left over from icons that no
  // longer have a source.
  EXPECT_EQ(atlas.cells().size(), static_cast<size_t>(sources));
  for (const char* needed :
       {"gem",      "coin",      "settings",  "play",  "pause",  "back",     "close",
        "lock",     "chest",     "gift",      "wheel", "video",  "sound_on", "sound_off",
        "music_on", "music_off", "vibration", "star",  "trophy", "challenge"})
    EXPECT_TRUE(atlas.Find(std::string("Icons/") + needed)) << needed;
}

// Find answers in fractions of the picture from 0 to 1, with a small tolerance for rounding. The
// name needs the "Icons/" prefix: neither the bare name nor another folder matches.
TEST_F(IconAtlasTest, CellsAreFoundOnlyForIconSpritesTheAtlasHolds) {
  const IconAtlas& atlas = IconAtlas::Get();
  std::optional<Rect> gem = atlas.Find("Icons/gem");
  ASSERT_TRUE(gem);
  EXPECT_GT(gem->x, -1e-6f);
  EXPECT_GT(gem->y, -1e-6f);
  EXPECT_LE(gem->xMax(), 1 + 1e-6f);
  EXPECT_LE(gem->yMax(), 1 + 1e-6f);
  EXPECT_FALSE(atlas.Find("Icons/no_such_icon"));
  EXPECT_FALSE(atlas.Find("Flags/gem"));
  EXPECT_FALSE(atlas.Find("gem"));
  EXPECT_FALSE(atlas.Find(""));
}

TEST_F(IconAtlasTest, ABrokenIndexIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    const char* text;  // null: no file
    const char* logged;
  };
  // In the outside case x 32 + w 64 = 96 goes past the width of 64. A cell of no width is refused
  // with the same message.
  const Case cases[] = {
      {"missing", nullptr, "cannot be read"},
      {"not JSON", "{\"width\": 64,", "is not an atlas index"},
      {"no cells", R"({"width": 64, "height": 64})", "is not an atlas index"},
      {"a cell outside",
       R"({"width": 64, "height": 64, "icons": {"gem": {"x": 32, "y": 0, "w": 64, "h": 64}}})",
       "places gem outside its picture"},
      {"an empty cell",
       R"({"width": 64, "height": 64, "icons": {"gem": {"x": 0, "y": 0, "w": 0, "h": 8}}})",
       "places gem outside its picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto index = dir_.path() / (std::string(c.what) + ".json");
    if (c.text) WriteFile(index, c.text);
    EXPECT_EQ(IconAtlas::Load(index.string()), nullptr);
    EXPECT_TRUE(log_.Contains(c.logged, LogLevel::Error));
  }
  WriteFile(
      dir_.path() / "good.json",
      R"({"width": 64, "height": 32, "icons": {"gem": {"x": 32, "y": 0, "w": 32, "h": 32}}})");
  auto good = IconAtlas::Load((dir_.path() / "good.json").string());
  ASSERT_NE(good, nullptr);
  // The picture's path is the index path with .png in place of .json. No such picture is written
  // here, so loading reads the index alone.
  EXPECT_EQ(good->picture(), (dir_.path() / "good.png").string());
  // 32 of 64 gives 0.5 for both x and width, and 32 of 32 gives a height of 1.
  EXPECT_TRUE(Near(*good->Find("Icons/gem"), {0.5f, 0, 0.5f, 1}));
}

}  // namespace
}  // namespace ss::test
