#include "gameplay/Dynamite.h"

#include "config/PimConfig.h"
#include "gameplay/GameSound.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/PimFactory.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace ss {

SS_COMPONENT(Dynamite);

namespace {
// The blocks a blast reaches, in a list kept for its storage from one blast to the next.
std::vector<Ref<Collider>>& BlastHits() {
  thread_local std::vector<Ref<Collider>> hits;
  return hits;
}
}  // namespace

void Dynamite::Awake() {
  // Room for a blast's blocks while the track is built, so the first blast of a race has it.
  if (BlastHits().capacity() == 0) BlastHits().reserve(32);
}

void Dynamite::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || collision.gameObject->layer() != PhysicsLayer::Ball()) return;
  const float radius = PimConfig::Gameplay().dynamite;
  std::vector<Ref<Collider>> hits = std::move(BlastHits());
  Physics::OverlapSphere(transform().position(), radius, PhysicsLayer::Mask(PhysicsLayer::Block()),
                         hits);
  for (const Ref<Collider>& hit : hits)
    if (hit) Destroy(Ref<GameObject>(hit->gameObject()));
  hits.clear();
  BlastHits() = std::move(hits);
  Destroy(Ref<GameObject>(gameObject()));
  GameSound::Play(PimFactory::Sounds().dynamite, GameSound::RandomPitch());
}

}  // namespace ss
