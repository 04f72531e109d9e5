/*
 * Checks the local profile through three views: the live record, the file as Stored() reads it
 * back, and the gem events the analytics double received. Changes reach memory at once and the
 * file at the end of the frame, on pause or at quit. The tests therefore choose their way out with
 * care: Restart quits and saves first, while Launch and KillAndStart begin a new run without that
 * save. A start loads the file, repairs or replaces what it cannot use, and counts one more
 * session.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>

#include "ProfileFixture.h"
#include "advertising/PimAd.h"
#include "config/PimConfig.h"
#include "platform/core/App.h"
#include "platform/prefs/Prefs.h"
#include "services/OnlineTimer.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

// Keeps the stored order, so comparing with a list also checks the order in which items were
// added.
std::vector<std::string> Skus() {
  std::vector<std::string> out;
  for (const auto& item : Profile::data().items) out.push_back(item.sku);
  return out;
}

// An accepted gem event as the analytics service received it.
void ExpectGemEvent(const RecordingAnalytics::ResourceEvent& event, ResourceFlow flow,
                    const std::string& gate, const std::string& item, float amount) {
  EXPECT_EQ(event.flow, flow);
  EXPECT_EQ(event.currency, "gem");
  EXPECT_EQ(event.itemType, gate);
  EXPECT_EQ(event.itemId, item);
  EXPECT_EQ(event.amount, amount);
  EXPECT_EQ(event.refusal, "");
}

TEST_F(ProfileTest, AFirstStartTakesTheGroupsPreset) {
  auto& presets = PimConfig::DynamicData().profilePreset;
  // Group 1 selects the second entry, with 40 gems and lucky level 7. Presets and group have to be
  // in place before StartFirstSession, which reads them.
  presets = {Pim::Config::ProfilePreset{}, Pim::Config::ProfilePreset{40, 7, 5, 5}};
  PimConfig::SetGroup(1);
  // Launching has already counted the session, but the preset is applied only by the call that
  // follows.
  ASSERT_TRUE(Profile::IsFirstSession());
  Profile::StartFirstSession();
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::Sessions(), 1);
  EXPECT_EQ(Profile::Gems(), 40);
  EXPECT_EQ(Profile::LuckyLevel(), 7);
  EXPECT_EQ(Skus(), (std::vector<std::string>{"Character0", "Ball0", "Trampoline0"}));
  // Exact equality is possible because the fixture's device clock stands still.
  for (const auto& item : Profile::data().items)
    EXPECT_EQ(item.time, Online::Timer::CurrentSeconds());
  ASSERT_EQ(analytics->resourceEvents.size(), 1u);
  ExpectGemEvent(analytics->resourceEvents[0], ResourceFlow::Source, "init", "gems", 40);
}

// A preset of 0 gems behaves like earning 0: the balance stays and no event goes out.
TEST_F(ProfileTest, APresetWithoutGemsSendsNothing) {
  PimConfig::DynamicData().profilePreset = {Pim::Config::ProfilePreset{0, 10, 5, 5}};
  Profile::StartFirstSession();
  EXPECT_EQ(Profile::Gems(), 0);
  EXPECT_TRUE(analytics->resourceEvents.empty());
}

TEST_F(ProfileTest, TheSecondStartCountsTwoSessionsAndKeepsTheRecord) {
  Profile::StartFirstSession();
  Profile::SetLevel(4);
  // Quits and starts again: the session count goes from 1 to 2, and the start set must not be
  // handed out a second time.
  Restart();
  EXPECT_EQ(Profile::Sessions(), 2);
  EXPECT_FALSE(Profile::IsFirstSession());
  EXPECT_EQ(Profile::Level(), 4);
  EXPECT_EQ(Skus(), (std::vector<std::string>{"Character0", "Ball0", "Trampoline0"}));
}

TEST_F(ProfileTest, ATamperedSessionCountMakesTheNextStartAFirstSession) {
  Profile::SetLevel(6);
  Restart();
  ASSERT_EQ(Profile::Sessions(), 2);
  Profile::data().sessions.c += 5;  // what a hand edit of the stored number does
  // A stored number whose parts no longer agree reads as 0. The next start counts on from there, 0
  // + 1 = 1, which makes it a first session again.
  EXPECT_EQ(Profile::Sessions(), 0);
  Restart();
  EXPECT_EQ(Profile::Sessions(), 1);
  EXPECT_TRUE(Profile::IsFirstSession());
  // Damage to one field costs that field alone; the level is still read from the same record.
  EXPECT_EQ(Profile::Level(), 6);
  // Said in the log, naming the field, with the old record kept aside.
  EXPECT_TRUE(log_.Contains("the stored field \"sessions\" is damaged", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("the old record is kept as " +
                            PlayerPrefsEx::ObjectFileName(Profile::kFileKey) + ".damaged-"));
  // Counts the copies kept aside. The restart must leave exactly one, not one for each read of the
  // damaged field.
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "data"))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) ++kept;
  EXPECT_EQ(kept, 1);
}

// A file that exists but cannot be read is different from a missing one: the run plays on a fresh
// record but must not save it over the old file.
TEST_F(ProfileTest, ARecordThatCannotBeReadIsNotReplacedByAFreshOne) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root, which reads any file: a profile without read permission "
                    "cannot be made here (PlayerPrefsExTest covers the path with a folder)";
  Profile::SetLevel(7);
  runtime().Shutdown();  // saved
  auto file = dir_.path() / "data" / PlayerPrefsEx::ObjectFileName(Profile::kFileKey);
  // The file is still there, with level 7 inside, but opening it for reading now fails.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  Launch();
  EXPECT_TRUE(log_.Contains("is not written over in this run", LogLevel::Error));
  // Restart quits first, and a quit normally saves. If that save went through, level 1 would
  // replace the stored 7.
  Restart();  // played on a fresh record and quit
  EXPECT_EQ(Profile::Level(), 1);
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The permissions are back while the run that could not read the file is still going. Its quit
  // must not save either, or there would be no level 7 left to load.
  Restart();
  EXPECT_EQ(Profile::Level(), 7);
}

// The counterpart of the tampering test: ordinary saves and loads must never look like damage.
TEST_F(ProfileTest, AnIntactSessionCountSaysNothing) {
  Restart();
  Restart();
  EXPECT_FALSE(log_.Contains("is damaged"));
}

TEST_F(ProfileTest, AnOwnedItemIsNotAddedTwice) {
  // The sku joins the type and the last number, here "Ball3"; ownership is decided by that text,
  // so it depends on upper and lower case, and the same number under another type is another item.
  RewardModel ball{Type::Ball, 0, 3};
  EXPECT_FALSE(Profile::Items::Exist(ball));
  EXPECT_TRUE(Profile::Items::Add(ball));
  EXPECT_FALSE(Profile::Items::Add(ball));
  EXPECT_EQ(Skus(), (std::vector<std::string>{"Ball3"}));
  EXPECT_TRUE(Profile::Items::Exist("Ball3"));
  EXPECT_FALSE(Profile::Items::Exist("ball3"));
  EXPECT_FALSE(Profile::Items::Exist(RewardModel{Type::Character, 0, 3}));
}

TEST_F(ProfileTest, SkusNameTheTypeAndTheValue) {
  EXPECT_EQ(Profile::Items::GenerateSku({Type::Character, 0, 0}), "Character0");
  // The middle number, 50, plays no part in the sku.
  EXPECT_EQ(Profile::Items::GenerateSku({Type::Trampoline, 50, 12}), "Trampoline12");
  EXPECT_EQ(Profile::Items::GenerateSku({Type::Gem, 0, 200}), "Gem200");
}

// An amount of 0 or less is dropped before it reaches the balance or analytics, whether given
// directly or as the reward of an ad place.
TEST_F(ProfileTest, EarningNothingOrLessChangesNothing) {
  PimAd::AdPlace emptyPlace(PimAd::AdPlace::Type::Rewarded, "empty", 1);
  emptyPlace.reward = 0;
  Profile::EarnGems(0, "shop", "x");
  Profile::EarnGems(-5, "shop", "x");
  Profile::EarnGems(emptyPlace);
  EXPECT_EQ(Profile::Gems(), 0);
  EXPECT_TRUE(analytics->resourceEvents.empty());
}

// The place supplies everything: its reward is the amount, its name the item, and the gate is the
// fixed "ad".
TEST_F(ProfileTest, AnAdPlaceGivesItsRewardUnderTheGateAd) {
  PimAd::AdPlace place(PimAd::AdPlace::Type::Rewarded, "win_x3", 1);
  place.reward = 3;
  Profile::EarnGems(place);
  EXPECT_EQ(Profile::Gems(), 3);
  ASSERT_EQ(analytics->resourceEvents.size(), 1u);
  ExpectGemEvent(analytics->resourceEvents[0], ResourceFlow::Source, "ad", "win_x3", 3);
}

TEST_F(ProfileTest, SpendingExactlyTheBalanceLeavesNothing) {
  Profile::EarnGems(30, "win", "level");
  // One gem more than the balance refuses the whole purchase; nothing is taken in part.
  EXPECT_FALSE(Profile::SpendGems(31, "shop", "Ball2"));
  EXPECT_EQ(Profile::Gems(), 30);
  ASSERT_EQ(analytics->resourceEvents.size(), 1u);  // the refusal sent nothing
  EXPECT_TRUE(Profile::SpendGems(30, "shop", "Ball2"));
  EXPECT_EQ(Profile::Gems(), 0);
  ASSERT_EQ(analytics->resourceEvents.size(), 2u);
  // The amount of a sink is positive as well; the direction is told by the flow alone.
  ExpectGemEvent(analytics->resourceEvents[1], ResourceFlow::Sink, "shop", "Ball2", 30);
}

// Subtracting a negative price would add gems: 30 - (-500) is 530. The lowest int is included
// because its negation does not fit in an int.
TEST_F(ProfileTest, ANegativePriceIsRefused) {
  Profile::EarnGems(30, "win", "level");
  for (int price : {-1, -500, std::numeric_limits<int>::min()}) {
    EXPECT_FALSE(Profile::SpendGems(price, "shop", "Ball2")) << price;
    EXPECT_EQ(Profile::Gems(), 30) << price;
  }
  EXPECT_EQ(analytics->resourceEvents.size(), 1u);  // only the earning, no sink
}

// The balance stays at the limit. A plain signed addition past the highest int would overflow,
// which is undefined in C++.
TEST_F(ProfileTest, TheBalanceStopsAtTheTopInsteadOfWrapping) {
  Profile::EarnGems(std::numeric_limits<int>::max(), "cheat", "x");
  Profile::EarnGems(10, "win", "level");
  EXPECT_EQ(Profile::Gems(), std::numeric_limits<int>::max());
}

TEST_F(ProfileTest, EachRewardSequenceKeepsItsOwnIndex) {
  Profile::SetLuckySpinAwardIndex(Profile::LuckySpinAwardIndex() + 1);
  EXPECT_EQ(Profile::DailyAwardIndex(), 0);
  // Moves a second index by a different amount, so a mix-up between the sequences would show as 1
  // and 2 swapped or added together.
  Profile::SetDailyAwardIndex(Profile::DailyAwardIndex() + 2);
  EXPECT_EQ(Profile::LuckySpinAwardIndex(), 1);
  EXPECT_EQ(Profile::CampaignAwardIndex(), 0);
}

TEST_F(ProfileTest, OnlyAHigherScoreRaisesTheBest) {
  Profile::SetScore(50);
  EXPECT_EQ(Profile::BestScore(), 50);
  // A lower score replaces the current one but leaves the best at 50.
  Profile::SetScore(20);
  EXPECT_EQ(Profile::Score(), 20);
  EXPECT_EQ(Profile::BestScore(), 50);
}

TEST_F(ProfileTest, InstaStoresOneOrZero) {
  Profile::SetInsta(true);
  EXPECT_EQ(Profile::data().insta.Value(), 1);
  EXPECT_TRUE(Profile::Insta());
  // Writes past the setter. The getter does not accept 2 as true, so not every nonzero value
  // counts.
  Profile::data().insta = 2;
  EXPECT_FALSE(Profile::Insta());
}

// A record as an older version wrote it, without the item list.
struct ProfileWithoutItems {
  CryptoInt sessions = 3;
  CryptoInt level = 9;
  CryptoInt gems = 120;
  bool campaignRewardCollected = false;
  // Hands each member to the visitor under its stored name. The names have to match those of the
  // full profile record, because that is how the loader finds them.
  template <class V>
  void Fields(V& v) {
    v("sessions", sessions);
    v("level", level);
    v("gems", gems);
    v("campaignRewardCollected", campaignRewardCollected);
  }
};

TEST_F(ProfileTest, AFileWithoutItemsLoadsTheRest) {
  PlayerPrefsEx::SetObject(Profile::kFileKey, ProfileWithoutItems{});
  // Launch and not Restart: the quit in Restart would save the live record over the file just
  // written.
  Launch();
  EXPECT_TRUE(Profile::data().items.empty());
  // The stored 3 plus the session counted by this start.
  EXPECT_EQ(Profile::Sessions(), 4);
  EXPECT_EQ(Profile::Level(), 9);
  EXPECT_EQ(Profile::Gems(), 120);
  EXPECT_FALSE(Profile::CampaignRewardCollected());
  EXPECT_EQ(Profile::LuckyLevel(), 10);  // missing: the default
}

// Pausing and quitting save at once, without waiting for the end of a frame.
TEST_F(ProfileTest, PauseAndQuitSaveButResumeDoesNot) {
  Profile::SetLevel(3);
  runtime().SetPaused(true);
  EXPECT_EQ(Stored().level.Value(), 3);
  Profile::SetLevel(4);
  // No frame runs in this test, so the file can only change through pause, resume or quit. It
  // still holds 3 after resuming, and the quit then brings it to 4.
  runtime().SetPaused(false);
  EXPECT_EQ(Stored().level.Value(), 3);
  runtime().Shutdown();
  EXPECT_EQ(Stored().level.Value(), 4);
}

TEST_F(ProfileTest, ResetQuitsAndLeavesOnlyANewRecord) {
  Profile::SetLevel(12);
  Profile::EarnGems(5, "win", "level");
  // A value outside the profile's own record, and a timer on the next line, so that the reset is
  // shown to reach beyond the profile.
  PlayerPrefs::SetInt("GlobalConfig.Group", 2);
  Online::Timer::Set(1, 60);
  Profile::Reset();
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_FALSE(PlayerPrefs::HasKey("GlobalConfig.Group"));
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::Gems(), 0);
  EXPECT_EQ(Stored().level.Value(), 1);
  std::vector<std::string> files;
  // Of the files in the data folder only those with this extension are compared; the single one
  // left has to be the new profile record.
  for (const auto& entry : std::filesystem::directory_iterator(App::persistentDataPath()))
    if (entry.path().extension() == ".ludex") files.push_back(entry.path().filename());
  EXPECT_EQ(files,
            (std::vector<std::string>{PlayerPrefsEx::EncryptName(Profile::kFileKey) + ".ludex"}));
}

TEST_F(ProfileTest, ClearedDataStartsTheProfileOverAndQuitDoesNotWriteTheOldOneBack) {
  // The console's "clear data" clears the files while the game runs on: the records held in
  // memory must start over too, or the save at quit writes them back.
  Profile::StartFirstSession();
  Profile::SetLevel(7);
  Profile::EarnGems(40, "win", "level");
  Online::Timer::Set(1, 60);
  Online::Timer::Save();
  // Passes the level, the gems and the timer through their files, so the clearing below meets data
  // that is both stored and held in memory.
  Restart();
  ASSERT_EQ(Profile::Level(), 7);
  ASSERT_TRUE(Online::Timer::Exist(1));

  PlayerPrefsEx::ClearData();
  // The live record has to start over in the same call, before any restart, because it is what the
  // quit will write.
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::Gems(), 0);
  EXPECT_FALSE(Online::Timer::Exist(1));
  Online::Timer::Save();  // as the timer's own quit does
  Restart();
  EXPECT_TRUE(Profile::IsFirstSession());
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::Gems(), 0);
  // The start set is missing because nothing has called StartFirstSession since the data was
  // cleared.
  EXPECT_TRUE(Skus().empty());
  EXPECT_FALSE(Online::Timer::Exist(1));
}

TEST_F(ProfileTest, ResetLevelsChangesOnlyTheLevel) {
  Profile::SetLevel(8);
  Profile::SetChallenge(2);
  Profile::ResetLevels();
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::Challenge(), 2);
}

// A kill after a frame has ended loses nothing of what happened in it: with nobody signed in to
// the cloud, the local file was the only copy, written only at pause and quit.
TEST_F(ProfileTest, PlayThatMattersSurvivesAKillOnceItsFrameHasEnded) {
  using Data = Pim::Profile::Data;
  // The cases share one profile and build on each other, each beginning after the kill of the one
  // before: 40 gems earned, then 15 spent, leave 25. Changing their order changes the expected
  // values.
  struct Case {
    const char* what;
    std::function<void()> play;
    // Turns whatever the case is about into a number, so the same check serves the stored and the
    // live record. Owning Ball3 counts as 1, a chest not taken as 0.
    std::function<int(const Data&)> read;
    int expected;
  } cases[] = {
      {"a level won", [] { Profile::SetLevel(Profile::Level() + 1); },
       [](const Data& d) { return d.level.Value(); }, 2},
      {"gems earned", [] { Profile::EarnGems(40, "level", "win"); },
       [](const Data& d) { return d.gems.Value(); }, 40},
      {"gems spent", [] { EXPECT_TRUE(Profile::SpendGems(15, "shop", "ball")); },
       [](const Data& d) { return d.gems.Value(); }, 25},
      {"an item unlocked",
       [] {
         EXPECT_TRUE(Profile::Items::Add({Type::Ball, 0, 3}));
       },
       [](const Data& d) {
         return static_cast<int>(std::count_if(d.items.begin(), d.items.end(),
                                               [](const auto& i) { return i.sku == "Ball3"; }));
       },
       1},
      {"a challenge unlocked", [] { Profile::SetChallenge(2); },
       [](const Data& d) { return d.challenge.Value(); }, 2},
      {"the chest back", [] { Profile::SetCampaignRewardCollected(false); },
       [](const Data& d) { return d.campaignRewardCollected ? 1 : 0; }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.play();
    // Also guards the case itself: if the file already held the expected value, the check after
    // the frame would prove nothing.
    EXPECT_NE(c.read(Stored()), c.expected);  // written at the end of the frame, not at once
    RunFrames(1);
    EXPECT_EQ(c.read(Stored()), c.expected);
    // Starts anew without a quit, so the value read next can only come from the save at the end of
    // the frame.
    KillAndStart();
    EXPECT_EQ(c.read(Profile::data()), c.expected);
  }
}

// One flipped byte in the profile used to send the player back to level 1.
TEST_F(ProfileTest, ADamagedProfileLoadsItsLastGoodCopy) {
  Profile::SetLevel(7);
  Profile::EarnGems(110, "level", "win");
  // No frame has run since the changes, so this quit is their first save. The copy that is loaded
  // later must therefore carry this very save, not an earlier state.
  runtime().Shutdown();
  const auto file = dir_.path() / "data" / PlayerPrefsEx::ObjectFileName(Profile::kFileKey);
  std::string bytes = ReadFile(file);
  // The text starts with {"obj":{"sessions", so index 8, counted from 0, is a quote. Flipping its
  // lowest bit turns 0x22 into 0x23, a '#', and the text is no longer JSON.
  bytes[8] = static_cast<char>(bytes[8] ^ 1);  // the quote before "sessions"
  WriteFile(file, bytes);
  Launch();
  EXPECT_EQ(Profile::Level(), 7);
  EXPECT_EQ(Profile::Gems(), 110);
  EXPECT_FALSE(Profile::IsFirstSession());
  EXPECT_TRUE(log_.Contains("its last good copy", LogLevel::Warning));
}

TEST_F(ProfileTest, ManyChangesInOneFrameAreOneSave) {
  // Lets anything the launch left to save be written first, so that the times below belong to this
  // test's own changes.
  RunFrames(1);
  const auto file = dir_.path() / "data" / PlayerPrefsEx::ObjectFileName(Profile::kFileKey);
  Profile::SetLevel(3);
  RunFrames(1);
  const auto first = std::filesystem::last_write_time(file);
  // Sets the file's time back by an hour. Any rewrite would then show clearly, even where the file
  // system keeps coarse times.
  std::filesystem::last_write_time(file, first - std::chrono::hours(1));
  RunFrames(3);  // nothing changed: nothing written
  EXPECT_EQ(std::filesystem::last_write_time(file), first - std::chrono::hours(1));
  Profile::SetLevel(4);
  Profile::EarnGems(5, "level", "win");
  Profile::Items::Add({Type::Character, 0, 2});
  // Three changes are waiting, yet the file still holds the old level; the next frame writes them
  // together.
  EXPECT_EQ(Stored().level.Value(), 3);
  RunFrames(1);
  EXPECT_EQ(Stored().level.Value(), 4);
  EXPECT_EQ(Stored().gems.Value(), 5);
}

TEST_F(ProfileTest, EachLocalSaveOfAChangeRaisesTheRevisionOnce) {
  const int before = Profile::data().revision.Value();
  Profile::SetLevel(4);
  Profile::EarnGems(20, "win", "level");
  Profile::SetLevel(4);
  // The live revision rises with the first change of a frame, before anything is written, and the
  // later changes of that frame share it.
  EXPECT_EQ(Profile::data().revision.Value(), before + 1);  // one save for the frame
  RunFrames(1);
  EXPECT_EQ(Stored().revision.Value(), before + 1);
  RunFrames(3);  // no change, no save, no revision
  // Setting the value it already has is not a change, so it raises no revision and asks for no
  // save.
  Profile::SetLevel(4);
  EXPECT_EQ(Profile::data().revision.Value(), before + 1);
  Profile::SetLevel(5);
  RunFrames(1);
  // A real change in a later frame adds exactly one more: before + 1 from the first save, before +
  // 2 from this one.
  EXPECT_EQ(Stored().revision.Value(), before + 2);
}

// Records written by another build, by hand or by a fault, with values the game cannot use.
TEST_F(ProfileTest, OutOfRangeStoredValuesAreHeldToTheirRangeWithALogLine) {
  using Data = Pim::Profile::Data;
  constexpr int kTop = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    std::function<void(Data&)> store;
    std::function<int()> read;
    int expected;
    // Only the part that names the field and the raw value, which must be logged as stored and not
    // as corrected.
    const char* logged;
  } cases[] = {
      {"level at the integer limit", [](Data& d) { d.level = kTop; }, &Profile::Level,
       Profile::kMaxProgress, "Profile: stored level 2147483647 is out of range"},
      {"level 0", [](Data& d) { d.level = 0; }, &Profile::Level, 1, "stored level 0"},
      {"gems below 0", [](Data& d) { d.gems = -40; }, &Profile::Gems, 0, "stored gems -40"},
      {"sessions at the integer limit", [](Data& d) { d.sessions = kTop; }, &Profile::Sessions,
       kTop, "stored sessions 2147483647"},
      {"negative challenge", [](Data& d) { d.challenge = -3; }, &Profile::Challenge, 0,
       "stored challenge -3"},
      {"lucky level at the limit", [](Data& d) { d.luckyLevel = kTop; }, &Profile::LuckyLevel,
       Profile::kMaxProgress, "stored luckyLevel 2147483647"},
      {"negative reward position", [](Data& d) { d.dailyAwardIndex = -1; },
       &Profile::DailyAwardIndex, 0, "stored dailyAwardIndex -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Data record;
    // Past the first session, so the check at the end of the loop shows that a bad value in one
    // field does not turn the player into a new one.
    record.sessions = 4;
    c.store(record);
    // The quit has to come before the bad record is written, since its own save would replace it.
    runtime().Shutdown();
    PlayerPrefsEx::SetObject(Profile::kFileKey, record);
    Launch();
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_TRUE(log_.Contains(c.logged, LogLevel::Warning));
    EXPECT_FALSE(Profile::IsFirstSession());
  }
  // Starts at the limit count on without wrapping to a negative count.
  Restart();
  // The highest int is a value the setter accepts; each of the next two starts would add 1 to it,
  // and the count must stay where it is.
  Profile::SetSessions(kTop);
  Restart();
  EXPECT_EQ(Profile::Sessions(), kTop);
  Restart();
  EXPECT_EQ(Profile::Sessions(), kTop);
}

TEST_F(ProfileTest, SettersHoldLevelsToTheirRange) {
  Profile::SetLevel(std::numeric_limits<int>::max());
  EXPECT_EQ(Profile::Level(), Profile::kMaxProgress);
  EXPECT_TRUE(log_.Contains("the value for level 2147483647 is out of range", LogLevel::Warning));
  // Asks for one level past the top, as winning the last level would; the level stays at the
  // limit.
  Profile::SetLevel(Profile::Level() + 1);
  EXPECT_EQ(Profile::Level(), Profile::kMaxProgress);
  // The lucky level may go down to 0, whereas a stored level is raised to at least 1.
  Profile::SetLuckyLevel(-2);
  EXPECT_EQ(Profile::LuckyLevel(), 0);
  Profile::SetLevel(7);
  EXPECT_EQ(Profile::Level(), 7);
}

TEST_F(ProfileTest, DisplayLogsTheRecordAsIndentedJson) {
  Profile::SetLevel(5);
  Profile::Display();
  // The text checked here fixes the layout: two spaces for each depth, and each protected number
  // written as an object of its own.
  EXPECT_TRUE(log_.Contains("{\n  \"sessions\": {\n    \"k\": "));
  EXPECT_TRUE(log_.Contains("\"c\": 5"));
  EXPECT_TRUE(log_.Contains("\"campaignRewardCollected\": true,\n  \"revision\": {"));
}

TEST_F(ProfileTest, TheConfigurationReadsTheProfilesLevels) {
  Profile::SetLevel(12);
  Profile::SetLuckyLevel(10);
  // Level 12 has reached the lucky level 10. Below, 13 is still ahead of 12, which shows that the
  // configuration asks the live profile at each call.
  EXPECT_TRUE(PimConfig::ABTest::CanShowLucky());
  Profile::SetLuckyLevel(13);
  EXPECT_FALSE(PimConfig::ABTest::CanShowLucky());
}

}  // namespace
}  // namespace ss::test
