// One piece of the track. Every live segment is listed in Segment::all() in creation order;
// its position there is its road index, the number racers use to say where they are.
//
// Chaining: when a segment is enabled it places itself at the end anchor (`next`) of the last
// listed segment, facing along the anchor, and appends itself; disabling or destroying it
// takes it off the list. At its first frame (before the racers' first frame: segments run
// at order -1) an ordinary segment lays out one basket and one trampoline per racer, lane j
// at x = d × ((n − 1) / 2 − j) in its own frame (lane 0 on the right); an end segment
// instead tells the run model how long the track is.
//
// The static queries log a road index or lane that names nothing and answer none (or, for
// IsEnd, true, so that a racer searching for the end stops at the end of the track).
#pragma once

#include <optional>
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class Trampoline;

class Segment : public Component {
 public:
  Ref<Transform> trampoline;  // parent of the lanes' trampolines
  Ref<Transform> basket;      // parent of the lanes' baskets
  Ref<Transform> next;        // end anchor: where the next segment begins
  Ref<ParticleSystem> gemParticle;
  bool isEnd = false;
  std::vector<Ref<Transform>> rankPlaces;  // end segments: podium places, first place first
  // The moment of a bounce (phase in radians from the touch point) from which a throw dunks
  // best past this segment's obstacles; 0: no advice, the player bot keeps its own.
  float bestPhase = 0;
  // The earliest moment from which a throw still dunks with a little to spare, where a
  // perfect player throws to be first; 0: no advice (bestPhase, or the bot's own).
  float earliestPhase = 0;

  int rankId = 0;                            // next podium place to hand out
  int basketId = 0;                          // basket template of this segment
  std::vector<Ref<Trampoline>> trampolines;  // one per lane, in lane order

  Segment();

  int ExecutionOrder() const override { return -1; }

  Segment& Setup(int basketId);

  static const std::vector<Ref<Segment>>& all();
  static bool IsEnd(int roadId);
  // Where a racer flies to: its lane's trampoline (raised by Gameplay.jump.x), or on an end
  // segment the next podium place.
  static std::optional<Vector3> GetTrampoline(int roadId, int playerId);
  static void PlayTrampoline(int roadId, int playerId);
  static void PlayGemParticle(int roadId);

  // Lane j of n racers, `distance` apart, in the segment's frame.
  static Vector3 LaneOffset(int lane, int racers, float distance);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("trampoline", trampoline);
    v("basket", basket);
    v("next", next);
    v("gemParticle", gemParticle);
    v("isEnd", isEnd);
    v("rankPlaces", rankPlaces);
    v("bestPhase", bestPhase);
    v("earliestPhase", earliestPhase);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;

 private:
  // The segment at a road index; none, logged when `asker` names the query, for none there.
  static Segment* At(int roadId, const char* asker);
  void Unlist();
  void LayOutLanes();
  Vector3 NextPodiumPlace();
};

}  // namespace ss
