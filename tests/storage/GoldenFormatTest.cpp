// Stored records written by an earlier build, read by today's code: a renamed or retyped field
// would silently reset every player's progress, and shows up here first. The files are sealed
// with the shipped key (assets/Resources/Configs/Core.json); when that key changes, players'
// files no longer open either, so these must not be regenerated lightly.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "profile/Profile.h"
#include "services/OnlineTimer.h"
#include "storage/PlayerPrefsEx.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

class GoldenFormatTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // Puts the stored file in the place the record of `key` is read from.
  void Install(const char* golden, const std::string& key) {
    fs::path from = fs::path(SPRINGSHOT_TEST_DATA) / "golden" / golden;
    ASSERT_TRUE(fs::is_regular_file(from)) << from;
    fs::copy_file(from, fs::path(App::persistentDataPath()) / PlayerPrefsEx::ObjectFileName(key),
                  fs::copy_options::overwrite_existing);
  }
};

TEST_F(GoldenFormatTest, AStoredProfileKeepsEveryValue) {
  Install("profile.ludex", Profile::kFileKey);
  Profile::OnRuntimeInitialized();  // loads the record and counts this start
  EXPECT_FALSE(log_.Contains("cannot be read"));
  EXPECT_FALSE(log_.Contains("is damaged"));
  EXPECT_EQ(Profile::Sessions(), 13);
  EXPECT_EQ(Profile::Level(), 7);
  EXPECT_EQ(Profile::Challenge(), 3);
  EXPECT_EQ(Profile::CampaignAwardIndex(), 2);
  EXPECT_EQ(Profile::DailyAwardIndex(), 5);
  EXPECT_EQ(Profile::LuckySpinAwardIndex(), 1);
  EXPECT_TRUE(Profile::Insta());
  EXPECT_EQ(Profile::Gems(), 500);
  EXPECT_EQ(Profile::BestScore(), 1840);
  EXPECT_EQ(Profile::BallId(), 2);
  EXPECT_EQ(Profile::CharacterId(), 0);
  EXPECT_EQ(Profile::TrampolineId(), 1);
  EXPECT_EQ(Profile::LuckyLevel(), 20);
  EXPECT_FALSE(Profile::CampaignRewardCollected());
  EXPECT_EQ(Profile::data().items,
            (std::vector<Pim::Profile::Item>{{"Character0", 63912345600}, {"Ball2", 63912349200}}));
}

TEST_F(GoldenFormatTest, AStoredTimerListKeepsEveryTimer) {
  Install("timers.ludex", Online::Timer::kFileKey);
  Online::Timer::Init();
  EXPECT_EQ(Online::Timer::data(), (std::vector<Online::Timer::TimeData>{
                                       {1, 63912345600, 86400}, {4, 63912349200, 1800.5f}}));
  EXPECT_FALSE(log_.Contains("cannot be read"));
}

}  // namespace
}  // namespace ss::test
