// A text element: UTF-8 text in the interface font, laid out inside its rectangle.
//
// With horizontalOverflow Wrap, lines break at spaces to fit the rectangle's width (a word
// wider than the rectangle breaks between characters); "\n" always starts a new line.
// preferredWidth is the widest line without wrapping; preferredHeight is the number of lines
// at the current width times the line height (the font's, scaled by lineSpacing). Screens use
// the preferred height to size panels around their text.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace ss {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  struct Line {
    std::string text;  // without the spaces it broke at
    float width = 0;
  };
  // The lines as they are laid out at the current rectangle width.
  std::vector<Line> lines() const;
  // The lines for a given width; 0 or less, or Overflow, means no wrapping.
  std::vector<Line> LayoutLines(float maxWidth) const;

  float preferredWidth() const;
  float preferredHeight() const;
  float lineHeight() const;
  // Pixel size actually used: fontSize, at least 1.
  int pixelSize() const;

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("fontStyle", fontStyle);
    v("lineSpacing", lineSpacing);
    v("alignment", alignment);
    v("horizontalOverflow", horizontalOverflow);
    v("verticalOverflow", verticalOverflow);
  }

 private:
  struct Cache {
    std::string text;
    int size = -1;
    FontStyle style = FontStyle::Normal;
    float width = -2;
    std::vector<Line> lines;
  };
  mutable Cache cache_[2];  // unwrapped, wrapped: preferred width and height alternate
  mutable bool warnedSize_ = false;
};

}  // namespace ss
