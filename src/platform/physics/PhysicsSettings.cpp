/*
 * Turns the settings asset's layer names into numbers and a symmetric matrix of 32-bit rows, held
 * in one LayerState per Runtime. The name lookups, the masks and the collision test all go through
 * Layers() to that state, so changing a pair at run time alters the state and leaves the asset as
 * it was.
 */
#include "platform/physics/PhysicsSettings.h"

#include <array>

#include "platform/base/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/ResourcesLoad.h"
#include "platform/core/Runtime.h"

namespace ss {

namespace {

struct LayerState {
  std::array<std::string, LayerMask::kLayerCount> names;
  std::array<uint32_t, LayerMask::kLayerCount> collides;  // bit b of collides[a]: a touches b
  Vector3 gravity{0, -9.81f, 0};

  LayerState() {
    names[0] = "Default";
    collides.fill(0xFFFFFFFFu);
    const PhysicsSettings* settings = Resources::Load<PhysicsSettings>("Configs/PhysicsSettings");
    if (!settings) {
      Log::Warning(
          "PhysicsSettings: Configs/PhysicsSettings is missing; only \"Default\" is named");
      return;
    }
    gravity = settings->gravity;
    // "Default" is only the fallback name; left in place, it would make an asset that uses it for
    // another layer lose that name as a duplicate.
    names[0].clear();
    if (settings->layers.size() > names.size())
      Log::Warning("PhysicsSettings: only the first 32 layers are used");
    for (size_t i = 0; i < settings->layers.size() && i < names.size(); ++i) {
      const std::string& name = settings->layers[i];
      if (!name.empty() && Find(name) >= 0) {
        Log::Warning("PhysicsSettings: layer name used twice, the second is dropped: " + name);
        // The slot stays empty, so the layers after it keep their numbers.
        continue;
      }
      names[i] = name;
    }
    // Runs after all names are in, since Find must know both. A pair naming one layer twice stops
    // that layer from touching itself.
    for (const auto& pair : settings->ignore) {
      if (pair.size() != 2) {
        Log::Warning("PhysicsSettings: an ignore entry needs two layer names");
        continue;
      }
      int a = Find(pair[0]), b = Find(pair[1]);
      if (a < 0 || b < 0) {
        Log::Warning("PhysicsSettings: unknown layer in ignore entry " + pair[0] + " / " + pair[1]);
        continue;
      }
      Set(a, b, false);
    }
  }
  int Find(const std::string& name) const {
    // Unnamed slots hold "", so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  // Writes both halves to keep the matrix symmetric: Set(3, 5, false) clears bit 5 of row 3 and
  // bit 3 of row 5. Callers check the range first, as shifting by 32 or more is undefined.
  void Set(int a, int b, bool on) {
    if (on) {
      collides[a] |= 1u << b;
      collides[b] |= 1u << a;
    } else {
      collides[a] &= ~(1u << b);
      collides[b] &= ~(1u << a);
    }
  }
};

LayerState& Layers() {
  return Runtime::Get().State<LayerState>();
}
bool Valid(int layer) {
  return layer >= 0 && layer < LayerMask::kLayerCount;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  return Layers().Find(name);
}

std::string LayerMask::LayerToName(int layer) {
  return Valid(layer) ? Layers().names[layer] : "";
}

// Names on layers 0 and 3 give 1 | 8 = 9; no known name gives 0.
uint32_t LayerMask::GetMask(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  for (const auto& n : names)
    if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
  return mask;
}

namespace physics_detail {

bool LayersCollide(int a, int b) {
  // An object outside the 32 layers collides with everything, as Default does.
  if (!Valid(a) || !Valid(b)) return true;
  return (Layers().collides[a] >> b) & 1u;
}

// A pair with a layer out of range is ignored, matching LayersCollide, which reports such pairs as
// colliding regardless.
void SetLayersCollide(int a, int b, bool collide) {
  if (Valid(a) && Valid(b)) Layers().Set(a, b, collide);
}

Vector3 SettingsGravity() {
  return Layers().gravity;
}

}  // namespace physics_detail

}  // namespace ss
