// Teaches the one control on the first level: while the human racer bounces with a ball in
// hand, a hand says "TAP TO THROW" and a bar fills as the bounce nears the moment that dunks,
// reading "TAP NOW!" inside that moment. It goes for good at the human's first dunk of a ball
// thrown while it showed (the race's first ball is thrown for the player), and never shows in
// a challenge or on a later level.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ss {

class UiTapHint : public Component {
 public:
  // The moment that dunks on a plain segment, as a phase of the bounce (radians from the touch
  // point), and how far either side of it the bar still shows some fill.
  static constexpr float kBestPhase = 0.5f;
  static constexpr float kWindow = 0.9f;
  // Fill from which the moment has come.
  static constexpr float kNow = 0.7f;

  Ref<GameObject> hint;  // everything the hint shows
  Ref<Image> cue;        // the bar's fill, stretched across the bar as far as the moment is near
  Ref<Text> label;

  // How close a bounce's phase is to the moment, 0 (far) to 1 (the moment).
  static float Closeness(float phase);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("hint", hint);
    v("cue", cue);
    v("label", label);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(bool show);
  bool dunked_ = false;
  bool shown_ = true;
  int shownFrom_ = -1;  // the segment the human was on when the hint first showed
};

}  // namespace ss
