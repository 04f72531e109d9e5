// The cracked mats of a segment: each lane's trampoline carries a racer that lands on it from
// a flight for `hops` hops (one by default), then gives way under it at the landing that ends
// them. The racer does not bounce again there: it flies on to the next segment without the
// basket, which is taken away, so a ball still on its way cannot dunk for a segment the
// racer has left. The lane's mat is gone (its trampoline's "Mat" hidden, with a burst of
// `breakEffect`), while the other lanes keep theirs until their own racer has used them.
//
// Mats that a racer stands on from the start of the level (the first segment, where the racers
// bounce behind the menu) hold, and so do the mats of the last segment before the finish: a
// racer reaches the finish only by a dunk.
//
// `crack` is an inactive object of the template, the crack drawn over every lane's mat; it is
// copied onto each mat once the lanes are laid out.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ss {

class Segment;

class CrackedMat : public Component {
 public:
  int hops = 1;
  Ref<GameObject> crack;    // may be empty
  std::string breakEffect;  // template of the burst where a mat breaks; empty: none
  float effectLifetime = 2;

  // A racer of lane `lane` has landed on the segment at `roadId`, from a flight when
  // `arrived`: whether the mat gave way under it now (it is to fly on without a dunk).
  static bool GivesWay(int roadId, int lane, bool arrived);
  // Whether the lane's mat has broken.
  bool Broken(int lane) const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("hops", hops);
    v("crack", crack);
    v("breakEffect", breakEffect);
    v("effectLifetime", effectLifetime);
  }

 protected:
  // Puts the crack on every lane's mat (the segment, at order -1, has laid them out); after
  // that it only answers landings.
  void Start() override;

 private:
  bool Land(int lane, bool arrived, bool lastBeforeEnd);
  void Break(int lane);
  Segment* segment_ = nullptr;
  std::vector<int> hopsDone_;  // per lane: -1 until a racer arrives by a flight
  std::vector<bool> broken_;
};

}  // namespace ss
