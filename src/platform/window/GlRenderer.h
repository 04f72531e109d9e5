// Draws a DrawList with OpenGL 3.3 core, keeping to what OpenGL ES 3.0 also has (the shaders
// differ only in their first line), in a fixed order each frame:
//   shadow pass   the moving shadow casters into the light's depth map around the camera,
//                 and, when the standing shapes changed, those into a map of their own that
//                 covers them all (when shadows are on)
//   meshes        the opaque ones in the list's order (nearest first), lit by one directional
//                 light and ambient light, with material colour and texture, shadowed
//   sky           a vertical gradient at the far plane, drawn only where the large opaque
//                 boxes (the ground) may leave room, shaded where no shape covers it
//   meshes        the see-through ones (farthest first), writing no depth
//   triangles     lines and particles, alpha blended, depth tested without writing depth
//   interface     quad batches in order, each with its texture and scissor clip
// Without smoothing (samples 0) everything is drawn straight into the window at the frame's
// viewport, and Present only swaps. With smoothing it goes into an off-screen multisampled
// target, resolved into the picture that Present copies to the window. Lines, particles and
// the interface go up in one upload per frame into fresh buffer storage, so no queued draw is
// waited for. Textures and meshes are drawn by their handles (DrawHandles.h); a handle that
// names nothing skips its draw and is logged once. Needs a current GL context for its whole
// life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/window/DrawList.h"
#include "platform/window/Visibility.h"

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
    bool closed = true;  // its back faces are never seen from outside
  };
  struct Texture {
    unsigned id = 0;
    uint32_t handle = 0;  // the handle it was loaded for
  };

  int WantedSamples() const;
  void EnsureTarget(int width, int height, int samples);
  // Null or 0 (after logging once) for a handle that names nothing.
  const Mesh* MeshFor(MeshHandle handle);
  unsigned TextureFor(TextureHandle handle);
  void Unknown(const char* what, uint32_t id);
  // Leaves out the faces of a closed shape on `side` (GL_BACK, GL_FRONT) as the model and
  // the view turn them (a mirroring one swaps which are which: `flip` for the view); an open
  // shape keeps both.
  void CullFaces(const Mesh& mesh, const Matrix4& model, unsigned side, bool flip);
  void UploadDynamic(const DrawList& frame);
  bool ReadWindow(std::vector<uint8_t>& rgba, int& width, int& height);
  void UploadGlyphs(const DrawList& frame);
  // Uploads each listed video texture whose frame changed since it was last uploaded.
  void UploadVideos(const DrawList& frame);
  // The shadow casters into a depth map (faces turned from the light).
  void DrawCasters(unsigned fbo, int width, int height, const Matrix4& lightViewProj,
                   const std::vector<MeshDraw>& casters);
  // The standing shapes' own shadow map, drawn again only when their set changed.
  void DrawStandingShadow(const StandingShapes& standing, const DrawList& frame);
  // A vertical gradient over the viewport (`width` × `height` pixels); `behind` keeps it
  // behind the shapes drawn so far and draws it only over skySpans_.
  void DrawGradient(Color top, Color bottom, bool behind, int width, int height);
  void DrawMeshes(const DrawList& frame, const std::vector<MeshDraw>& meshes, size_t first,
                  size_t last, const Matrix4& viewProj);
  void DrawTriangles(const DrawList& frame, const Matrix4& viewProj);
  void DrawInterface(const DrawList& frame);

  bool es_;
  unsigned meshProgram_ = 0, shadowProgram_ = 0, colorProgram_ = 0, skyProgram_ = 0;
  unsigned dynamicVao_ = 0, dynamicVbo_ = 0, skyVao_ = 0, skyVbo_ = 0;
  std::vector<PixelSpan> skySpans_;  // where this frame's sky may show
  std::vector<Vector2> skyCorners_;
  unsigned fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  unsigned resolveFbo_ = 0, resolveBuffer_ = 0;  // the single-sample copy that is read back
  int targetSamples_ = -1;
  mutable int maxSamples_ = -1;
  bool direct_ = false;   // the last frame went straight into the window
  Vector2 origin_{0, 0};  // where the game's picture starts in what is drawn into
  size_t dynamicCapacity_ = 0;
  int uiFirst_ = 0;  // the interface's first vertex in the dynamic buffer
  unsigned shadowFbo_ = 0, shadowMap_ = 0;
  bool movingShadow_ = false;  // this frame's moving shapes cast into shadowMap_
  unsigned standingFbo_ = 0, standingMap_ = 0;
  int standingWidth_ = 0, standingHeight_ = 0;
  uint64_t standingVersion_ = 0;
  bool standingOn_ = false;
  Matrix4 standingViewProj_{1};
  Vector3 standingTexel_{0, 0, 1};  // half a texel across, and metres per unit of depth
  int targetWidth_ = 0, targetHeight_ = 0;
  unsigned white_ = 0, disc_ = 0, placeholder_ = 0, glyphs_ = 0;
  uint64_t glyphVersion_ = 0;
  std::vector<Mesh> meshes_;       // by mesh handle
  std::vector<Texture> textures_;  // by texture handle's slot
  std::unordered_set<uint64_t> reported_;
  struct VideoUpload {
    unsigned id = 0;
    int width = 0, height = 0;
    uint64_t version = 0;
  };
  std::unordered_map<uint32_t, VideoUpload> videos_;  // by texture handle
  int drawCalls_ = 0;
  bool drawn_ = false;
  // The window around the last frame (DrawList's window size, viewport and backdrop).
  int windowWidth_ = 0, windowHeight_ = 0;
  Rect viewport_;
  Color backdropTop_, backdropBottom_;
};

}  // namespace ss
