// The playing state of one clip inside an Animation component: where it is (time), how fast
// it runs, how much it counts in the blend, and whether it plays. Code holds it as a
// Ref<AnimationState>, which tests false once the Animation that owns it is gone.
#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Object.h"

namespace ss {

class Animation;

class AnimationState : public Object {
 public:
  AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip, WrapMode mode)
      : wrapMode(mode), name_(std::move(name)), clip_(std::move(clip)) {}

  float time = 0;        // seconds since the clip started, before wrapping
  float speed = 1;       // 1 plays forwards at normal speed, negative backwards
  float weight = 0;      // share in the blend; 1 while it plays alone
  bool enabled = false;  // true while it plays
  WrapMode wrapMode = WrapMode::Default;

  const std::string& name() const { return name_; }
  const AnimationClip& clip() const { return *clip_; }
  float length() const { return clip_->Length(); }
  // time / length; 0 for a clip without length.
  float normalizedTime() const;
  void SetNormalizedTime(float t);

 private:
  friend class Animation;
  std::string name_;
  std::shared_ptr<const AnimationClip> clip_;
  // A running cross-fade: weight moves to fadeTarget at fadeRate per second.
  bool fading_ = false;
  float fadeTarget_ = 1;
  float fadeRate_ = 0;
  bool stopWhenFaded_ = false;
};

}  // namespace ss
