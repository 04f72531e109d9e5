/*
 * Registers both mask components and makes sure their object has a rectangle to clip by, through
 * RectTransform::Require in Awake and again at each rectTransform call.
 */
#include "platform/ui/Mask.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(Mask);
SS_COMPONENT(RectMask2D);

RectTransform& Mask::rectTransform() const {
  return RectTransform::Require(gameObject());
}
void Mask::Awake() {
  RectTransform::Require(gameObject());
}

RectTransform& RectMask2D::rectTransform() const {
  return RectTransform::Require(gameObject());
}
void RectMask2D::Awake() {
  RectTransform::Require(gameObject());
}

}  // namespace ss
