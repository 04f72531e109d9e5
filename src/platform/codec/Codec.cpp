/*
 * Puts OpenSSL's digest, Base64 and wiping calls behind standard types. The Base64 functions fit
 * sizes to the int lengths OpenSSL takes, and decoding checks the text itself before the library
 * sees it, then corrects the count that comes back.
 */
#include "platform/codec/Codec.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <limits>

namespace ss::codec {

namespace {

bool IsBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::optional<std::array<std::uint8_t, 16>> Md5(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  int ok = EVP_Digest(data.data(), data.size(), digest, &digestLength, EVP_md5(), nullptr);
  std::optional<std::array<std::uint8_t, 16>> out;
  if (ok == 1 && digestLength == 16) {
    out.emplace();
    std::copy(digest, digest + 16, out->begin());
  }
  // The digest may come from a secret, so the stack copy is wiped whether or not hashing worked.
  OPENSSL_cleanse(digest, sizeof digest);
  return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');  // room for the NUL it writes
  size_t done = 0;
  // EVP_EncodeBlock takes an int length; encode in chunks of a multiple of 3 bytes.
  constexpr size_t kChunk = 3 * (1u << 28);
  for (size_t start = 0; start < bytes.size(); start += kChunk) {
    size_t n = std::min(kChunk, bytes.size() - start);
    // Full chunks are a multiple of 3 bytes, so padding can appear only at the very end. Each call
    // starts where the last one stopped and overwrites its NUL.
    done += static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + done),
                                                bytes.data() + start, static_cast<int>(n)));
  }
  out.resize(done);
  return out;
}

std::optional<std::size_t> Base64Decode(std::string_view text, std::span<std::uint8_t> out) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  size_t padding = 0;
  // The size is a multiple of four here, so a text that is not empty has a character at size() -
  // 2.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // EVP_DecodeBlock skips white space around the text, so the alphabet is enforced here.
  for (size_t i = 0; i < text.size() - padding; ++i)
    if (!IsBase64Letter(text[i])) return std::nullopt;
  const size_t whole = text.size() / 4 * 3;
  if (out.size() < whole) return std::nullopt;
  if (text.empty()) return 0;
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) != whole) return std::nullopt;
  // For "TQ==", whole is 3 and padding is 2, so 1 is returned, though three bytes of out were
  // written.
  return whole - padding;  // the decoder counts the filled bytes as zeros
}

void SecureWipe(void* data, std::size_t size) {
  if (data && size > 0) OPENSSL_cleanse(data, size);
}

}  // namespace ss::codec
