/*
 * Measures a live UI tree as it would be drawn and lists texts, pictures and controls that break
 * the layout rules. Checker first brings the canvases up to date and collects the visible graphics
 * in draw order; that list then serves as a model of the screen, where earlier entries are a
 * text's background and later ones may cover it. Graphics outside the checked root are kept for
 * this, though they are not checked themselves. The text pass must come before the overlap pass,
 * which compares the texts it stored. Screen rectangles are in pixels with y growing upwards.
 */
#include "layout/LayoutCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/base/Utf8.h"
#include "platform/codec/PngFile.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ss {

namespace {

using Kind = LayoutFault::Kind;

// The sky the window draws when no camera looks at a scene.
constexpr Color kEmptySky{0.2f, 0.24f, 0.32f, 1};
// Below this alpha a graphic is not seen.
constexpr float kInvisible = 0.02f;

// Builds the path from the object upwards; for an object below root it begins with root's own
// name, as in root/panel/label.
std::string PathOf(const Transform& t, const Transform& root) {
  std::string path = t.gameObject().name();
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    path = p->gameObject().name() + "/" + path;
    if (p == &root) break;
  }
  return path;
}

// The shared area must be more than `by` deep in both directions. Spans 0 to 10 and 8 to 20 share
// 2, which is no overlap when `by` is 2; with 0, boxes that just touch do not overlap.
bool Overlaps(const Rect& a, const Rect& b, float by) {
  float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
  float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
  return w > by && h > by;
}

// A positive slack lets inner stick out by that much on each side.
bool Inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
         inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
  float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return {x0, y0, x1 - x0, y1 - y0};
}

// Each channel is clamped, then rounded, and alpha is dropped: kEmptySky gives #333d52.
std::string Hex(Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255)); };
  return fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

// The average colour of a picture (alpha-weighted) with its average alpha; white when the
// picture cannot be read, so a tint alone decides.
Color PictureAverage(const std::string& sprite) {
  // The cache lives as long as the process and is shared by all checks. The lock is held while the
  // file is read, so two threads cannot decode the same picture twice.
  static std::mutex mutex;
  static std::map<std::string, Color> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(sprite); it != cache.end()) return it->second;
  Color average = Color::White();
  std::string file = Resources::ResolveFile(sprite);
  if (file.empty()) file = Resources::ResolveFile(sprite + ".png");
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!file.empty() && png::Read(file, rgba, w, h) && w > 0 && h > 0) {
    double r = 0, g = 0, b = 0, a = 0;
    // Weighting by alpha keeps the colour of transparent pixels out of the result: one opaque red
    // pixel beside a clear one averages to pure red with alpha 0.5.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      double alpha = rgba[i + 3] / 255.0;
      r += rgba[i] / 255.0 * alpha;
      g += rgba[i + 1] / 255.0 * alpha;
      b += rgba[i + 2] / 255.0 * alpha;
      a += alpha;
    }
    double n = static_cast<double>(w) * h;
    // A fully transparent picture has no weight to divide by; clear makes it add nothing to a
    // background.
    if (a > 0)
      average = {static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a),
                 static_cast<float>(a / n)};
    else
      average = Color::Clear();
  }
  // The white fallback is stored too, so an unreadable picture is not tried again.
  cache[sprite] = average;
  return average;
}

bool PackagedPicture(const std::string& sprite) {
  // "Icons/NAME" is a cell of the icon atlas the build makes.
  if (IconAtlas::IsIcon(sprite)) return IconAtlas::Get().Find(sprite).has_value();
  return !Resources::ResolveFile(sprite).empty() ||
         !Resources::ResolveFile(sprite + ".png").empty();
}

// One drawn graphic as the check sees it.
struct Drawn {
  Graphic* graphic = nullptr;
  Rect screen;               // what it covers (a filled image: the filled part)
  std::optional<Rect> clip;  // the masks above it
  bool mine = false;         // under the checked root
};

// Cuts the rectangle down to what a progress bar really paints. A bar 200 wide at fill 0.25 keeps
// 50 pixels, and filling from the far end also moves its start by 150. Fill methods other than
// vertical and horizontal keep the whole rectangle.
Rect FilledPart(const Image& image, Rect r) {
  if (image.type != ImageType::Filled) return r;
  float f = image.fill();
  bool fromEnd = image.fillOrigin == 1;
  if (image.fillMethod == FillMethod::Vertical) {
    if (fromEnd) r.y += r.height * (1 - f);
    r.height *= f;
  } else if (image.fillMethod == FillMethod::Horizontal) {
    if (fromEnd) r.x += r.width * (1 - f);
    r.width *= f;
  }
  return r;
}

// A laid-out text: its lines' ink bands on screen and what it needed.
struct TextLayout {
  std::vector<Rect> bands;  // one per drawn line, screen pixels
  Rect ink;
  size_t lines = 0;  // lines the text needs at its width
  size_t fit = 0;    // lines its box holds
};

// Repeats the text's placement in the box's own units, measured from its lower left corner, and
// scales each line to the screen at the end.
TextLayout LayOut(const Text& text, const Rect& screen) {
  TextLayout out;
  std::vector<Text::Line> lines = text.lines();
  Rect local = text.rectTransform().rect();
  float lh = text.lineHeight();
  // Taken from the widths but used for heights as well, so it counts on the box being scaled
  // evenly.
  float scale = local.width > 0 ? screen.width / local.width : 1;
  out.lines = lines.size();
  // The small addition absorbs rounding: a box 59.9 high with lines of 20 gives 2.995 and still
  // holds 3.
  out.fit = lh > 0 ? static_cast<size_t>(std::floor(local.height / lh + 0.01f)) : lines.size();
  size_t count = lines.size();
  // The renderer draws what fits, and always the first line.
  if (text.verticalOverflow == VerticalWrapMode::Truncate)
    count = std::min(count, std::max<size_t>(out.fit, 1));
  float total = static_cast<float>(count) * lh;
  // Relies on the alignment values running left, centre, right within upper, middle, lower: 5 is
  // column 2, row 1, the right of the middle row.
  int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  // The upper edge of the block of lines: the box's top, half the spare height below it, or the
  // block's own height above the bottom.
  float top = row == 0 ? local.height : row == 1 ? (local.height + total) / 2 : total;
  Font& font = Font::Get(text.fontStyle);
  float size = static_cast<float>(text.pixelSize());
  float ascender = font.Ascender(size), descender = font.Descender(size);
  // Line spacing beyond the font's own height is split evenly above and below the glyphs.
  float gap = (lh - font.LineHeight(size)) / 2;
  for (size_t i = 0; i < count; ++i) {
    const Text::Line& line = lines[i];
    // A blank line has no ink, yet it keeps its place because the baseline is worked out from i.
    if (line.text.empty()) continue;
    float x = column == 0   ? 0
              : column == 1 ? (local.width - line.width) / 2
                            : local.width - line.width;
    float baseline = top - gap - ascender - static_cast<float>(i) * lh;
    // The band reaches from descender to ascender; the descender is added, so it counts as
    // negative below the baseline.
    Rect band{screen.x + x * scale, screen.y + (baseline + descender) * scale, line.width * scale,
              (ascender - descender) * scale};
    out.ink = out.bands.empty() ? band : Union(out.ink, band);
    out.bands.push_back(band);
  }
  return out;
}

// The widest word of the text that does not fit its box's width, if any.
std::optional<std::pair<std::string, float>> WordTooWide(const Text& text, float width) {
  Font& font = Font::Get(text.fontStyle);
  float size = static_cast<float>(text.pixelSize());
  // Decoded first so that advances are summed per code point and not per byte.
  std::u32string all = utf8::Decode(text.text);
  std::optional<std::pair<std::string, float>> worst;
  std::u32string word;
  // Measures the word gathered so far, keeps it if it is the widest misfit, and starts a new one.
  // Half a unit over the width is let pass as rounding.
  auto finish = [&] {
    float w = 0;
    for (char32_t c : word) w += font.Advance(c, size);
    if (w > width + 0.5f && (!worst || w > worst->second)) worst = {{utf8::Encode(word)}, w};
    word.clear();
  };
  for (char32_t c : all) {
    if (c == U' ' || c == U'\n' || c == U'\t' || c == U'\r')
      finish();
    else
      word.push_back(c);
  }
  // The last word has no space after it to end it.
  finish();
  return worst;
}

// Holds the state of one check and is meant for a single Run: the lists are filled once and the
// faults are moved out at the end. It keeps references to the root's transform and the rules, so
// both must outlive it.
class Checker {
 public:
  Checker(GameObject& root, const LayoutRules& rules) : root_(root.transform()), rules_(rules) {
    const RuntimeOptions& o = Runtime::Get().options();
    screen_ = {0, 0, static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)};
    if (Ref<Camera> camera = Camera::main()) {
      skyTop_ = camera->backgroundColor;
      // The bottom of the sky is the camera's colour taken 72% of the way to white, so a channel
      // of 0.2 becomes 0.776. Without a main camera both ends stay kEmptySky.
      skyBottom_ = {Lerp(skyTop_.r, 1, 0.72f), Lerp(skyTop_.g, 1, 0.72f), Lerp(skyTop_.b, 1, 0.72f),
                    1};
    }
  }

  std::vector<LayoutFault> Run() {
    // The rectangles read from here on are right only once pending layout has been applied.
    Canvas::ForceUpdateCanvases();
    Collect();
    for (size_t i = 0; i < drawn_.size(); ++i) {
      if (!drawn_[i].mine) continue;
      if (auto* text = dynamic_cast<Text*>(drawn_[i].graphic)) CheckText(i, *text);
      if (auto* image = dynamic_cast<Image*>(drawn_[i].graphic)) CheckPicture(*image);
    }
    CheckOverlaps();
    CheckControls();
    return std::move(faults_);
  }

 private:
  void Add(Kind kind, const Transform& t, std::string detail) {
    std::string path = PathOf(t, root_);
    // One line per object and kind: the first thing found is enough to point at it.
    if (!reported_.insert({path, kind}).second) return;
    faults_.push_back({kind, std::move(path), std::move(detail)});
  }

  void Collect() {
    for (const Canvas::DrawItem& item : Canvas::GraphicsInDrawOrder()) {
      if (!item.visible || !item.graphic) continue;
      Graphic& g = *item.graphic;
      if (!g.isActiveAndEnabled() || g.drawColor().a <= kInvisible) continue;
      Rect r = g.rectTransform().screenRect();
      if (r.width <= 0 || r.height <= 0) continue;
      // The empty part of a bar must not pass as a background for the text over it.
      if (auto* image = dynamic_cast<Image*>(&g)) r = FilledPart(*image, r);
      if (item.clip && !Overlaps(r, *item.clip, 0)) continue;  // masked away entirely
      // `mine` keeps foreign graphics out of the checks while Behind and Covered still see them.
      drawn_.push_back({&g, r, item.clip, g.transform().IsChildOf(&root_)});
    }
  }

  Color Sky(float y) const {
    // Runs from the bottom colour at y 0 to the top colour at the screen's height.
    float t = screen_.height > 0 ? Clamp01(y / screen_.height) : 0;
    return {Lerp(skyBottom_.r, skyTop_.r, t), Lerp(skyBottom_.g, skyTop_.g, t),
            Lerp(skyBottom_.b, skyTop_.b, t), 1};
  }

  // The colour on screen at p from everything drawn before item `upTo` (texts aside).
  Color Behind(Vector2 p, size_t upTo) const {
    // Paints the point in draw order, starting from the sky and blending each graphic over the
    // result so far. A picture counts as one flat colour, its average times the tint, wherever p
    // falls in it.
    Color c = Sky(p.y);
    for (size_t i = 0; i < upTo; ++i) {
      const Drawn& d = drawn_[i];
      if (dynamic_cast<Text*>(d.graphic) || !d.screen.Contains(p)) continue;
      if (d.clip && !d.clip->Contains(p)) continue;
      Color over = d.graphic->drawColor();
      if (auto* image = dynamic_cast<Image*>(d.graphic); image && !image->sprite.empty())
        over = over * PictureAverage(image->sprite);
      c = {Lerp(c.r, over.r, over.a), Lerp(c.g, over.g, over.a), Lerp(c.b, over.b, over.a), 1};
    }
    return c;
  }

  // Whether an opaque graphic drawn later hides all of `r` (a label under a lock's cover).
  bool Covered(const Rect& r, size_t index) const {
    // One plain, nearly opaque graphic must hide the whole rectangle; two halves do not add up.
    // Images with a sprite are passed over, since their pixels may be transparent, and a cover cut
    // by its own mask must still contain the rectangle.
    for (size_t i = index + 1; i < drawn_.size(); ++i) {
      const Drawn& d = drawn_[i];
      if (dynamic_cast<Text*>(d.graphic) || d.graphic->drawColor().a < 0.95f) continue;
      if (auto* image = dynamic_cast<Image*>(d.graphic); image && !image->sprite.empty()) continue;
      if (Inside(r, d.screen, 0) && (!d.clip || Inside(r, *d.clip, 0))) return true;
    }
    return false;
  }

  // Runs the checks that concern one text and stores its layout for CheckOverlaps. Width, screen
  // edge and mask share the kind Clipped, so Add keeps just the first of them for an object.
  void CheckText(size_t index, Text& text) {
    if (text.text.empty()) return;
    const Drawn& d = drawn_[index];
    Rect screen = text.rectTransform().screenRect();
    Rect local = text.rectTransform().rect();
    TextLayout layout = LayOut(text, screen);
    // Leaves before the text is stored, so a hidden label cannot be reported as overlapping
    // either.
    if (!layout.bands.empty() && Covered(layout.ink, index)) return;
    texts_.push_back({&text, layout});
    if (layout.bands.empty()) return;

    // Wrapping breaks lines between words, so what can stick out is a single long word; without
    // wrapping each line is measured whole.
    if (text.horizontalOverflow == HorizontalWrapMode::Wrap) {
      if (auto word = WordTooWide(text, local.width))
        Add(Kind::Clipped, text.transform(),
            fmt::format("the word \"{}\" is {:.0f} wide, its box {:.0f}", word->first, word->second,
                        local.width));
    } else {
      for (const Text::Line& line : text.lines())
        if (line.width > local.width + 0.5f) {
          Add(Kind::Clipped, text.transform(),
              fmt::format("\"{}\" is {:.0f} wide, its box {:.0f}", line.text, line.width,
                          local.width));
          break;
        }
    }
    // A single line may be up to a quarter taller than its box: a line of 24 passes in a box of
    // 20, where the limit is 25, but not in one of 19, where it is 23.75.
    if (layout.lines > std::max<size_t>(layout.fit, 1) ||
        (layout.fit == 0 && text.lineHeight() > local.height * 1.25f))
      Add(Kind::Lines, text.transform(),
          fmt::format("needs {} line(s) of {:.0f}, its box is {:.0f} high ({} line(s))",
                      layout.lines, text.lineHeight(), local.height, layout.fit));
    if (!Inside(layout.ink, screen_, 1))
      Add(Kind::Clipped, text.transform(),
          fmt::format(
              "drawn at ({:.0f}, {:.0f}) to ({:.0f}, {:.0f}), off the {:.0f} x {:.0f} screen",
              layout.ink.xMin(), layout.ink.yMin(), layout.ink.xMax(), layout.ink.yMax(),
              screen_.width, screen_.height));
    else if (d.clip && !Inside(layout.ink, *d.clip, 1))
      Add(Kind::Clipped, text.transform(), "cut off by the mask above it");

    // Contrast at the middle and both ends of every line; the worst point counts. The label of
    // a control that cannot be used now is exempt, as WCAG exempts inactive components.
    if (InInactiveControl(text.transform())) return;
    Color fg = text.drawColor();
    // Above the highest possible ratio, 21, so the first point measured replaces it.
    float worst = 100;
    Color worstBehind;
    for (const Rect& band : layout.bands) {
      float y = band.y + band.height / 2;
      for (float f : {0.5f, 0.15f, 0.85f}) {
        Vector2 p{band.x + band.width * f, y};
        Color bg = Behind(p, index);
        // A see-through text is judged by the colour it ends up with on its background, while the
        // message names its own colour.
        Color seen{Lerp(bg.r, fg.r, fg.a), Lerp(bg.g, fg.g, fg.a), Lerp(bg.b, fg.b, fg.a), 1};
        float ratio = ContrastRatio(seen, bg);
        if (ratio < worst) worst = ratio, worstBehind = bg;
      }
    }
    if (worst < rules_.minContrast)
      Add(Kind::Contrast, text.transform(),
          fmt::format("{} on {} is {:.2f}:1 (at least {:.1f}:1)", Hex(fg), Hex(worstBehind), worst,
                      rules_.minContrast));
  }

  // A named picture must exist. An image without one is reported only if nothing explains it as a
  // backdrop, a bar, a mask, a drawn shape, a toggle's mark or a holder of content.
  void CheckPicture(Image& image) {
    const Transform& t = image.transform();
    if (!image.sprite.empty()) {
      // The rules may bring their own lookup, which then replaces the search of the packaged
      // files.
      bool has =
          rules_.hasPicture ? rules_.hasPicture(image.sprite) : PackagedPicture(image.sprite);
      if (!has) Add(Kind::Picture, t, "its picture \"" + image.sprite + "\" does not exist");
      return;
    }
    const RectTransform& rt = image.rectTransform();
    // Anchors that differ on an axis make the box follow its parent's size, as a backdrop or panel
    // does.
    bool stretches = rt.anchorMin().x != rt.anchorMax().x || rt.anchorMin().y != rt.anchorMax().y;
    if (stretches || image.type == ImageType::Filled || image.GetComponent<Mask>()) return;
    // A rounded or shadowed shape is one of the kit's drawn shapes (a plate, a track).
    if (image.cornerRadius > 0 || image.shadowSoftness > 0) return;
    // A plate under its own text (both on one object) holds content too.
    if (HoldsGraphics(t) || IsToggleMark(image) || image.GetComponent<Text>()) return;
    Add(Kind::Picture, t, "a plain coloured box with nothing in it, where a picture belongs");
  }

  // Whether a control is seen: its own graphic, or any graphic under it, is drawn.
  bool Shown(const Selectable& control) const {
    // drawn_ already leaves out transparent, empty and fully masked graphics, so a control with
    // nothing else under it does not count as shown.
    for (const Drawn& d : drawn_)
      if (d.graphic->transform().IsChildOf(&control.transform())) return true;
    return false;
  }

  static bool InInactiveControl(const Transform& t) {
    // The nearest control going upwards decides alone, even when a control further up is inactive.
    // A disabled component gives no exemption.
    for (const Transform* p = &t; p; p = p->parent())
      if (auto control = p->gameObject().GetComponent<Selectable>())
        return control->enabled() && !control->IsInteractable();
    return false;
  }

  // Looks at any depth but skips inactive branches. A graphic counts by being there, even if it is
  // too faint to be in drawn_.
  static bool HoldsGraphics(const Transform& t) {
    for (Transform* child : t.children()) {
      if (!child->gameObject().activeSelf()) continue;
      if (child->gameObject().GetComponent<Graphic>() || HoldsGraphics(*child)) return true;
    }
    return false;
  }

  bool IsToggleMark(const Image& image) {
    // Gathered at the first question and reused after; the optional tells a set not yet built from
    // one that is empty.
    if (!marks_) {
      marks_.emplace();
      ForEachUnder<Toggle>(root_, [&](Toggle& toggle) {
        if (toggle.graphic) marks_->insert(toggle.graphic.get());
      });
    }
    return marks_->count(&image) > 0;
  }

  template <class T, class F>
  static void ForEachUnder(const Transform& t, F&& f) {
    // An inactive object ends its whole branch, so f sees components on active objects, t
    // included. Whether the component itself is enabled is left to the caller.
    if (!t.gameObject().activeSelf()) return;
    for (auto& c : t.gameObject().GetComponents<T>()) f(*c);
    for (Transform* child : t.children()) ForEachUnder<T>(*child, f);
  }

  // texts_ is in draw order, so of each pair b is the later one and takes the fault. A text lying
  // over several others gets one line, for the first found.
  void CheckOverlaps() {
    for (size_t a = 0; a < texts_.size(); ++a)
      for (size_t b = a + 1; b < texts_.size(); ++b)
        if (BandsOverlap(texts_[a].layout, texts_[b].layout))
          Add(Kind::Overlap, texts_[b].text->transform(),
              "drawn over the text " + PathOf(texts_[a].text->transform(), root_));
    ForEachUnder<Button>(root_, [&](Button& button) {
      if (!button.isActiveAndEnabled()) return;
      Rect area = button.GetComponent<RectTransform>()->screenRect();
      // A backdrop that closes the popup when tapped lies under everything by design.
      if (area.width * area.height >= 0.9f * screen_.width * screen_.height) return;
      for (const PlacedText& placed : texts_) {
        // A button's own label belongs on it.
        if (placed.text->transform().IsChildOf(&button.transform())) continue;
        for (const Rect& band : placed.layout.bands)
          if (Overlaps(band, area, rules_.overlapPixels)) {
            Add(Kind::Overlap, placed.text->transform(),
                "drawn over the button " + PathOf(button.transform(), root_));
            break;
          }
      }
    });
  }

  // Compares the ink of single lines, so two boxes may overlap freely where their texts leave
  // room.
  bool BandsOverlap(const TextLayout& a, const TextLayout& b) const {
    for (const Rect& x : a.bands)
      for (const Rect& y : b.bands)
        if (Overlaps(x, y, rules_.overlapPixels)) return true;
    return false;
  }

  void CheckControls() {
    ForEachUnder<Selectable>(root_, [&](Selectable& control) {
      // Controls that are switched off or not seen cannot be tapped by sight, so neither edge nor
      // size is judged.
      if (!control.isActiveAndEnabled() || !Shown(control)) return;
      Rect area = control.GetComponent<RectTransform>()->screenRect();
      if (!Inside(area, screen_, 2))
        Add(Kind::Clipped, control.transform(),
            fmt::format("reaches past the screen's edge ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})",
                        area.xMin(), area.yMin(), area.xMax(), area.yMax()));
      // The shorter side decides: a control of 200 x 40 is measured as 40, however wide it is.
      float side = std::min(area.width, area.height);
      if (rules_.phone && side < rules_.minTouchPixels)
        Add(Kind::Touch, control.transform(),
            fmt::format("touch area {:.0f} x {:.0f} px (at least {:.0f} px)", area.width,
                        area.height, rules_.minTouchPixels));
    });
  }

  struct PlacedText {
    Text* text;
    TextLayout layout;
  };

  const Transform& root_;
  // Kept by reference, so the caller's rules must live until Run returns.
  const LayoutRules& rules_;
  Rect screen_;
  Color skyTop_ = kEmptySky, skyBottom_ = kEmptySky;
  std::vector<Drawn> drawn_;
  std::vector<PlacedText> texts_;
  std::optional<std::set<const Graphic*>> marks_;
  std::set<std::pair<std::string, Kind>> reported_;
  std::vector<LayoutFault> faults_;
};

}  // namespace

const char* LayoutFault::KindName(Kind kind) {
  switch (kind) {
    case Kind::Clipped:
      return "clipped";
    case Kind::Lines:
      return "lines";
    case Kind::Overlap:
      return "overlap";
    case Kind::Touch:
      return "touch";
    case Kind::Contrast:
      return "contrast";
    case Kind::Picture:
      return "picture";
  }
  // Reached just by a value outside the enum, as each listed kind returns above.
  return "?";
}

std::string LayoutFault::Line() const {
  return std::string(KindName(kind)) + " " + object + ": " + detail;
}

// Undoes the sRGB curve per channel before weighting, because light adds up in linear values: a
// grey of 0.5 has a luminance of about 0.21. Alpha is ignored, so callers blend first.
float RelativeLuminance(Color c) {
  auto channel = [](float v) {
    v = Clamp01(v);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The order of the colours does not matter. Adding 0.05 keeps black from dividing by zero: white
// on black is 1.05 / 0.05 = 21, and equal colours give 1.
float ContrastRatio(Color a, Color b) {
  float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<LayoutFault> CheckLayout(GameObject& root, const LayoutRules& rules) {
  return Checker(root, rules).Run();
}

}  // namespace ss
