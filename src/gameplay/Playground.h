// The track of one level: builds the segments, the theme's end segment and the racers from the
// run model, under one object at the world origin. A level lives from one Load to the next.
//
// Load tears the previous level down first (every child detached, deactivated at once so its
// segments leave Segment::all(), destroyed at the end of the frame), with destruction effects
// switched off for 0.1 s, then creates the segments of PlayModel::level() in order, the end
// segment and one racer per PlayModel::players() entry (rivals get a Bot).
//
// A long track is built over several frames so that no frame stalls: Load makes the first
// kSegmentsPerFrame segments, every later frame the next ones, and the frame that makes the
// last segment makes the end segment and the racers too, always in that order. A track of at
// most kSegmentsPerFrame segments (every shipped level) is therefore built whole inside Load.
// The race never starts on a part-built level: Play (and FinishBuild, which the playing
// screen calls before it looks at the racers) builds whatever is left at once. In the same
// way a long track is torn down: its objects leave at once (detached and deactivated), but
// only kRootsDestroyedPerFrame of them are destroyed at the end of each frame, and the
// destruction effects come back 0.1 s after the Load or once the last of them is gone,
// whichever is later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameplay/PlayModel.h"
#include "gameplay/Racer.h"
#include "ui/Base.h"

namespace ss {

class Playground : public Base {
 public:
  static constexpr float kEffectsOffSeconds = 0.1f;
  static constexpr size_t kSegmentsPerFrame = 8;
  static constexpr size_t kRootsDestroyedPerFrame = 32;

  // The scene's playground; made (as "Playground") when there is none.
  static Ref<Playground> Instance();
  // False, with nothing built and an error logged, when the human's racer (the first
  // player) cannot be built: such a level cannot be played. A rival that cannot be built is
  // left out. A track that is built over later frames answers true here and is refused (in
  // the same way) when its racers are made.
  bool Load();
  // Whether the level of the last Load stands whole.
  bool IsBuilt() const { return !building_; }
  // Builds what is left of the level now; nothing when it stands whole or there is no
  // playground.
  static void FinishBuild();
  // Builds what is left, then starts every racer, in list order.
  static void Play();

  static Ref<Racer>& player();  // the human's racer
  static std::vector<Ref<Racer>>& players();

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Makes up to `count` more segments; the call that makes the last one makes the end
  // segment and the racers. False when the level was refused.
  bool BuildMore(size_t count);
  bool MakeRacers();
  // Takes every child off the playground at once; destroys them share by share.
  void TearDown();
  void DestroyDoomed();
  void RestoreEffects();

  // What the last Load builds, taken from the run model when it was called.
  SegmentPairs track_;
  int theme_ = 0;
  std::vector<PlayerModel> models_;
  size_t nextSegment_ = 0;
  bool building_ = false;
  uint64_t loadFrame_ = 0;
  std::vector<Ref<GameObject>> doomed_;  // the level before, still to be destroyed
  uint64_t lastDestroyFrame_ = 0;
  bool effectsDue_ = false;  // 0.1 s have passed since the Load
};

}  // namespace ss
