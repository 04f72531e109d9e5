// MD5 (RFC 1321), Base64 (RFC 4648) and wiping secrets from memory, on the crypto library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ss::codec {

// The 16-byte digest; none only when the crypto library has no MD5 (a FIPS-only build).
std::optional<std::array<std::uint8_t, 16>> Md5(std::string_view data);

// Standard alphabet with "=" padding.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Decodes into `out`, which holds at least text.size() / 4 * 3 bytes, and returns how many it
// wrote. Strict: whole groups of four, the alphabet only, "=" only to fill the last group;
// none for anything else (or an `out` too small).
std::optional<std::size_t> Base64Decode(std::string_view text, std::span<std::uint8_t> out);

// Overwrites the bytes in a way the compiler cannot drop.
void SecureWipe(void* data, std::size_t size);

}  // namespace ss::codec
