/*
 * Counts the hops made on each lane's mat and breaks a mat once its count is used up. A landing
 * enters through the static GivesWay, which finds the component on the road's segment and hands
 * the lane to Land; Land updates the lane's count and calls Break at the landing that ends it.
 * Start finds the segment and sizes the per-lane lists, so until it has run no landing breaks
 * anything.
 */
#include "gameplay/CrackedMat.h"

#include <cmath>

#include "config/PimConfig.h"
#include "gameplay/GameSound.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(CrackedMat);

namespace {
constexpr float kBreakPitch = 0.7f;  // the glass sound, lower: a mat tearing

// The part of a trampoline that a racer lands on: its "Mat", or the whole trampoline.
Transform& MatOf(Trampoline& trampoline) {
  // Without a child named "Mat" the whole trampoline stands in, so the crack is drawn on it and
  // Break hides all of it.
  Transform* mat = trampoline.transform().Find("Mat");
  return mat ? *mat : trampoline.transform();
}
}  // namespace

void CrackedMat::Start() {
  segment_ = GetComponent<Segment>().get();
  if (!segment_) {
    Log::Error("CrackedMat on " + name() + " has no Segment beside it; its mats never break");
    return;
  }
  const size_t lanes = segment_->trampolines.size();
  // Sized before the early return below, so mats count hops and break even when there is no crack
  // to draw.
  hopsDone_.assign(lanes, -1);
  broken_.assign(lanes, false);
  if (!crack) return;
  for (const Ref<Trampoline>& trampoline : segment_->trampolines) {
    if (!trampoline) continue;
    if (Ref<GameObject> drawn = Instantiate(crack, &MatOf(*trampoline), false))
      drawn->SetActive(true);
  }
}

bool CrackedMat::Broken(int lane) const {
  return lane >= 0 && lane < static_cast<int>(broken_.size()) && broken_[lane];
}

bool CrackedMat::GivesWay(int roadId, int lane, bool arrived) {
  const auto& segments = Segment::all();
  if (roadId < 0 || roadId >= static_cast<int>(segments.size()) || !segments[roadId]) return false;
  Ref<CrackedMat> mats = segments[roadId]->GetComponent<CrackedMat>();
  if (!mats || !mats->segment_) return false;
  const bool lastBeforeEnd = Segment::IsEnd(roadId + 1);
  return mats->Land(lane, arrived, lastBeforeEnd);
}

bool CrackedMat::Land(int lane, bool arrived, bool lastBeforeEnd) {
  if (lane < 0 || lane >= static_cast<int>(hopsDone_.size()) || broken_[lane]) return false;
  int& done = hopsDone_[static_cast<size_t>(lane)];
  if (arrived) {
    done = 0;  // the landing from the flight starts the hops the mat carries
    return false;
  }
  if (done < 0) return false;  // stood on it from the start: the mat holds
  ++done;
  // With hops = 1 the arrival sets the count to 0, and the next landing makes it 1, which is not
  // below 1, so the mat breaks. Before the finish the count still rises, but the mat holds.
  if (done < hops || lastBeforeEnd) return false;
  Break(lane);
  return true;
}

void CrackedMat::Break(int lane) {
  // Land turns a broken lane away, so the burst, the basket's removal and the sound happen once
  // per lane.
  broken_[static_cast<size_t>(lane)] = true;
  const Ref<Trampoline>& trampoline = segment_->trampolines[static_cast<size_t>(lane)];
  if (trampoline) {
    Transform& mat = MatOf(*trampoline);
    if (!breakEffect.empty() && Resources::Exists(breakEffect))
      if (auto prefab = Resources::LoadPrefab(breakEffect)) {
        Ref<GameObject> burst = Instantiate(*prefab, nullptr, false);
        if (burst) {
          burst->transform().SetPosition(mat.position());
          Destroy(burst, effectLifetime);
        }
      }
    mat.gameObject().SetActive(false);
  }
  // The lane's basket goes with it: the racer has left this segment without it.
  if (segment_->basket) {
    const int racers = static_cast<int>(segment_->trampolines.size());
    const float x = Segment::LaneOffset(lane, racers, PimConfig::StaticData().playersDistance).x;
    Transform& baskets = *segment_->basket;
    // Baskets are matched by their x offset, not by child index; 0.01 absorbs float rounding. If
    // the lane's basket is already gone, nothing matches and nothing is removed.
    for (int i = 0; i < baskets.childCount(); ++i) {
      Transform* basket = baskets.GetChild(i);
      if (basket && std::abs(basket->localPosition().x - x) < 0.01f) {
        Destroy(Ref<GameObject>(basket->gameObject()));
        break;
      }
    }
  }
  // Only lane 0 is heard; mats in the other lanes break silently.
  if (lane == 0) GameSound::Play(PimFactory::Sounds().glassBreaking, kBreakPitch);
}

}  // namespace ss
