/*
 * Checks the encrypted preferences and the encrypted object files through their public calls and
 * through the bytes they leave in the data folder. Tests save a record or plant bytes in its
 * place, often relaunch so that nothing comes from memory, then read it back and look at the
 * result, the neighbouring files and the log. A record may have a last good copy, a copy of
 * damaged bytes set aside and a file under its old name, and much of the code is about which of
 * these is read and which is left untouched. The key settings must be loaded before anything is
 * sealed or a file name is worked out, which SetUp() does.
 */
#include "storage/PlayerPrefsEx.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <optional>
#include <random>

#include "StorageFixture.h"
#include "platform/base/AtomicFile.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SaveHealth.h"
#include "storage/CryptoInt.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

// A record with one field each of text, protected number, list and flag. Its initial values
// matter: a member missing from a stored file keeps them.
struct Sample {
  std::string name = "nobody";
  CryptoInt gems;
  std::vector<int> levels;
  bool sound = true;

  // The names given here are the member names in the stored JSON, so the hand-written JSON in the
  // tests has to use the same ones.
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("gems", gems);
    v("levels", levels);
    v("sound", sound);
  }
  friend bool operator==(const Sample& a, const Sample& b) {
    // Gems are compared by their plain value, so two samples are equal whatever form each
    // CryptoInt holds its number in.
    return a.name == b.name && a.gems.Value() == b.gems.Value() && a.levels == b.levels &&
           a.sound == b.sound;
  }
  // Lets a failed comparison print the record as JSON instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const Sample& s) { return out << ToJson(s); }
};

// Sets every field to something other than its initial value, as long as the arguments differ from
// "nobody" and 0, so a field lost on the way shows up in a comparison.
Sample MakeSample(const std::string& name, int gems) {
  Sample s;
  s.name = name;
  s.gems = gems;
  s.levels = {1, 2, 3};
  s.sound = false;
  return s;
}

class PlayerPrefsExTest : public StorageTest {
 protected:
  void SetUp() override { StartWithCore(); }
  // The current file name comes from EncryptName, which holds no slash, so the file lies directly
  // in the data folder.
  fs::path ObjectFile(const std::string& key) const {
    return dataDir() / (PlayerPrefsEx::EncryptName(key) + ".ludex");
  }
  // The old file name is the plain Base64 text, in which a slash can occur and then leads into a
  // sub-folder.
  fs::path LegacyFile(const std::string& key) const {
    return dataDir() / (PlayerPrefsEx::EncryptString(key) + ".ludex");
  }
  // What SetObject would write for this JSON text.
  static Bytes Sealed(const std::string& json) { return Core::Encrypt(AsBytes(json)); }
};

// Encrypted texts are standard Base64: a plain text that encrypts to the RFC 4648 test bytes
// must give the RFC's text.
TEST_F(PlayerPrefsExTest, EncryptedTextIsRfc4648Base64) {
  struct Case {
    std::string bytes, base64;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    // PlainFor works backwards from the wanted encrypted bytes to the plain text that produces
    // them. That way the Base64 step can be compared with known texts although encryption comes
    // before it.
    std::vector<std::uint8_t> plainBytes = PlainFor(BytesOf(c.bytes));
    std::string plain(plainBytes.begin(), plainBytes.end());
    EXPECT_EQ(PlayerPrefsEx::EncryptString(plain), c.base64);
    EXPECT_EQ(PlayerPrefsEx::DecryptString(c.base64), plain);
  }
  // The two letters beyond the alphanumerics, and no line breaks in long texts.
  std::vector<std::uint8_t> plain = PlainFor({0xFB, 0xFF, 0xBF});
  // The 24 bits of FB FF BF split into the six-bit values 62, 63, 62 and 63, which are the plus
  // sign and the slash in turn.
  EXPECT_EQ(PlayerPrefsEx::EncryptString(std::string(plain.begin(), plain.end())), "+/+/");
  std::string longText = PlayerPrefsEx::EncryptString(std::string(1000, 'x'));
  EXPECT_EQ(longText.find('\n'), std::string::npos);
  // Encryption keeps the length, so 1000 bytes make 333 full groups of three and one padded group:
  // 334 * 4 = 1336 characters.
  EXPECT_EQ(longText.size(), 1336u);
}

TEST_F(PlayerPrefsExTest, TextThatIsNotBase64DoesNotDecrypt) {
  // The texts break the form in different ways: a wrong length, nothing but padding, a foreign
  // character, a space, padding at the front, text after the padding and a line break at the end.
  for (std::string bad :
       {"Zg=", "Z===", "====", "Zm9v!A==", "Zm 9", "=Zm9", "Zg==Zg==", "Zm9v\n"}) {
    // TryDecryptString tells a broken text from an empty one, while DecryptString gives an empty
    // text for both. A caller that has to know the difference needs the first.
    EXPECT_FALSE(PlayerPrefsEx::TryDecryptString(bad).has_value()) << bad;
    EXPECT_EQ(PlayerPrefsEx::DecryptString(bad), "") << bad;
  }
  EXPECT_TRUE(log_.Contains("Not an encrypted text", LogLevel::Warning));
}

TEST_F(PlayerPrefsExTest, PreferenceNamesAreSafeStableAndSubstituted) {
  // Base64 "+/+/" and "+w==" become "sgsg" and "swnn".
  std::vector<std::uint8_t> slashes = PlainFor({0xFB, 0xFF, 0xBF});
  std::vector<std::uint8_t> padded = PlainFor({0xFB});
  // Plus becomes s, slash becomes g and the padding sign becomes n. These are ordinary Base64
  // letters as well, so a name cannot be turned back into its key; lookups encrypt the key again
  // and compare names.
  EXPECT_EQ(PlayerPrefsEx::EncryptName(std::string(slashes.begin(), slashes.end())), "sgsg");
  EXPECT_EQ(PlayerPrefsEx::EncryptName(std::string(padded.begin(), padded.end())), "swnn");

  // The fixed seed gives the same keys in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    std::string key = "Profile.Data/" + std::to_string(i);
    // Adds 0 to 11 bytes of any value, zero bytes and broken UTF-8 among them, because a key need
    // not be readable text.
    for (int j = random() % 12; j > 0; --j) key.push_back(static_cast<char>(random() % 256));
    std::string name = PlayerPrefsEx::EncryptName(key);
    // A slash would lead into a sub-folder, and a dot would blur where the name ends and the
    // extension begins.
    EXPECT_EQ(name.find_first_of("+/=."), std::string::npos) << name;
    EXPECT_EQ(PlayerPrefsEx::EncryptName(key), name);
  }
}

TEST_F(PlayerPrefsExTest, StringsRoundTripAndSurviveARelaunch) {
  const std::pair<std::string, std::string> cases[] = {
      {"PimConfig1", R"({"group":3,"cross":"8765"})"},
      {"empty", ""},
      {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "\xE2\x9C\x93 \xC3\xA9t\xC3\xA9"},
      {"long", std::string(10000, 'q')},
  };
  for (const auto& [key, value] : cases) {
    PlayerPrefsEx::SetString(key, value);
    // The default differs from every stored value, so a lost entry cannot pass for a good one.
    // This matters most for the empty value, which must come back empty and not as the default.
    EXPECT_EQ(PlayerPrefsEx::GetString(key, "default"), value) << key;
  }
  // After the relaunch the values have to come from the disk.
  Relaunch();
  for (const auto& [key, value] : cases)
    EXPECT_EQ(PlayerPrefsEx::GetString(key, "x"), value) << key;
}

TEST_F(PlayerPrefsExTest, AbsentKeyOrStoredDefaultComesBackUnchanged) {
  EXPECT_EQ(PlayerPrefsEx::GetString("never.set", "the default"), "the default");
  EXPECT_EQ(PlayerPrefsEx::GetString("never.set"), "");
  // A stored text equal to the default is returned as it is, not decrypted.
  PlayerPrefsEx::SetString("k", "v");
  // The default passed here is the encrypted form of "v", exactly what the store holds. The
  // comparison comes before the decryption, so the caller gets the encrypted text back and not
  // "v".
  const std::string stored = PlayerPrefsEx::EncryptString("v");
  EXPECT_EQ(PlayerPrefsEx::GetString("k", stored), stored);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PlayerPrefsExTest, NeitherKeyNorValueIsStoredInPlainForm) {
  PlayerPrefsEx::SetString("Secret.Counter", "gems=1234567");
  // The plain key must not be known to the underlying store; the entry is found under the
  // encrypted name.
  EXPECT_FALSE(PlayerPrefs::HasKey("Secret.Counter"));
  const std::string name = PlayerPrefsEx::EncryptName("Secret.Counter");
  ASSERT_TRUE(PlayerPrefs::HasKey(name));
  EXPECT_EQ(PlayerPrefs::GetString(name), PlayerPrefsEx::EncryptString("gems=1234567"));
  // Writes the store out, so that the search through the files below covers the new entry.
  PlayerPrefs::Save();
  std::string everything;
  for (auto& entry : fs::recursive_directory_iterator(dataDir()))
    if (entry.is_regular_file()) everything += ReadFile(entry.path());
  ASSERT_NE(everything.find(name), std::string::npos);  // the store's files were read
  EXPECT_EQ(everything.find("Secret.Counter"), std::string::npos);
  EXPECT_EQ(everything.find("1234567"), std::string::npos);
}

TEST_F(PlayerPrefsExTest, AStoredTextThatIsNotEncryptedGivesTheDefaultWithAWarning) {
  // Goes past the encryption and plants a raw text under the name GetString will look up. The
  // warning has to give the plain key, since the encrypted name would tell a reader of the log
  // nothing.
  PlayerPrefs::SetString(PlayerPrefsEx::EncryptName("PimConfig1"), "not base64!");
  EXPECT_EQ(PlayerPrefsEx::GetString("PimConfig1", "fallback"), "fallback");
  EXPECT_TRUE(log_.Contains("PimConfig1", LogLevel::Warning));
}

TEST_F(PlayerPrefsExTest, ObjectsRoundTripThroughTheirEncryptedFile) {
  const Sample sample = MakeSample("Mia", 250);
  PlayerPrefsEx::SetObject("Profile.Data", sample);
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>("Profile.Data"), sample);

  const fs::path file = ObjectFile("Profile.Data");
  ASSERT_TRUE(fs::is_regular_file(file));
  Bytes plain = Core::Decrypt(BytesOf(ReadFile(file)));
  // The file holds the record wrapped in an "obj" member, unlike an old file, which holds the bare
  // record.
  EXPECT_EQ(std::string(AsText(plain)), "{\"obj\":" + ToJson(sample) + "}");
  EXPECT_FALSE(fs::exists(atomic_file::AsidePath(file)));

  Relaunch();
  // The default is a different sample, so a record that failed to load would be noticed.
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>("Profile.Data", MakeSample("other", 1)), sample);
}

TEST_F(PlayerPrefsExTest, MembersMissingFromTheFileKeepTheRecordsOwnDefaults) {
  WriteFile(ObjectFile("Partial"), Sealed(R"({"obj":{"name":"Zed","unknown":[1,2]}})"));
  // The default passed in is used for a whole missing record, not to fill gaps. It has gems 9,
  // three levels and sound off, yet the result shows 0, none and on, which are Sample's initial
  // values. The unknown member is skipped.
  Sample read = PlayerPrefsEx::GetObject("Partial", MakeSample("default", 9));
  EXPECT_EQ(read.name, "Zed");
  EXPECT_TRUE(read.sound);
  EXPECT_TRUE(read.levels.empty());
  EXPECT_EQ(read.gems.Value(), 0);
}

// Covers records stored the old way: under the plain Base64 name and without the "obj" wrapper.
class LegacyObjectFile : public PlayerPrefsExTest {
 protected:
  // A key whose old-style name holds a slash, so its file lies in a sub-folder.
  std::string KeyWithSlash() {
    // The loop has no upper bound; it ends at the first number whose encrypted key contains a
    // slash, which depends on the key settings in use.
    for (int i = 0;; ++i) {
      std::string key = "Profile.Data." + std::to_string(i);
      if (PlayerPrefsEx::EncryptString(key).find('/') != std::string::npos) return key;
    }
  }
};

TEST_F(LegacyObjectFile, IsReadUntilTheNewFileIsWrittenAndIsNeverWritten) {
  const std::string key = KeyWithSlash();
  const Sample old = MakeSample("old", 10);
  const fs::path legacy = LegacyFile(key);
  WriteFile(legacy, Sealed(ToJson(old)));  // no "obj" wrapper
  // Makes sure the sub-folder case is really the one being tested.
  ASSERT_NE(legacy.parent_path(), dataDir());
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key), old);

  const Sample fresh = MakeSample("new", 20);
  PlayerPrefsEx::SetObject(key, fresh);
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key), fresh);
  // Sealing the same text twice gives the same bytes, so the old file can be compared with a fresh
  // sealing to show that the save left it alone.
  EXPECT_EQ(ReadFile(legacy), std::string(AsText(Sealed(ToJson(old)))));
}

TEST_F(LegacyObjectFile, AZeroLengthFileCountsAsAbsent) {
  const std::string key = KeyWithSlash();
  const Sample old = MakeSample("old", 10);
  WriteFile(ObjectFile(key), {});
  // With the new file empty and no old file, nothing is left to read but the default.
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), MakeSample("default", 1));
  WriteFile(LegacyFile(key), Sealed(ToJson(old)));
  // The empty new file does not hide the old one.
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key), old);
  WriteFile(LegacyFile(key), {});
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), MakeSample("default", 1));
  // Saves never leave an empty file, so one is worth a line each time it is read.
  EXPECT_EQ(log_.Count("Object file " + key + " is empty (0 bytes)"), 3);
  // An empty file counts as absent and not as damaged, so the line for damaged files must not
  // appear.
  EXPECT_FALSE(log_.Contains("cannot be read"));
}

// Older progress beats none: with the record damaged and no last good copy, the old file is read.
TEST_F(LegacyObjectFile, IsReadWhenTheRecordIsDamagedAndHasNoLastGoodCopy) {
  const std::string key = KeyWithSlash();
  const Sample old = MakeSample("old", 10);
  WriteFile(LegacyFile(key), Sealed(ToJson(old)));
  // Sealed with the right key but cut off in the middle, so it decrypts to readable text that is
  // not complete JSON.
  WriteFile(ObjectFile(key), Sealed("{\"obj\":{\"name\":"));
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), old);
  EXPECT_TRUE(log_.Contains("Object file " + key + " cannot be read (damaged: not JSON)"));
  EXPECT_TRUE(log_.Contains("Object file " + key + ": its old file ", LogLevel::Warning));
  EXPECT_FALSE(log_.Contains("the default is used"));
}

TEST_F(PlayerPrefsExTest, AnUnreadableFileGivesTheDefaultWithAWarning) {
  const Sample stored = MakeSample("stored", 5);
  const std::string good = "{\"obj\":" + ToJson(stored) + "}";
  Bytes sealed = Sealed(good);
  std::mt19937 random(99);
  std::vector<std::uint8_t> noise(300);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  // Written under another key: the same JSON sealed with different key bytes.
  std::vector<std::uint8_t> foreign = BytesOf(good);
  // Shifts each byte by 31 to 35 depending on its position, which stands in for the output of a
  // different key.
  for (size_t i = 0; i < foreign.size(); ++i)
    foreign[i] = static_cast<std::uint8_t>(foreign[i] + 31 + i % 5);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool legacy = false;
  } cases[] = {
      {"truncated", {sealed.begin(), sealed.begin() + static_cast<long>(sealed.size() / 2)}},
      {"random bytes", noise},
      {"another key", foreign},
      {"not encrypted", BytesOf(good)},
      {"no obj member", ToVector(Sealed(R"({"object":{"name":"x"}})"))},
      {"not an object", ToVector(Sealed("[1,2,3]"))},
      {"obj of the wrong kind", ToVector(Sealed(R"({"obj":[1,2]})"))},
      {"damaged legacy file", {sealed.begin(), sealed.begin() + 9}, true},
  };
  const Sample fallback = MakeSample("fallback", 3);
  for (const auto& c : cases) {
    // Every case starts again and has a key of its own. As the key is part of the expected log
    // line, a warning from an earlier case cannot satisfy a later one.
    StartWithCore();
    const std::string key = std::string("Case.") + c.what;
    // The flag picks the place: the damaged bytes go under the old name with no new file beside
    // it, or under the current name.
    WriteFile(c.legacy ? LegacyFile(key) : ObjectFile(key), c.bytes);
    EXPECT_EQ(PlayerPrefsEx::GetObject(key, fallback), fallback) << c.what;
    EXPECT_TRUE(log_.Contains("Object file " + key, LogLevel::Warning)) << c.what;
  }
}

// The damaged bytes of `file` moved aside: the one "<file>.damaged-<time>" beside it.
std::optional<fs::path> DamagedCopyOf(const fs::path& file) {
  std::optional<fs::path> found;
  // With the error code, a folder that cannot be opened gives an empty search instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(file.filename().string() + ".damaged-")) {
      // Two copies give the same answer as none, so a test that asks for a copy also checks that
      // there is exactly one.
      if (found) return std::nullopt;  // more than one
      found = entry.path();
    }
  }
  return found;
}

TEST_F(PlayerPrefsExTest, ADamagedFileIsMovedAsideBeforeAFreshRecordReplacesIt) {
  const Sample stored = MakeSample("stored", 5);
  Bytes sealed = Sealed("{\"obj\":" + ToJson(stored) + "}");
  // The cases fail at different stages: the text is cut, the wrapper is missing, the record has
  // the wrong kind, or it holds 60,000 nested arrays. The last is balanced JSON and must be turned
  // down all the same.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"truncated", {sealed.begin(), sealed.begin() + static_cast<long>(sealed.size() / 2)}},
      {"no obj member", ToVector(Sealed(R"({"object":{"name":"x"}})"))},
      {"obj of the wrong kind", ToVector(Sealed(R"({"obj":[1,2]})"))},
      {"nested too deep", ToVector(Sealed(R"({"obj":{"name":)" + std::string(60000, '[') +
                                          std::string(60000, ']') + "}}"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithCore();
    const std::string key = std::string("Aside.") + c.what;
    WriteFile(ObjectFile(key), c.bytes);
    EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("fresh", 1)), MakeSample("fresh", 1));
    auto aside = DamagedCopyOf(ObjectFile(key));
    ASSERT_TRUE(aside);
    // The bytes set aside are the damaged ones unchanged, so whatever they still hold can be
    // looked at later.
    EXPECT_EQ(ReadFile(*aside), std::string(c.bytes.begin(), c.bytes.end()));
    // The stamp is a UTC time: 20261224T233700Z.
    std::string stamp =
        aside->filename().string().substr(ObjectFile(key).filename().string().size() + 9);
    // Eight digits for the date, T, six digits for the time and Z make 16. The 9 skipped above is
    // the length of ".damaged-".
    EXPECT_EQ(stamp.size(), 16u) << stamp;
    EXPECT_EQ(stamp.back(), 'Z') << stamp;
    EXPECT_TRUE(log_.Contains("Object file " + key + " is kept aside as ", LogLevel::Warning));

    PlayerPrefsEx::SetObject(key, MakeSample("fresh", 2));
    EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key), MakeSample("fresh", 2));
    // A new save must not touch the copy, which may be all that is left of the old record.
    EXPECT_EQ(ReadFile(*aside), std::string(c.bytes.begin(), c.bytes.end()));
  }
}

fs::path LastGoodOf(const fs::path& file) {
  fs::path copy = file;
  // Appends to the file name itself; the slash operator would make the copy a child of the
  // record's path.
  copy += ".last-good";
  return copy;
}

// The record's own bytes damaged in ways a disk or a crash can damage them: the last good copy
// written beside it after the last save is read instead, and the log says which was read.
TEST_F(PlayerPrefsExTest, ADamagedRecordLoadsItsLastGoodCopy) {
  // A case without a damage function removes the file. `setAside` tells whether a damaged copy is
  // expected: the flipped and the cut record have bytes to keep, while an empty or missing one has
  // none.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* logged;
    bool setAside;
  } cases[] = {
      // Byte 8 is the quote of the first member's name: off by one it is no JSON.
      {"one flipped byte", [](auto& bytes) { bytes[8] ^= 1; }, "(damaged: not JSON)", true},
      {"truncated", [](auto& bytes) { bytes.resize(bytes.size() / 2); }, "(damaged: not JSON)",
       true},
      {"0 bytes", [](auto& bytes) { bytes.clear(); }, "is empty (0 bytes)", false},
      // Moved away by hand, or set aside in a run that was killed before its next save.
      {"missing", nullptr, " is missing; its last good copy", false},
  };
  const Sample stored = MakeSample("level seven", 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithCore();
    const std::string key = std::string("Good.") + c.what;
    PlayerPrefsEx::SetObject(key, stored);
    const fs::path file = ObjectFile(key);
    // A successful save leaves two identical files, the record and its copy.
    EXPECT_EQ(ReadFile(LastGoodOf(file)), ReadFile(file));
    std::vector<std::uint8_t> bytes = BytesOf(ReadFile(file));
    if (c.damage) {
      c.damage(bytes);
      WriteFile(file, bytes);
    } else {
      fs::remove(file);
    }
    // Reads in a new run, so the record cannot come from anything kept in memory.
    Relaunch();
    EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), stored);
    EXPECT_TRUE(log_.Contains("Object file " + key, LogLevel::Warning));
    EXPECT_TRUE(log_.Contains(c.logged));
    EXPECT_TRUE(
        log_.Contains("its last good copy " + LastGoodOf(file).filename().string() + " is loaded"));
    EXPECT_FALSE(log_.Contains("the default is used"));
    // Checks that bytes are moved aside just where there was something to move.
    EXPECT_EQ(DamagedCopyOf(file).has_value(), c.setAside);
    // The next save makes both whole again.
    PlayerPrefsEx::SetObject(key, MakeSample("level eight", 8));
    // The read sees the new record, and the next check shows that the copy has caught up with it
    // instead of staying at level seven.
    EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key), MakeSample("level eight", 8));
    EXPECT_EQ(ReadFile(LastGoodOf(file)), ReadFile(file));
  }
}

TEST_F(PlayerPrefsExTest, ARecordWithAnUnusableLastGoodCopyGivesTheDefault) {
  const std::string key = "Profile.Data";
  PlayerPrefsEx::SetObject(key, MakeSample("stored", 5));
  const fs::path file = ObjectFile(key);
  WriteFile(file, std::vector<std::uint8_t>{1, 2, 3});
  // The copy is sealed correctly and is valid JSON, but its "obj" is a list. It fails at a later
  // stage than the three stray bytes in the record, and with both unusable the default is used.
  WriteFile(LastGoodOf(file), ToVector(Sealed(R"({"obj":[1]})")));
  Relaunch();
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), MakeSample("default", 1));
  EXPECT_TRUE(log_.Contains("Object file " + key + " (its last good copy) cannot be read"));
  EXPECT_TRUE(log_.Contains("Object file " + key + ": the default is used", LogLevel::Warning));
  // Only the record itself is set aside; the copy is simply replaced by the next save.
  EXPECT_TRUE(DamagedCopyOf(file));
  EXPECT_FALSE(DamagedCopyOf(LastGoodOf(file)));
}

// A record sealed with another build's key decrypts to noise, not to text with a fault in it.
TEST_F(PlayerPrefsExTest, ARecordUnderAnotherKeyIsLoggedAsSuch) {
  const std::string key = "Profile.Data";
  // Starts with other settings so that SetObject itself produces the foreign record.
  StartWithCore("another build's key", "another salt");
  PlayerPrefsEx::SetObject(key, MakeSample("foreign", 9));
  // Read before the next start, because the file name is encrypted too and would come out
  // differently under the other settings.
  std::vector<std::uint8_t> foreign = BytesOf(ReadFile(ObjectFile(key)));
  StartWithCore();
  // Under the same name as this build's record, so it is the file read.
  WriteFile(ObjectFile(key), foreign);
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), MakeSample("default", 1));
  EXPECT_TRUE(log_.Contains("Object file " + key +
                                " cannot be read (written under another key (another build's "
                                "settings), or not a file of this game)",
                            LogLevel::Warning));
  // The word "damaged:" belongs to text that decrypted but could not be parsed. A foreign key has
  // a reason of its own, yet the file is set aside in the same way.
  EXPECT_FALSE(log_.Contains("damaged:"));
  EXPECT_TRUE(DamagedCopyOf(ObjectFile(key)));
}

TEST_F(PlayerPrefsExTest, AFailedSaveLeavesTheLastGoodCopyAsItWas) {
  const std::string key = "Profile.Data";
  PlayerPrefsEx::SetObject(key, MakeSample("first", 1));
  const fs::path file = ObjectFile(key);
  const std::string first = ReadFile(file);
  // A folder where the new content is written aside makes the save fail.
  fs::create_directories(atomic_file::AsidePath(file) / "x");
  PlayerPrefsEx::SetObject(key, MakeSample("second", 2));
  EXPECT_TRUE(log_.Contains("Can't save the file: ", LogLevel::Error));
  EXPECT_EQ(ReadFile(file), first);
  // The copy is renewed only after the record itself has been written. If it came first, a failed
  // save would leave a copy newer than its record.
  EXPECT_EQ(ReadFile(LastGoodOf(file)), first);
}

// A 3 GB profile once aborted every start: a file no record could fill is not read at all.
TEST_F(PlayerPrefsExTest, AFileOverTheSizeLimitIsSetAsideUnreadAndAFreshRecordIsWritten) {
  StartWithCore();
  const std::string key = "Profile.Data";
  // The suffix makes the shift a 64-bit one; the result, 3,221,225,472, does not fit in 32 bits.
  const std::uintmax_t huge = 3ull << 30;
  WriteFile(ObjectFile(key), BytesOf("x"));
  fs::resize_file(ObjectFile(key), huge);  // sparse: no disk, no time
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("fresh", 1)), MakeSample("fresh", 1));
  // The log must give both the size found and the limit, so the reason can be understood without
  // the file.
  const std::string reason = std::to_string(huge) + " bytes, over the limit of " +
                             std::to_string(PlayerPrefsEx::kMaxFileBytes);
  EXPECT_TRUE(log_.Contains(reason, LogLevel::Warning));
  auto aside = DamagedCopyOf(ObjectFile(key));
  ASSERT_TRUE(aside);
  // The full size shows that the file was moved as it is and not cut down.
  EXPECT_EQ(fs::file_size(*aside), huge);

  PlayerPrefsEx::SetObject(key, MakeSample("fresh", 2));
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key), MakeSample("fresh", 2));
  // The plain file reader keeps the same bound.
  const std::string name = fs::relative(*aside, dataDir()).string();
  EXPECT_FALSE(PlayerPrefsEx::LoadData(name));
  EXPECT_TRUE(log_.Contains("Can't read file: ", LogLevel::Error));
  // A record at the limit's edge still loads: the bound is on the file, not the record.
  PlayerPrefsEx::SetObject(key, MakeSample(std::string(PlayerPrefsEx::kMaxFileBytes / 2, 'n'), 3));
  // Half the limit goes to the name, which leaves ample room for the rest of the JSON, so the file
  // stays under the bound.
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key).name.size(), PlayerPrefsEx::kMaxFileBytes / 2);
}

TEST_F(PlayerPrefsExTest, AFileThatIsThereButCannotBeReadIsNeverWrittenOver) {
  // A folder in the file's place cannot be read, just as a file without permission.
  const std::string key = "Profile.Data";
  fs::create_directories(ObjectFile(key) / "inside");
  WriteFile(ObjectFile(key) / "inside" / "keep", BytesOf("keep"));
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), MakeSample("default", 1));
  // After the failed read the key is marked for the rest of the run. The content may still be
  // good, so no save may replace it with a record that grew from the default.
  EXPECT_TRUE(PlayerPrefsEx::KeptUnwritten(key));
  PlayerPrefsEx::SetObject(key, MakeSample("fresh", 1));
  PlayerPrefsEx::SetObject(key, MakeSample("fresh", 2));
  EXPECT_EQ(ReadFile(ObjectFile(key) / "inside" / "keep"), "keep");
  EXPECT_FALSE(DamagedCopyOf(ObjectFile(key)));
  // Two saves were dropped, but the notice comes once.
  EXPECT_EQ(log_.Count("is not written over in this run"), 1);
  // A dropped save is not a failed one, so the error for failed writes must not appear.
  EXPECT_FALSE(log_.Contains("Can't save the file"));
  // Other keys are saved as usual.
  PlayerPrefsEx::SetObject("Other", MakeSample("other", 3));
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>("Other"), MakeSample("other", 3));
}

TEST_F(PlayerPrefsExTest, AFileWithoutReadPermissionKeepsItsRecord) {
  // Root ignores the permission bits, and the read below would succeed.
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root, which reads any file: a file without read permission "
                    "cannot be made here (the folder-in-place test covers the same path)";
  const std::string key = "Profile.Data";
  PlayerPrefsEx::SetObject(key, MakeSample("level seven", 7));
  fs::permissions(ObjectFile(key), fs::perms::none);
  Relaunch();
  // The default comes back although the save above also left a last good copy: an unreadable
  // record is not treated as a damaged one.
  EXPECT_EQ(PlayerPrefsEx::GetObject(key, MakeSample("default", 1)), MakeSample("default", 1));
  PlayerPrefsEx::SetObject(key, MakeSample("fresh", 1));
  // With the rights restored, the same run finds level seven again, which shows that the save in
  // between did not touch the file.
  fs::permissions(ObjectFile(key), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>(key), MakeSample("level seven", 7));
}

TEST_F(PlayerPrefsExTest, AKillInTheMiddleOfASaveLeavesThePreviousRecord) {
  const Sample first = MakeSample("first", 1);
  const Sample second = MakeSample("second", 2);
  PlayerPrefsEx::SetObject("Profile.Data", first);
  const fs::path file = ObjectFile("Profile.Data");
  Bytes next = Sealed("{\"obj\":" + ToJson(second) + "}");
  std::string error;
  // The process dies after writing half the new content aside, before the rename.
  ASSERT_TRUE(atomic_file::WriteAside(atomic_file::AsidePath(file),
                                      std::span(next.data(), next.size() / 2), error))
      << error;
  Relaunch();
  // The half-written file beside the record is not taken for the record.
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>("Profile.Data"), first);

  PlayerPrefsEx::SetObject("Profile.Data", second);
  EXPECT_EQ(PlayerPrefsEx::GetObject<Sample>("Profile.Data"), second);
  // The next save reuses the leftover's path and renames it into place, so nothing stays behind.
  EXPECT_FALSE(fs::exists(atomic_file::AsidePath(file)));
}

TEST_F(PlayerPrefsExTest, SaveAndLoadKeepBytesExactlyAndMakeFolders) {
  // Zero bytes, a line feed and a carriage return would show if the content were handled as text
  // anywhere.
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13};
  PlayerPrefsEx::SaveData("deep/er/file.bin", bytes);
  EXPECT_EQ(ReadFile(dataDir() / "deep/er/file.bin"), std::string(bytes.begin(), bytes.end()));
  auto loaded = PlayerPrefsEx::LoadData("deep/er/file.bin");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(ToVector(*loaded), bytes);

  PlayerPrefsEx::SaveData("empty.bin", {});
  auto empty = PlayerPrefsEx::LoadData("empty.bin");
  // An empty file loads as a value with no bytes, while an absent file gives no value at all. The
  // two must stay apart.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  // An old object file's name may start with a slash; it still names a file in the folder.
  PlayerPrefsEx::SaveData("/abc.ludex", bytes);
  EXPECT_TRUE(fs::is_regular_file(dataDir() / "abc.ludex"));

  EXPECT_FALSE(PlayerPrefsEx::LoadData("absent.bin"));
  // Asking for an absent file is normal and leaves no line in the log.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PlayerPrefsExTest, WriteAndReadFailuresAreLoggedAndKeepWhatWasThere) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  // The folder cannot be made: a file stands where it would go.
  WriteFile(dataDir() / "blocker", bytes);
  PlayerPrefsEx::SaveData("blocker/inner.ludex", bytes);
  EXPECT_TRUE(log_.Contains("Can't save the file: ", LogLevel::Error));
  // The file in the way still has its content, so the failed attempt to make a folder did not
  // replace it.
  EXPECT_EQ(ReadFile(dataDir() / "blocker"), "\x01\x02\x03");

  // The target is a folder: nothing replaces it, nothing is left aside.
  fs::create_directories(dataDir() / "folder.ludex" / "inside");
  PlayerPrefsEx::SaveData("folder.ludex", bytes);
  EXPECT_TRUE(fs::is_directory(dataDir() / "folder.ludex" / "inside"));
  EXPECT_FALSE(fs::exists(atomic_file::AsidePath(dataDir() / "folder.ludex")));
  // One line for each of the two failed saves so far.
  EXPECT_EQ(log_.Count("Can't save the file: "), 2);

  EXPECT_FALSE(PlayerPrefsEx::LoadData("folder.ludex"));
  EXPECT_TRUE(log_.Contains("Can't read file: ", LogLevel::Error));
  EXPECT_EQ(PlayerPrefsEx::GetObject("folder", MakeSample("d", 1)), MakeSample("d", 1));
}

TEST_F(PlayerPrefsExTest, PathsNeverLeaveTheDataFolder) {
  const std::vector<std::uint8_t> bytes = {1};
  // Some of these climb out of the data folder, one of them after first going down. The others
  // name a folder or nothing and so cannot be a file.
  for (std::string path : {"../escape", "a/../../escape", "..", ".", "", "sub/"}) {
    PlayerPrefsEx::SaveData(path, bytes);
    EXPECT_FALSE(PlayerPrefsEx::LoadData(path)) << path;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "escape"));
  // Six paths were tried, so each one was refused both for writing and for reading.
  EXPECT_EQ(log_.Count("Can't save the file: "), 6);
  EXPECT_EQ(log_.Count("Can't read file: "), 6);
}

TEST_F(PlayerPrefsExTest, ClearDataDeletesOnlyTheGamesFilesAndKeepsThePreferences) {
  // The folders may be ones the player chose, holding files of their own, and may be one
  // folder for both: only what the game wrote there goes.
  for (bool oneFolder : {false, true}) {
    SCOPED_TRACE(oneFolder ? "one folder for data and cache" : "two folders");
    TempDir root;
    RuntimeOptions options = DefaultOptions();
    options.dataDir = (root.path() / "mine").string();
    options.cacheDir = oneFolder ? options.dataDir : (root.path() / "cache").string();
    Start(options);
    // Start() is called directly here to choose the folders, so the key settings have to be added
    // by hand before the first encrypted call, and again after the restart below.
    Resources::AddText("Configs/Core", CoreAsset(kKey, kSalt));
    const fs::path data = options.dataDir, cache = options.cacheDir;

    {
      LogCapture quiet;
      PlayerPrefsEx::ClearData();  // nothing there yet but the store: nothing to say
      // An empty text matches any line, so these checks mean that there is no warning and no error
      // at all.
      EXPECT_FALSE(quiet.Contains("", LogLevel::Warning));
      EXPECT_FALSE(quiet.Contains("", LogLevel::Error));
    }
    PlayerPrefs::SetInt("Rateing.Level", 4);
    PlayerPrefsEx::SetString("PimConfig1", "{\"group\":2}");
    PlayerPrefs::Save();
    PlayerPrefsEx::SetObject("Profile.Data", MakeSample("gone", 1));
    const std::string object = PlayerPrefsEx::ObjectFileName("Profile.Data");
    // Beside the record itself, the game may have left a damaged copy, an unfinished save and old
    // object files in nested folders.
    const std::vector<std::string> games = {object + ".damaged-20261224T233700Z",
                                            object + ".4242.tmp", "Zm9v/YmFy.ludex",
                                            "Zm9v/cXV4/YmF6.ludex"};
    // "Zm9v/own.txt" shares a folder with old object files, so the decision has to be made file by
    // file and not by folder.
    const std::vector<std::string> players = {"notes.txt", "photos/cat.png", ".lock",
                                              "Zm9v/own.txt", "saves/slot.dat"};
    for (const auto& name : games) WriteFile(data / name, BytesOf("game"));
    for (const auto& name : players) WriteFile(data / name, BytesOf("mine"));
    WriteFile(cache / "music" / "song.ogg", BytesOf("mine"));
    std::vector<std::string> before;
    // Notes the preference store's files before clearing, so that each can be looked for
    // afterwards.
    for (auto& entry : fs::directory_iterator(data))
      if (entry.path().filename().string().starts_with("prefs")) before.push_back(entry.path());
    ASSERT_FALSE(before.empty()) << "the preference store is in the data folder";

    PlayerPrefsEx::ClearData();

    EXPECT_FALSE(fs::exists(data / object));
    for (const auto& name : games) EXPECT_FALSE(fs::exists(data / name)) << name;
    // The inner folder held nothing but a game file and goes with it. The outer one stays because
    // the player's own.txt is still in it.
    EXPECT_FALSE(fs::exists(data / "Zm9v" / "cXV4")) << "a folder emptied of old object files";
    for (const auto& name : players) EXPECT_EQ(ReadFile(data / name), "mine") << name;
    EXPECT_EQ(ReadFile(cache / "music" / "song.ogg"), "mine");
    for (const auto& store : before) EXPECT_TRUE(fs::exists(store)) << store;
    EXPECT_EQ(PlayerPrefsEx::GetObject("Profile.Data", MakeSample("d", 0)), MakeSample("d", 0));

    // A restart on the same folders shows that the preferences are intact on the disk and not just
    // in memory.
    runtime().Shutdown();
    Start(options);
    Resources::AddText("Configs/Core", CoreAsset(kKey, kSalt));
    EXPECT_EQ(PlayerPrefs::GetInt("Rateing.Level"), 4);
    EXPECT_EQ(PlayerPrefsEx::GetString("PimConfig1"), "{\"group\":2}");
    // Ends the runtime before `root` goes out of scope, since its data and cache folders lie
    // inside that temporary folder.
    runtime_.reset();
  }
}

TEST_F(PlayerPrefsExTest, AnObjectFileTheDiskHasNoRoomForIsUnsavedUntilALaterSaveWritesIt) {
  PlayerPrefsEx::SetObject("Profile.Data", MakeSample("before", 1));
  const std::string name = PlayerPrefsEx::ObjectFileName("Profile.Data");
  std::vector<std::string> told;
  // Collects every call, so the comparison below also shows that the listener was told once.
  SaveHealth::onFirstFailure().AddListener(
      [&](const std::string& what, const std::string&) { told.push_back(what); });
  {
    // The limit holds inside this block only. A name of 64 KiB cannot fit in a 16 KiB file, so the
    // write fails partway, as on a full disk.
    FileSizeLimit full(16 * 1024);
    PlayerPrefsEx::SetObject("Profile.Data", MakeSample(std::string(64 * 1024, 'g'), 2));
  }
  EXPECT_TRUE(log_.Contains("Can't save the file: ", LogLevel::Error));
  // The failure is recorded under the encrypted file name, not under the key.
  EXPECT_EQ(SaveHealth::unsaved(), std::vector<std::string>{name});
  EXPECT_EQ(told, std::vector<std::string>{name});
  // The record on the disk is the last one written whole, and no aside file is left.
  EXPECT_EQ(PlayerPrefsEx::GetObject("Profile.Data", MakeSample("d", 0)), MakeSample("before", 1));
  for (auto& entry : fs::directory_iterator(dataDir()))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();

  PlayerPrefsEx::SetObject("Profile.Data", MakeSample("after", 3));
  // A later successful save of the same file takes it off the list of unsaved ones.
  EXPECT_TRUE(SaveHealth::allSaved());
  EXPECT_EQ(PlayerPrefsEx::GetObject("Profile.Data", MakeSample("d", 0)), MakeSample("after", 3));
}

TEST_F(PlayerPrefsExTest, ClearDataTellsTheOwnersOfOtherRecordsOnceItIsDone) {
  PlayerPrefsEx::SetObject("Profile.Data", MakeSample("gone", 1));
  int told = 0;
  bool goneWhenTold = false;
  PlayerPrefsEx::onDataCleared().AddListener([&] {
    ++told;
    // Looked up inside the callback, because the order is the point: a listener that writes its
    // record anew must not have it deleted afterwards.
    goneWhenTold = !fs::exists(dataDir() / PlayerPrefsEx::ObjectFileName("Profile.Data"));
  });
  PlayerPrefsEx::ClearData();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(goneWhenTold);
}

}  // namespace
}  // namespace ss::test
