/*
 * Plays named clips on its object, several at once if need be, and blends them by weight through
 * one mixer. Clips become states on first use, so most calls work before Awake. Play and CrossFade
 * only set up the states; Advance then moves weights and times each frame, samples the pose and
 * stops what has ended. Update takes itself off the update list when nothing plays, so code that
 * starts a state has to call ResumeUpdate.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/ResourcesLoad.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Animation);

namespace {

// The last part of a resource path: the name a clip asset without its own name goes by.
std::string BaseName(const std::string& path) {
  // "props/bounce" gives "bounce"; a path without a slash is returned whole.
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Animation::Animation() : mixer_("Animation") {}
Animation::~Animation() = default;

void Animation::EnsureStates() {
  if (built_) return;
  // Set before the clips are added, because AddClip calls back into this method and would
  // otherwise recurse without end.
  built_ = true;
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name.empty()) {
      Log::Warning("Animation clip without a name is skipped: clip " + std::to_string(i) + " on " +
                   gameObject().name());
      continue;
    }
    AddClip(clips[i]);
  }
  // Assets come after the component's own clips, so an asset with the same name replaces that clip
  // in AddClip.
  for (const std::string& path : clipAssets) {
    const AnimationClip* asset = Resources::Load<AnimationClip>(path);
    if (!asset) continue;  // Resources logs what was wrong
    AddClip(*asset, asset->name.empty() ? BaseName(path) : asset->name);
  }
}

void Animation::Awake() {
  EnsureStates();
}

void Animation::OnEnable() {
  // The name is checked first so that a component without clips stays quiet; Play would log a
  // warning.
  if (playAutomatically && !DefaultClipName().empty()) Play();
}

void Animation::Update() {
  // Advancing comes before the check below, so the last pose of a clip that ends in this frame is
  // written before updates pause.
  Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  // Nothing playing: out of the frame's update list until a clip plays (a track's idle
  // trampolines cost no call).
  if (!IsPlaying()) PauseUpdate();
}

std::string Animation::DefaultClipName() {
  EnsureStates();
  // A name set in `clip` is returned even when no state has it; Play then warns and returns false.
  if (!clip.empty()) return clip;
  return states_.empty() ? std::string() : states_.front()->name();
}

void Animation::AddClip(AnimationClip added, const std::string& name) {
  EnsureStates();
  std::string key = name.empty() ? added.name : name;
  if (key.empty()) {
    Log::Warning("Animation clip without a name is not added: " + gameObject().name());
    return;
  }
  added.name = key;
  // Read before `added` is moved into the shared clip below.
  WrapMode mode = added.wrapMode;
  auto state = std::make_unique<AnimationState>(
      key, std::make_shared<const AnimationClip>(std::move(added)), mode);
  for (auto& s : states_)
    if (s->name() == key) {
      // The new state takes the old one's place in the list, so replacing the first clip keeps it
      // the default. The old state's time, weight and fade are lost.
      s = std::move(state);
      return;
    }
  states_.push_back(std::move(state));
}

void Animation::RemoveClip(const std::string& name) {
  EnsureStates();
  std::erase_if(states_, [&](const auto& s) { return s->name() == name; });
}

int Animation::GetClipCount() const {
  return static_cast<int>(states_.size());
}

std::vector<Ref<AnimationState>> Animation::states() const {
  const_cast<Animation*>(this)->ResumeUpdate();  // a state handed out may be played by hand
  std::vector<Ref<AnimationState>> out;
  for (auto& s : states_) out.emplace_back(s.get());
  return out;
}

AnimationState* Animation::Find(const std::string& name) const {
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

AnimationState* Animation::FindOrWarn(const std::string& name) {
  EnsureStates();
  if (AnimationState* s = Find(name)) return s;
  // The insert succeeds only the first time, so a missing name is logged once per component and
  // not on each call.
  if (warned_.insert(name).second)
    Log::Warning("Animation has no clip named \"" + name + "\" on " + gameObject().name());
  return nullptr;
}

Ref<AnimationState> Animation::GetState(const std::string& name) const {
  const_cast<Animation*>(this)->EnsureStates();
  const_cast<Animation*>(this)->ResumeUpdate();  // a state handed out may be played by hand
  return Ref<AnimationState>(Find(name));
}

// The state's own mode wins, then the component's; when both are Default the clip plays once.
WrapMode Animation::ModeOf(const AnimationState& state) const {
  if (state.wrapMode != WrapMode::Default) return state.wrapMode;
  if (wrapMode != WrapMode::Default) return wrapMode;
  return WrapMode::Once;
}

// The weight is left as it is, since Play and CrossFade set it when they start a stopped state. No
// pose is written either, so the object stays as last sampled.
void Animation::StopState(AnimationState& state) {
  state.enabled = false;
  state.time = 0;
  state.fading_ = false;
  state.stopWhenFaded_ = false;
}

bool Animation::Play() {
  std::string name = DefaultClipName();
  if (name.empty()) {
    Log::Warning("Animation has no default clip to play on " + gameObject().name());
    return false;
  }
  return Play(name);
}

bool Animation::Play(const std::string& name) {
  AnimationState* state = FindOrWarn(name);
  if (!state) return false;
  // The other states are cut off at once, without a fade. Playing a clip that is already running
  // starts it again from 0.
  for (auto& s : states_)
    if (s.get() != state) StopState(*s);
  state->enabled = true;
  state->time = 0;
  state->weight = 1;
  state->fading_ = false;
  state->stopWhenFaded_ = false;
  ResumeUpdate();
  return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength, bool stopOthers) {
  AnimationState* state = FindOrWarn(name);
  if (!state) return false;
  if (!std::isfinite(fadeLength)) fadeLength = 0;
  // A state that is already playing keeps its time and weight, so the fade goes on from where it
  // is instead of jumping.
  if (!state->enabled) {
    state->enabled = true;
    state->time = 0;
    state->weight = 0;
  }
  ResumeUpdate();
  state->stopWhenFaded_ = false;
  if (fadeLength <= 0) {
    state->weight = 1;
    state->fading_ = false;
  } else {
    state->fading_ = true;
    state->fadeTarget_ = 1;
    // Weight per second over a full fade: a length of 0.25 gives 4, so a frame of 0.05 seconds
    // moves the weight by 0.2. A state already at 0.5 gets there in half the time.
    state->fadeRate_ = 1 / fadeLength;
  }
  if (!stopOthers) return true;
  for (auto& s : states_) {
    if (s.get() == state || !s->enabled) continue;
    if (fadeLength <= 0) {
      StopState(*s);
    } else {
      s->fading_ = true;
      s->fadeTarget_ = 0;
      s->fadeRate_ = 1 / fadeLength;
      // The state plays on while it fades; Advance stops it once its weight reaches 0.
      s->stopWhenFaded_ = true;
    }
  }
  return true;
}

void Animation::Stop() {
  EnsureStates();
  for (auto& s : states_) StopState(*s);
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = FindOrWarn(name)) StopState(*s);
}

void Animation::Rewind() {
  EnsureStates();
  for (auto& s : states_) s->time = 0;
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = FindOrWarn(name)) s->time = 0;
}

bool Animation::IsPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationState* s = Find(name);
  return s && s->enabled;
}

void Animation::Sample() {
  EnsureStates();
  // WrapTime maps the running time into the clip for this sample only; `time` itself keeps
  // growing, which the end test in Advance relies on. The pose is written once, after all the
  // states are added.
  for (auto& s : states_)
    if (s->enabled)
      mixer_.Add(transform(), s->clip(), AnimationClip::WrapTime(s->time, s->length(), ModeOf(*s)),
                 s->weight);
  mixer_.Apply();
}

void Animation::Advance(float dt) {
  EnsureStates();
  // Nothing playing: nothing to advance or write (a track's idle trampolines cost no more).
  if (std::none_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; }))
    return;
  // A bad step counts as 0 instead of ending the call, so the current pose is still written.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  for (auto& s : states_) {
    if (!s->enabled) continue;
    if (s->fading_) {
      float step = s->fadeRate_ * dt;
      // The step is clamped to the target, so 0.9 plus 0.2 lands on exactly 1 and the equality
      // test below is sure to see the end of the fade.
      if (s->weight < s->fadeTarget_)
        s->weight = std::min(s->fadeTarget_, s->weight + step);
      else
        s->weight = std::max(s->fadeTarget_, s->weight - step);
      if (s->weight == s->fadeTarget_) {
        s->fading_ = false;
        if (s->stopWhenFaded_ && s->weight <= 0) {
          StopState(*s);
          // A state that has faded out skips its time step, which would move it off the 0 that
          // StopState has just set.
          continue;
        }
      }
    }
    s->time += s->speed * dt;
  }
  Sample();
  // A clip that plays once ends after its last frame has been written.
  for (auto& s : states_) {
    if (!s->enabled || ModeOf(*s) != WrapMode::Once) continue;
    // A clip running backwards ends at 0 instead of at its length, so its time has to be set above
    // 0 for it to be seen playing.
    bool ended = s->speed >= 0 ? s->time >= s->length() : s->time <= 0;
    if (ended) StopState(*s);
  }
}

}  // namespace ss
