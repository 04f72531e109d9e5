// Many copies of one small picture (a gem) flying from where they were added to the
// graphic's own centre, each on a slightly bent path, spinning, growing and shrinking and
// changing colour over its life. All of them are quads of one mesh, rebuilt only in frames in
// which particles moved, so a burst of rewards is one draw. Particles age in real time, so
// they keep flying while game time is paused.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/anim/Gradient.h"
#include "platform/ui/Graphic.h"
#include "ui/UiMesh.h"

namespace ss {

class UiResourceParticle : public Graphic {
 public:
  struct Quad {
    float age = 0;    // 0 at birth, above 1 once dead
    float noise = 0;  // in [-1, 1]: this particle's side offset and spin
    Vector3 start{0, 0, 0};
    Vector3 right{0, 0, 0};  // start turned a quarter counter-clockwise, unit length
    Vector3 position{0, 0, 0};
  };

  // The texture drawn with no sprite.
  static constexpr const char* kWhiteTexture = "$white";
  static constexpr float kDefaultLife = 2;

  std::string sprite;         // resource path of the picture; empty for none
  Rect spriteUV{0, 0, 1, 1};  // the sprite's outer rectangle in its texture
  Gradient colorOverLife;     // opaque white throughout
  Curve sizeOverLife = Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  Curve rotateOverLife = Curve({{0, 0, 0, 0}, {1, 0, 0, 0}});
  Curve velocityOverLife = Curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
  Curve noiseOverLife = Curve({{0, 0, 0, 0}, {1, 0, 0, 0}});
  float life = kDefaultLife;  // seconds

  UiResourceParticle();

  // Adds one particle at a point in the graphic's local space.
  void Add(Vector2 startPoint);

  const std::vector<Quad>& quads() const { return quads_; }
  // The sprite's texture, or the plain white one without a sprite.
  std::string mainTexture() const { return sprite.empty() ? kWhiteTexture : sprite; }

  // Whether the mesh has to be built again before it is drawn.
  bool meshDirty() const { return dirty_; }
  void SetVerticesDirty() { dirty_ = true; }
  // The mesh as it is to be drawn, rebuilt first when it is dirty.
  const UiMesh& mesh();
  // Builds the mesh of the present particles into `out`.
  void PopulateMesh(UiMesh& out) const;

  // One frame of dt seconds (what Update does with the frame's real time).
  void Advance(float dt);

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("spriteUV", spriteUV);
    v("colorOverLife", colorOverLife);
    v("sizeOverLife", sizeOverLife);
    v("rotateOverLife", rotateOverLife);
    v("velocityOverLife", velocityOverLife);
    v("noiseOverLife", noiseOverLife);
    v("life", life);
  }

 protected:
  void Update() override;

 private:
  float Life();

  std::vector<Quad> quads_;
  UiMesh mesh_;
  bool dirty_ = true;
  bool warnedLife_ = false;
};

}  // namespace ss
