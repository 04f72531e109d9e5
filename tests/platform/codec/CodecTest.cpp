// MD5 and Base64 of the encrypted stores.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/Codec.h"

namespace ss::test {
namespace {

// Writes each byte as two lower-case digits, high half first: 0xd4 gives index 13, 'd', then index
// 4, '4'.
std::string Hex(const std::array<std::uint8_t, 16>& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : digest) out += {kHex[b >> 4], kHex[b & 0xF]};
  return out;
}

TEST(CodecTest, Md5MatchesTheReferenceVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  };
  for (auto [text, hex] : cases) {
    auto digest = codec::Md5(text);
    ASSERT_TRUE(digest) << text;
    EXPECT_EQ(Hex(*digest), hex) << text;
  }
}

TEST(CodecTest, Base64MatchesTheReferenceVectorsBothWays) {
  // The lengths zero to six cover endings with no, one and two padding signs. The last pair holds
  // a NUL byte, so its string is built with an explicit length.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF", 2), "AP8="},
  };
  for (const auto& [plain, encoded] : cases) {
    std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(codec::Base64Encode(bytes), encoded) << encoded;
    // Room for three bytes per four characters, the most they can hold. Padding makes the result
    // shorter: "Zg==" gets 3 bytes of room and decodes to 1, hence the resize below.
    std::vector<std::uint8_t> out(encoded.size() / 4 * 3);
    auto length = codec::Base64Decode(encoded, out);
    ASSERT_TRUE(length) << encoded;
    out.resize(*length);
    EXPECT_EQ(std::string(out.begin(), out.end()), plain) << encoded;
  }
}

TEST(CodecTest, Base64DecodeRefusesWhatIsNotStrictBase64) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm 9v", "=Zm9"}) {
    // More room than any of these texts could need, so a refusal comes from the text itself.
    std::vector<std::uint8_t> out(16);
    EXPECT_FALSE(codec::Base64Decode(bad, out)) << bad;
  }
  // "Zm9v" is well formed but decodes to three bytes, one more than fits.
  std::vector<std::uint8_t> small(2);
  EXPECT_FALSE(codec::Base64Decode("Zm9v", small));
}

}  // namespace
}  // namespace ss::test
