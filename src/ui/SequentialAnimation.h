// Plays a list of clips of an Animation component one after another, for ever: whenever the
// target has stopped playing it cross-fades over 0.1 s to the next clip of the list,
// stopping every other one. The first clip it starts is the second entry (the first when
// the list has one entry); the first entry comes after the list wraps around.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"

namespace ss {

class SequentialAnimation : public Component {
 public:
  struct AnimationData {
    std::string name;

    template <class V>
    void Fields(V& v) {
      v("name", name);
    }
  };

  static constexpr float kFade = 0.1f;

  Ref<Animation> target;
  std::vector<AnimationData> animations;  // at least one entry
  int currIndex = 0;

  Ref<AnimationState> currState() const { return currState_; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("target", target);
    v("animations", animations);
  }

 protected:
  void Update() override;

 private:
  Ref<AnimationState> currState_;
  bool warnedEmpty_ = false;
};

}  // namespace ss
