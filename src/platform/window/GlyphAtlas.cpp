/*
 * Renders a glyph on its first request, copies it into a shared picture packed in shelves, and
 * answers later requests from a map. Characters without a picture are remembered apart and survive
 * a reset. Each change of the picture raises the version.
 */
#include "platform/window/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace ss {

namespace {

// The size fills bits 8 to 23 and the character starts at bit 24, which leaves the low 8 bits for
// the style.
uint64_t Key(char32_t c, int pixelSize, FontStyle style) {
  return (static_cast<uint64_t>(c) << 24) | (static_cast<uint64_t>(pixelSize & 0xffff) << 8) |
         static_cast<uint64_t>(style);
}

}  // namespace

void GlyphAtlas::Reset() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  ++version_;
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(char32_t c, int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, 1, kSize / 4);
  uint64_t key = Key(c, pixelSize, style);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (blank_.count(key)) return nullptr;
  if (!Font::Get(style).Render(c, pixelSize, scratch_) || scratch_.width <= 0 ||
      scratch_.height <= 0) {
    blank_[key] = true;
    return nullptr;
  }
  int w = std::min(scratch_.width, kSize - 2), h = std::min(scratch_.height, kSize - 2);
  // With shelfX_ at 1000, a glyph 30 wide would need 1031 columns, so it opens a new shelf below
  // the tallest glyph of this one.
  if (shelfX_ + w + 1 > kSize) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  // Pointers returned by earlier calls end with this reset; the new glyph then goes to (1, 1).
  if (shelfY_ + h + 1 > kSize) Reset();
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[(shelfY_ + row) * kSize + shelfX_], &scratch_.pixels[row * scratch_.width],
                w);
  Glyph g;
  g.uv = {static_cast<float>(shelfX_) / kSize, static_cast<float>(shelfY_) / kSize,
          static_cast<float>(w) / kSize, static_cast<float>(h) / kSize};
  g.width = w;
  g.height = h;
  g.left = scratch_.left;
  g.top = scratch_.top;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  ++version_;
  return &(glyphs_[key] = g);
}

}  // namespace ss
