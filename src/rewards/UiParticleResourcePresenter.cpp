/*
 * Plays particle bursts through whichever presenters are enabled. Enabling and disabling a
 * presenter adds it to and removes it from one shared list; PlayParticles walks that list and
 * starts a Burst routine on each entry, which emits, waits and then reports completion.
 */
#include "rewards/UiParticleResourcePresenter.h"
#include "platform/core/FieldIO.h"

#include <algorithm>

#include "gameplay/PimFactory.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "services/AudioManager.h"
#include "ui/UiResourceParticle.h"

namespace ss {

SS_COMPONENT(UiParticleResourcePresenter);

namespace {

struct Presenters {
  std::vector<Ref<UiParticleResourcePresenter>> list;
};

// The list is kept as Runtime state, so the first use through State creates it and no file-level
// variable holds it.
std::vector<Ref<UiParticleResourcePresenter>>& List() {
  return Runtime::Get().State<Presenters>().list;
}

}  // namespace

const std::vector<Ref<UiParticleResourcePresenter>>& UiParticleResourcePresenter::enabled() {
  return List();
}

void UiParticleResourcePresenter::PlayParticles(int particleCount,
                                                std::function<void()> onComplete) {
  // A copy: a completion may disable a presenter while the list is walked.
  const auto presenters = List();
  // Each presenter gets its own copy of onComplete, so two enabled presenters call it twice.
  for (const auto& presenter : presenters)
    if (presenter) presenter->PlayParticlesAction(particleCount, onComplete);
}

void UiParticleResourcePresenter::PlayParticlesAction(int particleCount,
                                                      std::function<void()> onComplete) {
  StartRoutine(Burst(particleSource, particleCount, std::move(onComplete)));
}

void UiParticleResourcePresenter::OnEnable() {
  List().push_back(Ref<UiParticleResourcePresenter>(this));
}

void UiParticleResourcePresenter::OnDisable() {
  // Drops references that no longer point to anything along with this one.
  std::erase_if(
      List(), [this](const Ref<UiParticleResourcePresenter>& p) { return !p || p.get() == this; });
}

void UiParticleResourcePresenter::Start() {
  // Goes through the static call, so every enabled presenter plays, with this one's
  // particleAmount.
  if (playOnAwake) PlayParticles(particleAmount, [] {});
}

Routine UiParticleResourcePresenter::Burst(Vector2 location, int particleCount,
                                           std::function<void()> onComplete) {
  Ref<UiResourceParticle> particles = gameObject().GetComponent<UiResourceParticle>();
  co_await WaitSeconds{0.1f};
  // With the default waits, 12 particles take about 0.1 + 12 * 0.1 + 0.5 = 1.8 seconds until
  // completion; a count of 0 still completes.
  for (int i = 0; i < particleCount; ++i) {
    if (particles) particles->Add(location);
    if (waitBetweenParticles > 0) co_await WaitSeconds{waitBetweenParticles};
    // Sounds for roughly half of the particles, even when there is no particle component to draw
    // them.
    if (Random::Range(1, 100) < 50)
      AudioManager::PlaySound(AudioClip::Load(PimFactory::Instance().soundEffects.claimGems), 1);
  }
  co_await WaitSeconds{waitAfterParticlesPlay};
  if (onComplete) onComplete();
  co_await NextFrame{};
}

}  // namespace ss
