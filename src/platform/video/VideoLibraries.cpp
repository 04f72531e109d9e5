/*
 * Loads FFmpeg's shared libraries at run time and fills a table of function pointers from them.
 * Open works in three stages, loading the files, looking up the functions and comparing major
 * versions, and the first stage to fail gives the reason. Get puts a cache behind a mutex in front
 * of it, so success or failure is kept for later callers until UseFilesForTests clears it. The
 * tables themselves are not removed, which keeps the references held by decoders valid.
 */
#include "platform/video/VideoLibraries.h"

#include <dlfcn.h>

#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/base/Log.h"

namespace ss {

std::vector<std::string> VideoLibraries::DefaultFiles() {
  auto so = [](const char* name, int major) {
    return std::string("lib") + name + ".so." + std::to_string(major);
  };
  // avutil comes first because the other three depend on it, and avformat last because it depends
  // on avcodec.
  return {so("avutil", LIBAVUTIL_VERSION_MAJOR), so("swscale", LIBSWSCALE_VERSION_MAJOR),
          so("avcodec", LIBAVCODEC_VERSION_MAJOR), so("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

Result<VideoLibraries> VideoLibraries::Open(const std::vector<std::string>& files) {
  std::vector<void*> handles;
  for (const std::string& file : files) {
    // RTLD_NOW resolves undefined functions here, so an incomplete library fails at load and not
    // in the middle of playback. RTLD_LOCAL keeps the symbols out of the global scope, which is
    // why find asks the handles themselves.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      return Fail("cannot load " + file + " (" + (why ? why : "not found") + ")");
    }
    handles.push_back(handle);
  }
  VideoLibraries table;
  std::string missing;
  // Remembers only the first name not found and lets the search go on; the check after the macro
  // then rejects the whole table.
  auto find = [&](const char* name) -> void* {
    for (void* handle : handles)
      if (void* symbol = dlsym(handle, name)) return symbol;
    if (missing.empty()) missing = name;
    return nullptr;
  };
#define SS_VIDEO_FUNCTION_FIND(name) table.name = reinterpret_cast<decltype(&::name)>(find(#name));
  SS_VIDEO_FUNCTIONS(SS_VIDEO_FUNCTION_FIND)
#undef SS_VIDEO_FUNCTION_FIND
  if (!missing.empty()) return Fail("no function " + missing + " in " + files.back());
  // The structures the decoder reads are laid out as the headers say only within one major
  // version.
  struct Version {
    const char* name;
    unsigned (*version)();
    unsigned major;
  };
  const Version versions[] = {{"libavutil", table.avutil_version, LIBAVUTIL_VERSION_MAJOR},
                              {"libswscale", table.swscale_version, LIBSWSCALE_VERSION_MAJOR},
                              {"libavcodec", table.avcodec_version, LIBAVCODEC_VERSION_MAJOR},
                              {"libavformat", table.avformat_version, LIBAVFORMAT_VERSION_MAJOR}};
  // FFmpeg packs a version as major << 16 | minor << 8 | micro, so 57.28.100 is 3742820, and
  // shifting that right by 16 gives 57.
  for (const Version& v : versions)
    if (unsigned found = v.version() >> 16; found != v.major)
      return Fail(std::string(v.name) + " is of version " + std::to_string(found) +
                  ", the game needs " + std::to_string(v.major));
  return table;
}

namespace {

// What Get found, and every table it gave out (decoders keep a reference to theirs).
struct LoadedVideoLibraries {
  std::mutex mutex;
  std::vector<std::string> files;  // empty: the default ones
  std::optional<Result<const VideoLibraries*>> result;
  // A list, because Get hands out pointers to its elements and push_back must not move the earlier
  // ones.
  std::list<VideoLibraries> tables;
};

LoadedVideoLibraries& Loaded() {
  static LoadedVideoLibraries* loaded = new LoadedVideoLibraries;  // lives as long as the process
  return *loaded;
}

}  // namespace

Result<const VideoLibraries*> VideoLibraries::Get() {
  LoadedVideoLibraries& loaded = Loaded();
  // Held during the load as well, so a second thread waits for the one result instead of loading
  // again.
  std::lock_guard lock(loaded.mutex);
  if (!loaded.result) {
    const auto start = std::chrono::steady_clock::now();
    Result<VideoLibraries> opened = Open(loaded.files.empty() ? DefaultFiles() : loaded.files);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    if (opened) {
      Log::Info("Video libraries (FFmpeg) loaded in " + std::to_string(ms) + " ms");
      loaded.tables.push_back(*opened);
      loaded.result.emplace(&loaded.tables.back());
    } else {
      Log::Warning("Promotion videos are left out: the video libraries (FFmpeg) " + opened.error());
      loaded.result.emplace(Fail("the video libraries (FFmpeg) " + opened.error()));
    }
  }
  return *loaded.result;
}

void VideoLibraries::UseFilesForTests(std::vector<std::string> files) {
  LoadedVideoLibraries& loaded = Loaded();
  std::lock_guard lock(loaded.mutex);
  loaded.files = std::move(files);
  loaded.result.reset();
}

}  // namespace ss
