#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(ParticleSystem);

namespace {

Vector3 RandomDirection() {
  float z = Random::Range(-1.0f, 1.0f);
  float phi = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Replaces a value that is not finite or below `min` by `fallback`, saying so once.
void Sane(float& value, float min, float fallback, const char* name, const std::string& where,
          bool strict = false) {
  bool bad = !std::isfinite(value) || value < min || (strict && value == min);
  if (!bad) return;
  Log::Warning(std::string("ParticleSystem ") + name + " " + std::to_string(value) +
               " is not usable, " + std::to_string(fallback) + " is used (" + where + ")");
  value = fallback;
}

// The particle buffers of effects that are gone, kept for the next effect made on this thread:
// effects are made and dropped again and again (every crash makes a few), and a buffer taken
// from here is already reserved. Only so many are kept, and none that grew large.
class SpareBuffers {
 public:
  static constexpr size_t kKept = 128;
  static constexpr size_t kLargest = 1024;  // particles
  // A buffer's room when it is made, and how many are made with the first system of a thread
  // (while the first template is read): a race's crashes keep several effects alive at once,
  // and the first time there are more of them than ever before should not be in a race frame.
  static constexpr size_t kRoom = 64;
  static constexpr size_t kMadeAhead = 32;

  // The thread's spare buffers; null once the thread is ending and they are gone.
  static SpareBuffers* Here() {
    thread_local bool gone = false;
    if (gone) return nullptr;
    thread_local SpareBuffers spare(gone);
    return &spare;
  }
  // An empty buffer with room for at least `reserve` particles.
  static std::vector<Particle> Take(size_t reserve) {
    std::vector<Particle> buffer;
    if (SpareBuffers* here = Here(); here && !here->buffers_.empty()) {
      buffer = std::move(here->buffers_.back());
      here->buffers_.pop_back();
    }
    buffer.reserve(reserve);
    return buffer;
  }
  static void Give(std::vector<Particle>&& buffer) {
    SpareBuffers* here = Here();
    if (!here || buffer.capacity() == 0 || buffer.capacity() > kLargest ||
        here->buffers_.size() >= kKept)
      return;
    buffer.clear();
    here->buffers_.push_back(std::move(buffer));
  }

 private:
  explicit SpareBuffers(bool& gone) : gone_(gone) {
    buffers_.reserve(kKept);
    for (size_t i = 0; i < kMadeAhead; ++i) buffers_.emplace_back().reserve(kRoom);
  }
  ~SpareBuffers() { gone_ = true; }
  bool& gone_;
  std::vector<std::vector<Particle>> buffers_;
};

}  // namespace

ParticleSystem::ParticleSystem() : particles_(SpareBuffers::Take(SpareBuffers::kRoom)) {}

ParticleSystem::~ParticleSystem() {
  SpareBuffers::Give(std::move(particles_));
}

void ParticleSystem::CheckSettings() {
  if (checked_) return;
  checked_ = true;
  const std::string where = gameObject().name();
  constexpr float kLow = -1e30f;
  Sane(duration, 0, 5, "duration", where, true);
  Sane(startDelay, 0, 0, "startDelay", where);
  Sane(startLifetime, 0, 5, "startLifetime", where, true);
  Sane(startSpeed, kLow, 5, "startSpeed", where);
  Sane(startSize, kLow, 1, "startSize", where);
  Sane(gravityModifier, kLow, 0, "gravityModifier", where);
  Sane(rateOverTime, 0, 0, "rateOverTime", where);
  Sane(shapeAngle, kLow, 25, "shapeAngle", where);
  Sane(shapeRadius, 0, 1, "shapeRadius", where);
  if (maxParticles < 0) {
    Log::Warning("ParticleSystem maxParticles below 0, none are emitted (" + where + ")");
    maxParticles = 0;
  }
  for (ParticleBurst& b : bursts) {
    Sane(b.time, 0, 0, "burst time", where);
    Sane(b.interval, 0, 0.01f, "burst interval", where, true);
    if (b.count < 0 || b.cycles < 1) {
      Log::Warning("ParticleSystem burst with a count below 0 or no cycles fires nothing (" +
                   where + ")");
      b.count = std::max(0, b.count);
      b.cycles = std::max(1, b.cycles);
    }
  }
}

void ParticleSystem::Awake() {
  CheckSettings();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::Update() {
  Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  for (Transform* child : transform().children())
    for (auto& system : child->gameObject().GetComponentsInChildren<ParticleSystem>()) f(*system);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForEachSystem(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::PlaySelf() {
  CheckSettings();
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  delayLeft_ = startDelay;
  emitDebt_ = 0;
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  playing_ = emitting_ = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  CheckSettings();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vector3 direction;
  if (shape == ParticleShape::Sphere) {
    direction = RandomDirection();
    p.position = direction * (shapeRadius * std::cbrt(Random::value()));
  } else {
    float phi = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    float r = shapeRadius * std::sqrt(Random::value());
    p.position = {r * std::cos(phi), r * std::sin(phi), 0};
    // Directions spread evenly over the cone's cap.
    float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180);
    float cosTheta = Random::Range(cosMax, 1.0f);
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float psi = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    direction = {sinTheta * std::cos(psi), sinTheta * std::sin(psi), cosTheta};
  }
  p.velocity = direction * startSpeed;
  p.lifetime = startLifetime;
  p.startSize = startSize;
  p.startColor = startColor;
  UpdateParticle(p);
  particles_.push_back(p);
}

void ParticleSystem::UpdateParticle(Particle& p) const {
  float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
  p.color = p.startColor * colorOverLifetime.Evaluate(t);
  p.size = p.startSize * sizeOverLifetime.Evaluate(t);
}

void ParticleSystem::FireBursts(float from, float to) {
  for (const ParticleBurst& b : bursts)
    for (int k = 0; k < b.cycles; ++k) {
      float at = b.time + k * b.interval;
      if (at >= from && at < to) Emit(b.count);
    }
}

void ParticleSystem::Simulate(float dt) {
  CheckSettings();
  if (!std::isfinite(dt) || dt < 0) dt = 0;

  // Gravity pulls down in the world, whichever way the object is turned.
  Vector3 pull = glm::inverse(transform().rotation()) * Vector3(0, -kGravity * gravityModifier, 0);
  for (Particle& p : particles_) p.age += dt;
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  for (Particle& p : particles_) {
    p.velocity += pull * dt;
    p.position += p.velocity * dt;
    UpdateParticle(p);
  }

  if (emitting_) {
    float step = dt;
    if (delayLeft_ > 0) {
      float waited = std::min(delayLeft_, step);
      delayLeft_ -= waited;
      step -= waited;
    }
    // A long step may run through several cycles of a short duration; a few are enough.
    for (int cycle = 0; step > 0 && cycle < 16; ++cycle) {
      float span = std::min(step, duration - time_);
      emitDebt_ += rateOverTime * span;
      int owed = static_cast<int>(std::floor(emitDebt_));
      emitDebt_ -= owed;
      Emit(owed);
      FireBursts(time_, time_ + span);
      time_ += span;
      step -= span;
      if (time_ < duration) break;
      if (looping) {
        time_ = 0;
      } else {
        emitting_ = false;
        break;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace ss
