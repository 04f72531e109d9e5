// Textures that video players publish their frames under, by name, for the interface to draw
// (a RawImage whose texture is that name). A texture holds the latest frame as RGBA pixels,
// rows from the top; `frames` counts the frames shown so far, so a drawer can tell a new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ss {

struct VideoTexture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t frames = 0;
};

class VideoTextures {
 public:
  // The texture under `name`, or null.
  static const VideoTexture* Find(const std::string& name);
  // The texture under `name`, made empty when there is none.
  static VideoTexture& Get(const std::string& name);
  static void Release(const std::string& name);
};

}  // namespace ss
