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

void Dynamite::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || collision.gameObject->layer() != PhysicsLayer::Ball()) return;
  const float radius = PimConfig::Gameplay().dynamite;
  // The blocks in reach, in a list whose storage the next blast uses again.
  thread_local std::vector<Ref<Collider>> spare;
  std::vector<Ref<Collider>> hits = std::move(spare);
  Physics::OverlapSphere(transform().position(), radius, PhysicsLayer::Mask(PhysicsLayer::Block()),
                         hits);
  for (const Ref<Collider>& hit : hits)
    if (hit) Destroy(Ref<GameObject>(hit->gameObject()));
  hits.clear();
  spare = std::move(hits);
  Destroy(Ref<GameObject>(gameObject()));
  GameSound::Play(PimFactory::Sounds().dynamite, GameSound::RandomPitch());
}

}  // namespace ss
