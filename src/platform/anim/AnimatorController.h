// The authored state machine an Animator runs: parameters, states (each with a clip or
// none), transitions between states with conditions on the parameters, and the clips the
// states play. It is a record, authored inline on an Animator or kept as an asset:
//   {"parameters": [{"name": "OpenChest", "type": 3}],
//    "defaultState": "Closed",
//    "states": [{"name": "Closed", "clip": ""}, {"name": "Open", "clip": "Open"}],
//    "transitions": [{"from": "Closed", "to": "Open", "duration": 0.1,
//                     "conditions": [{"parameter": "OpenChest", "mode": 0}]}],
//    "clips": [{"name": "Open", "length": 1, "curves": [...]}]}
// A state's clip names one of `clips`, or else a clip asset by resource path.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace ss {

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("defaultFloat", defaultFloat);
    v("defaultInt", defaultInt);
    v("defaultBool", defaultBool);
  }
};

// If and IfNot test bools and triggers (a trigger is "set" until a transition uses it);
// Greater and Less test floats and integers against the threshold; Equals and NotEqual test
// integers against the threshold taken as a whole number.
enum class AnimatorConditionMode {
  If = 0,
  IfNot = 1,
  Greater = 2,
  Less = 3,
  Equals = 4,
  NotEqual = 5
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;

  template <class V>
  void Fields(V& v) {
    v("parameter", parameter);
    v("mode", mode);
    v("threshold", threshold);
  }
};

struct AnimatorStateRecord {
  std::string name;
  std::string clip;  // empty: the state animates nothing and lasts one second per loop
  float speed = 1;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("clip", clip);
    v("speed", speed);
  }
};

// Leaves `from` (or any state, with anyState) for `to` when every condition holds and, with
// hasExitTime, in the frame the state's normalized time reaches exitTime (below 1: at that
// point of every loop). The two states are blended over `duration` seconds.
struct AnimatorTransition {
  std::string from;
  bool anyState = false;
  bool canTransitionToSelf = false;  // for anyState transitions into the current state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0.1f;

  template <class V>
  void Fields(V& v) {
    v("from", from);
    v("anyState", anyState);
    v("canTransitionToSelf", canTransitionToSelf);
    v("to", to);
    v("conditions", conditions);
    v("hasExitTime", hasExitTime);
    v("exitTime", exitTime);
    v("duration", duration);
  }
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorStateRecord> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimationClip> clips;

  template <class V>
  void Fields(V& v) {
    v("parameters", parameters);
    v("defaultState", defaultState);
    v("states", states);
    v("transitions", transitions);
    v("clips", clips);
  }
};

}  // namespace ss
