// The gem-collect effect: a burst of particles flying to the gem counter, with coin sounds,
// then a completion call. Any code asks for it with the static PlayParticles; every enabled
// presenter plays a burst and calls the completion once, so with none enabled nothing
// happens and the completion never runs.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace ss {

class UiParticleResourcePresenter : public Component {
 public:
  using Completion = std::function<void()>;

  float waitBetweenParticles = 0.1f;
  float waitAfterParticlesPlay = 0.5f;
  bool playOnAwake = false;
  int particleAmount = 12;
  Vector2 particleSource{0, 0};

  static void PlayParticles(int particleCount, Completion onComplete);
  // Presenters enabled now.
  static int registeredCount();
  void PlayParticlesAction(int particleCount, Completion onComplete);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("waitBetweenParticles", waitBetweenParticles);
    v("waitAfterParticlesPlay", waitAfterParticlesPlay);
    v("playOnAwake", playOnAwake);
    v("particleAmount", particleAmount);
    v("particleSource", particleSource);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  Routine Burst(Vector2 location, int count, Completion onComplete);
  int listener_ = 0;
};

}  // namespace ss
