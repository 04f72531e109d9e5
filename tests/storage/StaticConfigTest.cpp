/*
 * Checks how a StaticConfig type gets its values from an asset under Configs and how it keeps a
 * separate record in PlayerPrefsEx. The first call of Instance reads the asset and runs
 * OnInitialize, so the asset has to be added after the runtime starts and before that call. The
 * stored record is found under the type's name followed by the asset's version, which ties the
 * saving tests to the asset as well.
 */
#include "storage/StaticConfig.h"

#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "storage/StaticConfigRead.h"

namespace ss::test {
namespace {

// The record that is saved. Its default texts differ from the fallback used in the tests, so a
// result shows which of the two filled a member.
struct Dynamic {
  int group = 1;
  std::string cross = "8765";
  template <class V>
  void Fields(V& v) {
    v("group", group);
    v("cross", cross);
  }
  friend bool operator==(const Dynamic&, const Dynamic&) = default;
};

class TestTuning : public StaticConfig<TestTuning> {
 public:
  int lives = 3;
  int initialized = 0;
  bool sawItself = false;

  // The version member belongs to the base, so the base call must stay for "version" to be read
  // from the asset.
  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("lives", lives);
  }
  // Calls Instance from inside the hook: the object must already be reachable there, and no second
  // one may be made. The counter shows whether the hook ran more than once.
  void OnInitialize() override {
    ++initialized;
    sawItself = &Instance() == this;
  }
  static void Save(const Dynamic& d) { SaveData(d); }
  static Dynamic Load(const Dynamic& fallback) { return LoadData(fallback); }
};

// No test adds an asset for this type, so it stands for the missing case.
class AbsentTuning : public StaticConfig<AbsentTuning> {
 public:
  int lives = 3;
  int initialized = 0;
  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("lives", lives);
  }
  void OnInitialize() override { ++initialized; }
};

class StaticConfigTest : public StorageTest {
 protected:
  void StartWithAsset(const std::string& text) {
    StartWithCore();
    Resources::AddText("Configs/TestTuning", text);
  }
};

TEST_F(StaticConfigTest, TheAssetIsReadOnceAndInitialisedOncePerRuntime) {
  StartWithAsset(R"({"version": 4, "lives": 9})");
  TestTuning& tuning = TestTuning::Instance();
  EXPECT_EQ(&TestTuning::Instance(), &tuning);
  EXPECT_EQ(tuning.lives, 9);
  EXPECT_EQ(tuning.version, 4);
  EXPECT_EQ(tuning.name(), "TestTuning");
  EXPECT_EQ(tuning.initialized, 1);
  EXPECT_TRUE(tuning.sawItself);

  // A new runtime reads the new asset into a new object: the counter is 1 again, not 2, and
  // version is back at its default 1 instead of the earlier 4.
  StartWithAsset(R"({"lives": 5})");
  EXPECT_EQ(TestTuning::Instance().lives, 5);
  EXPECT_EQ(TestTuning::Instance().version, 1);
  EXPECT_EQ(TestTuning::Instance().initialized, 1);
}

TEST_F(StaticConfigTest, AMissingOrBrokenAssetIsLoggedAndTheDefaultsStandIn) {
  StartWithCore();
  AbsentTuning& absent = AbsentTuning::Instance();
  EXPECT_EQ(absent.lives, 3);
  // The hook runs even when no asset was found, so it may find nothing but defaults.
  EXPECT_EQ(absent.initialized, 1);
  EXPECT_TRUE(
      log_.Contains("Configuration asset not found: Configs/AbsentTuning", LogLevel::Error));

  StartWithAsset(R"({"lives": )");
  EXPECT_EQ(TestTuning::Instance().lives, 3);
  EXPECT_TRUE(
      log_.Contains("Configuration asset could not be read: Configs/TestTuning", LogLevel::Error));
}

TEST_F(StaticConfigTest, SavedDataReadsBackUnderNameAndVersion) {
  StartWithAsset(R"({"lives": 1})");
  const Dynamic saved{7, "12"};
  TestTuning::Save(saved);
  // The asset names no version, so the default 1 ends the key. The text is compact JSON with the
  // members in the order Fields visits them.
  EXPECT_EQ(PlayerPrefsEx::GetString("TestTuning1"), R"({"group":7,"cross":"12"})");
  EXPECT_EQ(TestTuning::Load(Dynamic{0, "fallback"}), saved);

  // A relaunch keeps the stored data but brings back only the Core asset, so the configuration is
  // added again. Version 2 looks under TestTuning2, where nothing was saved, and the fallback is
  // returned.
  Relaunch();
  Resources::AddText("Configs/TestTuning", R"({"version": 2})");
  EXPECT_EQ(TestTuning::Load(Dynamic{0, "fallback"}), (Dynamic{0, "fallback"}));

  // The older version's data is hidden, not deleted.
  Relaunch();
  Resources::AddText("Configs/TestTuning", R"({"version": 1})");
  EXPECT_EQ(TestTuning::Load(Dynamic{0, "fallback"}), saved);
}

TEST_F(StaticConfigTest, ShortOrUnreadableStoredTextsCountAsNothingStored) {
  StartWithAsset("{}");
  const Dynamic fallback{0, "fallback"};
  // The longest of these has five characters. "[1,2]" and "12345" are valid JSON, yet they are
  // dropped for their length and without a log line.
  for (std::string text : {"", "{}", "[1,2]", "12345", "{  }"}) {
    PlayerPrefsEx::SetString("TestTuning1", text);
    EXPECT_EQ(TestTuning::Load(fallback), fallback) << text;
  }
  EXPECT_TRUE(log_.lines().empty());

  // This text is long enough to be parsed, so its failure is logged as a warning before the
  // fallback is used.
  PlayerPrefsEx::SetString("TestTuning1", "not JSON at all");
  EXPECT_EQ(TestTuning::Load(fallback), fallback);
  EXPECT_TRUE(log_.Contains("Stored data TestTuning1", LogLevel::Warning));

  // Six characters are enough; members it lacks come from the record, not the fallback.
  PlayerPrefsEx::SetString("TestTuning1", R"({"group":5})");
  EXPECT_EQ(TestTuning::Load(fallback), (Dynamic{5, "8765"}));
  // Seven characters and a valid object, but with no known member: the result is a default record,
  // not the fallback.
  PlayerPrefsEx::SetString("TestTuning1", R"({"a":1})");
  EXPECT_EQ(TestTuning::Load(fallback), Dynamic{});
}

}  // namespace
}  // namespace ss::test

// Both names are written in full because these lines stand outside the namespace of the classes.
SS_STATIC_CONFIG(ss::test::TestTuning);
SS_STATIC_CONFIG(ss::test::AbsentTuning);
