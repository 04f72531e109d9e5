// The 32 named physics layers, which pairs of them collide, and gravity: the settings asset
// "Configs/PhysicsSettings", read once per Runtime. A layer number is an object's `layer`
// (prefabs carry the number); LayerMask turns names into numbers and masks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace ss {

struct PhysicsSettings {
  std::vector<std::string> layers;               // index = layer number; at most 32, "" unused
  std::vector<std::vector<std::string>> ignore;  // pairs of layer names that never touch
  Vector3 gravity{0, -9.81f, 0};

  template <class V>
  void Fields(V& v) {
    v("layers", layers);
    v("ignore", ignore);
    v("gravity", gravity);
  }
};

struct LayerMask {
  static constexpr int kLayerCount = 32;
  // The layer number of a name, or -1 when no layer has it.
  static int NameToLayer(const std::string& name);
  // The name of a layer number, "" for an unnamed or invalid one.
  static std::string LayerToName(int layer);
  // The mask of every named layer that exists (unknown names add nothing).
  static uint32_t GetMask(const std::vector<std::string>& names);
};

namespace physics_detail {
// The collision matrix of the current Runtime; Physics.h is its public face.
bool LayersCollide(int a, int b);
void SetLayersCollide(int a, int b, bool collide);
Vector3 SettingsGravity();
}  // namespace physics_detail

}  // namespace ss
