// Confetti over a screen: Play throws `count` little coloured paper strips up from the bottom
// edge of its rectangle, the highest to `reach` of its height; they fly up, fall back under gravity
// while swaying and spinning, and fade out over the last quarter of `life` seconds, after which
// nothing is left to draw. The pieces follow a fixed sequence from `seed` rather than the game's
// random numbers, so a celebration never changes what play draws next. They age in real time, like
// the rest of the interface's animation. All pieces are quads of one mesh, one draw.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/Graphic.h"
#include "ui/UiMesh.h"

namespace ss {

class UiConfetti : public Graphic {
 public:
  struct Piece {
    Vector2 position{0, 0};
    Vector2 velocity{0, 0};
    float angle = 0;  // radians
    float spin = 0;   // radians a second
    float sway = 0;   // phase of the side to side drift
    Color color = Color::White();
  };

  int count = 70;
  float life = 2.6f;     // seconds
  float gravity = 2400;  // units a second squared, downward
  float reach = 0.85f;   // how high the highest pieces climb, a share of the height
  float fall = 320;      // the fastest a piece falls, units a second: paper flutters
  Vector2 pieceSize{30, 16};
  uint32_t seed = 7;
  bool playOnEnable = false;
  std::vector<Color> colors{{1.0f, 0.541f, 0.122f, 1},
                            {0.082f, 0.502f, 0.239f, 1},
                            {0.2f, 0.55f, 1.0f, 1},
                            {1.0f, 0.84f, 0.25f, 1},
                            {0.93f, 0.3f, 0.55f, 1}};

  void Play();
  bool IsPlaying() const { return age_ < life && !pieces_.empty(); }
  float age() const { return age_; }
  const std::vector<Piece>& pieces() const { return pieces_; }
  // The alpha every piece is drawn with now: 1, then fading to 0 over the last quarter.
  float Alpha() const;

  const UiMesh& mesh();
  void Advance(float dt);

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("count", count);
    v("life", life);
    v("gravity", gravity);
    v("reach", reach);
    v("fall", fall);
    v("pieceSize", pieceSize);
    v("seed", seed);
    v("playOnEnable", playOnEnable);
    v("colors", colors);
  }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float Next();  // the sequence's next number in [0, 1)

  std::vector<Piece> pieces_;
  UiMesh mesh_;
  float age_ = 0;
  uint32_t state_ = 0;
};

}  // namespace ss
