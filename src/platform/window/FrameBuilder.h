// Turns the current Runtime's scene into a DrawList: the main camera's view, every enabled
// MeshRenderer, LineRenderer and ParticleSystem, then every interface graphic in canvas draw
// order, then the banner and full-screen ad the ad network offers to paint (AdOverlay). Needs no
// graphics library, so tests and benchmarks build frames headless.
//
// Graphics of the game that bring their own geometry (a mesh of many quads) register a mesh
// source for their type; the builder asks it for triangles in the graphic's local space.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/window/DrawList.h"
#include "platform/window/GlyphAtlas.h"
#include "platform/window/Primitives.h"

namespace ss {

class Graphic;
class MeshRenderer;
class Text;
struct Material;
struct VideoTexture;

// Appends triangles (three vertices each, graphic local space) and names their texture.
using GraphicMeshSource = std::function<void(Graphic& graphic, std::vector<ColorVertex>& triangles,
                                             std::string& texture)>;

class FrameBuilder {
 public:
  // Process-wide: registered by the game at start-up, read by every builder.
  static void RegisterMeshSource(std::type_index type, GraphicMeshSource source);

  // Fills `out` (cleared first) for a screen of width × height pixels.
  void Build(DrawList& out, int width, int height);

  GlyphAtlas& glyphs() { return glyphs_; }

  // Frames a shape must stand still before its shadow goes into the map drawn once.
  static constexpr int kStillFrames = 30;

 private:
  void AddScene(DrawList& out);
  void AddInterface(DrawList& out);
  void AddText(DrawList& out, const Text& text, Rect screen, float scale, Color color,
               const std::optional<Rect>& clip);
  void AddAdOverlay(DrawList& out);
  // Lists a video texture drawn this frame, once however many images show it.
  void AddVideo(DrawList& out, const std::string& name, const VideoTexture& video);
  // Appends a quad (screen pixels; uv rect with v up) to the batch of `texture` and `clip`.
  void Quad(DrawList& out, Rect r, Rect uv, Color c, TextureHandle texture,
            const std::optional<Rect>& clip);
  // A rounded rectangle (screen pixels) cut out by its signed distance in the shader; soft
  // edges for a shadow widen the quad so the fade is not cut off.
  void RoundedQuad(DrawList& out, Rect r, float radius, float softness, Color c,
                   const std::optional<Rect>& clip);
  // A radial fill: the share `fill` of a full turn of `r` from the edge named by `origin`
  // (0 bottom, 1 right, 2 top, 3 left), as a fan of triangles from the centre. With a texture
  // it shows that part of `uv`; with kRoundedTexture it is cut by the rounded shape.
  void RadialFill(DrawList& out, Rect r, Rect uv, float fill, int origin, bool clockwise, Color c,
                  TextureHandle texture, float radius, const std::optional<Rect>& clip);
  void Vertices(DrawList& out, TextureHandle texture, const std::optional<Rect>& clip);
  static TextureHandle TextureOf(const Material& material);
  MeshHandle MeshOf(PrimitiveShape shape, float tubeRadius, int level);
  void Label(DrawList& out, const std::string& text, Rect box, int pixelSize, Color color,
             bool bold);

  GlyphAtlas glyphs_;
  std::vector<ColorVertex> scratch_;
  // Whether a shadow caster stands still: one that has not moved for kStillFrames frames
  // stands (until it moves once; then it counts as moving for good).
  bool Stands(const Ref<MeshRenderer>& renderer, const MeshDraw& caster, float radius);
  // Forgets shapes not drawn this frame and remakes the standing set when it changed.
  void SettleStanding();
  struct Watched {
    Ref<MeshRenderer> renderer;
    MeshDraw caster;
    float radius = 0;
    int still = 0;
    bool moves = false, standing = false;
    uint64_t seen = 0;
  };
  std::unordered_map<const MeshRenderer*, Watched> watched_;
  StandingShapes standing_;
  bool standingChanged_ = false;
  uint64_t frame_ = 0;
  uint64_t poseEpoch_ = 0;  // changes since then moved a shape

  // The handles of the shapes other than the torus, by shape and level of detail.
  std::array<std::array<MeshHandle, kMeshLevels>, 6> primitives_{};
  // The element being drawn: its lower-left corner on screen and the cosine and sine of its
  // rotation (1 and 0 for an upright one).
  Vector2 pivot_{0, 0};
  float cos_ = 1, sin_ = 0;
};

}  // namespace ss
