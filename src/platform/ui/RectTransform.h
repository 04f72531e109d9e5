// The placement of an interface element: a rectangle inside its parent's rectangle.
//
// Anchors (anchorMin, anchorMax) are fractions of the parent's rectangle; when they differ the
// element stretches with its parent. sizeDelta is how much larger than the anchored area the
// element is, anchoredPosition is where its pivot sits relative to the anchor reference point
// (the anchors blended by the pivot). rect() is local to the pivot. offsetMin and offsetMax are
// the distances of the lower-left and upper-right corners from their anchors.
//
// The anchored values are authoritative; the base Transform's localPosition is kept in step
// with them (x and y; z stays free), so world matrices, TransformPoint and friends just work.
// Moving an element through the base Transform (SetLocalPosition, SetPosition) sets its
// anchored position to match. Values written straight into the fields (a prefab being read)
// take effect at the next sync: any getter that needs world placement, a parent change, and
// every frame through the canvas.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/core/Transform.h"

namespace ss {

class Camera;

// Final, so that a type check of a transform is one comparison (layout runs it per element).
class RectTransform final : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  // The object's rectangle transform, replacing a plain transform when it has none.
  static RectTransform& Require(GameObject& object);

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // The rectangle in local coordinates: origin at the pivot.
  Rect rect() const;
  // The parent's rectangle when the parent is a rectangle transform, else an empty one.
  Rect parentRect() const;
  // Sets the size along one axis without touching the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Sets anchors, anchored position and size together, re-placing the subtree once.
  void SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition,
                       Vector2 sizeDelta);
  // Anchors to one parent edge, at `inset` from it, `size` wide along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners in world space: lower-left, upper-left, upper-right, lower-right.
  std::array<Vector3, 4> worldCorners() const;
  void GetWorldCorners(Vector3 corners[4]) const;
  // The axis-aligned screen rectangle the element covers, in pixels from the lower left.
  Rect screenRect() const;
  // Where a screen point lands in this rectangle's local space (origin at the pivot). The
  // camera is used only for world-space canvases; none means the canvas covers the screen.
  // False when the element is turned edge-on to the screen.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
  bool ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;
  // The camera that projects this element onto the screen: the world camera of a world-space
  // canvas above it (the main camera when it names none); none for screen canvases.
  const Camera* eventCamera() const;

  // Brings localPosition in line with the anchored values, for this element and its subtree.
  void SyncTree();

  // A count that moves on with every change that can leave some element's localPosition out
  // of line with its anchored values (layout values, placement, parent, a copy or a field
  // read), in any tree. A tree synced while it stood at a value needs no sync while it does.
  static std::uint64_t layoutEpoch() { return layoutEpoch_.load(std::memory_order_relaxed); }

  void CopyFrom(const Transform& other) override;

  template <class V>
  void Fields(V& v) {
    LayoutChanged();  // a read may write the fields
    Transform::Fields(v);
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("anchoredPosition", anchored_);
    v("sizeDelta", sizeDelta_);
  }

 protected:
  void OnParentChanged(bool worldPositionStays) override;
  void OnLocalPositionChanged() override;

 private:
  // The same values inside a parent rectangle already worked out (`parentRect()`).
  Rect RectIn(const Rect& parentRect) const;
  Vector2 ReferencePointIn(const Rect& parentRect) const;
  Vector2 ReferencePoint() const { return ReferencePointIn(parentRect()); }
  // Syncs the ancestors and then this element, so that world matrices are current.
  void SyncUp() const;
  // SyncUp, giving this element's rectangle.
  Rect SyncUpRect();
  void SyncSelfIn(const Rect& parentRect);
  // SyncTree with each rectangle worked out once and handed down.
  void SyncTreeIn(const Rect& parentRect);
  // Takes a place that came from a replaced plain transform into the anchored position.
  void Absorb();
  // Called after a value of this element changed: it and its subtree move.
  void Changed();
  static void LayoutChanged() { layoutEpoch_.fetch_add(1, std::memory_order_relaxed); }

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchored_{0, 0};
  Vector2 sizeDelta_{100, 100};

  // Set when a placed plain transform became this one: its localPosition is the truth until
  // the parent is known and it can be turned into an anchored position.
  bool localIsTruth_ = false;
  bool writingLocal_ = false;

  inline static std::atomic<std::uint64_t> layoutEpoch_{1};
};

}  // namespace ss
