#include "storage/Core.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/codec/Codec.h"
#include "platform/core/App.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"

namespace ss {

namespace {

constexpr const char* kAssetPath = "Configs/Core";

struct CoreSlot {
  std::unique_ptr<Core> instance;
};

void Wipe(std::string& text) {
  if (!text.empty()) codec::SecureWipe(text.data(), text.size());
  text.clear();
}

template <class Container>
void WipeBytes(Container& bytes) {
  if (!bytes.empty()) codec::SecureWipe(bytes.data(), bytes.size());
  bytes.clear();
}

// One byte per character: ASCII as it is, any other character (or stray byte) as '?'.
std::string ToAscii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    out.push_back('?');
    i += utf8::Next(text, i).length;  // a malformed sequence is one '?' too
  }
  return out;
}

// Reads the asset into `core`. False (logged) when it is missing or unreadable.
bool ReadAsset(Core& core) {
  if (!Resources::Exists(kAssetPath)) {
    Log::Error(fmt::format(
        "Core asset not found: {}; the placeholder key and salt stand in for this session",
        kAssetPath));
    return false;
  }
  auto text = Resources::LoadText(kAssetPath);
  if (!text) return false;
  bool read = FromSecretJson(*text, core, kAssetPath);
  Wipe(*text);
  if (!read)
    Log::Error(fmt::format(
        "Core asset could not be read: {}; the placeholder key and salt stand in for this session",
        kAssetPath));
  return read;
}

// Sixteen byte sums (differences) modulo 256 at once: the compiler's vector type adds lane by
// lane, which is one SSE2 (NEON) instruction, so no carry crosses into the next byte.
using Lane = std::uint8_t __attribute__((vector_size(16)));
constexpr size_t kLane = sizeof(Lane);

}  // namespace

Core::~Core() {
  Wipe(securityOptions.cryptokey);
  Wipe(securityOptions.salt);
  Wipe(hashsalt);
  WipeBytes(cryptoKey);
  WipeBytes(keyBlock_);
}

Core& Core::Instance() {
  auto& slot = Runtime::Get().State<CoreSlot>();
  if (!slot.instance) {
    slot.instance = std::make_unique<Core>();
    ReadAsset(*slot.instance);
    slot.instance->OnInitialize();
  }
  return *slot.instance;
}

void Core::OnInitialize() {
  baseDeviceId = App::deviceUniqueIdentifier();
  deviceId = ComputeMD5(baseDeviceId, securityOptions.salt);
  hashsalt = ComputeMD5(securityOptions.salt, securityOptions.salt);
  std::string keyText = ToAscii(securityOptions.cryptokey);
  WipeBytes(cryptoKey);
  cryptoKey.reserve(keyText.size() + hashsalt.size());
  cryptoKey.insert(cryptoKey.end(), keyText.begin(), keyText.end());
  cryptoKey.insert(cryptoKey.end(), hashsalt.begin(), hashsalt.end());
  Wipe(keyText);
  WipeBytes(keyBlock_);
  // Sixteen key lengths: a whole number of lanes whatever the key's length.
  keyBlock_.reserve(kLane * cryptoKey.size());
  for (size_t i = 0; i < kLane; ++i)
    keyBlock_.insert(keyBlock_.end(), cryptoKey.begin(), cryptoKey.end());
  Wipe(securityOptions.cryptokey);
  Wipe(securityOptions.salt);
}

int Core::GameId() {
  return Instance().onlineOptions.gameId;
}
const std::string& Core::OnlineDomain() {
  return Instance().onlineOptions.onlineDomain;
}
const std::string& Core::BaseDeviceId() {
  return Instance().baseDeviceId;
}
const std::string& Core::DeviceId() {
  return Instance().deviceId;
}
const std::string& Core::Salt() {
  return Instance().hashsalt;
}
const std::vector<std::uint8_t>& Core::CryptoKey() {
  return Instance().cryptoKey;
}

std::string Core::ComputeMD5(std::string_view str, std::string_view salt) {
  std::string input;
  input.reserve(str.size() + salt.size());
  input.append(str).append(salt);
  std::string ascii = ToAscii(input);
  Wipe(input);
  std::optional<std::array<std::uint8_t, 16>> digest = codec::Md5(ascii);
  Wipe(ascii);
  if (!digest) {
    // Only when the crypto library has no MD5 (a FIPS-only build); nothing can be derived then.
    Log::Error("MD5 is not available from the crypto library");
    return std::string(32, '0');
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex(32, '0');
  for (unsigned int i = 0; i < 16; ++i) {
    hex[2 * i] = kHex[(*digest)[i] >> 4];
    hex[2 * i + 1] = kHex[(*digest)[i] & 0xF];
  }
  codec::SecureWipe(digest->data(), digest->size());
  return hex;
}

template <bool Add>
Bytes Core::Cipher(std::span<const std::uint8_t> data) {
  const Core& core = Instance();
  const std::vector<std::uint8_t>& block = core.keyBlock_;
  Bytes out(data.size());
  if (block.empty()) {  // never through Instance, which always derives a key
    std::copy(data.begin(), data.end(), out.begin());
    return out;
  }
  const std::uint8_t* in = data.data();
  std::uint8_t* o = out.data();
  const std::uint8_t* k = block.data();
  const size_t n = data.size(), m = block.size();
  // The block is a whole number of key lengths, so every block of the data starts at key byte 0.
  size_t start = 0;
  for (; start + m <= n; start += m) {
    for (size_t j = 0; j < m; j += kLane) {
      Lane a, b;
      std::memcpy(&a, in + start + j, kLane);
      std::memcpy(&b, k + j, kLane);
      a = Add ? a + b : a - b;
      std::memcpy(o + start + j, &a, kLane);
    }
  }
  for (size_t j = 0; start + j < n; ++j)
    o[start + j] = static_cast<std::uint8_t>(Add ? in[start + j] + k[j] : in[start + j] - k[j]);
  return out;
}

Bytes Core::Encrypt(std::span<const std::uint8_t> data) {
  return Cipher<true>(data);
}

Bytes Core::Decrypt(std::span<const std::uint8_t> data) {
  return Cipher<false>(data);
}

}  // namespace ss
