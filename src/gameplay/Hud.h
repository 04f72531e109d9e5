// The label that floats above each racer: its name and, for rivals, a flag. Both appear a
// moment after the racer is made (the name after 0.1 s, the flag 0.1 s later), and the label
// turns to face away from the main camera, so it reads the right way round: in every frame
// where the label, the camera or anything above either has moved. While its racer waits behind
// the menu (Ready) or has reached the finish, the label is kept out of sight, so it never sits
// over the menu's title or the win and lose screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ss {

class Camera;
class Player;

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

  // The camera the label last turned to face and the pose epoch begun right after: while
  // neither pose changes since, the label keeps the rotation it has.
  const Camera* facedCamera_ = nullptr;
  std::uint64_t facedEpoch_ = 0;
  // The last turn: the line of sight, the parent's world rotation and the local rotation set.
  bool turned_ = false;
  Vector3 facedAway_{0, 0, 0};
  Quaternion facedParentRotation_{1, 0, 0, 0};
  Quaternion facedLocalRotation_{1, 0, 0, 0};
  // Shows or hides what the label draws (its children) as the racer leaves or enters Ready.
  void ShowWithRacer();

  Ref<Player> racer_;                    // the racer the label floats over, when it is one
  std::vector<Ref<GameObject>> hidden_;  // parts hidden while the racer is not racing
  std::string name_;                     // the name and flag that Reveal shows, found at Start
  std::string flag_;
};

}  // namespace ss
