#include "gameplay/Playground.h"

#include <algorithm>
#include <cstddef>

#include "platform/base/Log.h"

#include "gameplay/EffectOnDestroy.h"
#include "gameplay/GameSound.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Segment.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/DrawPace.h"
#include "ui/TransformEx.h"

namespace ss {

SS_COMPONENT(Playground);

namespace {
struct PlaygroundState {
  Ref<Playground> instance;
  Ref<Racer> player;
  std::vector<Ref<Racer>> players;
};
PlaygroundState& CurrentPlaygroundState() {
  return Runtime::Get().State<PlaygroundState>();
}
}  // namespace

Ref<Playground> Playground::Instance() {
  auto& s = CurrentPlaygroundState();
  if (s.instance) return s.instance;
  s.instance = Runtime::Get().scene().FindObjectOfType<Playground>();
  if (!s.instance) s.instance = GameObject::Create("Playground")->AddComponent<Playground>();
  return s.instance;
}

Ref<Racer>& Playground::player() {
  return CurrentPlaygroundState().player;
}

std::vector<Ref<Racer>>& Playground::players() {
  return CurrentPlaygroundState().players;
}

void Playground::Awake() {
  transform().SetPosition({0, 0, 0});
}

bool Playground::Load() {
  EffectOnDestroy::SetDisabled(true);
  players().clear();
  player() = {};
  TearDown();
  effectsDue_ = false;
  DelayCall(kEffectsOffSeconds, [this] {
    effectsDue_ = true;
    RestoreEffects();
  });

  const LevelModel& level = PlayModel::level();
  track_ = level.Segments();
  theme_ = level.theme;
  models_ = PlayModel::players();
  nextSegment_ = 0;
  building_ = true;
  loadFrame_ = Time::frameCount();
  GameSound::PreloadEffects();
  PhysicsLayer::Prepare();
  // Until the run starts the level is the menu's backdrop: its bouncing racers need no more
  // than the backdrop's drawing rate.
  DrawPace::SetSceneRate(DrawPace::kBackdropRate);
  return BuildMore(kSegmentsPerFrame);
}

void Playground::Update() {
  // The frame of the Load has had its share already.
  if (Time::frameCount() != loadFrame_) {
    if (!doomed_.empty()) DestroyDoomed();
    if (building_) BuildMore(kSegmentsPerFrame);
  }
  RestoreEffects();
}

void Playground::TearDown() {
  // Collected first: detaching changes the indices.
  const TransformList old = transform().children();
  for (Transform* child : old) {
    GameObject& go = child->gameObject();
    // Detached and switched off at once, so the old level disappears in this frame and does not
    // mix with the new children, although its destruction is spread out.
    child->SetParent(nullptr, true);
    go.SetActive(false);
    doomed_.emplace_back(go);
  }
  DestroyDoomed();
}

void Playground::DestroyDoomed() {
  // Takes from the front up to the cap: with a cap of 4, ten roots go in shares of 4, 4 and 2.
  const size_t count = std::min(doomed_.size(), kRootsDestroyedPerFrame);
  for (size_t i = 0; i < count; ++i)
    if (doomed_[i]) Destroy(doomed_[i]);
  doomed_.erase(doomed_.begin(), doomed_.begin() + static_cast<std::ptrdiff_t>(count));
  if (count > 0) lastDestroyFrame_ = Time::frameCount();
}

// Called by the delay and by every Update, so whichever condition is met last brings the effects
// back. If the last roots are destroyed in frame 50, that is frame 51 at the earliest.
void Playground::RestoreEffects() {
  // Not before the last of the old level is gone (destroyed at the end of the frame that
  // asked for it), so that it spawns nothing.
  if (!effectsDue_ || !doomed_.empty() || Time::frameCount() <= lastDestroyFrame_) return;
  effectsDue_ = false;
  EffectOnDestroy::SetDisabled(false);
}

void Playground::FinishBuild() {
  auto& s = CurrentPlaygroundState();
  if (s.instance && !s.instance->IsBuilt()) s.instance->BuildMore(s.instance->track_.size());
}

// With a share of 3 and 7 segments, the calls build 3, 3 and 1, and the third also adds the end
// and the racers. True while segments remain means only that nothing has failed so far.
bool Playground::BuildMore(size_t count) {
  for (; count > 0 && nextSegment_ < track_.size(); --count, ++nextSegment_) {
    const glm::ivec2 pair = track_[nextSegment_];
    PimFactory::Segments::Create(&transform(), theme_, pair.x, pair.y);
  }
  if (nextSegment_ < track_.size()) return true;
  // Cleared before the racers are made, so a refused level is not tried again by Update.
  building_ = false;
  PimFactory::Segments::CreateEnd(&transform(), theme_);
  return MakeRacers();
}

bool Playground::MakeRacers() {
  auto& racers = players();
  Ref<Racer> human;
  // Racers follow the order of models_, but a rival that cannot be made leaves no gap: if model 1
  // of 0, 1, 2 is missing, the rival with id 2 stands at position 1. Use the model's id, not the
  // list position, to identify a racer.
  for (size_t i = 0; i < models_.size(); ++i) {
    auto racer = PimFactory::Players::Create(models_[i].characterId, &transform(), i != 0);
    if (!racer) {
      if (i != 0) continue;  // a missing rival is logged by the factory; the race goes on
      // Without the human there are no taps and no camera: the level is not played at all.
      Log::Error("Level refused: the player's racer (character " +
                 std::to_string(models_[i].characterId) + ") cannot be built");
      racers.clear();
      player() = {};
      TransformEx::RemoveChildren(transform(), 0, -1);
      return false;
    }
    racer->Setup(models_[i]);
    racers.push_back(racer);
    if (i == 0) human = racer;
  }
  player() = human;
  // Reached without a human only when models_ is empty, since a failed first racer has already
  // returned.
  if (!human) {
    Log::Error("Level refused: it has no racers");
    TransformEx::RemoveChildren(transform(), 0, -1);
    return false;
  }
  return true;
}

void Playground::Play() {
  FinishBuild();
  DrawPace::SetSceneRate(0);  // the race is drawn at the display's rate
  // A copy: a racer's reaction may change the list.
  auto racers = players();
  for (auto& racer : racers)
    if (racer) racer->Play();
}

}  // namespace ss
