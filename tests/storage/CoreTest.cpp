/*
 * Checks how Core turns a configured key text and salt into its working values, and how it
 * encrypts bytes with them. The hash salt is the MD5 of the salt joined to itself, the device id
 * is the MD5 of the platform's identifier joined to the salt, and the crypto key is the key text
 * in ASCII followed by the hash salt. Encrypt adds the repeated key to the data byte by byte and
 * Decrypt subtracts it. Fixture tests call StartWithCore first, so that the static getters answer
 * for a known key and salt.
 */
#include "storage/Core.h"

#include <gtest/gtest.h>

#include <cctype>
#include <numeric>

#include "StorageFixture.h"
#include "platform/core/App.h"

namespace ss::test {
namespace {

// Lower-case digits fail too, since digests are compared as text. The cast is needed because
// isdigit is undefined for a negative char.
bool IsUpperHex32(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) return false;
  return true;
}

// RFC 1321, appendix A.5.
struct Md5Case {
  std::string input;
  std::string digest;
};
const Md5Case kRfc1321[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(CoreMD5, MatchesTheRfc1321SuiteWhereverTheTextIsSplitBetweenStrAndSalt) {
  for (const auto& c : kRfc1321) {
    // The cut runs up to and including the length: "abc" is hashed as ""+"abc", "a"+"bc", "ab"+"c"
    // and "abc"+"". The empty input still gets one round.
    for (size_t cut = 0; cut <= c.input.size(); ++cut)
      EXPECT_EQ(Core::ComputeMD5(c.input.substr(0, cut), c.input.substr(cut)), c.digest)
          << "\"" << c.input << "\" cut at " << cut;
  }
  // The order is str then salt.
  EXPECT_EQ(Core::ComputeMD5("c", "ab"), Core::ComputeMD5("cab", ""));
  EXPECT_NE(Core::ComputeMD5("c", "ab"), Core::ComputeMD5("abc", ""));
}

TEST(CoreMD5, EveryCharacterOutsideAsciiHashesAsOneQuestionMark) {
  // The number of question marks matters as well: six bytes forming two characters give two, a
  // three-byte sequence cut after two bytes gives one, and two stray continuation bytes give two.
  // The literal with FF is split because the b after it would be read as another hex digit.
  struct Case {
    std::string text;
    std::string ascii;
  } cases[] = {
      {"caf\xC3\xA9", "caf?"},             // two-byte character
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},  // two three-byte characters
      {"x\xF0\x9F\x98\x80y", "x?y"},       // a four-byte character
      {"a\xFF"
       "b",
       "a?b"},        // a stray byte
      {"\xC3", "?"},  // sequences cut short
      {"\xE6\x97", "?"},
      {"\xE6\x97z", "?z"},
      {"\x80\x80", "??"},  // continuation bytes with no lead
  };
  for (const auto& c : cases)
    EXPECT_EQ(Core::ComputeMD5(c.text, ""), Core::ComputeMD5(c.ascii, "")) << c.ascii;
}

class CoreTest : public StorageTest {};

TEST_F(CoreTest, DerivesIdKeyAndHashSaltThenWipesTheKeyAndSalt) {
  StartWithCore("key-\xC3\xA9", "pepper");
  Core& core = Core::Instance();
  EXPECT_EQ(&Core::Instance(), &core);
  EXPECT_EQ(Core::BaseDeviceId(), App::deviceUniqueIdentifier());
  EXPECT_EQ(Core::DeviceId(), Core::ComputeMD5(App::deviceUniqueIdentifier(), "pepper"));
  EXPECT_TRUE(IsUpperHex32(Core::DeviceId()));
  EXPECT_EQ(Core::Salt(), Core::ComputeMD5("pepper", "pepper"));
  // The key text in ASCII (the é as '?'), then the hash salt.
  std::string expectedKey = "key-?" + Core::Salt();
  // The é is two bytes but one '?', so the key is 5 + 32 = 37 bytes long.
  EXPECT_EQ(Core::CryptoKey(), BytesOf(expectedKey));
  // The source texts are emptied once the values above have been derived; from then on only the
  // derived key and hash salt are available.
  EXPECT_EQ(core.securityOptions.cryptokey, "");
  EXPECT_EQ(core.securityOptions.salt, "");
  EXPECT_EQ(Core::GameId(), 77);
  EXPECT_EQ(Core::OnlineDomain(), "games.test");
}

// The salt the game ships with, read from its asset so the secret is written in one place.
std::string ShippedSalt() {
  auto asset = nlohmann::json::parse(
      ReadFile(std::filesystem::path(SPRINGSHOT_ASSETS_DIR) / "Resources/Configs/Core.json"),
      nullptr, false);
  // With exceptions turned off, a parse failure gives a discarded value. It becomes an empty
  // string here, which the caller's assertion reports.
  if (asset.is_discarded()) return {};
  return asset["securityOptions"].value("salt", std::string());
}

TEST_F(CoreTest, HashSaltIs32UpperHexDigitsForEverySalt) {
  const std::string shipped = ShippedSalt();
  ASSERT_FALSE(shipped.empty()) << "the shipped Core asset has no salt";
  const std::string salts[] = {"", "s", shipped, std::string(300, 'z'), "s\xC3\xA4lz \xE2\x9C\x93"};
  for (const auto& salt : salts) {
    StartWithCore("k", salt);
    EXPECT_TRUE(IsUpperHex32(Core::Salt())) << Core::Salt();
    EXPECT_EQ(Core::Salt(), Core::ComputeMD5(salt, salt));
    // A digest is 32 characters whatever the salt's length, so the one-byte key text "k" gives 33
    // bytes even for the empty and the 300-byte salt.
    EXPECT_EQ(Core::CryptoKey().size(), 1u + 32u);
  }
}

TEST_F(CoreTest, DeviceIdIsStableAcrossRunsAndChangesWithTheSalt) {
  StartWithCore("k", "one");
  const std::string first = Core::DeviceId();
  StartWithCore("k", "one");
  EXPECT_EQ(Core::DeviceId(), first);
  StartWithCore("k", "two");
  EXPECT_NE(Core::DeviceId(), first);
  EXPECT_TRUE(IsUpperHex32(Core::DeviceId()));
}

TEST_F(CoreTest, DecryptUndoesEncryptForEveryLength) {
  StartWithCore();
  const size_t L = Core::CryptoKey().size();
  // The sizes lie on both sides of the key length L, where the key starts to repeat, and include
  // the empty array.
  for (size_t size :
       {size_t{0}, size_t{1}, size_t{7}, L - 1, L, L + 1, 3 * L + 5, size_t{1} << 16}) {
    std::vector<std::uint8_t> data(size);
    // 131 is odd, so the pattern passes through all 256 byte values before it repeats: 7, 138, 13
    // and so on.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    Bytes encrypted = Core::Encrypt(data);
    ASSERT_EQ(encrypted.size(), size);
    // From L bytes up the hash salt's digits have been added too, and none of them is a zero byte,
    // so the output must differ. An empty array encrypts to itself.
    if (size >= L) {
      EXPECT_NE(ToVector(encrypted), data) << size;
    }
    EXPECT_EQ(ToVector(Core::Decrypt(encrypted)), data) << size;
  }
}

TEST_F(CoreTest, EncryptAddsTheKeyFromItsFirstByteOnEveryCall) {
  StartWithCore();
  const auto& key = Core::CryptoKey();
  const size_t L = key.size();
  // Zeros show the key itself, repeated from its first byte.
  std::vector<std::uint8_t> zeros(20 * L + 3, 0);
  Bytes out = Core::Encrypt(zeros);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], key[i % L]) << i;
  // Byte sums wrap at 256 both ways.
  std::vector<std::uint8_t> high(20 * L + 3, 0xFF);
  // Adding 0xFF is the same as subtracting one modulo 256: a key byte of 0x41 gives 0x140, stored
  // as 0x40. Decrypting zeros gives the negated key byte, here 0xBF.
  Bytes wrapped = Core::Encrypt(high);
  for (size_t i = 0; i < high.size(); ++i)
    ASSERT_EQ(wrapped[i], static_cast<std::uint8_t>(key[i % L] - 1)) << i;
  Bytes back = Core::Decrypt(zeros);
  for (size_t i = 0; i < back.size(); ++i)
    ASSERT_EQ(back[i], static_cast<std::uint8_t>(-key[i % L])) << i;

  // Two calls equal one only when the first part is a whole number of key lengths.
  auto twoCalls = [&](size_t firstLength) {
    std::vector<std::uint8_t> a(firstLength, 0), b(L, 0);
    std::vector<std::uint8_t> joined = ToVector(Core::Encrypt(a));
    Bytes second = Core::Encrypt(b);
    joined.insert(joined.end(), second.begin(), second.end());
    std::vector<std::uint8_t> whole(firstLength + L, 0);
    return joined == ToVector(Core::Encrypt(whole));
  };
  EXPECT_TRUE(twoCalls(L));
  EXPECT_TRUE(twoCalls(2 * L));
  // After L - 1 bytes a single call goes on with the last key byte, while a second call starts
  // again at the first. Data encrypted in pieces must therefore be decrypted in the same pieces,
  // unless they are cut at multiples of L.
  EXPECT_FALSE(twoCalls(L - 1));
  EXPECT_FALSE(twoCalls(1));
}

TEST_F(CoreTest, AMissingOrBrokenAssetIsLoggedAndThePlaceholdersStandIn) {
  RuntimeOptions options = DefaultOptions();
  options.assetsDir = (dir_.path() / "no-assets").string();
  Start(options);
  std::vector<std::uint8_t> data = BytesOf("still works");
  EXPECT_EQ(ToVector(Core::Decrypt(Core::Encrypt(data))), data);
  EXPECT_TRUE(log_.Contains("Core asset not found: Configs/Core", LogLevel::Error));
  // A Core built directly holds the placeholder texts, so the expected key length comes from it
  // and no text is repeated here.
  Core placeholders;
  EXPECT_EQ(Core::CryptoKey().size(), placeholders.securityOptions.cryptokey.size() + 32);

  Start(options);
  // The assets folder is still absent, so this cut-off JSON is the only Core asset and leads to
  // the other error message.
  Resources::AddText("Configs/Core", "{\"securityOptions\": ");
  EXPECT_EQ(Core::CryptoKey().size(), placeholders.securityOptions.cryptokey.size() + 32);
  EXPECT_TRUE(log_.Contains("Core asset could not be read", LogLevel::Error));
}

TEST_F(CoreTest, TheShippedAssetCarriesTheGamesOwnKeyAndSalt) {
  runtime();
  Core placeholders;
  const std::string placeholderKey = placeholders.securityOptions.cryptokey;
  const std::string placeholderSalt = placeholders.securityOptions.salt;
  // Makes the asset load before the log is checked for errors.
  Core::Instance();
  EXPECT_FALSE(log_.Contains("Core asset", LogLevel::Error));
  EXPECT_NE(Core::Salt(), Core::ComputeMD5(placeholderSalt, placeholderSalt));
  EXPECT_NE(Core::CryptoKey(),
            BytesOf(placeholderKey + Core::ComputeMD5(placeholderSalt, placeholderSalt)));
}

}  // namespace
}  // namespace ss::test
