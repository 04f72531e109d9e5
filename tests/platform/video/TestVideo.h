// Small video files made by the tests themselves, encoded with FFmpeg's libraries.
#pragma once

#include <filesystem>
#include <string>

namespace ss::test {

// Writes an MPEG-4 video in an MP4 file: `frames` frames at `fps`, `width` by `height`, each
// frame a flat colour that changes from frame to frame. False (with `error`) when it fails.
bool WriteTestVideo(const std::filesystem::path& path, int frames, int fps, int width, int height,
                    std::string& error);

}  // namespace ss::test
