// The main menu from its shipped template: the road to the chest, the lucky spin's next
// level, the social bonus, the quit question and the cross-promotion view.
#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/video/TestVideo.h"
#include "advertising/PimCrossAds.h"
#include "advertising/PimVideoCache.h"
#include "config/PimConfig.h"
#include "gameplay/PlayModel.h"
#include "modes/LoopFixture.h"
#include "platform/core/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoLibraries.h"
#include "platform/video/VideoPlayer.h"
#include "platform/window/FrameBuilder.h"
#include "profile/Profile.h"
#include "rewards/Popup_Lucky_Spin.h"
#include "rewards/Popup_Reward.h"
#include "rewards/UiDailyReward.h"
#include "screens/Popup_Challenge.h"
#include "screens/State_Main.h"
#include "screens/State_Playing.h"
#include "screens/UiPimVideo.h"
#include "services/OnlineTimer.h"
#include "shell/PopupConfirm.h"

namespace ss::test {
namespace {

class MainMenuTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
  }
  Ref<State_Main> Menu() const { return Current<State_Main>(); }
  int StepsLit() const {
    int lit = 0;
    for (auto& image : Menu()->campaignLevelRoad->doneImages) lit += image->activeSelf() ? 1 : 0;
    return lit;
  }
  // The cross promotion offers one video, "Game Eight", already in the cache, to a player far
  // enough on to see it; gives the cached file's path.
  std::string OfferCachedVideo() {
    const std::string url = "http://127.0.0.1:9/videos/promo.mp4";
    const std::string cached = PimVideoCache::CachePath(url).value_or("");
    EXPECT_FALSE(cached.empty());
    std::filesystem::create_directories(std::filesystem::path(cached).parent_path());
    std::string error;
    EXPECT_TRUE(WriteTestVideo(cached, 4, 10, 32, 24, error)) << error;
    PimCrossAds::CrossAd ad;
    ad.id = "8";
    ad.name = "Game Eight";
    ad.url = url;
    ad.link = "market://details?id=game8&from=";
    PimCrossAds::Instance().data.videos = {ad};
    PimConfig::AdPlaces().crossAds = "8";
    Profile::SetLevel(10);
    return cached;
  }
};

// The road covers groups of three levels, and the levels won are one less than the current one. At
// level 3 two steps are lit. At level 4 the group is full: uncollected it shows three steps and
// opens the chest, collected it starts the next group with none.
TEST_F(MainMenuTest, TheRoadLightsTheWonLevelsOfTheGroupAndAFullGroupOffersTheChest) {
  struct Case {
    int level;
    bool collected;
    int lit;
    bool chest;
  };
  for (Case c : {Case{1, true, 0, false}, Case{2, true, 1, false}, Case{3, true, 2, false},
                 Case{4, false, 3, true}, Case{4, true, 0, false}}) {
    Profile::SetLevel(c.level);
    Profile::SetCampaignRewardCollected(c.collected);
    ReopenMain();
    EXPECT_EQ(StepsLit(), 0) << "level " << c.level << ": nothing before the menu shows";
    // Three steps end at about 1.5 + 3 x 0.4 = 2.7 seconds, so three seconds are enough for the
    // fullest road.
    RunFrames(60 * 3);  // 1.5 s, then a step every 0.4 s
    EXPECT_EQ(StepsLit(), c.lit) << "level " << c.level;
    EXPECT_EQ(TopPopupIs("Popup_Reward"), c.chest) << "level " << c.level;
    if (c.chest) {
      // Closing the chest clears the road for the next group, without another popup.
      GameManager::Game()->CurrentPopup().As<Popup_Reward>()->loseIt->onClick.Invoke();
      EXPECT_TRUE(Profile::CampaignRewardCollected());
      // The same wait again, long enough for the road to have been lit and the chest offered a
      // second time if the collected flag were ignored.
      RunFrames(60 * 3);
      EXPECT_EQ(StepsLit(), 0);
      EXPECT_FALSE(TopPopupIs("Popup_Reward"));
    }
  }
}

// With an interval of 3 and both levels at 5, the next lucky level is 6 and not 5 + 3 = 8, so the
// interval is not simply added to the stored level. The profile moves on as soon as the wheel
// opens, which locks the button behind it.
TEST_F(MainMenuTest, TheLuckySpinMovesTheNextLuckyLevelOnAndLocksAgain) {
  PimConfig::ABTest::SetLuckyLevelInterval(3);
  Profile::SetLevel(5);
  Profile::SetLuckyLevel(5);
  ReopenMain();
  auto menu = Menu();
  EXPECT_FALSE(menu->luckyButtonLocked->activeSelf());
  menu->luckyButton->onClick.Invoke();
  EXPECT_TRUE(TopPopupIs("Popup_Lucky_Spin"));
  EXPECT_EQ(Profile::LuckyLevel(), 6);
  EXPECT_TRUE(menu->luckyButtonLocked->activeSelf());
  // The caption is read a frame after the lock appears, to give it time to take the new level.
  RunFrames(1);
  auto caption = menu->luckyButtonLocked->GetComponentInChildren<Text>();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text, "LEVEL 6");
  // Locked now: a second click opens nothing more.
  GameManager::Game()->CurrentPopup().As<Popup_Lucky_Spin>()->Back();
  // Lets the closed wheel leave first, so that finding it on top afterwards could only mean a
  // second one.
  RunFrames(60);
  menu->luckyButton->onClick.Invoke();
  EXPECT_FALSE(TopPopupIs("Popup_Lucky_Spin"));
}

// Follows the whole path from the menu to the playing screen. Challenge 2 is unlocked but 1 is
// picked, since earlier challenges stay open. The ad is both rewarded and closed before the run is
// awaited.
TEST_F(MainMenuTest, AChallengeEnteredByItsAdStartsThatChallengesRun) {
  // The challenge button is locked below this level, and the menu has to be reopened to take a new
  // level into account.
  Profile::SetLevel(PimConfig::ABTest::ChallengeLevel());
  Profile::SetChallenge(2);
  ReopenMain();
  Menu()->OnChallengeClick();
  ASSERT_TRUE(TopPopupIs("Popup_Challenge"));
  auto picker = GameManager::Game()->CurrentPopup().As<Popup_Challenge>();
  ASSERT_TRUE(LoadRewarded());
  picker->challenges[1]->onClick.Invoke();
  ASSERT_NE(ads->LastShow(), nullptr);
  ads->LastShow()->Reward();
  ads->LastShow()->Close();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  EXPECT_TRUE(PlayModel::level().isChallenging);
  // A challenge is run by a single player, with no opponents.
  EXPECT_EQ(PlayModel::players().size(), 1u);
  EXPECT_FALSE(TopPopupIs("Popup_Challenge"));
}

TEST_F(MainMenuTest, TheDailyButtonOpensTodaysRewardAndItsGemsLandOnTheMenu) {
  auto daily = Menu()->gameObject().GetComponentInChildren<UiDailyReward>();
  ASSERT_TRUE(daily) << "the menu carries the daily reward";
  // Ends the countdown set at the first launch, so the reward is ready without moving the clock.
  Online::Timer::Set(PimConfig::DailyReward().timerId, 0, 0);
  // Just over a second, so that the label has changed from the countdown to its ready text.
  RunFrames(70);
  EXPECT_EQ(daily->label->text, UiDailyReward::kReadyText);
  const int gems = Profile::Gems();
  daily->button->onClick.Invoke();
  ASSERT_TRUE(TopPopupIs("Popup_Reward"));
  auto popup = GameManager::Game()->CurrentPopup().As<Popup_Reward>();
  RunFrames(75);
  popup->claimButton->onClick.Invoke();
  // The amount comes from the shipped table, so only a rise is checked.
  EXPECT_GT(Profile::Gems(), gems);
  // The popup closes when the burst of gems has completed, here after 3.1 seconds, which fits in
  // the four seconds given. The burst needs an active presenter, and the menu's gem counter
  // provides it; with none the callback would not come and the popup would stay.
  RunFrames(60 * 4);  // 25 particles: 0.1 + 2.5 + 0.5 s
  EXPECT_FALSE(popup) << "the menu's gem counter lets the popup close";
  EXPECT_FALSE(TopPopupIs("Popup_Reward"));
}

TEST_F(MainMenuTest, ALockedChallengeButtonDoesNothingAndItsCaptionNamesTheLevel) {
  Profile::SetLevel(1);
  ReopenMain();
  auto menu = Menu();
  EXPECT_TRUE(menu->challengeButtonLocked->activeSelf());
  auto caption = menu->challengeButtonLocked->GetComponentInChildren<Text>();
  EXPECT_EQ(caption->text, "LEVEL " + std::to_string(PimConfig::ABTest::ChallengeLevel()));
  // Invoking the click goes past any look of the button, so the handler itself has to refuse while
  // the challenge is locked.
  menu->challengeButton->onClick.Invoke();
  EXPECT_FALSE(TopPopupIs("Popup_Challenge"));
  Profile::SetLevel(PimConfig::ABTest::ChallengeLevel());
  // Raising the level alone is not enough here: the lock is checked on a menu opened after the
  // change.
  ReopenMain();
  EXPECT_FALSE(Menu()->challengeButtonLocked->activeSelf());
  Menu()->challengeButton->onClick.Invoke();
  EXPECT_TRUE(TopPopupIs("Popup_Challenge"));
}

// The bonus of 300 gems is paid at the click itself. The flag in the profile records it, and the
// button is hidden both on the open menu and on a reopened one.
TEST_F(MainMenuTest, TheSocialButtonPaysOnceAndIsNeverShownAgain) {
  auto menu = Menu();
  ASSERT_TRUE(menu->instaButton->gameObject().activeSelf());
  const int gems = Profile::Gems();
  menu->instaButton->onClick.Invoke();
  EXPECT_EQ(Profile::Gems(), gems + 300);
  EXPECT_TRUE(Profile::Insta());
  EXPECT_FALSE(menu->instaButton->gameObject().activeSelf());
  ReopenMain();
  EXPECT_FALSE(Menu()->instaButton->gameObject().activeSelf());
}

// Back only asks. Cancel leaves the menu in place and the question can be asked again; the quit
// request comes from the ok button alone.
TEST_F(MainMenuTest, BackAsksWhetherToQuitAndCancelStays) {
  Menu()->Back();
  auto confirm = GameManager::Game()->CurrentPopup().As<Popup_Confirm>();
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->descLabel->text, "Quit the game?");
  EXPECT_TRUE(confirm->okButton->gameObject().activeSelf());
  EXPECT_TRUE(confirm->cancelButton->gameObject().activeSelf());
  confirm->cancelButton->onClick.Invoke();
  // Time for the question to close, so the next Back is taken by the menu and opens a new one.
  RunFrames(60);
  EXPECT_FALSE(runtime().quitRequested());
  EXPECT_TRUE(Menu());
  Menu()->Back();
  GameManager::Game()->CurrentPopup().As<Popup_Confirm>()->okButton->onClick.Invoke();
  RunFrames(1);
  EXPECT_TRUE(runtime().quitRequested());
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to 10 and
// one from 10 to 20 pass as clear of each other.
bool Overlap(Rect a, Rect b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_F(MainMenuTest, ThePromotionViewStartsHiddenAndSitsClearOfTheButtons) {
  RunFrames(60 * 2);  // the buttons have flown in
  auto view = Menu()->gameObject().GetComponentInChildren<UiPimVideo>();
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->videoPlayer && view->targetObject && view->targetMaterial &&
              view->targetButton && view->targetText && view->progressText);
  EXPECT_FALSE(view->targetObject->activeSelf());
  // The player must keep running while the panel is hidden, so it is not on the panel.
  EXPECT_TRUE(view->videoPlayer->gameObject().activeInHierarchy());
  for (Transform* t : {&view->targetMaterial->transform(), &view->targetButton->transform(),
                       &view->targetText->transform()})
    EXPECT_TRUE(t->IsChildOf(&view->targetObject->transform())) << t->gameObject().name();
  // The download progress shows while the first video is fetched, so it is not in the
  // panel, which stays hidden until a video plays.
  EXPECT_FALSE(view->progressText->transform().IsChildOf(&view->targetObject->transform()));
  EXPECT_TRUE(view->progressText->gameObject().activeInHierarchy());

  Rect promo = view->rectTransform()->screenRect();
  EXPECT_GT(promo.width, 0);
  for (const Ref<Button>& button : Menu()->gameObject().GetComponentsInChildren<Button>(true)) {
    if (button == view->targetButton) continue;
    Rect r = button->gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_FALSE(Overlap(promo, r)) << button->gameObject().name();
  }
}

TEST_F(MainMenuTest, ACachedVideoPlaysInThePanelAndReachesTheWindowsFrame) {
  OfferCachedVideo();
  ReopenMain();
  RunFrames(2);

  auto view = Menu()->gameObject().GetComponentInChildren<UiPimVideo>();
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->targetObject->activeSelf());
  EXPECT_EQ(view->targetText->text, "Game Eight");
  const std::string texture = view->videoPlayer->texture();
  EXPECT_EQ(view->targetMaterial->texture, texture);

  // Once the menu has flown in, the window's frame carries the video's latest picture; the
  // one-video rotation keeps replaying it.
  RunFrames(60 * 2);
  ASSERT_TRUE(view->targetObject->activeSelf());
  FrameBuilder builder;
  DrawList frame;
  builder.Build(frame, 1080, 1920);
  ASSERT_EQ(frame.videos.size(), 1u);
  EXPECT_EQ(TextureTable::Get().Name(frame.videos[0].texture), texture);
  EXPECT_EQ(frame.videos[0].width, 32);
  EXPECT_EQ(frame.videos[0].height, 24);
  EXPECT_TRUE(std::any_of(frame.ui.begin(), frame.ui.end(), [&](const UiBatch& b) {
    return TextureTable::Get().Name(b.texture) == texture;
  }));
}

// A machine without FFmpeg's libraries plays no video, but a video it has downloaded is not
// taken for a broken one: it stays in the cache (for a later run that has the libraries), and
// the panel stays hidden without a retry loop.
TEST_F(MainMenuTest, WithoutTheVideoLibrariesACachedVideoStaysCachedAndThePanelHidden) {
  struct Restore {
    ~Restore() { VideoLibraries::UseFilesForTests({}); }
  } restore;
  VideoLibraries::UseFilesForTests({"libavformat-not-on-this-machine.so.59"});
  const std::string cached = OfferCachedVideo();
  ReopenMain();
  RunFrames(60 * 30);  // half a minute: any retry would have come

  auto view = Menu()->gameObject().GetComponentInChildren<UiPimVideo>();
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->targetObject->activeSelf());
  EXPECT_TRUE(std::filesystem::exists(cached));
  EXPECT_EQ(log_.Count("Cross videos are off: the video libraries (FFmpeg) cannot load "
                       "libavformat-not-on-this-machine.so.59"),
            1);
  EXPECT_EQ(log_.Count("removed from the cache"), 0);
}

}  // namespace
}  // namespace ss::test
