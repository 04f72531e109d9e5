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

#include "platform/core/Log.h"
#include "platform/core/PngFile.h"
#include "platform/core/Resources.h"
#include "platform/ui/IconAtlas.h"
#include "platform/window/GlyphAtlas.h"

namespace ss {

namespace {

constexpr int kShadowSize = 2048;
constexpr float kPi = 3.14159265f;

// Shader bodies shared by OpenGL 3.3 core and OpenGL ES 3.0; only the first line differs.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vLight;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
  vUv = aUv;
  vLight = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vLight;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadow;
uniform float uShadowOn;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform vec3 uHaze;
uniform float uHazeStart;
uniform float uHazeEnd;
out vec4 fragColor;
float Shadow(float facing) {
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = mix(0.004, 0.0012, facing);
  float lit = 0.0;
  vec2 texel = vec2(1.0 / 2048.0);
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadow, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - bias));
  return lit / 9.0;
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

const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kShadowFs = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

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
out float vHeight;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vHeight = p.y;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kSkyFs = R"(
precision mediump float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() { fragColor = mix(uBottom, uTop, smoothstep(0.15, 1.0, vHeight)); }
)";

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
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

GLint U(unsigned program, const char* name) {
  return glGetUniformLocation(program, name);
}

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

struct MeshVertex {
  Vector3 position, normal;
  Vector2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;

  // A grid of (columns + 1) × (rows + 1) vertices from f(u, v) → position, normal.
  template <class F>
  void Grid(int columns, int rows, F f) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= columns; ++i) {
        float u = static_cast<float>(i) / columns, v = static_cast<float>(j) / rows;
        auto [p, n] = f(u, v);
        vertices.push_back({p, n, {u, v}});
      }
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i) {
        uint32_t a = base + j * (columns + 1) + i, b = a + 1, c = a + columns + 1, d = c + 1;
        indices.insert(indices.end(), {a, b, d, a, d, c});
      }
  }
  void Disc(float y, float ny, int segments) {
    Grid(segments, 1, [&](float u, float v) {
      float a = u * 2 * kPi, r = 0.5f * (1 - v);
      return std::pair{Vector3(std::cos(a) * r, y, std::sin(a) * r), Vector3(0, ny, 0)};
    });
  }
};

MeshData Build(PrimitiveShape shape, float tube) {
  MeshData m;
  switch (shape) {
    case PrimitiveShape::Box:
      for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
          Vector3 n(0), a(0), b(0);
          n[axis] = side;
          a[(axis + 1) % 3] = 1;
          b[(axis + 2) % 3] = 1;
          m.Grid(1, 1, [&](float u, float v) {
            return std::pair{n * 0.5f + a * (u - 0.5f) + b * (v - 0.5f), n};
          });
        }
      break;
    case PrimitiveShape::Sphere:
      m.Grid(32, 20, [](float u, float v) {
        float a = u * 2 * kPi, t = v * kPi;
        Vector3 n(std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a));
        return std::pair{n * 0.5f, n};
      });
      break;
    case PrimitiveShape::Cylinder:
      m.Grid(32, 1, [](float u, float v) {
        float a = u * 2 * kPi;
        Vector3 n(std::cos(a), 0, std::sin(a));
        return std::pair{Vector3(n.x * 0.5f, v * 2 - 1, n.z * 0.5f), n};
      });
      m.Disc(1, 1, 32);
      m.Disc(-1, -1, 32);
      break;
    case PrimitiveShape::Capsule:
      m.Grid(32, 24, [](float u, float v) {
        float a = u * 2 * kPi, t = v * kPi;
        Vector3 n(std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a));
        Vector3 p = n * 0.5f;
        p.y += v < 0.5f ? -0.5f : 0.5f;
        return std::pair{p, n};
      });
      break;
    case PrimitiveShape::Torus:
      m.Grid(40, 16, [tube](float u, float v) {
        float a = u * 2 * kPi, b = v * 2 * kPi;
        Vector3 ring(std::cos(a), 0, std::sin(a));
        Vector3 n = ring * std::cos(b) + Vector3(0, std::sin(b), 0);
        return std::pair{ring * 0.5f + n * tube, n};
      });
      break;
    case PrimitiveShape::Plane:
      m.Grid(1, 1, [](float u, float v) {
        return std::pair{Vector3((u - 0.5f) * 10, 0, (v - 0.5f) * 10), Vector3(0, 1, 0)};
      });
      break;
  }
  return m;
}

void SetColor(GLint location, Color c) {
  glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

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
      float dx = (x + 0.5f) / kDisc * 2 - 1, dy = (y + 0.5f) / kDisc * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp((1 - d) / 0.35f, 0.0f, 1.0f);
      uint8_t* p = &disc[(y * kDisc + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
    }
  disc_ = MakeTexture(kDisc, kDisc, disc.data(), true);

  glGenTextures(1, &glyphs_);
  glBindTexture(GL_TEXTURE_2D, glyphs_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glEnableVertexAttribArray(0);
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

GlRenderer::~GlRenderer() {
  for (auto& [key, mesh] : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  for (auto& [path, id] : textures_)
    if (id != placeholder_) glDeleteTextures(1, &id);
  for (auto& [name, video] : videos_) glDeleteTextures(1, &video.id);
  unsigned textures[] = {white_, disc_, placeholder_, glyphs_, shadowMap_};
  glDeleteTextures(5, textures);
  glDeleteFramebuffers(1, &shadowFbo_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveBuffer_) glDeleteRenderbuffers(1, &resolveBuffer_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &dynamicVao_);
  glDeleteBuffers(1, &dynamicVbo_);
  for (unsigned p : {meshProgram_, shadowProgram_, colorProgram_, skyProgram_}) glDeleteProgram(p);
}

void GlRenderer::EnsureTarget(int width, int height) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  int wanted = std::clamp(samples, 0, static_cast<int>(most));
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
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveBuffer_);
  targetWidth_ = width;
  targetHeight_ = height;
  targetSamples_ = wanted;
}

const GlRenderer::Mesh& GlRenderer::MeshFor(PrimitiveShape shape, float tubeRadius) {
  float tube = shape == PrimitiveShape::Torus ? std::round(tubeRadius * 1000) / 1000 : 0;
  auto key = std::pair{static_cast<int>(shape), tube};
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  MeshData data = Build(shape, tube);
  Mesh mesh;
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glGenBuffers(1, &mesh.ibo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(),
               GL_STATIC_DRAW);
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
  glBindVertexArray(0);
  mesh.indices = static_cast<int>(data.indices.size());
  return meshes_[key] = mesh;
}

unsigned GlRenderer::TextureFor(const std::string& path) {
  if (path.empty() || path == kWhiteTexture || path == kRoundedTexture) return white_;
  if (path == kGlyphTexture) return glyphs_;
  if (auto it = videos_.find(path); it != videos_.end()) return it->second.id;
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  std::string file;
  if (path == kIconTexture) {
    file = IconAtlas::Get().picture();
  } else {
    file = Resources::ResolveFile(path);
    if (file.empty()) file = Resources::ResolveFile(path + ".png");
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  unsigned id = placeholder_;
  if (!file.empty() && png::Read(file, rgba, w, h))
    id = MakeTexture(w, h, rgba.data(), true);
  else
    Log::Warning("Picture " + path + (file.empty() ? " not found" : " cannot be read") +
                 "; drawn in a placeholder colour");
  return textures_[path] = id;
}

void GlRenderer::UploadGlyphs(const DrawList& frame) {
  if (!frame.glyphs || frame.glyphs->version() == glyphVersion_) return;
  glyphVersion_ = frame.glyphs->version();
  glBindTexture(GL_TEXTURE_2D, glyphs_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RED,
                  GL_UNSIGNED_BYTE, frame.glyphs->pixels().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GlRenderer::UploadVideos(const DrawList& frame) {
  // A video no longer drawn gives its texture back; players name each video anew, so the
  // textures would otherwise pile up as screens come and go.
  for (auto it = videos_.begin(); it != videos_.end();) {
    bool listed = std::any_of(frame.videos.begin(), frame.videos.end(),
                              [&](const VideoFrame& v) { return v.texture == it->first; });
    if (listed) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = videos_.erase(it);
  }
  for (const VideoFrame& video : frame.videos) {
    if (!video.rgba || video.width <= 0 || video.height <= 0) continue;
    auto [it, made] = videos_.try_emplace(video.texture);
    VideoUpload& upload = it->second;
    if (!made && upload.version == video.version && upload.width == video.width &&
        upload.height == video.height)
      continue;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (made || upload.width != video.width || upload.height != video.height) {
      if (upload.id) glDeleteTextures(1, &upload.id);
      upload.id = MakeTexture(video.width, video.height, video.rgba, false);
      upload.width = video.width;
      upload.height = video.height;
    } else {
      glBindTexture(GL_TEXTURE_2D, upload.id);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, video.width, video.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      video.rgba);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    upload.version = video.version;
  }
}

void GlRenderer::Render(const DrawList& frame) {
  drawCalls_ = 0;
  int w = std::max(frame.width, 1), h = std::max(frame.height, 1);
  UploadGlyphs(frame);
  UploadVideos(frame);
  Matrix4 lightViewProj(1);
  if (frame.camera) {
    // The light's box follows the part of the track in front of the camera.
    const CameraView& cam = frame.camera.value();
    Matrix4 cameraToWorld = glm::inverse(cam.view);
    Vector3 forward = -Vector3(cameraToWorld[2]);
    Vector3 focus = cam.position + forward * 18.0f;
    Vector3 dir = glm::normalize(frame.lightDirection);
    Vector3 up = std::abs(dir.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Matrix4 lightView = glm::lookAt(focus - dir * 60.0f, focus, up);
    lightViewProj = glm::ortho(-32.0f, 32.0f, -32.0f, 32.0f, 1.0f, 140.0f) * lightView;
    if (shadows && !frame.meshes.empty()) DrawShadowMap(frame, lightViewProj);
  }
  EnsureTarget(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky(frame);
  if (frame.camera) {
    Matrix4 viewProj = frame.camera->projection * frame.camera->view;
    DrawMeshes(frame, frame.meshes, viewProj, lightViewProj);
    DrawTriangles(frame, viewProj);
  }
  DrawInterface(frame);
  if (frame.camera && !frame.overlayMeshes.empty()) {
    // Shown in the interface: over everything drawn so far, lit as the scene is.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawMeshes(frame, frame.overlayMeshes, frame.camera->projection * frame.camera->view,
               lightViewProj);
  }
  // Resolve the samples into the picture that is shown and read back.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawn_ = true;
  windowWidth_ = frame.windowWidth > 0 ? frame.windowWidth : w;
  windowHeight_ = frame.windowHeight > 0 ? frame.windowHeight : h;
  viewport_ = frame.viewport.width > 0 && frame.viewport.height > 0
                  ? frame.viewport
                  : Rect{0, 0, static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)};
  backdropTop_ = frame.backdropTop;
  backdropBottom_ = frame.backdropBottom;
}

void GlRenderer::DrawShadowMap(const DrawList& frame, const Matrix4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(U(shadowProgram_, "uLightViewProj"), 1, GL_FALSE,
                     glm::value_ptr(lightViewProj));
  GLint model = U(shadowProgram_, "uModel");
  for (const MeshDraw& d : frame.meshes) {
    if (d.color.a < 0.5f) continue;
    const Mesh& mesh = MeshFor(d.shape, d.tubeRadius);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indices, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
}

void GlRenderer::DrawSky(const DrawList& frame) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_);
  SetColor(U(skyProgram_, "uTop"), frame.skyTop);
  SetColor(U(skyProgram_, "uBottom"), frame.skyBottom);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
}

void GlRenderer::DrawMeshes(const DrawList& frame, const std::vector<MeshDraw>& meshes,
                            const Matrix4& viewProj, const Matrix4& lightViewProj) {
  if (meshes.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(meshProgram_);
  unsigned p = meshProgram_;
  glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(U(p, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  Vector3 dir = glm::normalize(frame.lightDirection);
  glUniform3f(U(p, "uLightDir"), dir.x, dir.y, dir.z);
  glUniform3f(U(p, "uLightColor"), frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
  glUniform3f(U(p, "uAmbient"), frame.ambient.r, frame.ambient.g, frame.ambient.b);
  const Vector3& eye = frame.camera->position;
  glUniform3f(U(p, "uCamera"), eye.x, eye.y, eye.z);
  glUniform3f(U(p, "uHaze"), frame.skyBottom.r, frame.skyBottom.g, frame.skyBottom.b);
  glUniform1f(U(p, "uHazeStart"), 45);
  glUniform1f(U(p, "uHazeEnd"), 160);
  glUniform1f(U(p, "uShadowOn"), shadows ? 1.0f : 0.0f);
  glUniform1i(U(p, "uTexture"), 0);
  glUniform1i(U(p, "uShadow"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE0);
  GLint model = U(p, "uModel"), color = U(p, "uColor");
  // Opaque shapes first, then the see-through ones over them.
  for (int pass = 0; pass < 2; ++pass)
    for (const MeshDraw& d : meshes) {
      if ((d.color.a < 0.999f) != (pass == 1)) continue;
      const Mesh& mesh = MeshFor(d.shape, d.tubeRadius);
      glBindTexture(GL_TEXTURE_2D, TextureFor(d.texture));
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
      SetColor(color, d.color);
      glDepthMask(pass == 0 ? GL_TRUE : GL_FALSE);
      glBindVertexArray(mesh.vao);
      glDrawElements(GL_TRIANGLES, mesh.indices, GL_UNSIGNED_INT, nullptr);
      ++drawCalls_;
    }
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawTriangles(const DrawList& frame, const Matrix4& viewProj) {
  if (frame.triangles.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(colorProgram_);
  glUniformMatrix4fv(U(colorProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(U(colorProgram_, "uMode"), 0);
  glUniform1i(U(colorProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, disc_);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBufferData(GL_ARRAY_BUFFER, frame.triangles.size() * sizeof(ColorVertex),
               frame.triangles.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.triangles.size()));
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawInterface(const DrawList& frame) {
  if (frame.ui.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(colorProgram_);
  Matrix4 pixels = glm::ortho(0.0f, static_cast<float>(frame.width), 0.0f,
                              static_cast<float>(frame.height), -1.0f, 1.0f);
  glUniformMatrix4fv(U(colorProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(pixels));
  glUniform1i(U(colorProgram_, "uTexture"), 0);
  GLint mode = U(colorProgram_, "uMode");
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBufferData(GL_ARRAY_BUFFER, frame.uiVertices.size() * sizeof(ColorVertex),
               frame.uiVertices.data(), GL_STREAM_DRAW);
  for (const UiBatch& batch : frame.ui) {
    if (batch.clip) {
      const Rect& c = *batch.clip;
      glEnable(GL_SCISSOR_TEST);
      int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
      glScissor(x, y, std::max(0, static_cast<int>(std::ceil(c.xMax())) - x),
                std::max(0, static_cast<int>(std::ceil(c.yMax())) - y));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
    glUniform1i(mode, batch.texture == kGlyphTexture     ? 1
                      : batch.texture == kRoundedTexture ? 2
                                                         : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Blit(int windowWidth, int windowHeight) {
  if (!drawn_) return;
  // The viewport was worked out for the window the frame was built for; a window resized
  // since scales it along.
  float sx = windowWidth_ > 0 ? static_cast<float>(windowWidth) / windowWidth_ : 1;
  float sy = windowHeight_ > 0 ? static_cast<float>(windowHeight) / windowHeight_ : 1;
  int x0 = static_cast<int>(std::lround(viewport_.xMin() * sx));
  int y0 = static_cast<int>(std::lround(viewport_.yMin() * sy));
  int x1 = static_cast<int>(std::lround(viewport_.xMax() * sx));
  int y1 = static_cast<int>(std::lround(viewport_.yMax() * sy));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (x0 > 0 || y0 > 0 || x1 < windowWidth || y1 < windowHeight) {
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    SetColor(U(skyProgram_, "uTop"), backdropTop_);
    SetColor(U(skyProgram_, "uBottom"), backdropBottom_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!drawn_) return false;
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
  const int ww = std::max(windowWidth_, gx + width), wh = std::max(windowHeight_, gy + height);
  rgba.assign(static_cast<size_t>(ww) * wh * 4, 255);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
  for (int y = 0; y < wh; ++y) {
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
    const int row = wh - 1 - (gy + y);  // window row from the top
    std::copy_n(&rows[static_cast<size_t>(y) * stride], stride,
                &rgba[(static_cast<size_t>(row) * ww + gx) * 4]);
  }
  width = ww;
  height = wh;
  // The picture is opaque whatever the interface blended into the alpha channel.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace ss
