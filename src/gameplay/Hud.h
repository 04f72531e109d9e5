// The label that floats above each racer: its name and, for rivals, a flag. Both appear a
// moment after the racer is made (the name after 0.1 s, the flag 0.1 s later), and the label
// turns every frame to face away from the main camera, so it reads the right way round.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ss {

class Hud : public Component {
 public:
  static constexpr float kStepSeconds = 0.1f;

  Ref<Image> flagImage;
  Ref<Text> nameLabel;
  int playerId = 0;

  // Stores the racer's id and hides the name and flag until the start routine shows them.
  Hud& Setup(int playerId);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("flagImage", flagImage);
    v("nameLabel", nameLabel);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  Routine Reveal();

  std::string name_;  // the name and flag that Reveal shows, found at Start
  std::string flag_;
};

}  // namespace ss
