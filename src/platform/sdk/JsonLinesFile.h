// An append-only event log of the local SDKs: one JSON object a line, each starting with the
// UTC time it was written. The file opens with the first record; a file over `rotateBytes`
// then moves aside to `oldPath` (replacing it), so a long-played install keeps two files at
// most. Every line is flushed as it is written, so a crash loses nothing already sent. A
// failure is logged once and later records are dropped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace ss {

class JsonLinesFile {
 public:
  static constexpr std::uintmax_t kRotateBytes = 4u << 20;

  JsonLinesFile(std::filesystem::path path, std::filesystem::path oldPath, std::string logPrefix);

  // Writes {"time": ..., members of `record`...}; false when it was dropped.
  bool Append(const nlohmann::ordered_json& record);

  const std::filesystem::path& path() const { return path_; }
  bool failed() const { return failed_; }

  // "2025-01-31T12:00:00.250Z"
  static std::string UtcNow();

 private:
  bool Open();

  std::filesystem::path path_;
  std::filesystem::path oldPath_;
  std::string logPrefix_;
  std::ofstream out_;
  bool opened_ = false;
  bool failed_ = false;
};

}  // namespace ss
