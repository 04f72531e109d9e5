// Reads arbitrary bytes as the profile's object file. Whatever the bytes, GetObject must return
// (a record or the default) without crashing, and what it returns must survive its own JSON.
//
// The first byte picks the form: bit 0 set means the rest is plain text that is encrypted
// first (so the fuzzer reaches the JSON reader), bit 1 set means the legacy file name is used.
//   cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
//     -DSPRINGSHOT_FUZZ=ON -DSPRINGSHOT_SANITIZE=ON -DSPRINGSHOT_TESTS=OFF -DSPRINGSHOT_BENCH=OFF
//   cmake --build build/fuzz --target springshot_storage_fuzz
//   build/fuzz/springshot_storage_fuzz -runs=20000
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "storage/Core.h"
#include "storage/CryptoInt.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/PlayerPrefsObjects.h"

namespace {

using namespace ss;

// Shaped like the player profile: masked counters, texts, lists, a map and nested records.
struct FuzzItems {
  std::vector<int> balls;
  std::vector<int> players;
  CryptoInt selected;
  template <class V>
  void Fields(V& v) {
    v("balls", balls);
    v("players", players);
    v("selected", selected);
  }
};

struct FuzzProfile {
  int version = 1;
  CryptoInt level = 1;
  CryptoInt gems;
  CryptoInt sessions;
  std::string name = "Player";
  bool sound = true;
  float volume = 0.8f;
  double lastSeen = 0;
  std::vector<CryptoInt> chests;
  std::map<std::string, int> flags;
  std::optional<std::string> cloudId;
  FuzzItems items;
  std::vector<FuzzItems> history;
  template <class V>
  void Fields(V& v) {
    v("version", version);
    v("level", level);
    v("gems", gems);
    v("sessions", sessions);
    v("name", name);
    v("sound", sound);
    v("volume", volume);
    v("lastSeen", lastSeen);
    v("chests", chests);
    v("flags", flags);
    v("cloudId", cloudId);
    v("items", items);
    v("history", history);
  }
};

std::filesystem::path folder;
std::unique_ptr<Runtime> runtime;
std::filesystem::path newFile, legacyFile;

void CleanUp() {
  runtime.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void Write(const std::filesystem::path& file, const std::uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetStderr(false);
  folder = std::filesystem::temp_directory_path() /
           ("springshot-storage-fuzz-" + std::to_string(::getpid()));
  RuntimeOptions options;
  options.dataDir = (folder / "data").string();
  options.cacheDir = (folder / "cache").string();
  options.seed = 1;
  runtime = std::make_unique<Runtime>(options);
  std::atexit(CleanUp);
  const std::string data = App::persistentDataPath();
  newFile = std::filesystem::path(data) / (PlayerPrefsEx::EncryptName("Profile.Data") + ".ludex");
  legacyFile =
      std::filesystem::path(data) / (PlayerPrefsEx::EncryptString("Profile.Data") + ".ludex");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  Bytes sealed;
  if (mode & 1) {
    sealed = Core::Encrypt(rest);
    rest = sealed;
  }
  std::error_code ec;
  std::filesystem::remove(newFile, ec);
  std::filesystem::remove(legacyFile, ec);
  Write((mode & 2) ? legacyFile : newFile, rest.data(), rest.size());

  FuzzProfile fallback;
  fallback.name = "fallback";
  FuzzProfile read = PlayerPrefsEx::GetObject<FuzzProfile>("Profile.Data", fallback);

  const std::string json = ToJson(read);
  FuzzProfile again;
  if (!FromJson(std::string_view(json), again) || ToJson(again) != json) __builtin_trap();
  return 0;
}
