/*
 * Resolves the game's layer names to numbers and builds query masks from them. The getters all
 * read one table kept in the Runtime's state, which the first call to Table fills, whether that
 * comes from Prepare or from a getter.
 */
#include "gameplay/PhysicsLayer.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsSettings.h"

namespace ss {

namespace {
struct LayerTable {
  bool loaded = false;
  int gem = -1, defaultLayer = -1, ball = -1, basket = -1, block = -1, dynamite = -1, glass = -1,
      deathZone = -1, ground = -1, reward = -1;
};

int Lookup(const char* name) {
  int layer = LayerMask::NameToLayer(name);
  if (layer < 0) Log::Warning(std::string("Physics layer is not in the settings: ") + name);
  return layer;
}

const LayerTable& Table() {
  LayerTable& t = Runtime::Get().State<LayerTable>();
  // The flag, not the numbers, tells whether the lookups were done: a missing layer stays at -1,
  // and testing for that would repeat its lookup and warning on every call.
  if (!t.loaded) {
    t.loaded = true;
    t.gem = Lookup("Gem");
    t.defaultLayer = Lookup("Default");
    t.ball = Lookup("Ball");
    t.basket = Lookup("Basket");
    t.block = Lookup("Block");
    t.dynamite = Lookup("Dynamite");
    t.glass = Lookup("Glass");
    t.deathZone = Lookup("DeathZone");
    t.ground = Lookup("Ground");
    t.reward = Lookup("Reward");
  }
  return t;
}
}  // namespace

void PhysicsLayer::Prepare() {
  Table();
}

int PhysicsLayer::Gem() {
  return Table().gem;
}
int PhysicsLayer::Default() {
  return Table().defaultLayer;
}
int PhysicsLayer::Ball() {
  return Table().ball;
}
int PhysicsLayer::Basket() {
  return Table().basket;
}
int PhysicsLayer::Block() {
  return Table().block;
}
int PhysicsLayer::Dynamite() {
  return Table().dynamite;
}
int PhysicsLayer::Glass() {
  return Table().glass;
}
int PhysicsLayer::DeathZone() {
  return Table().deathZone;
}
int PhysicsLayer::Ground() {
  return Table().ground;
}
int PhysicsLayer::Reward() {
  return Table().reward;
}

uint32_t PhysicsLayer::Mask(int layer) {
  // A missing layer must stop here, since shifting by a negative amount is undefined. The
  // remainder keeps the shift within 32 bits: layers 8 and 40 both give 256.
  if (layer < 0) return 0;
  return 1u << (layer % 32);
}

}  // namespace ss
