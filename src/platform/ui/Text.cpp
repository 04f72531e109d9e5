/*
 * Splits UTF-8 text into measured lines and derives the preferred sizes from them. LayoutLines
 * decodes and cleans the text, cuts it at newlines and hands each paragraph to the greedy wrapper
 * or straight to Emit, which trims and measures it. The result is cached against the text, size,
 * style and width it was made from.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(Text);

namespace {

float Measure(Font& font, std::u32string_view s, float size) {
  float w = 0;
  for (char32_t c : s) w += font.Advance(c, size);
  return w;
}

std::u32string_view TrimEnd(std::u32string_view s) {
  while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
  return s;
}

void Emit(std::vector<Text::Line>& out, Font& font, std::u32string_view s, float size) {
  // Trimmed before measuring, so the width matches the stored text.
  s = TrimEnd(s);
  out.push_back({utf8::Encode(s), Measure(font, s, size)});
}

// Greedy wrapping: break after the last space that fits, or inside a word that alone is
// wider than the line.
void WrapParagraph(std::vector<Text::Line>& out, Font& font, std::u32string_view p, float size,
                   float maxWidth) {
  size_t lineStart = 0, lastSpace = std::u32string_view::npos;
  float width = 0;
  size_t i = 0;
  while (i < p.size()) {
    char32_t c = p[i];
    float advance = font.Advance(c, size);
    if (c == U' ') {
      // Spaces may hang past the edge; they never force a break.
      width += advance;
      lastSpace = i++;
      continue;
    }
    // The second condition lets a character wider than the whole line stand on it alone; without
    // it the loop would never advance.
    if (width + advance > maxWidth && i > lineStart) {
      if (lastSpace != std::u32string_view::npos && lastSpace >= lineStart) {
        // The space itself is dropped and the part of the word already read is measured again as
        // the start of the next line. With advances of 10 and a limit of 50, "aa bbb" overflows at
        // the last b: "aa" goes out and "bb" carries over with width 20.
        Emit(out, font, p.substr(lineStart, lastSpace - lineStart), size);
        lineStart = lastSpace + 1;
        width = Measure(font, p.substr(lineStart, i - lineStart), size);
      } else {
        Emit(out, font, p.substr(lineStart, i - lineStart), size);
        lineStart = i;
        width = 0;
      }
      // i stays where it is, so the same character is tried again on the new line.
      lastSpace = std::u32string_view::npos;
      continue;
    }
    width += advance;
    ++i;
  }
  Emit(out, font, p.substr(lineStart), size);
}

}  // namespace

int Text::pixelSize() const {
  if (fontSize >= 1) return fontSize;
  if (!warnedSize_) Log::Warning("Text font size is not positive, using 1: " + name());
  warnedSize_ = true;
  return 1;
}

float Text::lineHeight() const {
  return Font::Get(fontStyle).LineHeight(static_cast<float>(pixelSize())) * lineSpacing;
}

std::vector<Text::Line> Text::LayoutLines(float maxWidth) const {
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && maxWidth > 0;
  // All unwrapped requests share the key -1 whatever width was asked for. A fresh cache holds -2,
  // which neither mode produces, so it cannot match.
  float width = wrap ? maxWidth : -1;
  int size = pixelSize();
  Cache& cache = cache_[wrap ? 1 : 0];
  if (cache.size == size && cache.style == fontStyle && cache.width == width && cache.text == text)
    return cache.lines;
  Font& font = Font::Get(fontStyle);
  std::vector<Line> out;
  std::u32string all = utf8::Decode(text);
  std::erase(all, U'\r');
  std::replace(all.begin(), all.end(), U'\t', U' ');
  // Empty text gives no lines and so a preferred height of 0, while "a" followed by a newline
  // gives two lines, the second one empty.
  if (!all.empty()) {
    std::u32string_view rest(all);
    while (true) {
      size_t nl = rest.find(U'\n');
      std::u32string_view paragraph = rest.substr(0, nl);
      if (wrap)
        WrapParagraph(out, font, paragraph, static_cast<float>(size), width);
      else
        Emit(out, font, paragraph, static_cast<float>(size));
      if (nl == std::u32string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
  }
  cache = {text, size, fontStyle, width, out};
  return out;
}

std::vector<Text::Line> Text::lines() const {
  return LayoutLines(rectTransform().rect().width);
}

float Text::preferredWidth() const {
  float widest = 0;
  for (const Line& line : LayoutLines(-1)) widest = std::max(widest, line.width);
  return widest;
}

float Text::preferredHeight() const {
  return static_cast<float>(lines().size()) * lineHeight();
}

}  // namespace ss
