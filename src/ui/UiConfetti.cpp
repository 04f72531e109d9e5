#include "ui/UiConfetti.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UiConfetti);

float UiConfetti::Next() {
  // A small linear congruential sequence: plenty for where paper strips fly.
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void UiConfetti::Play() {
  state_ = seed;
  age_ = 0;
  pieces_.clear();
  const Rect r = rectTransform().rect();
  for (int i = 0; i < count; ++i) {
    Piece p;
    p.position = {r.xMin() + Next() * r.width, r.yMin()};
    // The start speed that climbs to between 55% and all of the reach.
    const float climb = reach * r.height * (0.55f + 0.45f * Next());
    const float up = std::sqrt(std::max(0.0f, 2 * gravity * climb));
    p.velocity = {(Next() * 2 - 1) * 0.3f * up, up};
    p.angle = Next() * 6.2832f;
    p.spin = (Next() * 2 - 1) * 9;
    p.sway = Next() * 6.2832f;
    if (!colors.empty()) p.color = colors[static_cast<size_t>(i) % colors.size()];
    pieces_.push_back(p);
  }
}

float UiConfetti::Alpha() const {
  if (life <= 0) return 0;
  const float t = age_ / life;
  return Clamp01((1 - t) * 4);
}

void UiConfetti::OnEnable() {
  if (playOnEnable) Play();
}

void UiConfetti::Update() {
  Advance(Time::unscaledDeltaTime());
}

void UiConfetti::Advance(float dt) {
  if (pieces_.empty()) return;
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  age_ += dt;
  if (age_ >= life) {
    pieces_.clear();
    return;
  }
  for (Piece& p : pieces_) {
    p.velocity.y -= gravity * dt;
    // Paper brakes hard once it falls: the fall settles to a slow flutter.
    if (p.velocity.y < -fall) p.velocity.y = -fall;
    p.velocity.x *= std::exp(-1.5f * dt);
    p.position += p.velocity * dt;
    p.position.x += std::sin(3 * age_ + p.sway) * 40 * dt;
    p.angle += p.spin * dt;
  }
}

const UiMesh& UiConfetti::mesh() {
  mesh_.Clear();
  const float alpha = Alpha();
  const float hx = pieceSize.x / 2, hy = pieceSize.y / 2;
  for (const Piece& p : pieces_) {
    Color c = p.color * color;
    c.a *= alpha;
    const Color32 colour = Color32::From(c);
    const float s = std::sin(p.angle), k = std::cos(p.angle);
    // The strip turns over as it spins: its height shrinks and grows with the turn.
    const float flip = std::abs(std::cos(p.angle * 0.7f + p.sway));
    auto corner = [&](float x, float y, float u, float v) {
      UiVertex vertex;
      y *= flip;
      vertex.position = {x * k - y * s + p.position.x, x * s + y * k + p.position.y, 0};
      vertex.color = colour;
      vertex.uv = {u, v};
      return vertex;
    };
    mesh_.AddQuad({corner(-hx, -hy, 0, 0), corner(-hx, hy, 0, 1), corner(hx, hy, 1, 1),
                   corner(hx, -hy, 1, 0)});
  }
  return mesh_;
}

}  // namespace ss
