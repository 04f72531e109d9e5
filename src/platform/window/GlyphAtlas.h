// Rendered glyphs packed into one 8-bit coverage picture, filled on demand from the interface
// font (FreeType through Font). Rows are packed shelf by shelf; when the picture is full it is
// emptied and refilled, so a frame of unusual text costs a repack, never a missing glyph.
// The renderer uploads the picture whenever `version` changed.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/Font.h"

namespace ss {

class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;

  struct Glyph {
    Rect uv;  // in the atlas, v from the top row
    int width = 0, height = 0;
    int left = 0, top = 0;  // from the pen position to the upper-left corner, pixels
  };

  // The glyph of a character at a pixel size; null for one with no picture (a space).
  const Glyph* Find(char32_t c, int pixelSize, FontStyle style);

  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint64_t version() const { return version_; }

 private:
  void Reset();

  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kSize * kSize, 0);
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, bool> blank_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  uint64_t version_ = 1;
  Font::Bitmap scratch_;
};

}  // namespace ss
