/*
 * Appends time-stamped JSON records to a log file, opening it on the first Append. Open moves an
 * oversized file aside beforehand; size is not checked again afterwards, so one session can grow
 * the file past the limit. After a failed open or write, failed_ stays set and Append returns
 * false.
 */
#include "platform/sdk/JsonLinesFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/base/Log.h"

namespace ss {

namespace fs = std::filesystem;

JsonLinesFile::JsonLinesFile(fs::path path, fs::path oldPath, std::string logPrefix)
    : path_(std::move(path)), oldPath_(std::move(oldPath)), logPrefix_(std::move(logPrefix)) {}

std::string JsonLinesFile::UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  // The part of the second the calendar fields leave out: 1738324800250 ms gives 250.
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(millis));
  return text;
}

bool JsonLinesFile::Open() {
  // Set before the attempt, so a failed open is not tried again with each record.
  opened_ = true;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  auto size = fs::file_size(path_, ec);
  // A missing file sets `ec` and so skips the move. If the move itself fails, records go on being
  // appended to the large file.
  if (!ec && size > kRotateBytes) {
    fs::rename(path_, oldPath_, ec);
    if (ec)
      Log::Warning(logPrefix_ + "could not move " + path_.string() + " aside: " + ec.message());
  }
  out_.open(path_, std::ios::binary | std::ios::app);
  if (!out_) {
    failed_ = true;
    Log::Error(logPrefix_ + "could not open " + path_.string() + "; events are not kept");
  }
  return !failed_;
}

bool JsonLinesFile::Append(const nlohmann::ordered_json& record) {
  if (!opened_ && !Open()) return false;
  if (failed_) return false;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  // Written first so that it leads the line; a "time" member in `record` would replace its value
  // but keep its place.
  line["time"] = UtcNow();
  for (auto& [key, value] : record.items()) line[key] = value;
  // Invalid UTF-8 is replaced, where the default handler would throw.
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out_.flush();
  if (!out_) {
    failed_ = true;
    Log::Error(logPrefix_ + "could not write to " + path_.string() + "; events are no longer kept");
    return false;
  }
  return true;
}

}  // namespace ss
