// Clip animation of an object and its children. The component holds named clips, each with
// a playing state (AnimationState); Play starts one clip from its beginning and stops the
// others, CrossFade blends over to a clip within a time, Stop and Rewind put clips back to
// their start. Every frame the playing clips advance by the frame's game time (real time
// with unscaledTime) and their blended pose is written to the objects their curves name.
//
// A clip that plays Once stops by itself after its last frame has been applied, so its end
// pose stays; ClampForever holds the last frame and keeps playing; Loop and PingPong run
// until stopped. Clips come from `clips` (authored inline) and from `clipAssets` (resource
// paths of clip assets), added by name when the component wakes (later clips come through
// AddClip); `clip` names the default
// clip (the first one when it is empty), which plays on enable with playAutomatically.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/PoseMixer.h"
#include "platform/core/Component.h"

namespace ss {

class Animation : public Component {
 public:
  std::string clip;
  std::vector<AnimationClip> clips;
  std::vector<std::string> clipAssets;
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;  // for clips that leave theirs at Default
  bool unscaledTime = false;

  Animation();
  ~Animation() override;

  // Plays the default clip from its start; false when there is none.
  bool Play();
  // Plays the named clip from its start at full weight, stopping every other clip. False
  // (logged once per name) when there is no such clip.
  bool Play(const std::string& name);
  // Fades the named clip in to full weight over fadeLength seconds (starting it from the
  // beginning when it was not playing, going on from where it is when it was); with
  // stopOthers every other playing clip fades out over the same time and then stops.
  bool CrossFade(const std::string& name, float fadeLength = 0.3f, bool stopOthers = true);
  // Stops every clip (or one) and puts it back to its start.
  void Stop();
  void Stop(const std::string& name);
  // Puts every clip (or one) back to its start without stopping it.
  void Rewind();
  void Rewind(const std::string& name);
  bool IsPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // Writes the pose of the playing clips at their present times, without advancing them.
  void Sample();

  // The state of the named clip; none when there is no such clip.
  Ref<AnimationState> GetState(const std::string& name) const;
  Ref<AnimationState> operator[](const std::string& name) const { return GetState(name); }
  // Adds a clip under its name (or under `name`), replacing a clip of that name.
  void AddClip(AnimationClip clip, const std::string& name = "");
  void RemoveClip(const std::string& name);
  int GetClipCount() const;
  // Every state, in the order the clips were added.
  std::vector<Ref<AnimationState>> states() const;

  // Advances the playing clips by dt seconds and applies their pose (what Update does).
  void Advance(float dt);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("clip", clip);
    v("clips", clips);
    v("clipAssets", clipAssets);
    v("playAutomatically", playAutomatically);
    v("wrapMode", wrapMode);
    v("unscaledTime", unscaledTime);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  // Builds the states from the authored clips once; operations called before the
  // component wakes build them too.
  void EnsureStates();
  AnimationState* Find(const std::string& name) const;
  AnimationState* FindOrWarn(const std::string& name);
  void StopState(AnimationState& state);
  WrapMode ModeOf(const AnimationState& state) const;
  std::string DefaultClipName();

  bool built_ = false;
  std::vector<std::unique_ptr<AnimationState>> states_;
  PoseMixer mixer_;
  std::set<std::string> warned_;
};

}  // namespace ss
