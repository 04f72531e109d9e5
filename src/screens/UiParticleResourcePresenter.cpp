/*
 * Links code that wants a gem burst to whichever presenters are on screen. PlayParticles raises an
 * event kept in the Runtime's state; presenters listen to it between OnEnable and OnDisable, and
 * each answers with its own Burst routine.
 */
#include "screens/UiParticleResourcePresenter.h"
#include "platform/core/FieldIO.h"

#include "gameplay/PimFactory.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Event.h"
#include "services/AudioManager.h"
#include "ui/UiResourceParticle.h"

namespace ss {

SS_COMPONENT(UiParticleResourcePresenter);

namespace {
struct PresenterSlot {
  Event<int, UiParticleResourcePresenter::Completion> onPlayParticle;
};
PresenterSlot& Slot() {
  return Runtime::Get().State<PresenterSlot>();
}
}  // namespace

// With two presenters enabled the completion runs twice, so it must bear repeated calls.
void UiParticleResourcePresenter::PlayParticles(int particleCount, Completion onComplete) {
  auto& event = Slot().onPlayParticle;
  if (event.listenerCount() == 0) return;
  event.Invoke(particleCount, std::move(onComplete));
}

int UiParticleResourcePresenter::registeredCount() {
  return Slot().onPlayParticle.listenerCount();
}

void UiParticleResourcePresenter::OnEnable() {
  Ref<UiParticleResourcePresenter> self(this);
  listener_ = Slot().onPlayParticle.AddListener([self](int count, Completion done) {
    if (self) self->PlayParticlesAction(count, std::move(done));
  });
}

void UiParticleResourcePresenter::OnDisable() {
  Slot().onPlayParticle.RemoveListener(listener_);
  listener_ = 0;
}

void UiParticleResourcePresenter::Start() {
  // This goes through the shared event, so other enabled presenters play too.
  if (playOnAwake) PlayParticles(particleAmount, [] {});
}

void UiParticleResourcePresenter::PlayParticlesAction(int particleCount, Completion onComplete) {
  StartRoutine(Burst(particleSource, particleCount, std::move(onComplete)));
}

// The parameters are taken by value because the routine outlives the call that started it. With
// the default waits, 12 particles take 0.1 + 12 x 0.1 + 0.5 = 1.8 s before the completion. Without
// a UiResourceParticle the waits and the completion still happen.
Routine UiParticleResourcePresenter::Burst(Vector2 location, int count, Completion onComplete) {
  Ref<UiResourceParticle> particle = GetComponent<UiResourceParticle>();
  co_await WaitSeconds{0.1f};
  for (int i = 0; i < count; ++i) {
    if (particle) particle->Add(location);
    // At zero there is no pause, so the whole burst is added in one go.
    if (waitBetweenParticles > 0) co_await WaitSeconds{waitBetweenParticles};
    if (Random::Range(1, 100) < 50)
      AudioManager::PlaySound(AudioClip::Load(PimFactory::Sounds().claimGems), 1);
  }
  co_await WaitSeconds{waitAfterParticlesPlay};
  if (onComplete) onComplete();
  co_await NextFrame{};
}

}  // namespace ss
