// Looks at one open screen or popup as the window would draw it and lists what a player would
// see go wrong: text cut off by its box, more lines than its box holds, a word split because it
// is wider than its box, text leaving the screen or its mask; two texts or a text and a button
// drawn over each other; a control too small to touch on a phone; text that does not stand out
// from what is drawn behind it; a plain coloured box where a picture belongs.
//
// Text is measured with the interface font's own metrics (FreeType, the faces the renderer
// draws with), line by line as Text lays it out. Contrast is the WCAG 2.1 ratio of relative
// luminances, text colour over the colours of everything drawn behind it at a few points of the
// text, the sky when nothing opaque covers it.
//
// A spriteless Image counts as a picture of its own when it is meant as a shape: it stretches
// with its parent (a backdrop, a dimmer, a bar), it is a filled bar, it holds other elements (a
// panel, a button's face), or it is a toggle's mark. A lone fixed-size box with nothing in it
// is a placeholder. A sprite that names no picture is a fault too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace ss {

class GameObject;

struct LayoutFault {
  enum class Kind { Clipped, Lines, Overlap, Touch, Contrast, Picture };
  Kind kind = Kind::Clipped;
  std::string object;  // path from the screen's root, "Popup_Settings/Panel/Title"
  std::string detail;  // what is wrong, with the numbers

  static const char* KindName(Kind kind);
  // "contrast Popup_Settings/Panel/Title: 2.1:1 (at least 4.5:1)"
  std::string Line() const;
};

struct LayoutRules {
  bool phone = true;          // touch sizes are checked on phone screens only
  float minTouchPixels = 48;  // shorter side of a control, screen pixels
  float minContrast = 4.5f;   // WCAG 2.1 AA for body text
  float overlapPixels = 2;    // overlaps of less than this on either axis are ignored
  // Whether a sprite name has a picture; the default asks the packaged resources.
  std::function<bool(const std::string& sprite)> hasPicture;
};

// The faults of the screen under `root` as it stands now (the canvases are brought up to date
// first). Elements outside `root` only count as what is drawn behind.
std::vector<LayoutFault> CheckLayout(GameObject& root, const LayoutRules& rules);

// WCAG 2.1 relative luminance of an sRGB colour, and the contrast ratio of two (1 to 21).
float RelativeLuminance(Color c);
float ContrastRatio(Color a, Color b);

}  // namespace ss
