/*
 * Finds font files for the interface's styles, measures their characters and draws them through
 * FreeType. PathFor and FallbackPathFor turn a style into file paths through Match, Get opens one
 * shared Font per style from them, and Advance and Render choose the main or the fallback face for
 * each character. A font whose main face fails to load still exists: it measures by the fixed
 * proportions and renders nothing. The advance caches and the size set on a face are shared
 * between callers, so both are used under the font's mutex.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#ifndef SPRINGSHOT_FONT_FOLDER
#include <fontconfig/fontconfig.h>
#else
#include <filesystem>
#endif

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/base/Log.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a block while it parses its configuration (once a process, inside the
// library); the leak checker of the sanitizer builds is told to leave that library out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace ss {

namespace {
// Proportions of DejaVu Sans, for when no face can be loaded.
constexpr float kFallbackAdvance = 0.55f;
// Equals the ascender less the descender, 0.928 + 0.236 = 1.164, so the approximate metrics agree
// with each other.
constexpr float kFallbackLineHeight = 1.164f;
constexpr float kFallbackAscender = 0.928f;
constexpr float kFallbackDescender = -0.236f;
constexpr const char* kDisplayFamily = "Comfortaa";
constexpr const char* kFallbackFamily = "DejaVu Sans";

#ifdef SPRINGSHOT_FONT_FOLDER
// A build without fontconfig (the browser's) packs the faces it uses into one folder, named
// as Debian's font packages name them: "Comfortaa-Bold.ttf", "DejaVuSans-BoldOblique.ttf".
std::string Match(const std::string& family, const char* style) {
  // Regular gives "Comfortaa-Regular.ttf" but plain "DejaVuSans.ttf", hence the two branches
  // below.
  std::string file = family == kDisplayFamily ? "Comfortaa" : "DejaVuSans";
  const std::string_view s = style;
  if (s != "Regular" && s != "Book")
    file += "-" + std::string(s == "Bold Oblique" ? "BoldOblique" : s);
  else if (family == kDisplayFamily)
    file += "-Regular";
  std::filesystem::path path = std::filesystem::path(SPRINGSHOT_FONT_FOLDER) / (file + ".ttf");
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
}
#else
// Asks fontconfig for the best file for a pattern such as "Comfortaa:style=Bold"; empty when
// the match is not of the family asked for (fontconfig always answers with some face).
std::string Match(const std::string& family, const char* style) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  // Loads a configuration of its own on each call, so it has to be destroyed before returning.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string result;
  std::string query = family + ":style=" + style;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult found = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &found)) {
      FcChar8* file = nullptr;
      FcChar8* matchedFamily = nullptr;
      // The style is not compared, so another style of the same family is accepted. Both strings
      // belong to match, so the path is copied before match is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
          family == reinterpret_cast<const char*>(matchedFamily))
        result = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return result;
}
#endif

// Normal becomes "Regular"; when no DejaVu face answers to that, FallbackPathFor tries "Book".
const char* StyleName(FontStyle style) {
  switch (style) {
    case FontStyle::Bold:
      return "Bold";
    case FontStyle::Italic:
      return "Oblique";
    case FontStyle::BoldAndItalic:
      return "Bold Oblique";
    case FontStyle::Normal:
      break;
  }
  return "Regular";
}

struct Face {
  FT_Face face = nullptr;
  // Keeps this default when the face reports no em size, so the divisions by it do not meet zero.
  float unitsPerEm = 2048;
  std::unordered_map<char32_t, float> advances;  // font units
};

}  // namespace

struct Font::Impl {
  std::mutex mutex;
  FT_Library library = nullptr;
  Face main, fallback;

  // Faces go before the library: FT_Done_FreeType also releases the faces still open in it, and
  // they would then be freed twice.
  ~Impl() {
    if (main.face) FT_Done_Face(main.face);
    if (fallback.face) FT_Done_Face(fallback.face);
    if (library) FT_Done_FreeType(library);
  }
  bool Load(Face& into, const std::string& path) {
    if (path.empty() || FT_New_Face(library, path.c_str(), 0, &into.face) != 0) {
      into.face = nullptr;
      return false;
    }
    if (into.face->units_per_EM > 0) into.unitsPerEm = into.face->units_per_EM;
    return true;
  }
  // The face that draws c: the main one when it has the character, else the fallback.
  Face& For(char32_t c) {
    // Needs main.face to be loaded. When neither face has c, the main one is returned and its
    // missing-character glyph is used.
    if (fallback.face && FT_Get_Char_Index(main.face, c) == 0 &&
        FT_Get_Char_Index(fallback.face, c) != 0)
      return fallback;
    return main;
  }
};

Font::Font(std::string path, const std::string& fallback)
    : impl_(std::make_unique<Impl>()), path_(std::move(path)) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    Log::Error("Font library could not start; text is measured approximately");
    return;
  }
  if (!impl_->Load(impl_->main, path_)) {
    Log::Error("Font could not be loaded: " + (path_.empty() ? "no font installed" : path_));
    return;
  }
  // A missing fallback is only a warning, since the main face still works alone; one equal to the
  // main path would add no characters.
  if (!fallback.empty() && fallback != path_ && !impl_->Load(impl_->fallback, fallback))
    Log::Warning("Fallback font could not be loaded: " + fallback);
}

Font::~Font() = default;

std::string Font::PathFor(FontStyle style) {
  // The display face has no slanted faces, so slanted text is the fallback's.
  std::string display;
  if (style == FontStyle::Normal || style == FontStyle::Bold)
    display = Match(kDisplayFamily, style == FontStyle::Bold ? "Bold" : "Regular");
  return display.empty() ? FallbackPathFor(style) : display;
}

std::string Font::FallbackPathFor(FontStyle style) {
  std::string path = Match(kFallbackFamily, StyleName(style));
  return path.empty() ? Match(kFallbackFamily, "Book") : path;
}

Font& Font::Get(FontStyle style) {
  // Held while loading, so threads that ask for a new style together open it once. The map owns
  // each font by pointer and drops none, so returned references stay valid.
  static std::mutex mutex;
  static std::map<FontStyle, std::unique_ptr<Font>> fonts;
  std::lock_guard lock(mutex);
  auto& slot = fonts[style];
  if (!slot) {
    std::string path = PathFor(style), fallback = FallbackPathFor(style);
    if (path.empty()) Log::Warning("Neither the display nor the fallback font is installed");
    slot.reset(new Font(path, fallback));
  }
  return *slot;
}

std::unique_ptr<Font> Font::Open(const std::string& path, const std::string& fallback) {
  return std::unique_ptr<Font>(new Font(path, fallback));
}

bool Font::loaded() const {
  return impl_->main.face != nullptr;
}

// Asks the main face alone: a character that the fallback would supply still gives false.
bool Font::Covers(char32_t c) {
  std::lock_guard lock(impl_->mutex);
  return impl_->main.face && FT_Get_Char_Index(impl_->main.face, c) != 0;
}

// Scales a cached advance in font units: 1024 units at 2048 per em and 16 pixels give 8 pixels.
float Font::Advance(char32_t c, float pixelSize) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->main.face) return kFallbackAdvance * pixelSize;
  Face& f = impl_->For(c);
  auto it = f.advances.find(c);
  if (it == f.advances.end()) {
    FT_UInt index = FT_Get_Char_Index(f.face, c);
    FT_Fixed units = 0;
    // FT_LOAD_NO_SCALE gives font units whatever size Render last set. A failed lookup is cached
    // as 0 and not tried again.
    if (FT_Get_Advance(f.face, index, FT_LOAD_NO_SCALE, &units) != 0) units = 0;
    it = f.advances.emplace(c, static_cast<float>(units)).first;
  }
  return it->second * pixelSize / f.unitsPerEm;
}

// Line metrics come from the main face even when the text has fallback characters. They do not
// change after loading, so no lock is taken.
float Font::LineHeight(float pixelSize) {
  const Face& f = impl_->main;
  if (!f.face) return kFallbackLineHeight * pixelSize;
  return f.face->height * pixelSize / f.unitsPerEm;
}

float Font::Ascender(float pixelSize) {
  const Face& f = impl_->main;
  if (!f.face) return kFallbackAscender * pixelSize;
  return f.face->ascender * pixelSize / f.unitsPerEm;
}

float Font::Descender(float pixelSize) {
  const Face& f = impl_->main;
  if (!f.face) return kFallbackDescender * pixelSize;
  return f.face->descender * pixelSize / f.unitsPerEm;
}

// Clears out first, so a failed call leaves an empty bitmap. A blank glyph such as a space
// succeeds with an advance but no pixels.
bool Font::Render(char32_t c, int pixelSize, Bitmap& out) {
  std::lock_guard lock(impl_->mutex);
  out = Bitmap{};
  if (!impl_->main.face || pixelSize <= 0) return false;
  FT_Face face = impl_->For(c).face;
  // The size and the glyph slot belong to the shared face, so the lock must last until the pixels
  // are copied.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return false;
  FT_GlyphSlot g = face->glyph;
  out.width = static_cast<int>(g->bitmap.width);
  out.height = static_cast<int>(g->bitmap.rows);
  out.left = g->bitmap_left;
  out.top = g->bitmap_top;
  // FreeType counts this advance in 1/64 pixel: 640 is 10 pixels.
  out.advance = g->advance.x / 64.0f;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  // Source rows are pitch bytes apart, which can be more than the width; the copy packs them to
  // width bytes.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<size_t>(y) * out.width + x] =
          g->bitmap.buffer[static_cast<ptrdiff_t>(y) * g->bitmap.pitch + x];
  return true;
}

}  // namespace ss
