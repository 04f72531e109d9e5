// PNG pictures in and out (stb_image): pictures are written whole or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace ss::png {

// Rows from the top, `channels` bytes a pixel (3: RGB, 4: RGBA), written atomically (aside,
// then renamed). Fails, saying why, when there is no such picture, encoding fails, or the file
// cannot be written (its folder is missing or read-only, the disk is full).
Result<void> Write(const std::string& path, std::span<const uint8_t> pixels, int width, int height,
                   int channels = 4);
// Any picture stb_image reads, as RGBA rows from the top; false when it cannot be decoded.
bool Read(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace ss::png
