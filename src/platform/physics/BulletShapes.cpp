/*
 * Turns a Sim's colliders into Bullet shapes with the scale baked into their sizes: ConvexShape
 * makes the shape of one collider, and MakeShape uses it directly or as a compound's child,
 * storing each in the sim and pointing s.shape at the outermost.
 */
#include <algorithm>

#include "platform/physics/BulletSim.h"

namespace ss::physics_detail {

namespace {

std::unique_ptr<btConvexShape> ConvexShape(const Collider& c, Vector3 scale) {
  Vector3 s = glm::abs(scale);
  // A sphere stays round, so the largest axis wins: radius 0.5 at scale (1, 2, 3) gives 1.5.
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
    return std::make_unique<btSphereShape>(
        std::max(1e-4f, sphere->radius() * std::max({s.x, s.y, s.z})));
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    Vector3 half = glm::max(glm::abs(box->size()) * s * 0.5f, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // The margin lies inside the box; a thin box needs a thinner one.
    shape->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return shape;
  }
  return nullptr;
}

}  // namespace

void MakeShape(Sim& s) {
  // A lone collider off the origin still needs a compound, whose child transform holds the offset.
  bool single = s.colliders.size() == 1 && glm::length(s.colliders[0]->center()) < 1e-6f;
  if (s.colliders.empty()) {
    s.shapes.push_back(std::make_unique<btEmptyShape>());
  } else if (single) {
    std::unique_ptr<btCollisionShape> shape = ConvexShape(*s.colliders[0], s.scale);
    s.shapes.push_back(shape ? std::move(shape) : std::make_unique<btEmptyShape>());
  } else {
    auto compound = std::make_unique<btCompoundShape>();
    for (auto& c : s.colliders) {
      auto child = ConvexShape(*c, s.scale);
      if (!child) continue;
      btTransform local;
      local.setIdentity();
      local.setOrigin(ToBt(c->center() * s.scale));
      compound->addChildShape(local, child.get());
      // The compound keeps only a raw pointer, so the sim's list must own the child.
      s.shapes.push_back(std::move(child));
    }
    s.shapes.push_back(std::move(compound));
  }
  s.shape = s.shapes.back().get();
}

}  // namespace ss::physics_detail
