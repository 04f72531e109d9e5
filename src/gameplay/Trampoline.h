// A trampoline of one lane on one segment; its animator plays the bounce when a racer lands.
#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"

namespace ss {

class Trampoline : public Component {
 public:
  // Nothing to do per frame (it answers calls): a track's many of them take no frame calls.
  bool IsBehaviour() const override { return false; }
  Ref<Animation> animator;  // may be empty

  // Plays the animator's default clip from its start, when there is an animator.
  void PlayAnimation();

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("animator", animator);
  }
};

}  // namespace ss
