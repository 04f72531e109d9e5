/*
 * Keeps two process-wide tables that turn texture names and mesh keys into small handles and back.
 * Texture slots are reused after Release, so each lookup compares the handle's generation with the
 * slot's; mesh entries stay for the life of the process. Each table takes its own mutex around
 * lookups and changes.
 */
#include "platform/window/DrawHandles.h"

#include <cmath>

namespace ss {

namespace {

// The order fixes the slots: "$white" gets 1 and "$rounded" 4, matching the constants
// kWhiteTexture to kRoundedTexture.
constexpr const char* kFixedNames[] = {"$white", "$glyphs", "$icons", "$rounded"};

// Slot 5 at generation 2 gives 0x02000005. Only the generation's low 8 bits fit, so comparisons
// mask the slot's counter too.
TextureHandle Make(uint32_t slot, uint32_t generation) {
  return {(generation & 0xFF) << 24 | slot};
}

}  // namespace

TextureTable& TextureTable::Get() {
  static TextureTable table;
  return table;
}

TextureTable::TextureTable() {
  // Slot 0 is reserved so that id 0 can mean no texture.
  slots_.resize(1);
  for (const char* name : kFixedNames) {
    auto slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({name, 0, true});
    byName_.emplace(name, Make(slot, 0));
  }
}

TextureHandle TextureTable::Intern(std::string_view name) {
  if (name.empty()) return kWhiteTexture;
  std::lock_guard lock(mutex_);
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  uint32_t slot = 0;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.name = std::string(name);
  s.live = true;
  TextureHandle handle = Make(slot, s.generation);
  byName_.emplace(s.name, handle);
  return handle;
}

void TextureTable::Release(TextureHandle handle) {
  std::lock_guard lock(mutex_);
  uint32_t slot = handle.slot();
  // The fixed textures stay for good.
  if (slot <= std::size(kFixedNames) || slot >= slots_.size()) return;
  Slot& s = slots_[slot];
  // A stale handle or a second release stops here, so a slot cannot enter the free list twice or
  // lose its new owner's name.
  if (!s.live || (s.generation & 0xFF) != handle.generation()) return;
  byName_.erase(s.name);
  s.name.clear();
  s.live = false;
  ++s.generation;
  free_.push_back(slot);
}

std::string TextureTable::Name(TextureHandle handle) const {
  std::lock_guard lock(mutex_);
  uint32_t slot = handle.slot();
  if (slot == 0 || slot >= slots_.size()) return {};
  const Slot& s = slots_[slot];
  return s.live && (s.generation & 0xFF) == handle.generation() ? s.name : std::string();
}

bool TextureTable::Live(TextureHandle handle) const {
  std::lock_guard lock(mutex_);
  uint32_t slot = handle.slot();
  return slot != 0 && slot < slots_.size() && slots_[slot].live &&
         (slots_[slot].generation & 0xFF) == handle.generation();
}

MeshTable& MeshTable::Get() {
  static MeshTable table;
  return table;
}

MeshHandle MeshTable::Intern(MeshKey key) {
  // Rounding lets nearly equal tori share a mesh (0.1234 becomes 0.123); other shapes ignore the
  // radius, so it is zeroed before keys are compared.
  key.tubeRadius =
      key.shape == PrimitiveShape::Torus ? std::round(key.tubeRadius * 1000) / 1000 : 0;
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return {static_cast<uint32_t>(i + 1)};
  keys_.push_back(key);
  return {static_cast<uint32_t>(keys_.size())};
}

bool MeshTable::Find(MeshHandle handle, MeshKey& key) const {
  std::lock_guard lock(mutex_);
  if (handle.id == 0 || handle.id > keys_.size()) return false;
  key = keys_[handle.id - 1];
  return true;
}

}  // namespace ss
