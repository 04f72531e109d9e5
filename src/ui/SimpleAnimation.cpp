/*
 * Requests that start a clip go through Play, which records the id, state and length that later
 * requests consult. PlayRandom draws from a pool cached for one group at a time, and BuildPool
 * refills it when the group or the number of entries changes. Update counts the recorded length
 * down, and DiscardNext goes by that countdown.
 */
#include "ui/SimpleAnimation.h"

#include <limits>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(SimpleAnimation);

namespace {
// Authored chances are small weights; the cap keeps a mistyped one from swamping its group.
constexpr int kMaxChance = 1'000'000;
}  // namespace

SimpleAnimation::SimpleAnimation() {
  // BuildPool's clear keeps this capacity, so groups of up to 32 entries need no further
  // allocation.
  groups_.reserve(32);
}

bool SimpleAnimation::HasTarget() {
  if (target) return true;
  if (!warnedTarget_) {
    warnedTarget_ = true;
    Log::Warning("SimpleAnimation has no target animation: " + gameObject().name());
  }
  return false;
}

Ref<AnimationState> SimpleAnimation::Play(const AnimationData& entry) {
  currentId_ = entry.id;
  target->Play(entry.name);
  currentState_ = target->GetState(entry.name);
  // Without a state the length is 0, so a later DiscardNext request is not held back.
  animLength_ = currentState_ ? currentState_->length() : 0;
  return currentState_;
}

Ref<AnimationState> SimpleAnimation::PlayById(int id, bool justOnce) {
  if (justOnce && id == currentId_) return currentState_;
  if (!HasTarget()) return {};
  for (const AnimationData& entry : animations) {
    if (entry.id != id) continue;
    lastGroup_ = -1;  // the next random request builds its pool again
    return Play(entry);
  }
  return {};
}

void SimpleAnimation::BuildPool(int group) {
  lastGroup_ = group;
  poolSource_ = animations.size();
  groups_.clear();
  int total = 0;
  for (size_t i = 0; i < animations.size(); ++i) {
    const AnimationData& entry = animations[i];
    if (entry.group != group || entry.chance <= 0) continue;
    int chance = entry.chance;
    if (chance > kMaxChance) {
      Log::Warning("SimpleAnimation chance above " + std::to_string(kMaxChance) +
                   " is taken as that: " + std::to_string(chance) + " (" + entry.name + " on " +
                   gameObject().name() + ")");
      chance = kMaxChance;
    }
    // Comparing against the maximum less chance keeps the sum itself from overflowing. With every
    // chance at the cap, the 2,148th entry is the first refused, and those already pooled can
    // still be drawn.
    if (total > std::numeric_limits<int>::max() - chance) {
      Log::Warning("SimpleAnimation group " + std::to_string(group) +
                   " has more chance than can be drawn; the rest is left out (" +
                   gameObject().name() + ")");
      break;
    }
    total += chance;
    // Chances 1, 3 and 2 give upTo 1, 4 and 6, so a draw of 3 picks the second entry.
    groups_.push_back({i, total});
  }
}

Ref<AnimationState> SimpleAnimation::PlayRandom(int group, Mode mode) {
  // The pool holds indices into animations, so a changed size forces a rebuild before one is used.
  if (group != lastGroup_ || poolSource_ != animations.size()) BuildPool(group);
  if (mode == Mode::DiscardNext && animLength_ > 0) return currentState_;
  if (groups_.empty()) return currentState_;
  if (!HasTarget()) return currentState_;
  int draw = Random::Range(0, groups_.back().upTo);
  size_t chosen = groups_.back().index;
  for (const PoolEntry& e : groups_)
    if (draw < e.upTo) {
      chosen = e.index;
      break;
    }
  const AnimationData& pick = animations[chosen];
  if (pick.id != currentId_) return Play(pick);
  animLength_ = currentState_ ? currentState_->length() : 0;
  return currentState_;
}

void SimpleAnimation::Stop() {
  if (!target || !target->IsPlaying()) return;
  target->Rewind();
  target->Stop();
  // With the id cleared, a justOnce request or a repeated pick starts the same clip again instead
  // of taking it as current.
  currentId_ = -1;
}

void SimpleAnimation::Update() {
  animLength_ -= Time::deltaTime();
}

}  // namespace ss
