// Plays the clips of an Animation component by id, or a weighted random clip of a group: a
// character's idle and action clips, the attention effect of a reward button. An entry's
// chance is its weight inside its group (0 never plays). In DiscardNext mode a random
// request is ignored while the running clip still has time left; StopPrevious lets a new
// pick cut it short. Picking the clip that already plays does not restart it but gives it
// its full length again.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"

namespace ss {

class SimpleAnimation : public Component {
 public:
  struct AnimationData {
    std::string title;  // for authors
    std::string name;   // the clip's name in the target
    std::string clip;   // the clip asset, for authors
    int id = 0;
    int group = 0;
    int chance = 1;

    template <class V>
    void Fields(V& v) {
      v("title", title);
      v("name", name);
      v("clip", clip);
      v("id", id);
      v("group", group);
      v("chance", chance);
    }
  };

  enum class Mode { StopPrevious = 0, DiscardNext = 1 };

  Ref<Animation> target;
  std::vector<AnimationData> animations;

  SimpleAnimation();

  // Plays the first entry with this id; with justOnce an id that is already the current
  // one is left playing as it is. None when no entry has the id.
  Ref<AnimationState> PlayById(int id, bool justOnce);
  // Plays a random entry of the group, weighted by chance; the present state when the
  // request is discarded or the group has nothing to play.
  Ref<AnimationState> PlayRandom(int group, Mode mode);
  // Rewinds and stops the target when it plays; nothing otherwise.
  void Stop();

  Ref<AnimationState> CurrentState() const { return currentState_; }
  int CurrentId() const { return currentId_; }
  // Seconds left of the current clip; below 0 once it has run its length.
  float animLength() const { return animLength_; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("target", target);
    v("animations", animations);
  }

 protected:
  void Update() override;

 private:
  Ref<AnimationState> Play(const AnimationData& entry);
  bool HasTarget();

  // The pool of the last group: entries with their running total of chances, so a draw in
  // [0, total) picks each entry with its chance over the group's total.
  struct PoolEntry {
    size_t index;
    int upTo;
  };
  void BuildPool(int group);
  std::vector<PoolEntry> groups_;
  size_t poolSource_ = 0;  // the size of animations when the pool was built
  int lastGroup_ = -1;
  float animLength_ = -1;
  Ref<AnimationState> currentState_;
  int currentId_ = -1;
  bool warnedTarget_ = false;
};

}  // namespace ss
