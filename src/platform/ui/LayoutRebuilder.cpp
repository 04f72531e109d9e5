/*
 * Measures elements from the bottom up and places them from the top down, one axis at a time.
 * Sizes answers what an element wants, recursing through GroupSizes and ChildSizes when it is
 * itself a group. Apply lets a fitter set the element's own size, then lets its group place the
 * children, and only then descends, so a nested group works inside the size its parent has just
 * given it. Nothing is cached: each level measures afresh.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ss {

namespace {

// Gives the first enabled component of the type, or null, so a disabled group, fitter or element
// counts as absent.
template <class T>
T* EnabledOn(const GameObject& go) {
  for (auto& c : go.GetComponents<T>())
    if (c->enabled()) return c.get();
  return nullptr;
}

bool Ignored(const RectTransform& rt) {
  LayoutElement* e = EnabledOn<LayoutElement>(rt.gameObject());
  return e && e->ignoreLayout;
}

// Keeps the order of the transform's children, which becomes the order of placement along the row.
std::vector<RectTransform*> LayoutChildren(const RectTransform& parent) {
  std::vector<RectTransform*> out;
  for (Transform* child : parent.children())
    if (auto* rt = dynamic_cast<RectTransform*>(child);
        rt && rt->gameObject().activeSelf() && !rt->gameObject().destroying() && !Ignored(*rt))
      out.push_back(rt);
  return out;
}

bool Controls(const LayoutGroup& g, int axis) {
  return axis == 0 ? g.childControlWidth : g.childControlHeight;
}
bool ForceExpands(const LayoutGroup& g, int axis) {
  return axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight;
}
float Padding(const LayoutGroup& g, int axis) {
  return static_cast<float>(axis == 0 ? g.padding.horizontal() : g.padding.vertical());
}
float LeadingPadding(const LayoutGroup& g, int axis) {
  return static_cast<float>(axis == 0 ? g.padding.left : g.padding.top);
}
// 0 at the left or top, 1 at the right or bottom.
float Alignment(const LayoutGroup& g, int axis) {
  // The arithmetic reads the anchor as a cell in rows of three: value 5 is column 2 and row 1,
  // which gives 1 across and 0.5 down.
  int i = static_cast<int>(g.childAlignment);
  return (axis == 0 ? i % 3 : i / 3) * 0.5f;
}
bool AlongMainAxis(const LayoutGroup& g, int axis) {
  return (axis == 1) == g.isVertical();
}

// A child the group does not control gets its current size as both minimum and preferred, so space
// is reckoned with what it really occupies. Force expand raises the flexible share to at least 1
// but keeps a larger one.
LayoutSizes ChildSizes(const LayoutGroup& g, const RectTransform& child, int axis) {
  LayoutSizes s;
  if (!Controls(g, axis)) {
    s.min = s.preferred = child.rect().size()[axis];
  } else {
    s = LayoutRebuilder::Sizes(child, axis);
  }
  if (ForceExpands(g, axis)) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

// Adds the children up along the row and takes the largest across it. With padding 20, spacing 10
// and children preferring 50 and 30, the row prefers 20 + 60 + 40 - 10 = 110, and the cross axis
// 20 + 50 = 70.
LayoutSizes GroupSizes(const LayoutGroup& g, int axis) {
  float padding = Padding(g, axis);
  LayoutSizes total{padding, padding, 0};
  bool main = AlongMainAxis(g, axis);
  auto children = LayoutChildren(g.rectTransform());
  for (RectTransform* child : children) {
    LayoutSizes s = ChildSizes(g, *child, axis);
    if (main) {
      total.min += s.min + g.spacing;
      total.preferred += s.preferred + g.spacing;
      total.flexible += s.flexible;
    } else {
      total.min = std::max(total.min, s.min + padding);
      total.preferred = std::max(total.preferred, s.preferred + padding);
      total.flexible = std::max(total.flexible, s.flexible);
    }
  }
  // The loop added one gap after the last child too. An empty group added none and must keep its
  // bare padding.
  if (main && !children.empty()) {
    total.min -= g.spacing;
    total.preferred -= g.spacing;
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

// Places a child `pos` from the group's left (axis 0) or top (axis 1) edge; a size below 0
// leaves its size alone.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vector2 sizeDelta = child.sizeDelta();
  // With both anchors on one point the parent adds nothing to the size, so sizeDelta is the size
  // itself.
  if (size >= 0)
    sizeDelta[axis] = size;
  else
    size = child.rect().size()[axis];
  Vector2 anchored = child.anchoredPosition();
  Vector2 pivot = child.pivot();
  // The anchor is the upper-left corner and y points up, hence the minus signs. A child at 10 with
  // size 40 and pivot 0.5 gets x = 30 or y = -30.
  anchored[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1 - pivot.y);
  child.SetLayoutValues({0, 1}, {0, 1}, anchored, sizeDelta);
}

// A size of 200 with padding 10 on both sides and 100 required leaves a surplus of 80, so centred
// content starts at 10 + 40 = 50. When the content is too large the surplus is negative and
// centred content overhangs both ends.
float StartOffset(const LayoutGroup& g, int axis, float requiredWithoutPadding) {
  float required = requiredWithoutPadding + Padding(g, axis);
  float surplus = g.rectTransform().rect().size()[axis] - required;
  return LeadingPadding(g, axis) + surplus * Alignment(g, axis);
}

void SetChildrenAlongAxis(LayoutGroup& g, int axis) {
  RectTransform& rt = g.rectTransform();
  float size = rt.rect().size()[axis];
  bool control = Controls(g, axis);
  float alignment = Alignment(g, axis);
  auto children = LayoutChildren(rt);
  if (!AlongMainAxis(g, axis)) {
    float inner = size - Padding(g, axis);
    for (RectTransform* child : children) {
      LayoutSizes s = ChildSizes(g, *child, axis);
      // With 80 inside the padding, minimum 20 and preferred 50, a rigid child gets 50 and a
      // flexible one 80. The inner max keeps the upper bound from falling below the lower one,
      // which std::clamp requires.
      float required =
          std::clamp(inner, s.min, s.flexible > 0 ? std::max(size, s.min) : s.preferred);
      float start = StartOffset(g, axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        float inCell = (required - child->rect().size()[axis]) * alignment;
        SetChildAlongAxis(*child, axis, start + inCell, -1);
      }
    }
    return;
  }
  LayoutSizes total = GroupSizes(g, axis);
  float pos = LeadingPadding(g, axis);
  float flexMultiplier = 0;
  // Room beyond the preferred sizes goes to the flexible children by share: 100 spare over
  // flexible 1 and 3 is 25 a unit, so 25 and 75. With no flexible child the row keeps its length
  // and is shifted by the alignment instead.
  float surplus = size - total.preferred;
  if (surplus > 0) {
    if (total.flexible == 0)
      pos = StartOffset(g, axis, total.preferred - Padding(g, axis));
    else
      flexMultiplier = surplus / total.flexible;
  }
  float minToPreferred = 0;
  // Says how far the children grow from minimum to preferred: with 100 and 200 in total, a size of
  // 150 gives 0.5. Equal totals would divide by zero, and then each child's two sizes are equal
  // anyway.
  if (total.min != total.preferred)
    minToPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
  for (RectTransform* child : children) {
    LayoutSizes s = ChildSizes(g, *child, axis);
    float childSize = Lerp(s.min, s.preferred, minToPreferred) + s.flexible * flexMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      // The child keeps its size but still takes up a cell of childSize, and is aligned within it.
      float inCell = (childSize - child->rect().size()[axis]) * alignment;
      SetChildAlongAxis(*child, axis, pos + inCell, -1);
    }
    pos += childSize + g.spacing;
  }
}

void Apply(RectTransform& rt, int axis) {
  GameObject& go = rt.gameObject();
  if (!go.activeSelf() || go.destroying()) return;
  if (ContentSizeFitter* fitter = EnabledOn<ContentSizeFitter>(go)) {
    auto mode = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
    if (mode != ContentSizeFitter::FitMode::Unconstrained) {
      LayoutSizes s = LayoutRebuilder::Sizes(rt, axis);
      float want = mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred;
      // Skipping an unchanged size saves syncing the whole subtree again.
      if (rt.rect().size()[axis] != want)
        rt.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), want);
    }
  }
  if (LayoutGroup* group = EnabledOn<LayoutGroup>(go)) SetChildrenAlongAxis(*group, axis);
  TransformList children = rt.children();
  for (Transform* child : children)
    if (auto* c = dynamic_cast<RectTransform*>(child)) Apply(*c, axis);
}

}  // namespace

// An enabled group decides first, else a text, which asks for no minimum. A LayoutElement then
// overrides each value separately, where a negative number means it has no say.
LayoutSizes LayoutRebuilder::Sizes(const RectTransform& rect, int axis) {
  LayoutSizes s;
  const GameObject& go = rect.gameObject();
  if (LayoutGroup* group = EnabledOn<LayoutGroup>(go)) {
    s = GroupSizes(*group, axis);
  } else if (Text* text = EnabledOn<Text>(go)) {
    s.preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight();
  }
  if (LayoutElement* e = EnabledOn<LayoutElement>(go)) {
    float min = axis == 0 ? e->minWidth : e->minHeight;
    float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
    float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (min >= 0) s.min = min;
    if (preferred >= 0) s.preferred = preferred;
    if (flexible >= 0) s.flexible = flexible;
  }
  // An element may set a minimum above what the content prefers: minWidth 80 on a text preferring
  // 50 gives 80 for both. The clamping and blending in SetChildrenAlongAxis rely on this order.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

bool LayoutRebuilder::TakesPartInLayout(const RectTransform& rect) {
  auto* parent = dynamic_cast<const RectTransform*>(rect.parent());
  return parent && EnabledOn<LayoutGroup>(parent->gameObject()) && rect.gameObject().activeSelf() &&
         !Ignored(rect);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  Apply(rect, 0);
  Apply(rect, 1);
}

}  // namespace ss
