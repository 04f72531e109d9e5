// The layer numbers of the game's named physics layers, looked up by name once per run of the
// game (the names come from Configs/PhysicsSettings). A layer the settings do not name reads
// as -1 and is logged once; it matches no object and its mask is empty.
#pragma once

#include <cstdint>

namespace ss {

struct PhysicsLayer {
  static int Gem();
  static int Default();
  static int Ball();
  static int Basket();
  static int Block();
  static int Dynamite();
  static int Glass();
  static int DeathZone();
  static int Ground();
  static int Reward();

  // Looks every layer up now (a level is being built), so that the first dunk or blast of a
  // race does not.
  static void Prepare();

  // The query mask of one layer: 1 shifted left by (layer mod 32); 0 for a missing layer.
  static uint32_t Mask(int layer);
};

}  // namespace ss
