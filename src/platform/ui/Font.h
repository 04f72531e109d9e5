// The interface font: the display face Comfortaa in its regular and bold weights, found
// through fontconfig at run time, with DejaVu Sans behind it for every character Comfortaa
// lacks (and in its place when it is not installed, and for slanted text, which Comfortaa has
// no face for). Measuring works headless; glyph advances
// are cached per face, in font units, so every size shares one cache. When no face can be
// found or loaded, text is measured with fixed proportions of the font size.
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
  // The file fontconfig gives for the display face in this style; the fallback face's file
  // when the display face is not installed; empty when neither is.
  static std::string PathFor(FontStyle style);
  static std::string FallbackPathFor(FontStyle style);
  // A face from any font file, owned by the caller; measures by the fallback proportions
  // (logged) when the file cannot be loaded. Characters the face lacks come from `fallback`
  // when one is given.
  static std::unique_ptr<Font> Open(const std::string& path, const std::string& fallback = {});

  bool loaded() const;
  const std::string& path() const { return path_; }
  // Whether the face itself (not the fallback) draws this character.
  bool Covers(char32_t c);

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
  Font(std::string path, const std::string& fallback);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

}  // namespace ss
