// TransformEx accessors of interface rectangles. Width and height keep the anchors; left and
// bottom are the lower offsets, right and top the upper offsets negated, so that 0 on every
// edge of a stretched rectangle fills its parent and positive values inset it. Setters return
// the rectangle, so calls chain.
#pragma once

#include "platform/ui/RectTransform.h"

namespace ss::TransformEx {

inline Vector2 GetAnchoredPosition(const RectTransform& rect) {
  return rect.anchoredPosition();
}
inline RectTransform& SetAnchoredPosition(RectTransform& rect, Vector2 position) {
  rect.SetAnchoredPosition(position);
  return rect;
}

inline float GetWidth(const RectTransform& rect) {
  return rect.rect().width;
}
inline RectTransform& SetWidth(RectTransform& rect, float width) {
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
  return rect;
}
inline float GetHeight(const RectTransform& rect) {
  return rect.rect().height;
}
inline RectTransform& SetHeight(RectTransform& rect, float height) {
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
  return rect;
}

inline float GetLeft(const RectTransform& rect) {
  return rect.offsetMin().x;
}
inline RectTransform& SetLeft(RectTransform& rect, float left) {
  rect.SetOffsetMin({left, rect.offsetMin().y});
  return rect;
}
inline float GetBottom(const RectTransform& rect) {
  return rect.offsetMin().y;
}
inline RectTransform& SetBottom(RectTransform& rect, float bottom) {
  rect.SetOffsetMin({rect.offsetMin().x, bottom});
  return rect;
}
inline float GetRight(const RectTransform& rect) {
  return -rect.offsetMax().x;
}
inline RectTransform& SetRight(RectTransform& rect, float right) {
  rect.SetOffsetMax({-right, rect.offsetMax().y});
  return rect;
}
inline float GetTop(const RectTransform& rect) {
  return -rect.offsetMax().y;
}
inline RectTransform& SetTop(RectTransform& rect, float top) {
  rect.SetOffsetMax({rect.offsetMax().x, -top});
  return rect;
}

}  // namespace ss::TransformEx
