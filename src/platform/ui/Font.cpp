#include "platform/ui/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a block while it parses its configuration (once a process, inside the
// library); the leak checker of the sanitizer builds is told to leave that library out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace ss {

namespace {
// The interface's family, found through fontconfig (the package depends on it).
constexpr const char* kFamily = "DejaVu Sans";
// Proportions of DejaVu Sans, for when no face can be loaded.
constexpr float kFallbackAdvance = 0.55f;
constexpr float kFallbackLineHeight = 1.164f;
constexpr float kFallbackAscender = 0.928f;
constexpr float kFallbackDescender = -0.236f;
}  // namespace

struct Font::Impl {
  std::mutex mutex;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float unitsPerEm = 2048;
  std::unordered_map<char32_t, float> advances;  // font units

  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Font::Font(std::string path) : impl_(std::make_unique<Impl>()), path_(std::move(path)) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    Log::Error("Font library could not start; text is measured approximately");
    return;
  }
  if (FT_New_Face(impl_->library, path_.c_str(), 0, &impl_->face) != 0) {
    impl_->face = nullptr;
    Log::Error("Font could not be loaded: " + path_);
    return;
  }
  if (impl_->face->units_per_EM > 0) impl_->unitsPerEm = impl_->face->units_per_EM;
}

Font::~Font() = default;

std::string Font::PathFor(FontStyle style) {
  // Looked up once per face: fontconfig reads its caches on the first query.
  static std::mutex mutex;
  static std::map<FontStyle, std::string> found;
  std::lock_guard lock(mutex);
  auto [it, added] = found.try_emplace(style);
  if (!added) return it->second;
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  const bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    it->second = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)) != kFamily && !bold && !italic)
      Log::Warning(std::string(kFamily) + " is not installed; the interface uses " +
                   reinterpret_cast<const char*>(family) + " (" + it->second + ")");
  } else {
    Log::Error(std::string("No font found for ") + kFamily + " (fontconfig has none)");
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return it->second;
}

Font& Font::Get(FontStyle style) {
  static std::mutex mutex;
  static std::map<FontStyle, std::unique_ptr<Font>> fonts;
  std::lock_guard lock(mutex);
  auto& slot = fonts[style];
  if (!slot) {
    std::string path = PathFor(style);
    if (style != FontStyle::Normal && !std::filesystem::exists(path)) {
      Log::Warning("Font face missing, using the regular one: " + path);
      path = PathFor(FontStyle::Normal);
    }
    slot.reset(new Font(path));
  }
  return *slot;
}

std::unique_ptr<Font> Font::Open(const std::string& path) {
  return std::unique_ptr<Font>(new Font(path));
}

bool Font::loaded() const {
  return impl_->face != nullptr;
}

float Font::Advance(char32_t c, float pixelSize) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->face) return kFallbackAdvance * pixelSize;
  auto it = impl_->advances.find(c);
  if (it == impl_->advances.end()) {
    FT_UInt index = FT_Get_Char_Index(impl_->face, c);
    FT_Fixed units = 0;
    if (FT_Get_Advance(impl_->face, index, FT_LOAD_NO_SCALE, &units) != 0) units = 0;
    it = impl_->advances.emplace(c, static_cast<float>(units)).first;
  }
  return it->second * pixelSize / impl_->unitsPerEm;
}

float Font::LineHeight(float pixelSize) {
  if (!impl_->face) return kFallbackLineHeight * pixelSize;
  return impl_->face->height * pixelSize / impl_->unitsPerEm;
}

float Font::Ascender(float pixelSize) {
  if (!impl_->face) return kFallbackAscender * pixelSize;
  return impl_->face->ascender * pixelSize / impl_->unitsPerEm;
}

float Font::Descender(float pixelSize) {
  if (!impl_->face) return kFallbackDescender * pixelSize;
  return impl_->face->descender * pixelSize / impl_->unitsPerEm;
}

bool Font::Render(char32_t c, int pixelSize, Bitmap& out) {
  std::lock_guard lock(impl_->mutex);
  out = Bitmap{};
  if (!impl_->face || pixelSize <= 0) return false;
  FT_Face face = impl_->face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return false;
  FT_GlyphSlot g = face->glyph;
  out.width = static_cast<int>(g->bitmap.width);
  out.height = static_cast<int>(g->bitmap.rows);
  out.left = g->bitmap_left;
  out.top = g->bitmap_top;
  out.advance = g->advance.x / 64.0f;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<size_t>(y) * out.width + x] =
          g->bitmap.buffer[static_cast<ptrdiff_t>(y) * g->bitmap.pitch + x];
  return true;
}

}  // namespace ss
