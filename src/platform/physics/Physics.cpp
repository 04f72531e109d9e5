/*
 * Passes overlap queries and gravity straight to the current PhysicsWorld, while the layer pair
 * calls go to the collision matrix kept with the physics settings.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace ss {

std::vector<Ref<Collider>> Physics::OverlapSphere(Vector3 center, float radius,
                                                  uint32_t layerMask) {
  return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask);
}

void Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                            std::vector<Ref<Collider>>& hits) {
  PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, hits);
}

Vector3 Physics::gravity() {
  return PhysicsWorld::Get().gravity();
}

void Physics::SetGravity(Vector3 gravity) {
  PhysicsWorld::Get().SetGravity(gravity);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // The matrix stores which pairs collide, hence the negation; a number outside 0..31 reads as not
  // ignored.
  return !physics_detail::LayersCollide(layer1, layer2);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  physics_detail::SetLayersCollide(layer1, layer2, !ignore);
  // Find rather than Get: the matrix holds the change even when there is no world to refilter.
  if (auto* world = PhysicsWorld::Find()) world->RefilterAll();
}

}  // namespace ss
