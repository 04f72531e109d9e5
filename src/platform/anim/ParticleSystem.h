// A particle effect simulated on the CPU. While it plays it emits particles from its shape
// (a cone along the object's local z or a sphere) at a steady rate and in bursts at set
// times of its duration, which repeats when looping. Each particle flies from where it was
// born at the start speed, pulled down by gravity times gravityModifier, and lives for the
// start lifetime; its colour is the start colour times colorOverLifetime and its size the
// start size times sizeOverLifetime, both read at its age over its lifetime. Positions are
// local to the object. The live particles are plain data for whoever draws them.
//
// IsPlaying holds from Play until Stop, or, without looping, until the duration has ended
// and the last particle has died. Stop ends emission and lets the live particles finish
// (or clears them at once with StopEmittingAndClear). Play, Stop and Clear reach the
// particle systems on active children too unless told otherwise.
#pragma once

#include <vector>

#include "platform/anim/Curve.h"
#include "platform/anim/Gradient.h"
#include "platform/base/Math.h"
#include "platform/base/Pool.h"
#include "platform/core/Component.h"

namespace ss {

struct Particle {
  Vector3 position{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  float age = 0;       // seconds since birth
  float lifetime = 1;  // seconds it lives
  float startSize = 1;
  float size = 1;
  Color startColor = Color::White();
  Color color = Color::White();
};

struct ParticleBurst {
  float time = 0;          // seconds into the duration
  int count = 30;          // particles per cycle
  int cycles = 1;          // how often it fires within one duration
  float interval = 0.01f;  // seconds between its cycles

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("count", count);
    v("cycles", cycles);
    v("interval", interval);
  }
};

// Bursts live in the pools: they are copied with every copy of a template, and an effect made
// and dropped again and again should not call the heap.
using ParticleBursts = std::vector<ParticleBurst, pool::Allocator<ParticleBurst>>;

enum class ParticleShape { Cone = 0, Sphere = 1 };
enum class ParticleStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Component {
 public:
  static constexpr float kGravity = 9.81f;

  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;  // plays when it is enabled
  float startDelay = 0;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::White();
  float gravityModifier = 0;
  int maxParticles = 1000;
  float rateOverTime = 10;  // particles per second
  ParticleBursts bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;  // degrees off the cone's axis
  float shapeRadius = 1;
  Gradient colorOverLifetime;
  Curve sizeOverLifetime = Curve({{0, 1, 0, 0}, {1, 1, 0, 0}});
  bool useUnscaledTime = false;

  ParticleSystem();
  ~ParticleSystem() override;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Removes every live particle; emission goes on.
  void Clear(bool withChildren = true);
  // Emits count particles now, playing or not.
  void Emit(int count);

  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the present cycle of the duration.
  float time() const { return time_; }

  // One step of dt seconds (what Update does with the frame time).
  void Simulate(float dt);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("maxParticles", maxParticles);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
    v("shape", shape);
    v("shapeAngle", shapeAngle);
    v("shapeRadius", shapeRadius);
    v("colorOverLifetime", colorOverLifetime);
    v("sizeOverLifetime", sizeOverLifetime);
    v("useUnscaledTime", useUnscaledTime);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  template <class F>
  void ForEachSystem(bool withChildren, F&& f);
  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);
  // Authored values that make no sense are logged once and replaced by safe ones.
  void CheckSettings();
  void EmitOne();
  // Bursts whose firing time lies in [from, to) of the present cycle.
  void FireBursts(float from, float to);
  void UpdateParticle(Particle& p) const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  bool checked_ = false;
  float time_ = 0;
  float delayLeft_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
};

}  // namespace ss
