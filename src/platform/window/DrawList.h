// One frame as plain data, built from the scene without any graphics library and consumed by
// a renderer (the GL one in the window, or nothing when headless):
//   sky       a vertical gradient behind everything
//   meshes    one primitive shape each (a mesh handle: the shape at a level of detail for its
//             size on screen), with its model matrix, colour and texture handle; only those
//             the camera sees, opaque ones nearest first, see-through ones farthest first
//   shadowCasters  the moving opaque shapes inside the shadow map's box, at the detail it
//             sees; `standing` holds those that stand still, for a shadow map drawn once
//   triangles world-space coloured triangles (lines, particles), alpha blended after meshes
//   ui        screen-space quads in draw order, batched while texture and clip agree
//   videos    the video textures the interface draws this frame, with their latest pixels
// Textures and meshes are named by the small handles of DrawHandles.h, made once per name.
// The vectors are cleared and refilled every frame, so a steady scene allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/window/DrawHandles.h"

namespace ss {

struct MeshDraw {
  MeshHandle mesh;
  Matrix4 model{1};
  Color color = Color::White();
  TextureHandle texture = kWhiteTexture;
  float distance = 0;  // from the camera, for the drawing order
  uint32_t order = 0;  // place in the scene, to keep equal distances in a steady order
};

// The opaque shapes that stand still (the track: ground, trampolines, poles, baskets), kept by
// the frame builder across frames: a renderer draws their shadow once and again only when the
// set changes (a level loads, a standing shape moves or goes).
struct StandingShapes {
  uint64_t version = 0;  // grows with every change of the set
  std::vector<MeshDraw> casters;
  Vector3 lower{0, 0, 0}, upper{0, 0, 0};  // bounds around them all
};

struct ColorVertex {
  Vector3 position{0, 0, 0};
  Color color = Color::White();
  Vector2 uv{0, 0};
  // Rounded shapes only: half width, half height, corner radius and edge softness in screen
  // pixels; uv then holds the vertex's offset from the shape's centre in the same pixels.
  Vector4 shape{0, 0, 0, 0};
};

// The interface's own textures (kWhiteTexture, kGlyphTexture, kIconTexture and
// kRoundedTexture: a rounded rectangle in its vertex colour, cut out by its signed distance,
// ColorVertex::shape) are fixed handles of DrawHandles.h.

struct UiBatch {
  TextureHandle texture = kWhiteTexture;
  std::optional<Rect> clip;  // screen pixels
  uint32_t first = 0;        // first vertex in DrawList::uiVertices
  uint32_t count = 0;        // vertices, six per quad
};

// A video texture drawn this frame: batches name it by `texture`. The pixels (RGBA, top row
// first) belong to the video player and stay valid until the game's next frame runs, so a
// renderer reads them right after the build; `version` grows with every new frame shown.
struct VideoFrame {
  TextureHandle texture;
  int width = 0, height = 0;
  uint64_t version = 0;
  const uint8_t* rgba = nullptr;
};

struct CameraView {
  Matrix4 view{1};
  Matrix4 projection{1};
  Vector3 position{0, 0, 0};
  bool orthographic = false;
};

class GlyphAtlas;

struct DrawList {
  int width = 0, height = 0;  // screen pixels: the game's part of the window
  // The window around the game: its size and where the game's part sits in it (lower left
  // origin), with the backdrop's colours at the top and bottom of the sides it leaves. A
  // window of the game's own shape has no sides; an empty viewport means the whole window.
  int windowWidth = 0, windowHeight = 0;
  Rect viewport;
  Color backdropTop{0.16f, 0.19f, 0.27f, 1};
  Color backdropBottom{0.09f, 0.1f, 0.15f, 1};
  const GlyphAtlas* glyphs = nullptr;  // the picture kGlyphTexture refers to
  Color skyTop{0.36f, 0.66f, 0.98f, 1};
  Color skyBottom{0.83f, 0.94f, 1, 1};
  std::optional<CameraView> camera;          // none: only the sky and the interface
  Matrix4 lightViewProjection{1};            // the shadow map's box (with a camera)
  Vector3 lightDirection{-0.4f, -1, 0.35f};  // the way the light travels, world space
  Color lightColor{1, 0.97f, 0.9f, 1};
  Color ambient{0.55f, 0.6f, 0.68f, 1};

  std::vector<MeshDraw> meshes;
  std::vector<MeshDraw> shadowCasters;  // the moving ones; the standing ones are in `standing`
  const StandingShapes* standing = nullptr;
  // Shapes under a screen canvas (a prize shown in a popup): drawn by the same camera after
  // the interface, over it.
  std::vector<MeshDraw> overlayMeshes;
  std::vector<ColorVertex> triangles;
  std::vector<ColorVertex> uiVertices;  // position.xy in screen pixels, origin lower left
  std::vector<UiBatch> ui;
  std::vector<VideoFrame> videos;

  void Clear() {
    camera.reset();
    meshes.clear();
    shadowCasters.clear();
    overlayMeshes.clear();
    triangles.clear();
    uiVertices.clear();
    ui.clear();
    videos.clear();
  }
  // Draw calls a renderer makes for it: sky, one per mesh, one for the triangles, one per batch.
  int drawCalls() const {
    return 1 + static_cast<int>(meshes.size() + overlayMeshes.size()) +
           (triangles.empty() ? 0 : 1) + static_cast<int>(ui.size());
  }
};

}  // namespace ss
