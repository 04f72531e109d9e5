// Spawns an effect where its object is destroyed (glass shards, a dynamite blast). The level
// loader switches all of them off while it tears a level down, and none spawn once the
// application quits or while a whole scene is taken down.
#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class EffectOnDestroy : public Component {
 public:
  std::string effectPrefab;  // resource path of the effect's template
  Vector3 offset{0, 0, 0};   // in the object's local space
  float destroyDelay = 5;
  bool quitting = false;

  static bool Disabled();
  static void SetDisabled(bool disabled);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("effectPrefab", effectPrefab);
    v("offset", offset);
    v("destroyDelay", destroyDelay);
  }

 protected:
  // Loads the effect's template while the level is made, so the first destruction in a race
  // finds it ready; a missing template is left for OnDestroy to report.
  void Start() override;
  void OnApplicationQuit() override { quitting = true; }
  void OnDestroy() override;
};

}  // namespace ss
