// What an object looks like, as data: a material (colour, optional texture, shader name) on a
// renderer component. The drawing backend reads these; nothing here draws.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

struct Material {
  Color color = Color::White();
  std::string texture;              // resource path of a picture; empty: the plain colour
  std::string shader = "Standard";  // looked up by name when drawn
  // The drawing side's handle for `texture` and the path it was made for: made on the first
  // draw and again only when the path changes (not a field).
  mutable uint32_t drawHandle = 0;
  mutable std::string drawHandlePath;

  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("texture", texture);
    v("shader", shader);
  }
};

class Renderer : public Component {
 public:
  bool IsBehaviour() const override { return false; }

  Material material;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("material", material);
  }
};

}  // namespace ss
