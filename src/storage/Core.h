// The game's security settings and what is derived from them: the hashed device id, the hash
// salt and the key of the additive byte cipher behind every encrypted store.
//
// Core is the configuration asset "Configs/Core". The shipped asset carries the game's own key
// and salt; that file is the setting (see the README's Storage section), nothing in code holds
// them. On first use in a Runtime the asset is read and OnInitialize derives the device id, the
// hash salt and the cipher key, then wipes the plain key and salt: from then on only the derived
// values are in memory. Changing the key or the salt makes every stored preference and object
// file unreadable (their readers fall back to defaults).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Bytes.h"

namespace ss {

class Core {
 public:
  struct SecurityOptions {
    // Placeholders that tell whoever packages the game to set their own.
    std::string cryptokey = "Put your cryptokey here";
    std::string salt = "PutSaltHere!";

    template <class V>
    void Fields(V& v) {
      v("cryptokey", cryptokey);
      v("salt", salt);
    }
  };

  struct OnlineOptions {
    std::int32_t gameId = 0;
    std::string onlineDomain = "localhost";

    template <class V>
    void Fields(V& v) {
      v("gameId", gameId);
      v("onlineDomain", onlineDomain);
    }
  };

  // Stored in the asset.
  SecurityOptions securityOptions;
  OnlineOptions onlineOptions;
  // Derived by OnInitialize; empty until then.
  std::string baseDeviceId;
  std::string deviceId;
  std::string hashsalt;
  std::vector<std::uint8_t> cryptoKey;

  Core() = default;
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  template <class V>
  void Fields(V& v) {
    v("securityOptions", securityOptions);
    v("onlineOptions", onlineOptions);
  }

  // The asset of the current Runtime, loaded and initialised on first access. A missing or
  // unreadable asset is logged as an error and the placeholders stand in, so the game still
  // runs (its stores then use other file names and keys than a correct build's).
  static Core& Instance();

  static int GameId();
  static const std::string& OnlineDomain();
  static const std::string& BaseDeviceId();
  // 32 upper-case hexadecimal digits.
  static const std::string& DeviceId();
  // The hash salt, not the salt text.
  static const std::string& Salt();
  static const std::vector<std::uint8_t>& CryptoKey();

  // MD5 of str followed by salt, encoded one byte per character (0x3F for a character outside
  // 7-bit ASCII), as 32 upper-case hexadecimal digits.
  static std::string ComputeMD5(std::string_view str, std::string_view salt);

  // Adds (subtracts) the key byte by byte, restarting the key at the first byte of every call.
  // One output buffer, one pass.
  static Bytes Encrypt(std::span<const std::uint8_t> data);
  static Bytes Decrypt(std::span<const std::uint8_t> data);

  // Derives the device id, hash salt and key; then empties the key and salt texts.
  void OnInitialize();

 private:
  // The key repeated to a whole number of 64-bit words, so the cipher adds eight bytes at once.
  std::vector<std::uint8_t> keyBlock_;

  template <bool Add>
  static Bytes Cipher(std::span<const std::uint8_t> data);
};

}  // namespace ss
