// Row layouts: a horizontal or vertical group places its active children one after another,
// `spacing` apart, inside its rectangle less the padding.
//
// With childControlWidth/Height the group also sizes the children along that axis from what
// they prefer (a LayoutElement, a text's preferred size, a nested group's needs): between their
// minimum and preferred sizes when space is short, growing the flexible ones when there is
// room (childForceExpand makes every child flexible). Without it the children keep their
// size. Children that do not fill the space are placed by childAlignment.
//
// Laid-out children are anchored to the group's upper-left corner. A group lays itself out
// again when its size, its children or their sizes change; LayoutRebuilder does it at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace ss {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;

  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }

  template <class V>
  void Fields(V& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
  }
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  virtual bool isVertical() const = 0;
  RectTransform& rectTransform() const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("padding", padding);
    v("spacing", spacing);
    v("childAlignment", childAlignment);
    v("childControlWidth", childControlWidth);
    v("childControlHeight", childControlHeight);
    v("childForceExpandWidth", childForceExpandWidth);
    v("childForceExpandHeight", childForceExpandHeight);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  // What the layout depends on, to notice when it has to be done again.
  std::vector<float> Signature() const;
  std::vector<float> lastSignature_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  bool isVertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  bool isVertical() const override { return true; }
};

}  // namespace ss
