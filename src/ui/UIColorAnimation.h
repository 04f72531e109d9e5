// Colours an interface graphic from a gradient over time: once, looping (back to the start
// after passing the end) or back and forth. The copy mode picks what it sets: the whole
// colour, only red, green and blue, or only alpha. It runs on game time and starts at a
// random point of its length unless randomTime is off.
#pragma once

#include "platform/anim/Gradient.h"
#include "platform/core/Component.h"

namespace ss {

class Graphic;

class UIColorAnimation : public Component {
 public:
  enum class WrapMode { PingPong = 0, Loop = 1, Once = 2 };
  enum class CopyMode { All = 0, RGB = 1, A = 2 };

  Ref<Graphic> graphic;  // the graphic on the same object when not set
  Gradient gradient;
  CopyMode copyMode = CopyMode::All;
  WrapMode wrapMode = WrapMode::PingPong;
  float speed = 1;
  float length = 1;  // seconds
  bool randomTime = true;
  float time = 0;
  float timeAdvance = 1;  // +1 or -1 while ping-ponging

  // Advances by dt seconds and colours the graphic (what every frame does).
  void Step(float dt);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("graphic", graphic);
    v("gradient", gradient);
    v("copyMode", copyMode);
    v("wrapMode", wrapMode);
    v("speed", speed);
    v("length", length);
    v("randomTime", randomTime);
    v("time", time);
    v("timeAdvance", timeAdvance);
  }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool warned_ = false;
};

}  // namespace ss
