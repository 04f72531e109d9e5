// A state machine that plays clips: it runs an AnimatorController (parameters, states,
// transitions) on its object and the objects under it. Game code sets parameters (a trigger
// stays set until a transition uses it); every frame the animator advances the current
// state, takes the first transition whose conditions hold (transitions from any state
// first, then those of the current state, in authored order), blends the two states' clips
// over the transition's duration and writes the pose. One transition starts per frame and
// none while another runs.
//
// Disabling the component freezes it where it is; enabling it again goes on from there
// (interface elements switch their animator off while they hide). Rebind goes back to the
// default state with every parameter at its default. The controller comes from the asset
// at controllerAsset when that is set, otherwise from the inline controller, and is read
// once, when the animator wakes or is first used. Authoring faults (unknown states or
// parameters, conditions that cannot hold, transitions that would fire every frame) are
// logged then and the faulty parts are left out.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseMixer.h"
#include "platform/core/Component.h"

namespace ss {

class Animator : public Component {
 public:
  enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

  std::string controllerAsset;
  AnimatorController controller;
  UpdateMode updateMode = UpdateMode::Normal;
  float speed = 1;

  Animator();
  ~Animator() override;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  // Bools and triggers read through GetBool; an unknown name reads 0 or false (logged).
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps to a state at a normalized time, leaving any running transition.
  void Play(const std::string& state, float normalizedTime = 0);
  // Blends over to a state within `duration` seconds.
  void CrossFade(const std::string& state, float duration);
  // Back to the default state (at the next step) with every parameter at its default.
  void Rebind();

  bool HasState(const std::string& name) const;
  // The state it is in (the one being left during a transition); empty before the first step.
  std::string currentStateName() const;
  bool IsInState(const std::string& name) const { return currentStateName() == name; }
  // Time in the current state over its length: 1 at the end of its first loop.
  float currentNormalizedTime() const;
  bool IsInTransition() const { return next_ >= 0; }
  std::string nextStateName() const;

  // One step of dt seconds (what Update does with the frame time times speed).
  void Advance(float dt);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("controllerAsset", controllerAsset);
    v("controller", controller);
    v("updateMode", updateMode);
    v("speed", speed);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Param {
    std::string name;
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
  };
  struct Condition {
    int param;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    bool canTransitionToSelf;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
  };

  void EnsureBuilt() const;
  void Build();
  void ResetParameters();
  int FindState(const std::string& name) const;
  Param* FindParam(const std::string& name, AnimatorParameterType type, const char* verb);
  const Param* FindParamToRead(const std::string& name) const;
  void Enter(int state, float time);
  float StateLength(int state) const;
  float SampleTime(int state, float time) const;
  bool Holds(const Transition& t, float before, float now) const;
  void StartTransition(const Transition& t);
  void WarnOnce(const std::string& text) const;

  bool built_ = false;
  std::vector<Param> params_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = -1;

  int current_ = -1;
  float currentTime_ = 0;
  bool entered_ = false;  // the current state has not been stepped since it was entered
  int next_ = -1;
  float nextTime_ = 0;
  float transitionTime_ = 0;
  float transitionDuration_ = 0;

  PoseMixer mixer_;
  mutable std::set<std::string> warned_;
};

}  // namespace ss
