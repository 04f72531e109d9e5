/*
 * Resolves the property name of a curve into the value and axis it drives, works out how long a
 * clip lasts and maps a running time onto a place inside that length. The three are independent
 * and keep no state, so a player can parse bindings once and wrap its time on every frame.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace ss {

namespace {

int AxisOf(std::string_view name, std::string_view axes) {
  if (name.size() != 1) return -1;
  auto at = axes.find(name[0]);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

// The last dot splits name from axis: "color.a" gives Color with axis 3. An axis the property
// lacks, such as "sizeDelta.z", gives None.
ClipBinding ParseClipProperty(std::string_view property) {
  if (property == "active") return {ClipProperty::Active, 0};
  if (property == "canvasGroup.alpha") return {ClipProperty::CanvasGroupAlpha, 0};
  auto dot = property.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view head = property.substr(0, dot);
  std::string_view axis = property.substr(dot + 1);
  struct Entry {
    std::string_view name;
    ClipProperty property;
    std::string_view axes;
  };
  static constexpr Entry kEntries[] = {
      {"localPosition", ClipProperty::LocalPosition, "xyz"},
      {"localEulerAngles", ClipProperty::LocalEulerAngles, "xyz"},
      {"localScale", ClipProperty::LocalScale, "xyz"},
      {"anchoredPosition", ClipProperty::AnchoredPosition, "xy"},
      {"sizeDelta", ClipProperty::SizeDelta, "xy"},
      {"color", ClipProperty::Color, "rgba"},
  };
  for (const Entry& e : kEntries) {
    if (head != e.name) continue;
    int i = AxisOf(axis, e.axes);
    if (i < 0) return {};
    return {e.property, i};
  }
  return {};
}

float AnimationClip::Length() const {
  if (length > 0 && std::isfinite(length)) return length;
  // Keys need not be in order, as the latest finite time wins; a clip without keys gets 0.
  float last = 0;
  for (const ClipCurve& c : curves)
    for (const CurveKey& k : c.curve.keys())
      if (std::isfinite(k.time)) last = std::max(last, k.time);
  return last;
}

// With length 2, time 3 gives 1 under Loop, 1 under PingPong (4 - 3) and 2 otherwise. fmod keeps
// the sign of t, so negative results are shifted up by one period.
float AnimationClip::WrapTime(float t, float length, WrapMode mode) {
  if (!std::isfinite(t)) t = 0;
  if (length <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      float r = std::fmod(t, length);
      return r < 0 ? r + length : r;
    }
    case WrapMode::PingPong: {
      float period = 2 * length;
      float r = std::fmod(t, period);
      if (r < 0) r += period;
      return r <= length ? r : period - r;
    }
    default:
      return std::clamp(t, 0.0f, length);
  }
}

}  // namespace ss
