/*
 * Holds the named video textures in the current Runtime's state; Get adds a missing entry, while
 * Find leaves the table as it is.
 */
#include "platform/video/VideoTexture.h"

#include <map>

#include "platform/core/Runtime.h"

namespace ss {

namespace {
// Map entries stay in place as others are added, so a reference holds until its name is released.
struct TextureState {
  std::map<std::string, VideoTexture> textures;
};
TextureState& Textures() {
  return Runtime::Get().State<TextureState>();
}
}  // namespace

const VideoTexture* VideoTextures::Find(const std::string& name) {
  auto& textures = Textures().textures;
  auto it = textures.find(name);
  return it == textures.end() ? nullptr : &it->second;
}

VideoTexture& VideoTextures::Get(const std::string& name) {
  return Textures().textures[name];
}

void VideoTextures::Release(const std::string& name) {
  Textures().textures.erase(name);
}

}  // namespace ss
