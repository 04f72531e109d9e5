// Components are what scene objects are made of. The engine calls their hooks:
//   Awake      once, when the object is first active (for a copied template: after the
//              whole copy exists and its references are set)
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update
//   FixedUpdate, Update, LateUpdate   every fixed step / frame while active and enabled
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when it is destroyed (only if Awake ran)
//   OnApplicationPause(bool), OnApplicationQuit
// Within a phase components run by ExecutionOrder(), then in the order they were enabled.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ss {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // True once it is being destroyed (by itself or with its object): look-ups pass it by.
  bool destroying() const { return destroying_; }

  virtual int ExecutionOrder() const { return 0; }
  // Components that are only data (transforms, layout records) take no frame calls.
  virtual bool IsBehaviour() const { return true; }

  template <class T>
  Ref<T> GetComponent() const;

  // Routines and delayed calls of this component; they stop when it is destroyed or its
  // object is deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();
  RoutineHandle Invoke(float seconds, std::function<void()> callback);
  RoutineHandle InvokeRealtime(float seconds, std::function<void()> callback);

  template <class V>
  void Fields(V& v) {
    v("enabled", enabled_);
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override a frame phase reaches these; the scene then leaves it
  // out of that phase for the rest of its life.
  virtual void FixedUpdate() { idlePhases_ |= kIdleFixed; }
  virtual void Update() { idlePhases_ |= kIdleUpdate; }
  virtual void LateUpdate() { idlePhases_ |= kIdleLate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // A behaviour with nothing to do in Update for a while (an animation with no clip playing)
  // leaves the scene's update list until it resumes; it keeps its place in the order, and if
  // it resumes during the update phase ahead of its place, it is still updated in it.
  void PauseUpdate();
  void ResumeUpdate();

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not: in the scene's frame lists
  bool destroying_ = false;
  // Frame phases this component turned out to have nothing for, and the scene's phase lists
  // it is in (one bit per phase, in the order fixed, update, late).
  static constexpr uint8_t kIdleFixed = 1, kIdleUpdate = 2, kIdleLate = 4;
  uint8_t idlePhases_ = 0;
  uint8_t inPhases_ = 0;
  uint8_t pausedPhases_ = 0;  // left for now (PauseUpdate); cleared when disabled
  uint64_t enableSeq_ = 0;
};

}  // namespace ss

#include "platform/core/GameObject.h"

namespace ss {
template <class T>
Ref<T> Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace ss
