// The track of one level: builds the segments, the theme's end segment and the racers from the
// run model, under one object at the world origin. A level lives from one Load to the next.
//
// Load tears the previous level down first (every child detached, deactivated at once so its
// segments leave Segment::all(), destroyed at the end of the frame), with destruction effects
// switched off for 0.1 s, then creates the segments of PlayModel::level() in order, the end
// segment and one racer per PlayModel::players() entry (rivals get a Bot).
#pragma once

#include <vector>

#include "gameplay/Racer.h"
#include "ui/Base.h"

namespace ss {

class Playground : public Base {
 public:
  static constexpr float kEffectsOffSeconds = 0.1f;

  // The scene's playground; made (as "Playground") when there is none.
  static Ref<Playground> Instance();
  // False, with nothing built and an error logged, when the human's racer (the first
  // player) cannot be built: such a level cannot be played. A rival that cannot be built is
  // left out.
  bool Load();
  // Starts every racer, in list order.
  static void Play();

  static Ref<Racer>& player();  // the human's racer
  static std::vector<Ref<Racer>>& players();

 protected:
  void Awake() override;
};

}  // namespace ss
