// App and device facts: folders, version, identifiers, memory, reachability, opening a URL.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ss {

struct RuntimeOptions;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class App {
 public:
  explicit App(const RuntimeOptions& options);

  const std::string& dataPath() const { return dataPath_; }
  const std::string& cachePath() const { return cachePath_; }

  static const std::string& persistentDataPath();
  static const std::string& temporaryCachePath();
  static std::string version();
  static std::string identifier();
  static std::string productName();
  static bool isHeadless();
  static void Quit();

 private:
  std::string dataPath_;
  std::string cachePath_;
  bool headless_;
};

}  // namespace ss
