// App and device facts: folders, version, identifiers, memory, reachability, opening a URL.
//
// Folders, in order of precedence: the Runtime options (command-line flags), the environment
// (SPRINGSHOT_DATA_DIR, SPRINGSHOT_CACHE_DIR), then the XDG base folders
// ($XDG_DATA_HOME/springshot, default ~/.local/share/springshot; $XDG_CACHE_HOME/springshot,
// default ~/.cache/springshot). Missing folders are created; a failure is logged and the game
// carries on (the preference store then keeps values in memory).
//
// OpenURL accepts http, https and market addresses only. It never goes through a shell: with
// a display the launcher (xdg-open) is started with the address as its single argument;
// headless, the address is only logged. Every accepted address is recorded, and tests replace
// the launcher with an opener of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ss {

struct RuntimeOptions;

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class App {
 public:
  // Opens an accepted address; false when it could not be handed on.
  using UrlOpener = std::function<bool(const std::string& url)>;

  explicit App(const RuntimeOptions& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const std::string& dataPath() const { return dataPath_; }
  const std::string& cachePath() const { return cachePath_; }
  bool headless() const { return headless_; }

  // Where the folders would be for these options, without creating them (the game's log file
  // goes into the cache folder before the Runtime exists).
  static std::string ResolveDataPath(const RuntimeOptions& options);
  static std::string ResolveCachePath(const RuntimeOptions& options);
  // The assets folder (the one holding Resources/) when no --assets-dir is given: found beside
  // the executable (see FindAssetsBeside); empty when there is none.
  static std::string DefaultAssetsPath();
  // The folder of the running executable; empty when the system does not say.
  static std::string ExecutableFolder();

  bool OpenUrl(const std::string& url);
  void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
  // The program started for an address when there is a display.
  void SetUrlLauncher(std::string program) { launcher_ = std::move(program); }
  // Accepted addresses of this session, oldest first (the last 32).
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  NetworkReachability reachability() const;
  void SetReachabilityOverride(std::optional<NetworkReachability> value) { reachability_ = value; }

  const std::string& deviceId();

  // The static facade over the current Runtime's app.
  static const std::string& persistentDataPath();
  static const std::string& temporaryCachePath();
  static std::string version();
  static std::string identifier();
  static std::string productName();
  static std::string deviceUniqueIdentifier();
  // Megabytes of memory in the machine and held by this process (resident); 0 when unknown.
  static int systemMemorySize();
  static int usedMemorySize();
  // Megabytes of graphics memory as the driver reports it; 0 when it reports none (no window,
  // or a driver without a way to ask). The window sets it when it makes its drawing context.
  static int graphicsMemorySize();
  static void SetGraphicsMemorySize(int megabytes);
  static NetworkReachability internetReachability();
  static bool OpenURL(const std::string& url);
  static bool isHeadless();
  // Asks the Runtime to stop; the frame loop ends and the quit callbacks run.
  static void Quit();

 private:
  void ReapLaunched();

  std::string dataPath_;
  std::string cachePath_;
  bool headless_;
  UrlOpener opener_;
  std::string launcher_ = "xdg-open";
  std::vector<std::string> openedUrls_;
  std::vector<int> launched_;  // child processes not yet reaped
  std::optional<NetworkReachability> reachability_;
  std::string deviceId_;
};

// The assets that go with an executable in `exeFolder`: the folder named on the first line of
// kAssetsPointerFile beside it (a build tree writes one, naming the source tree's assets), else
// ../share/springshot (an install, a package or an unpacked archive). A candidate counts only
// when it holds a Resources folder; empty when none does.
inline constexpr const char* kAssetsPointerFile = "springshot-assets.txt";
std::string FindAssetsBeside(const std::string& exeFolder);

// Whether OpenURL lets this address through; `reason` says why not.
bool IsOpenableUrl(const std::string& url, std::string* reason = nullptr);

// Starts `program argument` (looked up on PATH) without a shell, in its own process group
// with stdin on /dev/null. Returns the child's pid, or -1 when it could not be started. The
// caller reaps it.
int LaunchProgram(const std::string& program, const std::string& argument);

// A stable id for this machine and user: a hash of the first readable machine id and the
// uid, or, with none, a random id kept in `dataDir`/device-id. 32 lower-case hex digits.
std::string DeviceIdFrom(const std::vector<std::string>& machineIdFiles, unsigned uid,
                         const std::string& dataDir);

}  // namespace ss
