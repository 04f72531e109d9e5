// Squashes and stretches its object on a landing: flat and wide first, then tall and thin,
// settling back to the scale it had at rest within `duration` seconds. Only the scale of its
// own object moves, so a model under a racer squashes while the racer's place does not.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class Squash : public Component {
 public:
  float amount = 0.22f;   // how much flatter than at rest at the start, 0..1
  float duration = 0.3f;  // seconds until it is back at rest

  // Starts (or restarts) the squash from the scale at rest.
  void Play();
  bool IsPlaying() const { return playing_; }
  // The scale factor on the vertical axis `seconds` into a squash (1 at rest).
  float VerticalAt(float seconds) const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("amount", amount);
    v("duration", duration);
  }

 protected:
  void Update() override;

 private:
  void Apply(float vertical);

  bool playing_ = false;
  bool hasRest_ = false;
  float time_ = 0;
  Vector3 rest_{1, 1, 1};
};

}  // namespace ss
