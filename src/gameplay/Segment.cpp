/*
 * Keeps the ordered list of live segments and answers the racers' questions about it by road
 * index. Enabling a segment chains it to the last one listed, and Start later fills its lanes, or
 * records the track length if it is the end. The static queries all look a segment up through At,
 * which checks the index. The order of enabling therefore decides both the shape of the track and
 * the meaning of each road index.
 */
#include "gameplay/Segment.h"

#include <algorithm>
#include <string>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Trampoline.h"
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Segment);

namespace {
struct SegmentState {
  std::vector<Ref<Segment>> all;
};
// The list belongs to the Runtime's state, so it is fetched on each use rather than kept in a
// static variable.
std::vector<Ref<Segment>>& List() {
  return Runtime::Get().State<SegmentState>().all;
}
}  // namespace

Segment::Segment() {
  trampolines.reserve(4);
}

// Call before the first frame: Start reads the basket id when it lays out the lanes.
Segment& Segment::Setup(int id) {
  basketId = id;
  return *this;
}

const std::vector<Ref<Segment>>& Segment::all() {
  return List();
}

void Segment::OnEnable() {
  auto& list = List();
  // The first segment, or one after a segment without an anchor, keeps the place it was given.
  if (!list.empty() && list.back() && list.back()->next) {
    const Transform& anchor = *list.back()->next;
    // The anchor's world pose is written as a local one, which fits only under a parent that
    // stands unrotated and unscaled at the world origin.
    transform().SetLocalPosition(anchor.position());
    transform().SetLocalRotation(LookRotation(anchor.forward(), anchor.up()));
  }
  // A segment that is disabled and enabled again joins at the end, with a new road index.
  list.emplace_back(this);
}

void Segment::OnDisable() {
  Unlist();
}

void Segment::OnDestroy() {
  Unlist();
}

// Also drops dead references. Later segments move down one index, and a second call, from
// OnDestroy after OnDisable, finds nothing more to remove.
void Segment::Unlist() {
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Segment>& s) { return !s || s.get() == this; }),
             list.end());
}

void Segment::Start() {
  if (isEnd) {
    if (rankPlaces.empty() || !rankPlaces.front()) {
      Log::Error("End segment " + name() + " has no first podium place; the track length stays " +
                 std::to_string(PlayModel::stats().pathLength));
      return;
    }
    // The length is the world z of the first podium place, comparable with the z that racers
    // record as path passed.
    PlayModel::stats().pathLength = rankPlaces.front()->position().z;
    return;
  }
  LayOutLanes();
}

// Centres the lanes on x = 0: four racers 2 apart stand at 3, 1, -1 and -3, and a single racer at
// 0.
Vector3 Segment::LaneOffset(int lane, int racers, float distance) {
  return {distance * (static_cast<float>(racers - 1) * 0.5f - static_cast<float>(lane)), 0, 0};
}

void Segment::LayOutLanes() {
  const auto& players = PlayModel::players();
  const int n = static_cast<int>(players.size());
  const float d = PimConfig::StaticData().playersDistance;
  Transform* basketParent = basket ? basket.get() : &transform();
  Transform* trampolineParent = trampoline ? trampoline.get() : &transform();
  if (!basket || !trampoline)
    Log::Warning("Segment " + name() + " lacks its basket or trampoline parent; lanes go under " +
                 "the segment itself");
  for (int j = 0; j < n; ++j) {
    const Vector3 offset = LaneOffset(j, n, d);
    if (auto b = PimFactory::Baskets::Create(basketId, basketParent)) b->SetLocalPosition(offset);
    auto t = PimFactory::Trampolines::Create(players[static_cast<size_t>(j)].trampolineId,
                                             trampolineParent);
    if (t) t->transform().SetLocalPosition(offset);
    // Added even when creation gave nothing, so that the index stays equal to the lane; the
    // queries check for the empty entry.
    trampolines.push_back(t);
  }
}

Segment* Segment::At(int roadId, const char* asker) {
  const auto& list = List();
  if (roadId < 0 || roadId >= static_cast<int>(list.size()) || !list[roadId]) {
    if (asker)
      Log::Error(std::string("Segment::") + asker + ": no segment at road index " +
                 std::to_string(roadId) + " (the track has " + std::to_string(list.size()) + ")");
    return nullptr;
  }
  return list[static_cast<size_t>(roadId)].get();
}

bool Segment::IsEnd(int roadId) {
  Segment* s = At(roadId, "IsEnd");
  return s ? s->isEnd : true;
}

// The caller makes sure there is at least one place. With three places the fourth racer gets
// number 3, which is past the end, so it shares index 2.
Vector3 Segment::NextPodiumPlace() {
  const int count = static_cast<int>(rankPlaces.size());
  int place = rankId++;
  if (place >= count) {
    Log::Error("End segment " + name() + " has " + std::to_string(count) +
               " podium places and all are taken; the last one is given again");
    place = count - 1;
  }
  const Ref<Transform>& at = rankPlaces[static_cast<size_t>(place)];
  // An empty entry still uses up its rank and sends the racer to the segment's own position.
  return at ? at->position() : transform().position();
}

std::optional<Vector3> Segment::GetTrampoline(int roadId, int playerId) {
  Segment* s = At(roadId, "GetTrampoline");
  if (!s) return std::nullopt;
  if (s->isEnd) {
    if (s->rankPlaces.empty()) {
      Log::Error("End segment " + s->name() + " has no podium places");
      return std::nullopt;
    }
    // Asking hands the place out, so a repeated query gives a different answer; the lane plays no
    // part here.
    return s->NextPodiumPlace();
  }
  if (playerId < 0 || playerId >= static_cast<int>(s->trampolines.size()) ||
      !s->trampolines[static_cast<size_t>(playerId)]) {
    Log::Error("Segment " + s->name() + " has no trampoline for lane " + std::to_string(playerId));
    return std::nullopt;
  }
  const Vector3 top = s->trampolines[static_cast<size_t>(playerId)]->transform().position();
  return top + Vector3(0, 1, 0) * PimConfig::Gameplay().jump.x;
}

void Segment::PlayTrampoline(int roadId, int playerId) {
  // No asker name, so a bad index is passed over silently: a missing animation does not affect the
  // race.
  Segment* s = At(roadId, nullptr);
  if (!s || playerId < 0 || s->isEnd || playerId >= static_cast<int>(s->trampolines.size())) return;
  if (auto& t = s->trampolines[static_cast<size_t>(playerId)]) t->PlayAnimation();
}

void Segment::PlayGemParticle(int roadId) {
  Segment* s = At(roadId, nullptr);
  if (s && s->gemParticle) s->gemParticle->Play();
}

}  // namespace ss
