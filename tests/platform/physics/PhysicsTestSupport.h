// A fixture for physics tests: the shipped layer settings, a few shape makers, and a probe
// component that notes every contact it is told about.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ss::test {

class ContactProbe : public Component, public ITriggerEnterHandler, public ICollisionEnterHandler {
 public:
  std::vector<std::string> triggers, collisions;
  std::vector<Collision> collisionData;
  std::function<void(Collider&)> onTrigger;
  std::function<void(const Collision&)> onCollision;

  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.gameObject().name());
    if (onTrigger) onTrigger(other);
  }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c.gameObject ? c.gameObject->name() : "?");
    collisionData.push_back(c);
    if (onCollision) onCollision(c);
  }
};

class PhysicsTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  static int Layer(const char* name) {
    int layer = LayerMask::NameToLayer(name);
    EXPECT_GE(layer, 0) << name;
    return layer;
  }
  // A dynamic sphere with a probe.
  Ref<GameObject> Ball(const std::string& name, Vector3 at, float radius = 0.25f) {
    auto go = GameObject::Create(name);
    go->SetLayer(Layer("Ball"));
    go->transform().SetPosition(at);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    go->AddComponent<Rigidbody>();
    go->AddComponent<ContactProbe>();
    return go;
  }
  // A static box (a trigger when asked) with a probe.
  Ref<GameObject> Box(const std::string& name, Vector3 at, Vector3 size,
                      const char* layer = "Ground", bool trigger = false) {
    auto go = GameObject::Create(name);
    go->SetLayer(Layer(layer));
    go->transform().SetPosition(at);
    auto box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    go->AddComponent<ContactProbe>();
    return go;
  }
  static Ref<ContactProbe> Probe(const Ref<GameObject>& go) {
    return go->GetComponent<ContactProbe>();
  }
  static Ref<Rigidbody> Body(const Ref<GameObject>& go) { return go->GetComponent<Rigidbody>(); }
  // Whole fixed steps of game time, one frame per step.
  void Steps(int steps) { RunFrames(steps, 0.02f); }
  void Seconds(float s) { Steps(static_cast<int>(std::lround(s * 50))); }
};

}  // namespace ss::test
