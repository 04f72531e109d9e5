// PNG pictures in and out (stb_image): screenshots are written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ss::png {

// RGBA rows from the top. False with `error` set when encoding or writing fails.
bool Write(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
           std::string& error);
// Any picture stb_image reads, as RGBA rows from the top; false when it cannot be decoded.
bool Read(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace ss::png
