// The gem-collect effect: a burst of particles that fly to the gem counter, with coin
// sounds, then a completion callback. Any code asks for it with PlayParticles; every enabled
// presenter plays the burst and completes on its own, and with none enabled nothing plays
// and nothing completes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ss {

class UiParticleResourcePresenter : public Component {
 public:
  // 25 gems land in about 1.4 s: a claim, a wheel's prize among them, does not keep the
  // player waiting.
  float waitBetweenParticles = 0.04f;
  float waitAfterParticlesPlay = 0.3f;
  bool playOnAwake = false;
  std::int32_t particleAmount = 12;
  Vector2 particleSource{0, 0};  // where the particles start, in the graphic's local units

  static void PlayParticles(int particleCount, std::function<void()> onComplete);
  void PlayParticlesAction(int particleCount, std::function<void()> onComplete);
  // The presenters enabled right now.
  static const std::vector<Ref<UiParticleResourcePresenter>>& enabled();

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
  Routine Burst(Vector2 location, int particleCount, std::function<void()> onComplete);
};

}  // namespace ss
