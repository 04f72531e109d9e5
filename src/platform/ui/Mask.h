// Masks clip what lies below them to their own rectangle, for drawing and for pointer hits:
// the viewport of a scroll view uses one so that rows scrolled out of sight cannot be tapped.
// Mask may hide its own graphic (showMaskGraphic false) and still catch raycasts with it.
#pragma once

#include "platform/core/Component.h"

namespace ss {

class RectTransform;

class Mask final : public Component {
 public:
  bool showMaskGraphic = true;

  bool IsBehaviour() const override { return false; }
  RectTransform& rectTransform() const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("showMaskGraphic", showMaskGraphic);
  }

 protected:
  void Awake() override;
};

// Clips by its rectangle without needing a graphic of its own.
class RectMask2D final : public Component {
 public:
  bool IsBehaviour() const override { return false; }
  RectTransform& rectTransform() const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
  }

 protected:
  void Awake() override;
};

}  // namespace ss
