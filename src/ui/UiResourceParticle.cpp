/*
 * Add only appends to quads_; Advance ages and moves the particles and marks the mesh dirty, and
 * mesh() rebuilds the geometry when it is next asked for. A particle that outlives its age stays
 * listed until the following Advance. That gives one last rebuild in which PopulateMesh leaves it
 * out, after which an empty list costs nothing.
 */
#include "ui/UiResourceParticle.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UiResourceParticle);

namespace {
// Room set aside up front, not a limit: further particles make the vectors grow.
constexpr size_t kReserved = 64;
}

UiResourceParticle::UiResourceParticle() {
  quads_.reserve(kReserved);
  mesh_.vertices.reserve(kReserved * 4);
  mesh_.indices.reserve(kReserved * 6);
}

// The result divides the frame time in Advance, so it must be finite and above zero; the warning
// comes once per component, not every frame.
float UiResourceParticle::Life() {
  if (std::isfinite(life) && life > 0) return life;
  if (!warnedLife_) {
    warnedLife_ = true;
    Log::Warning("UiResourceParticle life must be above 0, " + std::to_string(kDefaultLife) +
                 " s is used: " + std::to_string(life) + " (" + gameObject().name() + ")");
  }
  return kDefaultLife;
}

void UiResourceParticle::Add(Vector2 startPoint) {
  if (!std::isfinite(startPoint.x) || !std::isfinite(startPoint.y)) {
    Log::Warning("UiResourceParticle particle at a point that is not a number is not added (" +
                 gameObject().name() + ")");
    return;
  }
  Quad q;
  q.noise = Random::value() * 2 - 1;
  q.start = {startPoint.x, startPoint.y, 0};
  // cross((0,0,1), start); the zero vector stays zero, so a particle at the centre stays put.
  Vector3 side(-q.start.y, q.start.x, 0);
  // A start of (30, 40) gives the side (-40, 30) of length 50, hence right = (-0.8, 0.6).
  float length = std::sqrt(side.x * side.x + side.y * side.y);
  q.right = length > 0 ? side / length : Vector3(0, 0, 0);
  q.position = q.start;
  q.age = 0;
  quads_.push_back(q);
}

void UiResourceParticle::Update() {
  Advance(Time::unscaledDeltaTime());
}

void UiResourceParticle::Advance(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  std::erase_if(quads_, [](const Quad& q) { return q.age > 1; });
  if (quads_.empty()) return;
  float life = Life();
  for (Quad& q : quads_) {
    // Age is a fraction of the life, not seconds: half a second of a 2 s life adds 0.25.
    q.age += dt / life;
    float v = velocityOverLife.Evaluate(q.age);
    Vector3 base(Lerp(q.start.x, 0, v), Lerp(q.start.y, 0, v), 0);
    // The side offset follows the path's progress, not the particle's age.
    Vector3 side = q.right * (q.noise * noiseOverLife.Evaluate(v) * 100);
    // Noise 0.5 with a curve value of 0.2 shifts the particle 10 units along right; negative noise
    // bends it to the other side.
    q.position = base + side;
  }
  SetVerticesDirty();
}

const UiMesh& UiResourceParticle::mesh() {
  if (dirty_) {
    PopulateMesh(mesh_);
    dirty_ = false;
  }
  return mesh_;
}

void UiResourceParticle::PopulateMesh(UiMesh& out) const {
  out.Clear();
  // Without a sprite all four corners share one texture point, which suffices for a plain white
  // texture.
  float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
  if (!sprite.empty()) {
    uMin = spriteUV.xMin();
    vMin = spriteUV.yMin();
    uMax = spriteUV.xMax();
    vMax = spriteUV.yMax();
  }
  Rect r = rectTransform().rect();
  for (const Quad& q : quads_) {
    if (q.age < 0 || q.age > 1) continue;
    // In radians; the sign of the noise decides which way the particle spins.
    float angle = q.noise * rotateOverLife.Evaluate(q.age);
    float s = std::sin(angle), c = std::cos(angle);
    Color32 colour = Color32::From(colorOverLife.Evaluate(q.age) * color);
    float size = sizeOverLife.Evaluate(q.age);
    // Half extents, so each quad scales and turns about its own centre before it is moved to its
    // position.
    float hx = r.width / 2 * size, hy = r.height / 2 * size;
    auto corner = [&](float x, float y, float u, float v) {
      UiVertex vertex;
      vertex.position = {x * c - y * s + q.position.x, x * s + y * c + q.position.y, q.position.z};
      vertex.color = colour;
      vertex.uv = {u, v};
      return vertex;
    };
    out.AddQuad({corner(-hx, -hy, uMin, vMin), corner(-hx, hy, uMin, vMax),
                 corner(hx, hy, uMax, vMax), corner(hx, -hy, uMax, vMin)});
  }
}

}  // namespace ss
