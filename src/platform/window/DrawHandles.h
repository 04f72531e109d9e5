// Small typed handles for what a draw list draws with: a texture or a mesh is named once (a
// resource path, a video's name, a primitive shape at a level of detail) and drawn by its
// handle, so neither the builder nor a renderer looks a path up per draw. A handle holds a slot
// and the generation of that slot: a released texture's handle goes stale and names nothing,
// and a renderer skips a draw whose handle names nothing (it logs that once).
//
// The tables are process-wide: the frame builder makes handles, each renderer keeps its own
// GPU objects per slot. They are guarded for use from more than one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace ss {

struct TextureHandle {
  uint32_t id = 0;  // 0: none (never names a texture)
  friend bool operator==(TextureHandle, TextureHandle) = default;
  uint32_t slot() const { return id & 0xFFFFFF; }
  uint32_t generation() const { return id >> 24; }
};

struct MeshHandle {
  uint32_t id = 0;  // 0: none
  friend bool operator==(MeshHandle, MeshHandle) = default;
};

// Textures of the interface that are not resource paths, in fixed slots.
inline constexpr TextureHandle kWhiteTexture{1};
inline constexpr TextureHandle kGlyphTexture{2};    // the font atlas (alpha coverage)
inline constexpr TextureHandle kIconTexture{3};     // the icon atlas (IconAtlas)
inline constexpr TextureHandle kRoundedTexture{4};  // cut out by ColorVertex::shape

class TextureTable {
 public:
  static TextureTable& Get();

  // The handle of `name` (a resource path, "$white"... for the fixed ones, or a video's name);
  // the same one each time until it is released. An empty name is the white texture.
  TextureHandle Intern(std::string_view name);
  // The name's handle goes stale; interning the name again gives a new one.
  void Release(TextureHandle handle);
  // The name a handle stands for; empty when it is stale or unknown.
  std::string Name(TextureHandle handle) const;
  bool Live(TextureHandle handle) const;

 private:
  TextureTable();
  struct Slot {
    std::string name;
    uint32_t generation = 0;
    bool live = false;
  };
  mutable std::mutex mutex_;
  std::vector<Slot> slots_;  // slot 0 unused
  std::vector<uint32_t> free_;
  // A hash that takes a view too, so a name is looked up without a copy.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, TextureHandle, NameHash, std::equal_to<>> byName_;
};

// A primitive shape at one of its levels of detail (0 the finest), made once per shape, tube
// radius (tori) and level.
struct MeshKey {
  PrimitiveShape shape = PrimitiveShape::Box;
  float tubeRadius = 0;  // tori only; rounded to a thousandth
  int level = 0;
  friend bool operator==(const MeshKey&, const MeshKey&) = default;
};

class MeshTable {
 public:
  static MeshTable& Get();
  MeshHandle Intern(MeshKey key);
  // The key a handle stands for; false for none or an unknown handle.
  bool Find(MeshHandle handle, MeshKey& key) const;

 private:
  mutable std::mutex mutex_;
  std::vector<MeshKey> keys_;  // handle id - 1
};

}  // namespace ss
