/*
 * Compiles an authored controller into index-based tables once, then steps a state machine over
 * them and hands the resulting clip poses to a mixer. Build fills params_, states_ and
 * transitions_; the calls that look up names, and Advance, run it first through EnsureBuilt. The
 * setters change nothing but params_, so their effect shows when Advance next tests the
 * transitions. Advance moves the state times on, ends or starts a blend, and then writes the pose.
 * current_ and next_ are indices into states_, with -1 for none, and next_ is set just while a
 * blend runs.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/ResourcesLoad.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Animator);

namespace {

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "integer";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached by a value outside the enumeration, which the switch does not catch.
  return "unknown";
}

// Whether a condition of this mode can test a parameter of this type.
bool Fits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
      return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    // Equality is for integers alone: a float parameter tested with Equals is refused here, and
    // Build then drops the whole transition.
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      return type == AnimatorParameterType::Int;
  }
  return false;
}

}  // namespace

Animator::Animator() : mixer_("Animator") {}
Animator::~Animator() = default;

// The full text is the key, so the same fault on two parameters is logged once for each. warned_
// is mutable, which lets the const getters log too.
void Animator::WarnOnce(const std::string& text) const {
  if (warned_.insert(text).second) Log::Warning(text);
}

// Const because getters may be the first use of the component. The cast lets them fill the tables,
// which later calls then find ready.
void Animator::EnsureBuilt() const {
  if (!built_) const_cast<Animator*>(this)->Build();
}

void Animator::Awake() {
  EnsureBuilt();
}

// The component's speed scales the step before Advance sees it. A negative speed therefore gives a
// negative step, which Advance turns into 0, so the animator stands still; running backwards takes
// a negative speed on a state.
void Animator::Update() {
  float dt = updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  Advance(dt * speed);
}

// The order matters: transitions store indices into params_ and states_, so both must be complete
// before the transitions are resolved. Entries left out here shift the later indices, which is why
// names are looked up in the built tables and not in the authored lists.
void Animator::Build() {
  // Stays set whatever the outcome, so a missing asset or an empty controller is not read and
  // logged again on each use.
  built_ = true;
  const std::string where = " (Animator on " + gameObject().name() + ")";
  const AnimatorController* source = &controller;
  if (!controllerAsset.empty()) {
    if (const AnimatorController* asset = Resources::Load<AnimatorController>(controllerAsset))
      source = asset;
    else
      Log::Warning("Animator controller asset not found, the inline controller is used: " +
                   controllerAsset + where);
  }
  const AnimatorController& c = *source;

  for (const AnimatorParameter& p : c.parameters) {
    if (p.name.empty()) {
      Log::Warning("Animator parameter without a name is skipped" + where);
      continue;
    }
    bool duplicate = false;
    for (const Param& q : params_) duplicate = duplicate || q.name == p.name;
    if (duplicate) {
      Log::Warning("Animator parameter is declared twice, the first is kept: " + p.name + where);
      continue;
    }
    Param param{p.name, p.type};
    param.f = p.defaultFloat;
    param.i = p.defaultInt;
    param.b = p.defaultBool;
    params_.push_back(param);
  }

  for (const AnimatorStateRecord& s : c.states) {
    // states_ grows as the loop runs, so FindState sees the earlier entries and the first state of
    // a name wins.
    if (s.name.empty() || FindState(s.name) >= 0) {
      Log::Warning("Animator state without a name or declared twice is skipped: \"" + s.name +
                   "\"" + where);
      continue;
    }
    State state{s.name, nullptr, std::isfinite(s.speed) ? s.speed : 1};
    if (!s.clip.empty()) {
      for (const AnimationClip& clip : c.clips)
        if (clip.name == s.clip) {
          // The state keeps its own copy, so later changes to the controller's clip list do not
          // reach it. An inline clip takes precedence over an asset of the same name.
          state.clip = std::make_shared<const AnimationClip>(clip);
          break;
        }
      if (!state.clip && Resources::Exists(s.clip))
        if (const AnimationClip* asset = Resources::Load<AnimationClip>(s.clip))
          state.clip = std::make_shared<const AnimationClip>(*asset);
      if (!state.clip)
        Log::Warning("Animator state " + s.name + " names a clip that was not found: " + s.clip +
                     where);
    }
    states_.push_back(std::move(state));
  }

  // -1 remains only when there are no states, and Advance returns before using it in that case.
  defaultState_ = states_.empty() ? -1 : 0;
  if (!c.defaultState.empty()) {
    if (int d = FindState(c.defaultState); d >= 0)
      defaultState_ = d;
    else
      Log::Warning("Animator default state not found, the first state is used: " + c.defaultState +
                   where);
  }

  for (const AnimatorTransition& t : c.transitions) {
    std::string name = (t.anyState ? std::string("any state") : t.from) + " -> " + t.to;
    int from = t.anyState ? -1 : FindState(t.from);
    int to = FindState(t.to);
    // An unknown source must be dropped here: its index would be -1, which marks a transition from
    // any state.
    if ((!t.anyState && from < 0) || to < 0) {
      Log::Warning("Animator transition between unknown states is left out: " + name + where);
      continue;
    }
    if (t.conditions.empty() && !t.hasExitTime) {
      Log::Warning(
          "Animator transition without conditions or exit time would fire every frame, "
          "it is left out: " +
          name + where);
      continue;
    }
    // Values that are not finite are replaced: exit time by 1, the end of the first loop, and
    // duration by 0. A negative duration also becomes 0, which StartTransition takes as an
    // immediate switch.
    Transition out{from,
                   to,
                   t.canTransitionToSelf,
                   {},
                   t.hasExitTime,
                   std::isfinite(t.exitTime) ? t.exitTime : 1,
                   std::isfinite(t.duration) && t.duration > 0 ? t.duration : 0};
    bool valid = true;
    for (const AnimatorCondition& cond : t.conditions) {
      int index = -1;
      for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == cond.parameter) index = static_cast<int>(i);
      if (index < 0) {
        Log::Warning("Animator transition tests an unknown parameter, it is left out: " + name +
                     " (" + cond.parameter + ")" + where);
        // One bad condition discards the whole transition. Dropping just the condition would leave
        // a transition that fires more easily than authored.
        valid = false;
        break;
      }
      if (!Fits(cond.mode, params_[index].type)) {
        Log::Warning("Animator transition tests a " + std::string(TypeName(params_[index].type)) +
                     " in a way that cannot hold, it is left out: " + name + " (" + cond.parameter +
                     ")" + where);
        valid = false;
        break;
      }
      out.conditions.push_back({index, cond.mode, cond.threshold});
    }
    if (valid) transitions_.push_back(std::move(out));
  }
}

// Picks the source as Build does, but silently, since Build has logged a missing asset. Values are
// restored in place, so the indices held by conditions stay valid. The first declaration of a name
// is used, the same one Build kept.
void Animator::ResetParameters() {
  const AnimatorController* source = &controller;
  if (!controllerAsset.empty())
    if (const AnimatorController* asset = Resources::Load<AnimatorController>(controllerAsset))
      source = asset;
  for (Param& p : params_)
    for (const AnimatorParameter& d : source->parameters)
      if (d.name == p.name) {
        p.f = d.defaultFloat;
        p.i = d.defaultInt;
        p.b = d.defaultBool;
        break;
      }
}

int Animator::FindState(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Lookup for the setters, which need an exact type match: SetBool on a trigger is logged and
// changes nothing. `verb` is the name of the calling method, for the message.
Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type,
                                     const char* verb) {
  EnsureBuilt();
  for (Param& p : params_) {
    if (p.name != name) continue;
    if (p.type == type) return &p;
    WarnOnce(std::string("Animator ") + verb + " on a " + TypeName(p.type) +
             " parameter does nothing: " + name + " (" + gameObject().name() + ")");
    return nullptr;
  }
  WarnOnce("Animator has no parameter named \"" + name + "\" (" + gameObject().name() + ")");
  return nullptr;
}

// Lookup for the getters, without a type check. Each parameter carries a float, an integer and a
// bool, so reading one through another type's getter gives the authored default of that field, not
// a converted value.
const Animator::Param* Animator::FindParamToRead(const std::string& name) const {
  EnsureBuilt();
  for (const Param& p : params_)
    if (p.name == name) return &p;
  WarnOnce("Animator has no parameter named \"" + name + "\" (" + gameObject().name() + ")");
  return nullptr;
}

void Animator::SetTrigger(const std::string& name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
void Animator::SetFloat(const std::string& name, float value) {
  // Infinities are refused as well as NaN, and the parameter keeps its previous value.
  if (!std::isfinite(value)) {
    WarnOnce("Animator float parameter set to a value that is not a number is ignored: " + name);
    return;
  }
  if (Param* p = FindParam(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}

bool Animator::GetBool(const std::string& name) const {
  const Param* p = FindParamToRead(name);
  return p && p->b;
}
int Animator::GetInteger(const std::string& name) const {
  const Param* p = FindParamToRead(name);
  return p ? p->i : 0;
}
float Animator::GetFloat(const std::string& name) const {
  const Param* p = FindParamToRead(name);
  return p ? p->f : 0;
}
bool Animator::HasParameter(const std::string& name) const {
  EnsureBuilt();
  for (const Param& p : params_)
    if (p.name == name) return true;
  return false;
}

bool Animator::HasState(const std::string& name) const {
  EnsureBuilt();
  return FindState(name) >= 0;
}

std::string Animator::currentStateName() const {
  return current_ >= 0 ? states_[current_].name : std::string();
}

std::string Animator::nextStateName() const {
  return next_ >= 0 ? states_[next_].name : std::string();
}

// Never returns 0 or less, so callers can divide by it. A state without a clip, or with a clip of
// no length, counts as one second.
float Animator::StateLength(int state) const {
  const State& s = states_[state];
  float length = s.clip ? s.clip->Length() : 0;
  return length > 0 ? length : 1;
}

// Not wrapped: 2.5 seconds into a one-second state gives 2.5. Advance measures exit times on the
// same scale.
float Animator::currentNormalizedTime() const {
  return current_ >= 0 ? currentTime_ / StateLength(current_) : 0;
}

float Animator::SampleTime(int state, float time) const {
  const State& s = states_[state];
  WrapMode mode = s.clip ? s.clip->wrapMode : WrapMode::Once;
  // Once and Default are held at the last frame, because a state stays current until a transition
  // or a call leaves it.
  if (mode != WrapMode::Loop && mode != WrapMode::PingPong) mode = WrapMode::ClampForever;
  return AnimationClip::WrapTime(time, StateLength(state), mode);
}

// Switches at once and drops any running blend. entered_ tells the next Advance that this state
// has not been stepped yet.
void Animator::Enter(int state, float time) {
  current_ = state;
  currentTime_ = time;
  entered_ = true;
  next_ = -1;
}

void Animator::Play(const std::string& state, float normalizedTime) {
  EnsureBuilt();
  int s = FindState(state);
  if (s < 0) {
    WarnOnce("Animator has no state named \"" + state + "\" (" + gameObject().name() + ")");
    return;
  }
  if (!std::isfinite(normalizedTime)) normalizedTime = 0;
  // Converts to seconds: 0.5 in a state of 2 seconds starts at 1 second.
  Enter(s, normalizedTime * StateLength(s));
}

void Animator::CrossFade(const std::string& state, float duration) {
  EnsureBuilt();
  int s = FindState(state);
  if (s < 0) {
    WarnOnce("Animator has no state named \"" + state + "\" (" + gameObject().name() + ")");
    return;
  }
  // Without a current state there is nothing to blend from, and a duration of 0 would leave no
  // time to blend in, so the state is entered directly.
  if (current_ < 0 || !std::isfinite(duration) || duration <= 0) {
    Enter(s, 0);
    return;
  }
  // During a running blend this replaces the target and starts again from weight 0; current_ stays
  // the state being left.
  next_ = s;
  nextTime_ = 0;
  transitionTime_ = 0;
  transitionDuration_ = duration;
}

// Leaves current_ at -1, so the next Advance enters the default state. No pose is written here.
void Animator::Rebind() {
  EnsureBuilt();
  ResetParameters();
  current_ = -1;
  next_ = -1;
  currentTime_ = 0;
}

bool Animator::Holds(const Transition& t, float before, float now) const {
  if (t.hasExitTime) {
    float e = t.exitTime;
    // Below 1 the exit point recurs in each loop, and floor counts how many times it has been
    // passed: with exit time 0.75, a step from 1.7 to 1.8 takes the count from 0 to 1. From 1
    // upwards it is a single point, reached by the step that crosses it: exit time 1 holds for
    // 0.95 to 1.02 but not for 1.95 to 2.02. A state running backwards reaches neither kind.
    bool reached = e < 1 ? std::floor(now - e) > std::floor(before - e) : before < e && e <= now;
    if (!reached) return false;
  }
  for (const Condition& c : t.conditions) {
    const Param& p = params_[c.param];
    float value = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = value < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is rounded to the nearest whole number, halves away from zero, so 2.5
        // compares as 3.
        ok = p.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::StartTransition(const Transition& t) {
  // A trigger is used up by the transition it lets through.
  for (const Condition& c : t.conditions)
    if (params_[c.param].type == AnimatorParameterType::Trigger) params_[c.param].b = false;
  if (t.duration <= 0) {
    // Enter makes the target current at once, so Advance samples it at time 0 in this same frame.
    Enter(t.to, 0);
    return;
  }
  next_ = t.to;
  nextTime_ = 0;
  transitionTime_ = 0;
  transitionDuration_ = t.duration;
}

void Animator::Advance(float dt) {
  EnsureBuilt();
  if (states_.empty()) return;
  // A bad or negative step still runs as a step of 0, so transitions are tested and the pose is
  // written.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  if (current_ < 0) Enter(defaultState_, 0);

  // Taken before any switch below: length and before both describe the state that was current when
  // the step began.
  float length = StateLength(current_);
  // Just entered: the exit time 0 counts as reached in the first step.
  float before = entered_ ? -1e-6f : currentTime_ / length;
  entered_ = false;
  currentTime_ += dt * states_[current_].speed;
  bool finished = false;
  if (next_ >= 0) {
    nextTime_ += dt * states_[next_].speed;
    transitionTime_ += dt;
    if (transitionTime_ >= transitionDuration_) {
      current_ = next_;
      // The new state goes on from the time it gathered while blending in, so its motion does not
      // jump.
      currentTime_ = nextTime_;
      next_ = -1;
      finished = true;
    }
  }
  // In the step that ends a blend no transition is tested, because before and length still belong
  // to the state just left.
  if (next_ < 0 && !finished) {
    float now = currentTime_ / length;
    auto consider = [&](bool anyState) {
      for (const Transition& t : transitions_) {
        // A negative source index marks an any-state transition; each pass takes just one of the
        // two kinds.
        if ((t.from < 0) != anyState) continue;
        if (!anyState && t.from != current_) continue;
        if (anyState && t.to == current_ && !t.canTransitionToSelf) continue;
        if (!Holds(t, before, now)) continue;
        // Must be followed by the return: it changes current_ or next_ and uses up triggers, so
        // testing further transitions could start a second one.
        StartTransition(t);
        return true;
      }
      return false;
    };
    if (!consider(true)) consider(false);
  }

  // Share of the incoming state; the outgoing one gets the rest. A blend of 0.1 seconds that has
  // run for 0.025 gives 0.25 and 0.75. A blend started in this step gives 0, so the old pose still
  // shows in full.
  float blend = next_ >= 0 && transitionDuration_ > 0 ? transitionTime_ / transitionDuration_ : 0;
  if (const auto& clip = states_[current_].clip)
    mixer_.Add(transform(), *clip, SampleTime(current_, currentTime_), 1 - blend);
  if (next_ >= 0)
    if (const auto& clip = states_[next_].clip)
      mixer_.Add(transform(), *clip, SampleTime(next_, nextTime_), blend);
  mixer_.Apply();
}

}  // namespace ss
