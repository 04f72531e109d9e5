/*
 * Encodes a picture to memory before the target file is touched, so a failed encoding leaves an
 * earlier file as it was, and decodes files into a buffer the caller owns.
 */
#include "platform/codec/PngFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/base/AtomicFile.h"

namespace ss::png {

Result<void> Write(const std::string& path, std::span<const uint8_t> pixels, int width, int height,
                   int channels) {
  // The size_t cast comes first so that the product is not computed in int, where a large picture
  // would overflow.
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      pixels.size() < static_cast<size_t>(width) * height * channels)
    return Fail("no picture to write");
  std::vector<uint8_t> bytes;
  // The encoder hands its output to this callback, which appends, so the bytes may come in one
  // piece or several.
  auto sink = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(sink, &bytes, width, height, channels, pixels.data(),
                              width * channels))
    return Fail("PNG encoding failed");
  std::string error;
  if (!atomic_file::Write(path, bytes, error)) return Fail(error);
  return Ok();
}

bool Read(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
  int channels = 0;
  // The last argument makes stb_image convert to four channels; channels receives the file's own
  // count, which is not used.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace ss::png
