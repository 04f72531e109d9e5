/*
 * Boots the start scene over scripted game services and a test-driven clock, and follows it until
 * State_Main is the current state. Launch() builds the runtime and Boot() loads the scene, so
 * cloud records and the sign-in result have to be set between the two. The tests then compare the
 * profile, the daily reward timer and the exact list of service calls. A later run is played by
 * shutting down and launching again over the same folders.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "config/PimConfig.h"
#include "platform/base/DeviceClock.h"
#include "platform/core/Json.h"
#include "platform/sdk/ScriptedGameServices.h"
#include "profile/PimGooglePlayServiceHelper.h"
#include "profile/Profile.h"
#include "screens/State_Main.h"
#include "services/OnlineTimer.h"
#include "shell/Game.h"
#include "shell/Loading.h"
#include "shell/ShellFixture.h"

namespace ss::test {
namespace {

// The shipped start-up scene over the scripted game services.
class CloudStartupTest : public ShellTest {
 protected:
  void SetUp() override { Launch(); }
  // A Runtime over the test's folders with the scripted services and the test's clock.
  void Launch() {
    Start(DefaultOptions());
    services = &GameServices::Use(std::make_unique<ScriptedGameServices>());
    // The clock reads `now` at each call, so time stands still while frames run and moves just
    // when a test changes the field.
    DeviceClock::Set([this] { return DeviceClock::Instant(now); });
  }
  void Boot() { runtime().Boot("Scenes/Start"); }
  bool MainStateOpen() { return Game::Instance()->CurrentState().As<State_Main>() != nullptr; }

  // Not owned, and set anew by each Launch(): a pointer kept from an earlier launch must not be
  // used.
  ScriptedGameServices* services = nullptr;
  std::chrono::sys_seconds now{std::chrono::seconds(1'798'063'200)};
};

TEST_F(CloudStartupTest, AFirstStartTakesThePlayersCloudRecordBeforeTheMainMenu) {
  // These values differ from those of a new profile (1 session, level 1), so the checks below can
  // tell which side of the merge won.
  Pim::Profile::Data cloud;
  cloud.sessions = 14;
  cloud.level = 23;
  cloud.gems = 310;
  services->records["Profile.Data"] =
      ScriptedGameServices::Bytes(PimGooglePlayServiceHelper::ToCloudText(cloud));
  Boot();
  EXPECT_EQ(Profile::Sessions(), 1);
  // Overwritten at each poll until the menu opens, so it ends with the last state seen during
  // loading. It starts false, which makes the check fail if the menu opened before the starter
  // item was there.
  bool ownedStarterWhileLoading = false;
  ASSERT_TRUE(runtime().RunUntil(
      [&] {
        if (!MainStateOpen()) ownedStarterWhileLoading = Profile::Items::Exist("Character0");
        return MainStateOpen();
      },
      10));
  // The first session was set up locally first, then merged with the cloud record: the
  // cloud's progress and gems, the starting items kept beside the cloud's (none here).
  EXPECT_TRUE(ownedStarterWhileLoading);
  EXPECT_TRUE(Profile::Items::Exist("Character0"));
  EXPECT_TRUE(Online::Timer::Exist(PimConfig::DailyReward().timerId));
  EXPECT_EQ(Profile::Level(), 23);
  EXPECT_EQ(Profile::Gems(), 310);
  EXPECT_EQ(Profile::Sessions(), 14);
  EXPECT_FALSE(Popup_Loading::instance());
  // The merged record, which the cloud lacks (the starting items), goes back to it.
  RunFrames(2);
  // The whole list is compared: one open and read for loading, then one open and commit for the
  // merged record, and no further calls.
  EXPECT_EQ(services->calls, (std::vector<std::string>{
                                 "Activate", "Authenticate", "Open Profile.Data",
                                 "Read Profile.Data", "Open Profile.Data", "Commit Profile.Data"}));
}

TEST_F(CloudStartupTest, ASignedOutPlayerReachesTheMainMenuWithoutACloudRead) {
  services->signInStatus = SignInStatus::Failed;
  Boot();
  ASSERT_TRUE(runtime().RunUntil([&] { return MainStateOpen(); }, 10));
  // The calls end at the failed sign-in: no record is opened, and the locally made first session
  // is what the player gets.
  EXPECT_EQ(services->calls, (std::vector<std::string>{"Activate", "Authenticate"}));
  EXPECT_EQ(Profile::Sessions(), 1);
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_TRUE(Profile::Items::Exist("Character0"));
}

TEST_F(CloudStartupTest, PauseAndQuitSaveToTheCloud) {
  Boot();
  ASSERT_TRUE(runtime().RunUntil([&] { return MainStateOpen(); }, 10));
  runtime().SetPaused(true);
  runtime().SetPaused(false);
  RunFrames(2);
  // Counted since the launch, so start-up, pause and resume together make a single commit.
  EXPECT_EQ(services->commits.size(), 1u);
  // Changed after the first commit, so a 6 in the second one shows that quitting wrote the current
  // profile and did not repeat the earlier record.
  Profile::SetLevel(6);
  runtime().Shutdown();
  ASSERT_EQ(services->commits.size(), 2u);
  auto record = PimGooglePlayServiceHelper::FromCloudText(
      std::string(services->commits[1].data.begin(), services->commits[1].data.end()));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->level.Value(), 6);
}

TEST_F(CloudStartupTest, OnlyTheFirstLaunchStartsTheDailyRewardTimer) {
  const int timerId = PimConfig::DailyReward().timerId;
  Boot();
  ASSERT_TRUE(runtime().RunUntil([&] { return MainStateOpen(); }, 10));
  // The 86400 would count only for a timer that does not exist yet. Getting 60 shows that start-up
  // had already started it with its own duration.
  EXPECT_EQ(Online::Timer::GetRemainSeconds(timerId, 86400), 60);
  runtime().Shutdown();
  now += std::chrono::seconds(25);
  Launch();
  Boot();
  ASSERT_TRUE(runtime().RunUntil([&] { return MainStateOpen(); }, 10));
  EXPECT_EQ(Profile::Sessions(), 2);
  // 60 - 25 = 35: the second launch went on with the stored timer. Had it started the timer again,
  // this would be 60.
  EXPECT_EQ(Online::Timer::GetRemainSeconds(timerId, 86400), 35);
}

}  // namespace
}  // namespace ss::test
