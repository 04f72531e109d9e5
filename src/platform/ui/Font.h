// The interface font: DejaVu Sans and its bold and oblique faces, found through fontconfig
// (another family when DejaVu is not installed, logged). Measuring works headless; glyph
// advances are cached per face, in font units, so every size shares one cache. When a face cannot
// be loaded, the regular face is used, and when none can, text is measured with fixed proportions
// of the font size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ss {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Font {
 public:
  // Process-wide; loaded on first use. Safe to call from any thread.
  static Font& Get(FontStyle style = FontStyle::Normal);
  static std::string PathFor(FontStyle style);
  // A face from any font file, owned by the caller; measures by the fallback proportions
  // (logged) when the file cannot be loaded.
  static std::unique_ptr<Font> Open(const std::string& path);

  bool loaded() const;
  const std::string& path() const { return path_; }

  // Horizontal advance of a character at a pixel size.
  float Advance(char32_t c, float pixelSize);
  // Distance between baselines, and the parts above and below the baseline (descender < 0).
  float LineHeight(float pixelSize);
  float Ascender(float pixelSize);
  float Descender(float pixelSize);

  // A rendered glyph for the window: 8-bit coverage, rows from the top.
  struct Bitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // from the pen position to the bitmap's upper-left corner
    float advance = 0;
    std::vector<uint8_t> pixels;
  };
  bool Render(char32_t c, int pixelSize, Bitmap& out);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  explicit Font(std::string path);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

}  // namespace ss
