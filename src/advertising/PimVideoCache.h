// Keeps the promotion videos on this machine: a persistent component that downloads every
// enabled video of PimCrossAds, one after the other, into the persistent data folder, and
// checks the list again every 15 s once all are there; a failed download holds the next one
// back for 5 s. Videos are only ever played from this cache. The check keeps the enabled
// addresses and their cache files from the last one and makes them again only when the list,
// its enabling text or the data folder changed, so a check of a full cache allocates nothing.
//
// The cache file of a video is its address's last path part, reduced to a plain file name:
// an address whose last part is empty, "." or "..", or holds a separator or a control
// character after its query and fragment are cut off, has no cache file (logged), so no
// download can write outside the data folder. A file in the cache is trusted as complete;
// a download is written aside and renamed into place, so a cut-off run leaves no half file.
//
// Every download is bounded: one that takes longer than kDownloadTimeoutSeconds (of real
// time) is given up and the loop moves on to the next video, and a body over kMaxVideoBytes
// is refused with its reason logged and not asked for again in this run. A cached video that
// does not decode is dropped (SetAsideUndecodable) and fetched again only after a back-off
// that starts at kUndecodableBackoffSeconds and doubles with every further failure of it in
// this run, up to kMaxBackoffSeconds.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ss {

class PimVideoCache : public Component {
 public:
  static constexpr const char* kObjectName = "PimVideoCache";
  static constexpr float kRecheckSeconds = 15;
  static constexpr float kRetrySeconds = 5;  // after a download that failed
  static constexpr float kDownloadTimeoutSeconds = 60;
  static constexpr size_t kMaxVideoBytes = 16u << 20;
  static constexpr double kUndecodableBackoffSeconds = 60;
  static constexpr double kMaxBackoffSeconds = 3600;

  using Completed = std::function<void(std::optional<std::string> path)>;

  int index = 0;  // download picks in this run

  // Makes the persistent "PimVideoCache" object (once). The game's start-up calls it once the
  // services are set up; it is not a static start-up hook, so a test Runtime has no cache
  // unless it asks for one.
  static Ref<PimVideoCache> OnRuntimeInitialized();
  static Ref<PimVideoCache> instance();

  // The cache file's name for an address, or none (see above).
  static std::optional<std::string> CacheFileName(const std::string& url);
  // The cache file's path for an address, or none.
  static std::optional<std::string> CachePath(const std::string& url);
  // The cache file's path when it exists.
  static std::optional<std::string> GetFileFromCache(const std::string& url);
  // Drops a cached file.
  static void Remove(const std::string& url);
  // Drops a cached file that does not play and holds its address back (see above).
  static void SetAsideUndecodable(const std::string& url);
  // Whether the address may be downloaded now: not refused in this run, not backing off.
  static bool Due(const std::string& url);
  // Starts the download routine on the cache component; `onCompleted` gets the path or none.
  static void DownloadOrCache(const std::string& url, Completed onCompleted);

  // The address being downloaded (empty when none) and its share received, 0 to 1.
  static const std::string& downloading();
  static float progress();

 protected:
  void Start() override;

 private:
  Routine CachingLoop();
  Routine Download(std::string url, Completed onCompleted);
  // The enabled videos as of the last check; false when one of them can be cached and is not.
  bool AllCached();

  // An enabled video's address and its cache file (none: it has no usable file name).
  struct Known {
    std::string url;
    std::optional<std::filesystem::path> file;
  };
  std::vector<Known> known_;
  std::string knownFolder_;  // the data folder the files were made for
};

}  // namespace ss
