// A canvas holds the interface elements below it and decides the order they are drawn in.
//
// A root canvas in ScreenSpaceOverlay or ScreenSpaceCamera mode covers the screen: its world
// units are screen pixels (origin at the lower left), and its rectangle is the screen size
// divided by a scale factor taken from the reference resolution, so authored layouts keep
// their proportions on any screen. Both screen modes place the canvas the same way; the
// world camera of a screen canvas is kept for the code that projects scene points onto the
// interface. A root screen canvas belongs at the scene root (or under objects that are not
// moved), since it places itself by its local values. A WorldSpace canvas is placed by its
// own transform and reaches the screen through its world camera.
//
// Draw order: canvases in the world first (a label over a racer lies under every screen),
// then by sortingOrder, equal orders in hierarchy order; inside a canvas,
// depth-first hierarchy order, so later siblings draw over earlier ones. A nested canvas
// draws with its parent unless it sets overrideSorting.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class Camera;
class Graphic;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
// How a root screen canvas scales with the screen: by matchWidthOrHeight, or so that the whole
// reference resolution always fits (Expand: the canvas grows past it on one axis) or always
// fills the screen (Shrink: it is cut on one axis).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  int sortingOrder = 0;
  bool overrideSorting = false;
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 scales with the screen width, 1 with the height; values between blend the two.
  float matchWidthOrHeight = 0;

  RectTransform& rectTransform() const;
  bool isRootCanvas() const;
  // The top-most enabled canvas above this one (itself when it is a root).
  Canvas& rootCanvas();
  // Screen pixels per canvas unit, for a root screen canvas; 1 otherwise.
  float scaleFactor() const;
  // Sizes and places a root screen canvas over the screen.
  void UpdateRect();

  // Brings every canvas in the scene up to date: screen rectangles and the local positions
  // of every rectangle transform. The event system calls it before it looks at the screen.
  static void ForceUpdateCanvases();
  // The canvases of the running scene that are active and enabled and have no enabled canvas
  // above them, from a list of the live ones (no walk over the scene).
  static std::vector<Canvas*> RootCanvases();

  ~Canvas() override;

  struct DrawItem {
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  // the canvas whose order it draws in
    int sortingOrder = 0;
    bool visible = true;       // false for the graphic of a mask that hides itself
    std::optional<Rect> clip;  // screen rectangle of the masks above it
  };
  // Every active graphic under an enabled canvas, first drawn first.
  static std::vector<DrawItem> GraphicsInDrawOrder();

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("renderMode", renderMode);
    v("worldCamera", worldCamera);
    v("sortingOrder", sortingOrder);
    v("overrideSorting", overrideSorting);
    v("referenceResolution", referenceResolution);
    v("screenMatchMode", screenMatchMode);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  mutable bool warnedResolution_ = false;
  bool listed_ = false;  // in the list of live canvases, from Awake to destruction
  // RectTransform::layoutEpoch() when LateUpdate last synced the tree; 0 for not synced.
  std::uint64_t syncedLayout_ = 0;
};

}  // namespace ss
