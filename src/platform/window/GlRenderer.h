// Draws a DrawList with OpenGL 3.3 core, keeping to what OpenGL ES 3.0 also has (the shaders
// differ only in their first line), in a fixed order each frame:
//   shadow pass   meshes into the light's depth map (when shadows are on)
//   sky           a vertical gradient
//   meshes        lit by one directional light and ambient light, with material colour and
//                 texture, shadowed
//   triangles     lines and particles, alpha blended, depth tested without writing depth
//   interface     quad batches in order, each with its texture and scissor clip
// Everything goes into an off-screen multisampled target of the drawable's size, resolved into
// the picture that Present copies to the window and ReadPixels reads back. Needs a current GL
// context for its whole life.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/window/DrawList.h"

namespace ss {

class GlRenderer {
 public:
  // `es` selects the "#version 300 es" first line.
  explicit GlRenderer(bool es = false);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Render(const DrawList& frame);
  // Copies the last frame onto the window's framebuffer (0) at the frame's viewport (scaled to
  // a window of another size), over the backdrop at the sides it leaves.
  void Blit(int windowWidth, int windowHeight);
  // The window as the last frame left it: the game's picture in its viewport, the backdrop
  // around it.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  int drawCalls() const { return drawCalls_; }
  bool shadows = true;
  // Samples per pixel for smooth edges (0: none); read when the target is next made.
  int samples = 4;

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indices = 0;
  };
  struct Texture {
    unsigned id = 0;
  };

  void EnsureTarget(int width, int height);
  const Mesh& MeshFor(PrimitiveShape shape, float tubeRadius);
  unsigned TextureFor(const std::string& path);
  void UploadGlyphs(const DrawList& frame);
  // Uploads each listed video texture whose frame changed since it was last uploaded.
  void UploadVideos(const DrawList& frame);
  void DrawShadowMap(const DrawList& frame, const Matrix4& lightViewProj);
  void DrawSky(const DrawList& frame);
  void DrawMeshes(const DrawList& frame, const std::vector<MeshDraw>& meshes,
                  const Matrix4& viewProj, const Matrix4& lightViewProj);
  void DrawTriangles(const DrawList& frame, const Matrix4& viewProj);
  void DrawInterface(const DrawList& frame);

  bool es_;
  unsigned meshProgram_ = 0, shadowProgram_ = 0, colorProgram_ = 0, skyProgram_ = 0;
  unsigned dynamicVao_ = 0, dynamicVbo_ = 0, emptyVao_ = 0;
  unsigned fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  unsigned resolveFbo_ = 0, resolveBuffer_ = 0;  // the single-sample copy that is read back
  int targetSamples_ = -1;
  unsigned shadowFbo_ = 0, shadowMap_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  unsigned white_ = 0, disc_ = 0, placeholder_ = 0, glyphs_ = 0;
  uint64_t glyphVersion_ = 0;
  std::map<std::pair<int, float>, Mesh> meshes_;
  std::unordered_map<std::string, unsigned> textures_;
  struct VideoUpload {
    unsigned id = 0;
    int width = 0, height = 0;
    uint64_t version = 0;
  };
  std::unordered_map<std::string, VideoUpload> videos_;
  int drawCalls_ = 0;
  bool drawn_ = false;
  // The window around the last frame (DrawList's window size, viewport and backdrop).
  int windowWidth_ = 0, windowHeight_ = 0;
  Rect viewport_;
  Color backdropTop_, backdropBottom_;
};

}  // namespace ss
