// The interface properties animation clips drive: a rectangle's anchored position and size,
// a graphic's colour and a canvas group's alpha.
#include "platform/anim/PoseMixer.h"
#include "platform/base/Math.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace ss {

namespace {

// dynamic_cast gives null when the object's transform is not a RectTransform; the rectangle
// functions below turn that null into a false read or a write that does nothing.
RectTransform* RectOf(GameObject& object) {
  return dynamic_cast<RectTransform*>(&object.transform());
}

// Fills only values[0] and values[1]; the other two slots keep what the caller put there. On false
// no slot has been written.
bool ReadAnchoredPosition(GameObject& object, float values[4]) {
  RectTransform* rect = RectOf(object);
  if (!rect) return false;
  values[0] = rect->anchoredPosition().x, values[1] = rect->anchoredPosition().y;
  return true;
}

void WriteAnchoredPosition(GameObject& object, const float values[4]) {
  if (RectTransform* rect = RectOf(object)) rect->SetAnchoredPosition({values[0], values[1]});
}

bool ReadSizeDelta(GameObject& object, float values[4]) {
  RectTransform* rect = RectOf(object);
  if (!rect) return false;
  values[0] = rect->sizeDelta().x, values[1] = rect->sizeDelta().y;
  return true;
}

void WriteSizeDelta(GameObject& object, const float values[4]) {
  if (RectTransform* rect = RectOf(object)) rect->SetSizeDelta({values[0], values[1]});
}

// Uses all four slots, in the order r, g, b, a that WriteColor takes them back in.
bool ReadColor(GameObject& object, float values[4]) {
  Ref<Graphic> graphic = object.GetComponent<Graphic>();
  if (!graphic) return false;
  values[0] = graphic->color.r, values[1] = graphic->color.g;
  values[2] = graphic->color.b, values[3] = graphic->color.a;
  return true;
}

// Stores the channels as they come, without the clamp that WriteGroupAlpha applies.
void WriteColor(GameObject& object, const float values[4]) {
  if (Ref<Graphic> graphic = object.GetComponent<Graphic>())
    graphic->color = Color(values[0], values[1], values[2], values[3]);
}

bool ReadGroupAlpha(GameObject& object, float values[4]) {
  Ref<CanvasGroup> group = object.GetComponent<CanvasGroup>();
  if (!group) return false;
  values[0] = group->alpha;
  return true;
}

// Clamps before storing, so a value that overshoots to 1.2 is stored as 1 and one that dips to
// -0.1 as 0.
void WriteGroupAlpha(GameObject& object, const float values[4]) {
  if (Ref<CanvasGroup> group = object.GetComponent<CanvasGroup>())
    group->alpha = Clamp01(values[0]);
}

constexpr const char* kNoRect = "animates the rectangle of an object that has none";

// The constant exists for its initialiser: evaluating it at static initialisation registers the
// four read and write pairs, and nothing here reads it afterwards, hence maybe_unused. The &&
// chain runs in order and stops at the first registration that gives false, which would leave the
// later ones unregistered.
[[maybe_unused]] const bool kRegistered =
    RegisterClipProperty(ClipProperty::AnchoredPosition,
                         {ReadAnchoredPosition, WriteAnchoredPosition, "rect", kNoRect}) &&
    RegisterClipProperty(ClipProperty::SizeDelta,
                         {ReadSizeDelta, WriteSizeDelta, "rect", kNoRect}) &&
    RegisterClipProperty(
        ClipProperty::Color,
        {ReadColor, WriteColor, "graphic", "animates the colour of an object without a graphic"}) &&
    RegisterClipProperty(ClipProperty::CanvasGroupAlpha,
                         {ReadGroupAlpha, WriteGroupAlpha, "group",
                          "animates the canvas group of an object without one"});

}  // namespace

}  // namespace ss
