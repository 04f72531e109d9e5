/*
 * Draws a DrawList with OpenGL. Render first uploads what changed (glyphs, video pictures, loose
 * vertices), then draws the shadow maps, the opaque meshes, the sky, the see-through meshes, the
 * particles and lines, and the interface. With smoothing on it draws into a multisampled target,
 * which Blit later copies to the window; without it, straight into the window. Meshes and pictures
 * are made on the first draw that names them and kept by handle. The passes share one GL state, so
 * each sets what it needs and puts back what later ones take for granted. Blit and ReadPixels work
 * from what the last Render stored.
 */
#include "platform/window/GlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // the browser's WebGL 2
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/base/Log.h"
#include "platform/codec/PngFile.h"
#include "platform/core/Resources.h"
#include "platform/ui/IconAtlas.h"
#include "platform/window/GlyphAtlas.h"
#include "platform/window/Primitives.h"
#include "platform/window/Visibility.h"

namespace ss {

namespace {

// Side of the square map for moving casters, in texels. The sampling step in uShadowTexel is
// worked out from it, so the two change together.
constexpr int kShadowSize = kShadowMapSize;
// Rows per band of the sky's spans: a multiple of the 4 × 4 blocks a software rasteriser
// shades in.
constexpr int kSkyBand = 16;

// Shader bodies shared by OpenGL 3.3 core and OpenGL ES 3.0; only the first line differs.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat4 uStandingViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vLight;
out vec4 vStanding;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
  vUv = aUv;
  vLight = uLightViewProj * world;
  vStanding = uStandingViewProj * world;
  gl_Position = uViewProj * world;
}
)";

// A surface the light grazes is compared with a larger offset than one facing it: 0.56 m against
// 0.17 m, which is 0.0040 and 0.0012 of a map 139 m deep. A point outside a map counts as lit
// there. The darker of the two maps wins, so overlapping shadows do not add up. Full shadow still
// leaves 0.3 of the direct light, and haze covers at most 0.85 of a colour.
const char* kMeshFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vLight;
in vec4 vStanding;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadow;          // the moving shapes, drawn every frame
uniform sampler2DShadow uStandingShadow;  // the standing ones, drawn once
uniform float uShadowOn;
uniform float uMovingOn;
uniform float uStandingOn;
uniform vec3 uShadowTexel;    // half a texel across, and metres per unit of depth
uniform vec3 uStandingTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform vec3 uHaze;
uniform float uHazeStart;
uniform float uHazeEnd;
out vec4 fragColor;
float Lit(sampler2DShadow map, vec4 at, vec3 texel, float facing) {
  vec3 p = at.xyz / at.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // The same offset in metres for either map, whatever depth range it spans.
  float z = p.z - mix(0.56, 0.17, facing) / texel.z;
  // Four filtered taps half a texel apart: each compares four texels, so the edge is as soft
  // as nine taps a texel apart give, at under half the cost.
  return 0.25 * (texture(map, vec3(p.xy + vec2(-texel.x, -texel.y), z)) +
                 texture(map, vec3(p.xy + vec2(texel.x, -texel.y), z)) +
                 texture(map, vec3(p.xy + vec2(-texel.x, texel.y), z)) +
                 texture(map, vec3(p.xy + vec2(texel.x, texel.y), z)));
}
float Shadow(float facing) {
  if (uShadowOn < 0.5) return 1.0;
  float lit = 1.0;
  if (uMovingOn > 0.5) lit = Lit(uShadow, vLight, uShadowTexel, facing);
  if (uStandingOn > 0.5) lit = min(lit, Lit(uStandingShadow, vStanding, uStandingTexel, facing));
  return lit;
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 toLight = -normalize(uLightDir);
  // Both faces of a surface are lit alike: shapes are seen from either side.
  vec3 toEye = normalize(uCamera - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;
  float facing = max(dot(n, toLight), 0.0);
  float shadow = Shadow(facing);
  // Ambient light from the sky above and the ground below keeps the shade soft.
  vec3 ambient = uAmbient * mix(0.78, 1.12, n.y * 0.5 + 0.5);
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 halfway = normalize(toLight + toEye);
  float highlight = pow(max(dot(n, halfway), 0.0), 32.0) * 0.18 * shadow;
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.12;
  vec3 lit = base.rgb * (ambient + uLightColor * facing * (0.3 + 0.7 * shadow)) +
             uLightColor * highlight + vec3(rim);
  float haze = clamp((length(vWorld - uCamera) - uHazeStart) / (uHazeEnd - uHazeStart), 0.0, 1.0);
  fragColor = vec4(mix(lit, uHaze, haze * 0.85), base.a);
}
)";

// Reads attribute 0 alone, so the vertex array MeshFor builds for the lit pass serves here
// unchanged.
const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// The shadow framebuffers have no colour buffer, so this colour goes nowhere; the depth that the
// rasteriser writes is the result.
const char* kShadowFs = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Serves both the particles in the world and the interface: the caller's uViewProj is the camera's
// matrix for the one and a pixel projection for the other. aShape matters in mode 2 alone.
const char* kColorVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aShape;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out vec4 vShape;
void main() {
  vColor = aColor;
  vUv = aUv;
  vShape = aShape;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// In mode 2 vUv is the offset from the rectangle's centre in pixels, not a place in a texture. For
// a half size of 50 by 20 and a radius of 8, the point (50, 0) gives q = (8, -12) and d = 8 - 8 =
// 0, so the edge itself is half covered; half a pixel further out the cover is 0.
const char* kColorFs = R"(
precision mediump float;
in vec4 vColor;
in vec2 vUv;
in vec4 vShape;
uniform sampler2D uTexture;
uniform int uMode;  // 0 a picture, 1 glyph coverage, 2 a rounded rectangle
out vec4 fragColor;
void main() {
  if (uMode == 2) {
    // Signed distance to a rectangle of half size vShape.xy with corners of radius vShape.z,
    // in screen pixels: a one-pixel ramp for a crisp edge, vShape.w pixels for a shadow.
    vec2 q = abs(vUv) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float a = vShape.w <= 0.5 ? clamp(0.5 - d, 0.0, 1.0)
                              : 1.0 - smoothstep(-vShape.w, vShape.w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
    return;
  }
  vec4 t = texture(uTexture, vUv);
  // The glyph atlas holds coverage in its red channel.
  if (uMode == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = vColor * t;
}
)";

const char* kSkyVs = R"(
layout(location = 0) in vec2 aPos;
out float vHeight;
void main() {
  vHeight = aPos.y * 0.5 + 0.5;
  // At the far plane: drawn after the opaque shapes, it fills only what they left uncovered.
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// The lowest 15% of the height is plain uBottom, and the blend to uTop ends at the upper edge.
// ReadPixels works out the same curve on the processor, so a change here has to be made there as
// well.
const char* kSkyFs = R"(
precision mediump float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() { fragColor = mix(uBottom, uTop, smoothstep(0.15, 1.0, vHeight)); }
)";

// A shader that fails is logged and its name returned all the same; nothing is thrown, and Program
// then logs a failed link on top.
unsigned Compile(GLenum kind, const std::string& source) {
  unsigned shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error(std::string("Shader does not compile: ") + log);
  }
  return shader;
}

// GLSL wants the version directive before anything else in the source, so it is put in front of
// the shared bodies, which carry none themselves.
unsigned Program(bool es, const char* vs, const char* fs) {
  std::string head = es ? "#version 300 es\n" : "#version 330 core\n";
  unsigned v = Compile(GL_VERTEX_SHADER, head + vs), f = Compile(GL_FRAGMENT_SHADER, head + fs);
  unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("Shader program does not link: ") + log);
  }
  // The program keeps its attached shaders alive; deleting them now only marks them, and they go
  // when the program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// Gives -1 for a name the linked program does not use, and the glUniform calls ignore that
// location, so a uniform dropped by the driver needs no special case.
GLint U(unsigned program, const char* name) {
  return glGetUniformLocation(program, name);
}

// Expects rows of RGBA bytes without gaps. The new texture stays bound to whichever unit is
// active, so a caller in the middle of a pass must have the right unit selected. Ownership of the
// id passes to the caller.
unsigned MakeTexture(int w, int h, const uint8_t* rgba, bool mipmaps) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

// The font atlas: coverage in the red channel.
unsigned MakeGlyphTexture(const uint8_t* pixels) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // A row holds one byte a texel, and GL's default alignment of 4 would look for padding after
  // rows whose length is not a multiple of four. The default is put back afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// Depth storage that the mesh shader compares against (sampler2DShadow), filtered.
void MakeShadowTexture(unsigned id, int width, int height) {
  // Also called again on a texture that already has storage: the new size replaces the old one
  // under the same name.
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup in the shader gives not a depth but the outcome of a test: 1
  // where the given depth is no further from the light than the stored one, 0 where something
  // nearer lies in between. The linear filter blends the outcomes of neighbouring texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void SetColor(GLint location, Color c) {
  glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

// The GL context has to be current here, in the methods that draw or read, and in the destructor.
// The standing shadow map and the multisampled target are left out, as they are made once a frame
// needs them.
GlRenderer::GlRenderer(bool es) : es_(es) {
  meshProgram_ = Program(es_, kMeshVs, kMeshFs);
  shadowProgram_ = Program(es_, kShadowVs, kShadowFs);
  colorProgram_ = Program(es_, kColorVs, kColorFs);
  skyProgram_ = Program(es_, kSkyVs, kSkyFs);

  uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white, false);
  uint8_t pink[4] = {240, 90, 200, 255};
  placeholder_ = MakeTexture(1, 1, pink, false);
  // A soft round dot for particles; its centre is solid for lines.
  constexpr int kDisc = 64;
  std::vector<uint8_t> disc(kDisc * kDisc * 4);
  for (int y = 0; y < kDisc; ++y)
    for (int x = 0; x < kDisc; ++x) {
      // Takes the pixel's centre to the range -1 to 1: column 0 gives -0.984 and column 63 gives
      // 0.984, so the disc sits evenly in its square.
      float dx = (x + 0.5f) / kDisc * 2 - 1, dy = (y + 0.5f) / kDisc * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // Solid out to 0.65 of the radius, then falling to 0 at the rim. The smoothing below keeps
      // both ends soft: at a distance of 0.825, a is 0.5 and the alpha about half.
      float a = std::clamp((1 - d) / 0.35f, 0.0f, 1.0f);
      uint8_t* p = &disc[(y * kDisc + x) * 4];
      // White even where alpha is 0: filtering and mipmaps mix neighbouring texels, and black ones
      // would leave a dark fringe round the dot.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
    }
  disc_ = MakeTexture(kDisc, kDisc, disc.data(), true);

  // Storage without contents for now; UploadGlyphs swaps it for a filled texture when a frame
  // brings an atlas of another version.
  glyphs_ = MakeGlyphTexture(nullptr);

  glGenTextures(1, &shadowMap_);
  MakeShadowTexture(shadowMap_, kShadowSize, kShadowSize);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // Nothing but depth is attached. Left at its default, the draw buffer would name a colour
  // attachment that is not there, and OpenGL 3.3 counts such a framebuffer as incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer's name, not its storage, so DrawGradient can give the
  // buffer fresh storage each time without setting this up again. The same goes for the dynamic
  // buffer below.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glEnableVertexAttribArray(0);
  // The attribute numbers are the layout locations in kColorVs and have to stay in step with them;
  // the offsets follow ColorVertex by themselves.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                        reinterpret_cast<void*>(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                        reinterpret_cast<void*>(offsetof(ColorVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                        reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                        reinterpret_cast<void*>(offsetof(ColorVertex, shape)));
  glBindVertexArray(0);
}

// Must run while the GL context is still current, or the names are not given back.
GlRenderer::~GlRenderer() {
  for (Mesh& mesh : meshes_) {
    // MeshFor grows the list up to the handle it is asked for, so slots in between may have been
    // left empty.
    if (!mesh.vao) continue;
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  // Several slots can share the placeholder, so it is passed over here and deleted once with the
  // fixed textures below.
  for (const Texture& t : textures_)
    if (t.id && t.id != placeholder_) glDeleteTextures(1, &t.id);
  for (auto& [handle, video] : videos_) glDeleteTextures(1, &video.id);
  unsigned textures[] = {white_, disc_, placeholder_, glyphs_, shadowMap_};
  glDeleteTextures(5, textures);
  glDeleteFramebuffers(1, &shadowFbo_);
  if (standingMap_) glDeleteTextures(1, &standingMap_);
  if (standingFbo_) glDeleteFramebuffers(1, &standingFbo_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveBuffer_) glDeleteRenderbuffers(1, &resolveBuffer_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyVbo_);
  glDeleteVertexArrays(1, &dynamicVao_);
  glDeleteBuffers(1, &dynamicVbo_);
  for (unsigned p : {meshProgram_, shadowProgram_, colorProgram_, skyProgram_}) glDeleteProgram(p);
}

// The number of samples a frame is drawn with; 0 means straight into the window. The driver's
// limit is asked for once, on the first call that needs it (negative stands for not asked yet). A
// setting of 8 where the driver allows 4 gives 4.
int GlRenderer::WantedSamples() const {
  if (samples <= 0) return 0;
  if (maxSamples_ < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  return std::clamp(samples, 0, maxSamples_);
}

// Keeps two targets of the frame's size: a multisampled one to draw into and a plain one to
// resolve into. The second is needed because multisampled pixels can be neither read back directly
// nor scaled while being copied in OpenGL ES. The names are made once; a change of size or sample
// count only replaces their storage.
void GlRenderer::EnsureTarget(int width, int height, int wanted) {
  if (fbo_ && width == targetWidth_ && height == targetHeight_ && wanted == targetSamples_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveBuffer_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveBuffer_);
  // The same colour format and size as the multisampled buffer: OpenGL ES 3 refuses to resolve
  // between differing ones.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveBuffer_);
  targetWidth_ = width;
  targetHeight_ = height;
  targetSamples_ = wanted;
}

void GlRenderer::Unknown(const char* what, uint32_t id) {
  if (reported_.insert((static_cast<uint64_t>(what[0]) << 32) | id).second)
    Log::Warning(std::string("A draw names ") + what + " handle " + std::to_string(id) +
                 " that stands for nothing (stale or never made); it is not drawn");
}

// Returns the GL copy of a mesh, built on first use, or null when the table does not know the
// handle. A copy once made is returned without asking the table again, so an id has to keep the
// shape it was first drawn with. The copies live until the destructor.
const GlRenderer::Mesh* GlRenderer::MeshFor(MeshHandle handle) {
  if (handle.id < meshes_.size() && meshes_[handle.id].vao) return &meshes_[handle.id];
  MeshKey key;
  if (!MeshTable::Get().Find(handle, key)) {
    Unknown("a mesh", handle.id);
    return nullptr;
  }
  MeshData data = BuildPrimitive(key);
  // Growing the list can move its elements, so a pointer returned earlier must not be held across
  // another call.
  if (handle.id >= meshes_.size()) meshes_.resize(handle.id + 1);
  Mesh& mesh = meshes_[handle.id];
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glGenBuffers(1, &mesh.ibo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer's binding is part of the vertex array, so it has to be made while this array
  // is bound and stay until the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Unbound so that an index buffer bound later does not end up in this mesh's array.
  glBindVertexArray(0);
  mesh.indices = static_cast<int>(data.indices.size());
  mesh.closed = data.closed;
  return &mesh;
}

// Sets up culling for one mesh; side is the face to leave out. An open mesh has no inside to hide,
// so both its faces are drawn. A model matrix that mirrors turns the winding over, and flip says
// that the view does so too; two turns cancel out. A scale of (-1, 1, 1) makes clockwise the front
// without flip, and counter-clockwise with it.
void GlRenderer::CullFaces(const Mesh& mesh, const Matrix4& model, unsigned side, bool flip) {
  if (!mesh.closed) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(side);
  glFrontFace((glm::determinant(glm::mat3(model)) < 0) != flip ? GL_CW : GL_CCW);
}

// Finds the GL texture for a handle: the built-in ones first, then the videos by their whole id,
// then the table's pictures by slot. Returns 0 when the handle stands for nothing, and the callers
// then leave the draw out.
unsigned GlRenderer::TextureFor(TextureHandle handle) {
  if (handle == kWhiteTexture || handle == kRoundedTexture) return white_;
  if (handle == kGlyphTexture) return glyphs_;
  if (auto it = videos_.find(handle.id); it != videos_.end()) return it->second.id;
  const uint32_t slot = handle.slot();
  // A slot can pass to another picture, so the whole handle is compared and not just the slot.
  if (slot < textures_.size() && textures_[slot].id && textures_[slot].handle == handle.id)
    return textures_[slot].id;
  // Made on its first draw; a slot whose handle went stale loads its new picture.
  std::string path = TextureTable::Get().Name(handle);
  if (path.empty()) {
    Unknown("a texture", handle.id);
    return 0;
  }
  std::string file;
  if (handle == kIconTexture) {
    file = IconAtlas::Get().picture();
  } else {
    // The name is tried as it stands first, then with .png added.
    file = Resources::ResolveFile(path);
    if (file.empty()) file = Resources::ResolveFile(path + ".png");
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // A picture that is missing or cannot be read keeps the placeholder in its slot, so the disk is
  // not searched, nor the warning repeated, at the next draw of the same handle.
  unsigned id = placeholder_;
  if (!file.empty() && png::Read(file, rgba, w, h))
    id = MakeTexture(w, h, rgba.data(), true);
  else
    Log::Warning("Picture " + path + (file.empty() ? " not found" : " cannot be read") +
                 "; drawn in a placeholder colour");
  if (slot >= textures_.size()) textures_.resize(slot + 1);
  Texture& t = textures_[slot];
  // The slot's former picture gives its texture back. The placeholder is shared with other slots
  // and must survive.
  if (t.id && t.id != placeholder_) glDeleteTextures(1, &t.id);
  t = {id, handle.id};
  return id;
}

// Does nothing while the atlas keeps its version; otherwise the whole atlas is sent. It runs
// before the frame's draws, which ask TextureFor for the id and so get the new one.
void GlRenderer::UploadGlyphs(const DrawList& frame) {
  if (!frame.glyphs || frame.glyphs->version() == glyphVersion_) return;
  glyphVersion_ = frame.glyphs->version();
  // New glyphs go into a new texture: the old one may still be read by draws the rasteriser
  // has not done yet, and writing into it would wait for them.
  glDeleteTextures(1, &glyphs_);
  glyphs_ = MakeGlyphTexture(frame.glyphs->pixels().data());
}

void GlRenderer::UploadVideos(const DrawList& frame) {
  // A video no longer drawn gives its texture back; players name each video anew, so the
  // textures would otherwise pile up as screens come and go.
  for (auto it = videos_.begin(); it != videos_.end();) {
    bool listed = std::any_of(frame.videos.begin(), frame.videos.end(),
                              [&](const VideoFrame& v) { return v.texture.id == it->first; });
    if (listed) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    // Erasing makes the current iterator invalid; the one returned points at the next entry, which
    // is why this branch does not step forward itself.
    it = videos_.erase(it);
  }
  for (const VideoFrame& video : frame.videos) {
    // A listed video without pixels keeps the texture it has from an earlier frame; one that has
    // none yet gets no entry.
    if (!video.rgba || video.width <= 0 || video.height <= 0) continue;
    auto [it, made] = videos_.try_emplace(video.texture.id);
    VideoUpload& upload = it->second;
    // A fresh entry is uploaded whatever its version, since the version it starts with means
    // nothing.
    if (!made && upload.version == video.version && upload.width == video.width &&
        upload.height == video.height)
      continue;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new texture for every new frame: the last frame's may still be read by draws the
    // rasteriser has not done yet, and changing it in place would wait for them.
    if (upload.id) glDeleteTextures(1, &upload.id);
    // No mipmaps: they would have to be built anew for each picture of the video.
    upload.id = MakeTexture(video.width, video.height, video.rgba, false);
    upload.width = video.width;
    upload.height = video.height;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    upload.version = video.version;
  }
}

void GlRenderer::UploadDynamic(const DrawList& frame) {
  // The lines, particles and interface of the frame in one upload into fresh storage (the
  // old one is orphaned), so no draw still queued from the last frame is waited for.
  const size_t bytes = (frame.triangles.size() + frame.uiVertices.size()) * sizeof(ColorVertex);
  if (bytes == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  // The size grows and does not shrink, so frames of varying length ask the driver for storage of
  // a steady size.
  dynamicCapacity_ = std::max(dynamicCapacity_, bytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity_), nullptr, GL_STREAM_DRAW);
  const size_t triangles = frame.triangles.size() * sizeof(ColorVertex);
  if (triangles) glBufferSubData(GL_ARRAY_BUFFER, 0, triangles, frame.triangles.data());
  if (!frame.uiVertices.empty())
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(triangles),
                    frame.uiVertices.size() * sizeof(ColorVertex), frame.uiVertices.data());
  // The interface's vertices follow the scene's in the same buffer. With 300 scene vertices, a
  // batch whose first is 12 starts at vertex 312.
  uiFirst_ = static_cast<GLint>(frame.triangles.size());
}

// Draws one frame. The uploads and shadow maps come first, because they bind textures,
// framebuffers and viewports of their own; the frame's target is bound after them.
void GlRenderer::Render(const DrawList& frame) {
  drawCalls_ = 0;
  // At least one pixel each way, so the target has a valid size and DrawGradient does not divide
  // by zero.
  int w = std::max(frame.width, 1), h = std::max(frame.height, 1);
  UploadGlyphs(frame);
  UploadVideos(frame);
  UploadDynamic(frame);
  // Kept in a member because DrawMeshes reads it later: without casters the moving map is not
  // redrawn, and its old contents must not be sampled.
  movingShadow_ = shadows && frame.camera && !frame.shadowCasters.empty();
  if (shadows && frame.camera && frame.standing) DrawStandingShadow(*frame.standing, frame);
  if (movingShadow_)
    DrawCasters(shadowFbo_, kShadowSize, kShadowSize, frame.lightViewProjection,
                frame.shadowCasters);
  // The window's size, viewport and backdrop are stored because Blit and ReadPixels need them
  // after the frame is gone. A frame that names no window counts as filling it.
  windowWidth_ = frame.windowWidth > 0 ? frame.windowWidth : w;
  windowHeight_ = frame.windowHeight > 0 ? frame.windowHeight : h;
  viewport_ = frame.viewport.width > 0 && frame.viewport.height > 0
                  ? frame.viewport
                  : Rect{0, 0, static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)};
  backdropTop_ = frame.backdropTop;
  backdropBottom_ = frame.backdropBottom;
  const int wanted = WantedSamples();
  direct_ = wanted == 0;
  // glClear obeys both the scissor and the depth mask, so both are opened before the depth is
  // cleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (direct_) {
    // No smoothing: straight into the window, the backdrop at the sides it leaves.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth_, windowHeight_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The corner is rounded to whole pixels and kept, as DrawInterface has to shift its scissor
    // boxes by the same amount.
    origin_ = {std::lround(viewport_.x), std::lround(viewport_.y)};
    // True when the game's part leaves a strip of window free: a part 1440 wide at x = 240 in a
    // window of 1920 does. The gradient then covers the window before the game is drawn over it.
    if (origin_.x > 0 || origin_.y > 0 || std::lround(viewport_.width) < windowWidth_ ||
        std::lround(viewport_.height) < windowHeight_)
      DrawGradient(backdropTop_, backdropBottom_, false, w, h);
    // The frame's own size, not the viewport's: a frame drawn directly is not scaled.
    glViewport(static_cast<int>(origin_.x), static_cast<int>(origin_.y), w, h);
  } else {
    EnsureTarget(w, h, wanted);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, h);
    glClear(GL_DEPTH_BUFFER_BIT);
    origin_ = {0, 0};
  }
  if (frame.camera) {
    Matrix4 viewProj = frame.camera->projection * frame.camera->view;
    const auto& meshes = frame.meshes;
    // Index of the first see-through mesh. With 40 opaque meshes and 5 see-through ones it is 40,
    // and the two passes take 0 to 39 and 40 to 44. The list must be sorted this way, since an
    // opaque mesh after that point would be drawn without writing depth.
    const size_t opaque = static_cast<size_t>(
        std::find_if(meshes.begin(), meshes.end(), SeeThrough) - meshes.begin());
    DrawMeshes(frame, meshes, 0, opaque, viewProj);
    // The sky behind everything opaque, only where the large boxes (the ground) leave room:
    // a software OpenGL shades (and counts) what is submitted before its depth test.
    UncoveredSpans(meshes, opaque, viewProj, w, h, kSkyBand, skySpans_);
    DrawGradient(frame.skyTop, frame.skyBottom, true, w, h);
    // After the sky, because see-through shapes blend with what is already there and would
    // otherwise have the sky missing behind them.
    DrawMeshes(frame, meshes, opaque, meshes.size(), viewProj);
    DrawTriangles(frame, viewProj);
  } else {
    DrawGradient(frame.skyTop, frame.skyBottom, false, w, h);
  }
  DrawInterface(frame);
  if (frame.camera && !frame.overlayMeshes.empty()) {
    // Shown in the interface: over everything drawn so far, lit as the scene is.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // With the scene's depth wiped, these meshes are tested against one another and not hidden by
    // walls that happen to be nearer.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawMeshes(frame, frame.overlayMeshes, 0, frame.overlayMeshes.size(),
               frame.camera->projection * frame.camera->view);
  }
  if (!direct_) {
    // Resolve the samples into the picture that is shown and read back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // One to one and colour alone; averaging the samples happens in this copy. Any scaling is left
    // to Blit.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  drawn_ = true;
}

// Redraws the map of the standing shapes when their version changes. The light's direction is not
// compared, so a new direction takes effect here only together with a new version.
void GlRenderer::DrawStandingShadow(const StandingShapes& standing, const DrawList& frame) {
  if (standing.version == standingVersion_) return;
  // Noted before the test for an empty set, so that an empty set too is dealt with once and
  // switches the map off.
  standingVersion_ = standing.version;
  standingOn_ = !standing.casters.empty();
  if (!standingOn_) return;
  // A box along the light around every standing shape, with texels of about three
  // centimetres (at most 4096 a side): drawn now, then sampled until the set changes.
  const Vector3 dir = glm::normalize(frame.lightDirection);
  const Vector3 centre = (standing.lower + standing.upper) * 0.5f;
  // Half the box's diagonal plus a metre, so the eye lies outside the box whichever way the light
  // falls. A box of 20 by 30 by 60 m has a diagonal of 70, a reach of 36, and an eye 37 m from its
  // centre.
  const float reach = glm::length(standing.upper - standing.lower) * 0.5f + 1;
  // Within about 18 degrees of the vertical the light runs nearly along the y axis, and lookAt
  // cannot build a view from two parallel directions; z takes over as up.
  const Vector3 up = std::abs(dir.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  const Matrix4 view = glm::lookAt(centre - dir * (reach + 1), centre, up);
  // Starts inside out, so the first corner replaces both ends.
  Vector3 lo(1e30f), hi(-1e30f);
  // The three bits of i choose upper or lower on x, y and z: 5 is upper x, lower y, upper z. Eight
  // corners bound the box in the light's view however it is turned.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner((i & 1) ? standing.upper.x : standing.lower.x,
                   (i & 2) ? standing.upper.y : standing.lower.y,
                   (i & 4) ? standing.upper.z : standing.lower.z);
    Vector3 v(view * Vector4(corner, 1));
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  constexpr float kTexel = 0.03f;
  // A width of 45 m takes about 1500 texels. One of 150 m would take 5000 and is held to 4096,
  // which makes a texel 3.7 cm wide.
  const int width = std::clamp(static_cast<int>(std::ceil((hi.x - lo.x) / kTexel)), 256, 4096);
  const int height = std::clamp(static_cast<int>(std::ceil((hi.y - lo.y) / kTexel)), 256, 4096);
  // The view looks down -z, so the nearest point has the largest z. A box from z = -70 to -10
  // gives near 9.5 and far 70.5, with half a metre to spare at either end.
  const float near = -hi.z - 0.5f, far = -lo.z + 0.5f;
  standingViewProj_ = glm::ortho(lo.x, hi.x, lo.y, hi.y, near, far) * view;
  // In the form Lit expects: half a texel each way, then the metres that one unit of depth spans,
  // 61 in that example.
  standingTexel_ = {0.5f / width, 0.5f / height, far - near};
  // A set of another version but the same map size draws into the storage it already has.
  if (!standingMap_ || width != standingWidth_ || height != standingHeight_) {
    if (!standingMap_) {
      glGenTextures(1, &standingMap_);
      glGenFramebuffers(1, &standingFbo_);
    }
    MakeShadowTexture(standingMap_, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, standingFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, standingMap_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    standingWidth_ = width;
    standingHeight_ = height;
  }
  DrawCasters(standingFbo_, width, height, standingViewProj_, standing.casters);
}

// Fills one shadow map with the depth of the casters. It leaves its own framebuffer and viewport
// bound, so the caller has to set the next target itself.
void GlRenderer::DrawCasters(unsigned fbo, int width, int height, const Matrix4& lightViewProj,
                             const std::vector<MeshDraw>& casters) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(U(shadowProgram_, "uLightViewProj"), 1, GL_FALSE,
                     glm::value_ptr(lightViewProj));
  GLint model = U(shadowProgram_, "uModel");
  // glm::ortho turns the z axis round, so an ordinary light matrix has a negative determinant; a
  // positive one means the view is mirrored and the winding with it.
  const bool flip = glm::determinant(glm::mat3(lightViewProj)) > 0;
  // The faces turned away from the light: the lit side's depth then lies well in front of
  // what it is compared with, so a surface does not shadow itself.
  for (const MeshDraw& d : casters) {
    const Mesh* mesh = MeshFor(d.mesh);
    if (!mesh) continue;
    // Open meshes are drawn with both faces here, so they rely on the shader's depth offset alone
    // against shadowing themselves.
    CullFaces(*mesh, d.model, GL_FRONT, flip);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
    glBindVertexArray(mesh->vao);
    glDrawElements(GL_TRIANGLES, mesh->indices, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  // The gradient, particle and interface passes do not set culling, so it has to be off when they
  // start.
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

// Fills the background with the sky shader, in one of two ways. The size is needed just for the
// spans, which are in pixels.
void GlRenderer::DrawGradient(Color top, Color bottom, bool behind, int width, int height) {
  // Behind the opaque shapes: tested against their depth without writing any, over the spans
  // they may leave uncovered; otherwise over the whole viewport.
  skyCorners_.clear();
  auto quad = [&](float x0, float y0, float x1, float y1) {
    // Two triangles for each rectangle. The shader takes the height from the corner's own
    // position, so cutting the sky into spans does not shift its colours.
    skyCorners_.insert(skyCorners_.end(),
                       {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
  };
  if (behind) {
    // From pixels to GL's range of -1 to 1: at a width of 800 a pixel counts 0.0025, and pixel 400
    // lands on 0.
    const float sx = 2.0f / static_cast<float>(width), sy = 2.0f / static_cast<float>(height);
    for (const PixelSpan& s : skySpans_)
      quad(s.x0 * sx - 1, s.y0 * sy - 1, s.x1 * sx - 1, s.y1 * sy - 1);
    // The opaque shapes cover the whole picture, so there is no sky to draw.
    if (skyCorners_.empty()) return;
  } else {
    quad(-1, -1, 1, 1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  // Fresh storage each time, so no queued draw reading the old corners is waited for.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyCorners_.size() * sizeof(Vector2)),
               skyCorners_.data(), GL_STREAM_DRAW);
  if (behind) {
    glEnable(GL_DEPTH_TEST);
    // The sky lies at depth 1, the very value the buffer was cleared to; with GL_LESS it would
    // fail wherever nothing was drawn.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
  } else {
    // Switching the test off also stops depth from being written, so what follows starts from the
    // cleared buffer.
    glDisable(GL_DEPTH_TEST);
  }
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_);
  SetColor(U(skyProgram_, "uTop"), top);
  SetColor(U(skyProgram_, "uBottom"), bottom);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyCorners_.size()));
  ++drawCalls_;
  // Put back for the passes after this one: a depth clear needs the mask open, and DrawTriangles
  // does not set a depth function.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Draws the meshes from first up to, but not including, last. The first one decides blending and
// depth writing for the whole range, so a range should hold one kind. The frame must have a
// camera, and its light direction must not be zero, as it is normalised here.
void GlRenderer::DrawMeshes(const DrawList& frame, const std::vector<MeshDraw>& meshes,
                            size_t first, size_t last, const Matrix4& viewProj) {
  if (first >= last) return;
  // Opaque shapes replace what is behind them (blending would read it back for nothing).
  const bool seeThrough = SeeThrough(meshes[first]);
  // The camera's view turns the world's handedness over (its world looks down +z): faces wound
  // counter-clockwise outside then show clockwise.
  const bool flip = glm::determinant(glm::mat3(frame.camera->view)) < 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  if (seeThrough)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(meshProgram_);
  unsigned p = meshProgram_;
  glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(U(p, "uLightViewProj"), 1, GL_FALSE,
                     glm::value_ptr(frame.lightViewProjection));
  Vector3 dir = glm::normalize(frame.lightDirection);
  glUniform3f(U(p, "uLightDir"), dir.x, dir.y, dir.z);
  glUniform3f(U(p, "uLightColor"), frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
  glUniform3f(U(p, "uAmbient"), frame.ambient.r, frame.ambient.g, frame.ambient.b);
  const Vector3& eye = frame.camera->position;
  glUniform3f(U(p, "uCamera"), eye.x, eye.y, eye.z);
  // Haze takes the colour of the sky's lower edge, so far shapes fade into the horizon. It begins
  // at a distance of 45 and is full at 160; halfway, at 102.5, its share is 0.5 × 0.85 = 0.425.
  glUniform3f(U(p, "uHaze"), frame.skyBottom.r, frame.skyBottom.g, frame.skyBottom.b);
  glUniform1f(U(p, "uHazeStart"), 45);
  glUniform1f(U(p, "uHazeEnd"), 160);
  // standingOn_ outlasts the frame it was set in, as the map does, so the shadows setting has to
  // be asked again here.
  const bool standing = shadows && standingOn_;
  glUniform1f(U(p, "uShadowOn"), shadows ? 1.0f : 0.0f);
  glUniform1f(U(p, "uMovingOn"), movingShadow_ ? 1.0f : 0.0f);
  glUniform1f(U(p, "uStandingOn"), standing ? 1.0f : 0.0f);
  // The last figure is the depth range of the moving map in metres, which turns the shader's
  // offset into a depth. It has to agree with the range lightViewProjection was built with.
  glUniform3f(U(p, "uShadowTexel"), 0.5f / kShadowSize, 0.5f / kShadowSize, 139.0f);
  glUniform3fv(U(p, "uStandingTexel"), 1, glm::value_ptr(standingTexel_));
  glUniformMatrix4fv(U(p, "uStandingViewProj"), 1, GL_FALSE, glm::value_ptr(standingViewProj_));
  // Samplers of different kinds may not share a unit when drawing, so the picture and the two
  // depth maps get one each.
  glUniform1i(U(p, "uTexture"), 0);
  glUniform1i(U(p, "uShadow"), 1);
  glUniform1i(U(p, "uStandingShadow"), 2);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE2);
  // Unit 2 always holds a depth texture: the standing map, or the moving one when there is
  // none yet (unused then).
  glBindTexture(GL_TEXTURE_2D, standingMap_ ? standingMap_ : shadowMap_);
  // Back to unit 0 before the loop: TextureFor may load a picture there and binds it to the active
  // unit, where it would push out a shadow map.
  glActiveTexture(GL_TEXTURE0);
  GLint model = U(p, "uModel"), color = U(p, "uColor");
  // The list holds the opaque shapes first (writing depth), then the see-through ones.
  glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
  // Neighbouring meshes often share a texture or a shape, and binding the same one again is
  // skipped. 0 names neither, so the first mesh binds both.
  unsigned boundTexture = 0, boundVao = 0;
  for (size_t i = first; i < last; ++i) {
    const MeshDraw& d = meshes[i];
    const Mesh* mesh = MeshFor(d.mesh);
    unsigned texture = TextureFor(d.texture);
    if (!mesh || !texture) continue;
    if (texture != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = texture);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
    SetColor(color, d.color);
    if (mesh->vao != boundVao) glBindVertexArray(boundVao = mesh->vao);
    // An opaque shape shows its front faces only; a see-through one its far side first, then
    // its near side over it.
    if (seeThrough && mesh->closed) {
      // Leaves out the front faces, so the far side goes down first. An open mesh skips this step,
      // because the draw below shows both its faces at once.
      CullFaces(*mesh, d.model, GL_FRONT, flip);
      glDrawElements(GL_TRIANGLES, mesh->indices, GL_UNSIGNED_INT, nullptr);
      ++drawCalls_;
    }
    CullFaces(*mesh, d.model, GL_BACK, flip);
    glDrawElements(GL_TRIANGLES, mesh->indices, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  // A closed depth mask would make the next depth clear do nothing.
  glDepthMask(GL_TRUE);
}

// Draws the lines and particles, which UploadDynamic put at the start of the buffer. They are
// hidden by nearer opaque shapes but write no depth, so they do not cut holes in one another where
// their soft edges overlap.
void GlRenderer::DrawTriangles(const DrawList& frame, const Matrix4& viewProj) {
  if (frame.triangles.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(colorProgram_);
  glUniformMatrix4fv(U(colorProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  // Set each time, as the interface uses the same program and leaves its last batch's mode behind.
  glUniform1i(U(colorProgram_, "uMode"), 0);
  glUniform1i(U(colorProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, disc_);
  glBindVertexArray(dynamicVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.triangles.size()));
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

// Draws the batches in the order of the list with no depth test, so a later one lies over an
// earlier one.
void GlRenderer::DrawInterface(const DrawList& frame) {
  if (frame.ui.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has a rule of its own so that an opaque picture stays opaque: half-transparent over 1
  // gives 0.5 + 1 × 0.5 = 1, where the colour's rule would give 0.5 × 0.5 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(colorProgram_);
  // One unit is one pixel of the frame, counted from the lower left corner with y upwards.
  Matrix4 pixels = glm::ortho(0.0f, static_cast<float>(frame.width), 0.0f,
                              static_cast<float>(frame.height), -1.0f, 1.0f);
  glUniformMatrix4fv(U(colorProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(pixels));
  glUniform1i(U(colorProgram_, "uTexture"), 0);
  GLint mode = U(colorProgram_, "uMode");
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(dynamicVao_);
  for (const UiBatch& batch : frame.ui) {
    unsigned texture = TextureFor(batch.texture);
    if (!texture) continue;
    if (batch.clip) {
      // Clips are in the game's pixels; the scissor counts from the corner of what is drawn.
      const Rect& c = *batch.clip;
      glEnable(GL_SCISSOR_TEST);
      // Rounded outwards so that pixels partly inside the clip stay visible: from 10.4 to 20.2 the
      // box starts at 10 and is 21 - 10 = 11 wide. An inverted clip is held to size 0, since GL
      // rejects a negative size and would keep the previous box.
      int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
      glScissor(x + static_cast<int>(origin_.x), y + static_cast<int>(origin_.y),
                std::max(0, static_cast<int>(std::ceil(c.xMax())) - x),
                std::max(0, static_cast<int>(std::ceil(c.yMax())) - y));
    } else {
      // The batch before may have left its clip switched on.
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(mode, batch.texture == kGlyphTexture     ? 1
                      : batch.texture == kRoundedTexture ? 2
                                                         : 0);
    glDrawArrays(GL_TRIANGLES, uiFirst_ + static_cast<GLint>(batch.first),
                 static_cast<GLsizei>(batch.count));
    ++drawCalls_;
  }
  // Left on, the scissor would also cut the clears and copies that follow.
  glDisable(GL_SCISSOR_TEST);
}

// Copies the resolved picture into the window, scaled to the viewport. It reads stored state and
// can be called again without a new Render.
void GlRenderer::Blit(int windowWidth, int windowHeight) {
  // A frame drawn straight into the window is already there.
  if (!drawn_ || direct_) return;
  // The viewport was worked out for the window the frame was built for; a window resized
  // since scales it along.
  float sx = windowWidth_ > 0 ? static_cast<float>(windowWidth) / windowWidth_ : 1;
  float sy = windowHeight_ > 0 ? static_cast<float>(windowHeight) / windowHeight_ : 1;
  // The edges are scaled, then rounded. A viewport from 100 to 900 in a window 1000 wide lands on
  // 150 to 1350 when the window has become 1500 wide.
  int x0 = static_cast<int>(std::lround(viewport_.xMin() * sx));
  int y0 = static_cast<int>(std::lround(viewport_.yMin() * sy));
  int x1 = static_cast<int>(std::lround(viewport_.xMax() * sx));
  int y1 = static_cast<int>(std::lround(viewport_.yMax() * sy));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The picture leaves part of the window free, so the backdrop is drawn over all of it first and
  // the copy then covers the middle.
  if (x0 > 0 || y0 > 0 || x1 < windowWidth || y1 < windowHeight) {
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    DrawGradient(backdropTop_, backdropBottom_, false, windowWidth, windowHeight);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Scaling is allowed here because the source has already been resolved to one sample a pixel.
  glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Gives the last frame as RGBA rows from the top, at the size of the window, and returns false
// before the first Render. The outputs are replaced, whatever they held.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!drawn_) return false;
  if (direct_) return ReadWindow(rgba, width, height);
  width = targetWidth_;
  height = targetHeight_;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The window's picture: the backdrop's gradient (as the sky shader draws it), the game's
  // part copied in; GL gives the bottom row first, pictures start at the top.
  const int gx = static_cast<int>(viewport_.x), gy = static_cast<int>(viewport_.y);
  // Widened where needed so that the game's part, set in at the viewport's corner without scaling,
  // fits inside the picture.
  const int ww = std::max(windowWidth_, gx + width), wh = std::max(windowHeight_, gy + height);
  rgba.assign(static_cast<size_t>(ww) * wh * 4, 255);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
  for (int y = 0; y < wh; ++y) {
    // Height from 1 in the top row to 0 in the bottom one, as the shader counts it. The next two
    // lines are its smoothstep from 0.15 to 1: a height of 0.575 becomes 0.425 / 0.85 = 0.5, and
    // stays 0.5 after smoothing.
    float t = wh > 1 ? static_cast<float>(wh - 1 - y) / (wh - 1) : 0;
    t = Clamp01((t - 0.15f) / 0.85f);
    t = t * t * (3 - 2 * t);
    uint8_t c[3] = {byte(Lerp(backdropBottom_.r, backdropTop_.r, t)),
                    byte(Lerp(backdropBottom_.g, backdropTop_.g, t)),
                    byte(Lerp(backdropBottom_.b, backdropTop_.b, t))};
    for (int x = 0; x < ww; ++x) std::copy_n(c, 3, &rgba[(static_cast<size_t>(y) * ww + x) * 4]);
  }
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // In a window 600 high with the game's part 50 above the lower edge, GL's row 0 goes to row
    // 549 from the top.
    const int row = wh - 1 - (gy + y);  // window row from the top
    std::copy_n(&rows[static_cast<size_t>(y) * stride], stride,
                &rgba[(static_cast<size_t>(row) * ww + gx) * 4]);
  }
  // Changed only now, because up to here the two hold the size of the game's part, which the copy
  // above counts by.
  width = ww;
  height = wh;
  // The picture is opaque whatever the interface blended into the alpha channel.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// Takes the whole window, so the backdrop at the sides is already in it and need not be worked out
// as in ReadPixels.
bool GlRenderer::ReadWindow(std::vector<uint8_t>& rgba, int& width, int& height) {
  // The frame drawn straight into the window, read from its back buffer: Mesa keeps what was
  // drawn there across the swap (screenshots are taken after the frame was shown).
  width = windowWidth_;
  height = windowHeight_;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  rgba.resize(rows.size());
  const size_t stride = static_cast<size_t>(width) * 4;
  // GL's last row becomes the first: at a height of 600, row 0 is taken from row 599.
  for (int y = 0; y < height; ++y)
    std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &rgba[y * stride]);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace ss
