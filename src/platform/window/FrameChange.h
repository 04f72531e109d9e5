// Tells whether a frame would look different from the last one drawn, without drawing it:
// two digests of a DrawList, one of the 3D scene (camera, light, sky, meshes, lines and
// particles) and one of what lies over it (the interface, its videos and glyphs, shapes under a
// screen canvas, the window around the game). Equal lists give equal digests; any change of a
// value that reaches the picture changes one of them (a digest is a 64-bit hash, so two
// different frames share one only by a chance of about 2^-64).
#pragma once

#include <cstdint>

#include "platform/window/DrawList.h"

namespace ss {

struct FrameDigest {
  uint64_t scene = 0;
  uint64_t overlay = 0;
  friend bool operator==(const FrameDigest&, const FrameDigest&) = default;
};

FrameDigest DigestOf(const DrawList& frame);

}  // namespace ss
