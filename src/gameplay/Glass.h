// A glass pane that cracks a stage per hit: `visuals` holds one object per stage, intact
// first; the hit after the last stage breaks it. Three stages take three hits.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsEvents.h"

namespace ss {

class Glass : public Component, public ICollisionEnterHandler {
 public:
  // Nothing to do per frame (it answers calls and hits): a track's many of them take no frame
  // calls.
  bool IsBehaviour() const override { return false; }
  std::vector<Ref<GameObject>> visuals;
  int index = 0;  // the stage shown

  void OnCollisionEnter(const Collision& collision) override;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("visuals", visuals);
    v("index", index);
  }

 protected:
  void Awake() override;

 private:
  void Show(int stage);
};

}  // namespace ss
