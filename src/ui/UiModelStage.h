// Shows 3D models put under an interface element (a prize under the chest's mount) on screen:
// every frame each model that is not itself an interface element is placed in front of the
// main camera where the element is seen, scaled so its height fills `fill` of the element's
// height, and turned about the vertical at `turnSpeed` degrees a second. The window draws
// meshes under a screen canvas after the interface, so the model shows over the popup. The
// name of the last model shown goes to `nameLabel` (its template's name), which shows with it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace ss {

class UiModelStage : public Component {
 public:
  float turnSpeed = 60;
  float distance = 6;  // metres in front of the camera
  float fill = 0.8f;
  float modelHeight = 1.8f;  // metres a model stands at its own scale (a racer's height)
  Ref<Text> nameLabel;       // may be unassigned

  // The name of the model on show; empty while there is none.
  const std::string& shownName() const { return shownName_; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("turnSpeed", turnSpeed);
    v("distance", distance);
    v("fill", fill);
    v("modelHeight", modelHeight);
    v("nameLabel", nameLabel);
  }

 protected:
  void LateUpdate() override;

 private:
  float angle_ = 0;
  std::string shownName_;
};

}  // namespace ss
