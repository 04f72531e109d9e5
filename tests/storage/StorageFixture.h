// A Runtime on temporary folders whose Core asset holds a known key and salt, so cipher
// outputs can be worked out in the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/Resources.h"
#include "storage/Bytes.h"
#include "storage/Core.h"

namespace ss::test {

class StorageTest : public RuntimeTest {
 protected:
  static constexpr const char* kKey = "unit-test-key";
  static constexpr const char* kSalt = "unit-test-salt";

  static std::string CoreAsset(const std::string& key, const std::string& salt) {
    nlohmann::ordered_json asset;
    asset["securityOptions"] = {{"cryptokey", key}, {"salt", salt}};
    asset["onlineOptions"] = {{"gameId", 77}, {"onlineDomain", "games.test"}};
    return asset.dump();
  }

  // A fresh Runtime on this test's folders with this key and salt.
  Runtime& StartWithCore(const std::string& key = kKey, const std::string& salt = kSalt) {
    Runtime& r = Start(DefaultOptions());
    Resources::AddText("Configs/Core", CoreAsset(key, salt));
    key_ = key;
    salt_ = salt;
    return r;
  }
  // Ends this Runtime and starts another on the same folders and key, as a relaunch does.
  void Relaunch() {
    runtime().Shutdown();
    StartWithCore(key_, salt_);
  }

  std::filesystem::path dataDir() const { return dir_.path() / "data"; }
  std::filesystem::path cacheDir() const { return dir_.path() / "cache"; }

  static std::vector<std::uint8_t> ToVector(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
  }
  static std::vector<std::uint8_t> BytesOf(const std::string& text) {
    return ToVector(AsBytes(text));
  }
  // The plain bytes that Core::Encrypt turns into `cipher`.
  static std::vector<std::uint8_t> PlainFor(const std::vector<std::uint8_t>& cipher) {
    const auto& key = Core::CryptoKey();
    std::vector<std::uint8_t> plain(cipher.size());
    for (size_t i = 0; i < cipher.size(); ++i)
      plain[i] = static_cast<std::uint8_t>(cipher[i] - key[i % key.size()]);
    return plain;
  }
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::string key_ = kKey;
  std::string salt_ = kSalt;
};

}  // namespace ss::test
