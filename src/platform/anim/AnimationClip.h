// A clip: keyed curves over time, each bound to one property of an object in the animated
// hierarchy. A curve's path names the object from the animated root ("" the root itself,
// "Lid" or "Lid/Hinge" a descendant); its property names what it drives:
//   localPosition.x|y|z   localEulerAngles.x|y|z (degrees)   localScale.x|y|z
//   anchoredPosition.x|y  sizeDelta.x|y   (interface rectangles)
//   color.r|g|b|a         (the object's interface graphic)
//   canvasGroup.alpha     (the object's canvas group)
//   active                (the object is active while the value is 0.5 or more)
// Clips are records: authored inline in a component or kept as assets
// ({"name": "Open", "length": 1, "wrapMode": 2, "curves": [{"path": "Lid",
// "property": "localEulerAngles.x", "curve": {"keys": [...]}}]}).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Curve.h"

namespace ss {

// What happens when a clip's time runs past its length. Default takes the playing
// component's own wrap mode (Once when that is Default too).
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 3, ClampForever = 4 };

enum class ClipProperty {
  None,
  LocalPosition,
  LocalEulerAngles,
  LocalScale,
  AnchoredPosition,
  SizeDelta,
  Color,
  CanvasGroupAlpha,
  Active
};

struct ClipBinding {
  ClipProperty property = ClipProperty::None;
  int axis = 0;  // x, y, z or r, g, b, a
};

// The binding a property name stands for; None for a name no clip can drive.
ClipBinding ParseClipProperty(std::string_view property);

struct ClipCurve {
  std::string path;
  std::string property;
  Curve curve;

  template <class V>
  void Fields(V& v) {
    v("path", path);
    v("property", property);
    v("curve", curve);
  }
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; 0 or less: the time of the clip's last key
  WrapMode wrapMode = WrapMode::Default;
  std::vector<ClipCurve> curves;

  // The length a player uses: `length`, or the last key time when it is not set.
  float Length() const;

  // Where in a clip of `length` seconds time t falls under the wrap mode: Loop repeats,
  // PingPong runs back and forth, Once and ClampForever (and Default) hold the ends.
  static float WrapTime(float t, float length, WrapMode mode);

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("length", length);
    v("wrapMode", wrapMode);
    v("curves", curves);
  }
};

}  // namespace ss
