/*
 * Reduces a DrawList to two 64-bit hashes, so frames can be compared without keeping the old one.
 * One hash takes the sky, camera, light, meshes and triangles of the scene; the other takes the
 * window, interface batches, overlay meshes and videos. Values are fed in a fixed order, and each
 * list is preceded by its length.
 */
#include "platform/window/FrameChange.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/window/GlyphAtlas.h"

namespace ss {

namespace {

// The vertices are hashed as their bytes: plain floats, no padding between them.
static_assert(sizeof(ColorVertex) == 13 * sizeof(float));

// A fast 64-bit hash over words of eight bytes (a frame holds tens of thousands of floats).
class FrameHasher {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Hashing the size first keeps a short run apart from the same bytes with zeros after them,
    // which the zero-filled last word alone could not do.
    Word(size);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      Word(w);
    }
    if (size > 0) {
      uint64_t w = 0;
      std::memcpy(&w, p, size);
      Word(w);
    }
  }
  // Reads the object's raw bytes, so the type must be plain data without padding or pointers to
  // its content.
  template <class T>
  void Value(const T& value) {
    Bytes(&value, sizeof value);
  }
  void Text(const std::string& text) { Bytes(text.data(), text.size()); }
  void Colour(const Color& c) { Value(c); }
  void Meshes(const std::vector<MeshDraw>& meshes) {
    Word(meshes.size());
    // The distance is not hashed.
    for (const MeshDraw& m : meshes) {
      Value(m.mesh.id);
      Value(m.model);
      Colour(m.color);
      Value(m.texture.id);
    }
  }
  void Vertices(const std::vector<ColorVertex>& vertices) {
    Bytes(vertices.data(), vertices.size() * sizeof(ColorVertex));
  }
  uint64_t result() const { return h_ ^ (h_ >> 31); }

 private:
  // Each word is mixed into the state left by the earlier ones, so order matters.
  void Word(uint64_t w) {
    h_ ^= w + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
    h_ *= 0xFF51AFD7ED558CCDull;
    h_ ^= h_ >> 33;
  }
  uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace

FrameDigest DigestOf(const DrawList& frame) {
  FrameHasher scene;
  scene.Value(frame.width);
  scene.Value(frame.height);
  scene.Colour(frame.skyTop);
  scene.Colour(frame.skyBottom);
  scene.Value(frame.camera.has_value());
  if (frame.camera) {
    scene.Value(frame.camera->view);
    scene.Value(frame.camera->projection);
    scene.Value(frame.camera->position);
    scene.Value(frame.camera->orthographic);
  }
  scene.Value(frame.lightDirection);
  scene.Colour(frame.lightColor);
  scene.Colour(frame.ambient);
  scene.Meshes(frame.meshes);
  scene.Vertices(frame.triangles);

  FrameHasher overlay;
  overlay.Value(frame.windowWidth);
  overlay.Value(frame.windowHeight);
  overlay.Value(frame.viewport);
  overlay.Colour(frame.backdropTop);
  overlay.Colour(frame.backdropBottom);
  // Stands in for the atlas pixels.
  overlay.Value(frame.glyphs ? frame.glyphs->version() : 0);
  overlay.Meshes(frame.overlayMeshes);
  overlay.Vertices(frame.uiVertices);
  overlay.Value(frame.ui.size());
  for (const UiBatch& b : frame.ui) {
    overlay.Value(b.texture.id);
    overlay.Value(b.clip.has_value());
    if (b.clip) overlay.Value(*b.clip);
    overlay.Value(b.first);
    overlay.Value(b.count);
  }
  overlay.Value(frame.videos.size());
  for (const VideoFrame& v : frame.videos) {
    overlay.Value(v.texture.id);
    overlay.Value(v.width);
    overlay.Value(v.height);
    // Stands in for the pixels, which are not read here.
    overlay.Value(v.version);
  }
  return {scene.result(), overlay.result()};
}

}  // namespace ss
