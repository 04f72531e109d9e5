// A short word that pops up over a racer, rises and fades, then removes its object by itself
// after `lifetime` seconds: the "+1" or "Perfect!" of a dunk. The children of `burst` fly out
// from the word's centre as it rises, a burst drawn without random numbers, so the feedback
// never changes what a race's dice give. It faces the way the main camera
// looks, so it reads the right way round, and it draws nothing that takes a tap.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class CanvasGroup;
class Text;

class FloatingText : public Component {
 public:
  static constexpr float kPopSeconds = 0.15f;

  Ref<Text> label;
  Ref<CanvasGroup> fade;  // may be empty: then it only rises
  Ref<Transform> burst;   // may be empty
  float spread = 2.2f;    // how many times their first distance the burst's pieces fly out
  float lifetime = 0.9f;  // seconds until the object is gone
  float rise = 1.2f;      // how far it climbs in that time (in its parent's units)
  float pop = 1.4f;       // the scale it starts at, settling to 1 within kPopSeconds

  // Sets the word shown.
  void Show(const std::string& text);
  float Age() const { return age_; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("label", label);
    v("fade", fade);
    v("burst", burst);
    v("spread", spread);
    v("lifetime", lifetime);
    v("rise", rise);
    v("pop", pop);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Pose();

  float age_ = 0;
  bool gone_ = false;
  Vector3 start_{0, 0, 0};
  Vector3 scale_{1, 1, 1};
  std::vector<Vector2> pieces_;  // where the burst's pieces start
};

}  // namespace ss
