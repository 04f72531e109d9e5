/*
 * Drives the settings, pause, rate-us and age-restriction popups the way a player does, with taps,
 * typed text and the back key, and checks what each leaves behind. A test first sets the stored
 * state, opens the popup through the manager or through Rateus::CheckJoy, lets it settle, acts on
 * it and settles again. Results are read from static services, recorded analytics ids, opened URLs
 * and callbacks that the fixtures count. The stored state outlives a popup, so a test that loops
 * over cases resets what the previous pass changed. A popup reference turns false once its popup
 * is gone, which is how closing is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/PimConfig.h"
#include "platform/core/App.h"
#include "platform/core/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/Profile.h"
#include "rewards/PopupFixture.h"
#include "screens/AgeRestriction.h"
#include "screens/Popup_AgeRestriction.h"
#include "screens/Popup_Pause.h"
#include "screens/Popup_Rateus.h"
#include "screens/Popup_Settings.h"
#include "screens/Rateus.h"
#include "screens/UiCampaignLevelRoad.h"
#include "services/AudioManager.h"
#include "services/Vibration.h"

namespace ss::test {
namespace {

constexpr const char* kReviewPage = "market://details?id=com.pimgames.springshot";

class PopupSettingsTest : public PopupTest {
 protected:
  // EXPECT is used here because the fatal ASSERT macros need a function that returns void. A
  // failed opening therefore still returns, and each caller has to assert the reference before
  // using it.
  Ref<Popup_Settings> Open() {
    auto popup = manager->OpenPopup<Popup_Settings>();
    EXPECT_TRUE(popup);
    Settle();
    return popup;
  }
  // The player quits and starts the game again on the same folders.
  void Restart() {
    // The old runtime is shut down while it still exists, then dropped, and the base set-up builds
    // the next one. References taken earlier belong to the old runtime, so the popup has to be
    // opened again afterwards.
    runtime().Shutdown();
    runtime_.reset();
    PopupTest::SetUp();
  }
  // Focuses the field and types the text one character a frame.
  void Type(const Ref<InputField>& field, const std::string& text) {
    TapOn(*field);
    for (char c : text) {
      // The frame after each character lets the field handle every intermediate text, which the
      // debug code test relies on. Characters are converted byte by byte, so the text has to be
      // plain ASCII.
      Input::QueueText(static_cast<char32_t>(c));
      RunFrames(1);
    }
  }
};

TEST_F(PopupSettingsTest, TogglesShowTheStoredStateAndTheirChangesSurviveARestart) {
  // Music starts on and sound off, so a toggle wired to the other's volume would show the wrong
  // state.
  AudioManager::SetMusicVolume(100);
  AudioManager::SetSoundVolume(0);
  Vibration::SetEnabled(true);
  auto popup = Open();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->musicToggle->isOn());
  EXPECT_FALSE(popup->soundToggle->isOn());
  EXPECT_TRUE(popup->vibraToggle->isOn());
  EXPECT_EQ(AudioManager::SoundVolume(), 0) << "showing the state stores nothing";

  // Each tap inverts one setting: music goes from 100 to 0, sound from 0 to 100, and vibration
  // from on to off.
  TapOn(*popup->musicToggle);
  TapOn(*popup->soundToggle);
  TapOn(*popup->vibraToggle);
  EXPECT_EQ(AudioManager::MusicVolume(), 0);
  EXPECT_EQ(AudioManager::SoundVolume(), 100);
  EXPECT_FALSE(Vibration::Enabled());
  PressBack();
  Settle();

  Restart();
  popup = Open();
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->musicToggle->isOn());
  EXPECT_TRUE(popup->soundToggle->isOn());
  EXPECT_FALSE(popup->vibraToggle->isOn());
}

TEST_F(PopupSettingsTest, SoundAndMusicIconsShowTheirSwitchesStateFromOpeningOn) {
  AudioManager::SetMusicVolume(0);
  AudioManager::SetSoundVolume(100);
  auto popup = Open();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->musicIcon && popup->soundIcon);
  EXPECT_EQ(popup->musicIcon->sprite, "Icons/music_off") << "the stored state, before any tap";
  EXPECT_EQ(popup->soundIcon->sprite, "Icons/sound_on");
  TapOn(*popup->musicToggle);
  TapOn(*popup->soundToggle);
  EXPECT_EQ(popup->musicIcon->sprite, "Icons/music_on");
  EXPECT_EQ(popup->soundIcon->sprite, "Icons/sound_off");
  TapOn(*popup->soundToggle);
  EXPECT_EQ(popup->soundIcon->sprite, "Icons/sound_on") << "and back again";
  // The music icon holds "Icons/music_on" by now. The sound icon is back on its "on" sprite, so
  // the "off" one is looked up by its literal name.
  EXPECT_TRUE(IconAtlas::Get().Find(popup->musicIcon->sprite));
  EXPECT_TRUE(IconAtlas::Get().Find("Icons/sound_off"));
}

TEST_F(PopupSettingsTest, TheCodeFieldShowsOnlyAfterQuickTapsOnTheVersionLabel) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->versionButton);
  EXPECT_FALSE(popup->codeInput->gameObject().activeInHierarchy()) << "hidden from every player";
  EXPECT_NE(popup->versionButton->GetComponent<Text>()->text.find(App::version()),
            std::string::npos);
  // Taps slower than the window, however many, start the count again.
  for (int i = 0; i < Popup_Settings::kCodeTaps + 2; ++i) {
    Tap(popup->versionButton);
    // The wait is the tap window in frames at 60 a second plus 6 more, so each tap falls outside
    // the window of the one before.
    RunFrames(static_cast<int>(Popup_Settings::kCodeTapSeconds * 60) + 6);
  }
  EXPECT_FALSE(popup->codeInput->gameObject().activeInHierarchy());
  // The pause after the last slow tap has run out, so the first of these taps starts a new count.
  // Ten frames apart is about a sixth of a second.
  for (int i = 0; i < Popup_Settings::kCodeTaps - 1; ++i) {
    Tap(popup->versionButton);
    RunFrames(10);
  }
  EXPECT_FALSE(popup->codeInput->gameObject().activeInHierarchy()) << "one tap short";
  Tap(popup->versionButton);
  EXPECT_TRUE(popup->codeInput->gameObject().activeInHierarchy());
}

TEST_F(PopupSettingsTest, TheCloseButtonClosesThePopup) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->closeButton);
  Tap(popup->closeButton);
  Settle();
  EXPECT_FALSE(Top<Popup_Settings>());
  EXPECT_FALSE(popup);
}

TEST_F(PopupSettingsTest, TheDebugCodeSwitchesDebugModeOnlyWhenTypedExactly) {
  // The split below depends on this length: nine characters are typed first, and exactly one is
  // left to complete the code.
  ASSERT_EQ(Popup_Settings::DebugAccessCode().size(), 10u);
  auto popup = Open();
  ASSERT_TRUE(popup);
  for (int i = 0; i < Popup_Settings::kCodeTaps; ++i) Tap(popup->versionButton);
  Settle();
  const std::string code = Popup_Settings::DebugAccessCode();
  // With the leading space, no text the field passes through while typing equals the code.
  Type(popup->codeInput, " " + code);
  EXPECT_FALSE(PimConfig::DebugMode()) << "the whole text must be the code";
  // The text is set in one go because typing it would pass through the exact code just before the
  // space and switch debug mode on.
  popup->codeInput->SetText(code + " ");
  EXPECT_FALSE(PimConfig::DebugMode()) << "a trailing space is not the code";
  popup->codeInput->SetText("");
  Type(popup->codeInput, code.substr(0, 9));
  EXPECT_FALSE(PimConfig::DebugMode());
  // The field still holds the first nine characters, so this one is added to them.
  Type(popup->codeInput, code.substr(9));
  EXPECT_TRUE(PimConfig::DebugMode()) << "on as the last digit is entered";
}

TEST_F(PopupSettingsTest, WithdrawShowsOnlyWithConsentAndReopensTheConsent) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->withdrawButton->gameObject().activeSelf());
  PressBack();
  Settle();

  AgeRestriction::SetAccepted(true);
  popup = Open();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->withdrawButton->gameObject().activeSelf());
  Tap(popup->withdrawButton);
  EXPECT_FALSE(AgeRestriction::Accepted());
  EXPECT_TRUE(Top<Popup_AgeRestriction>());
  EXPECT_TRUE(analytics->designIds().size() >= 1);
  // The withdrawal has to be the first id reported; whatever the reopened consent popup reports
  // comes after it.
  EXPECT_EQ(analytics->designIds().front(), "gdpr:withdraw");
  // Closing without agreeing (it ignores the back key) leaves the consent withdrawn.
  PressBack();
  Settle();
  EXPECT_FALSE(AgeRestriction::Accepted());
}

class PopupPauseTest : public PopupTest {
 protected:
  Ref<Popup_Pause> Open() {
    auto popup = manager->OpenPopup<Popup_Pause>();
    EXPECT_TRUE(popup);
    if (popup) popup->Setup([this](bool goHome) { answers.push_back(goHome); });
    Settle();
    return popup;
  }
  // A list rather than a flag, so that a second answer from the same popup shows up as an extra
  // entry.
  std::vector<bool> answers;
};

TEST_F(PopupPauseTest, EachWayOutAnswersOnce) {
  enum class Way { Home, Resume, BackKey };
  struct Case {
    Way way;
    bool goHome;
  };
  for (const Case& c :
       {Case{Way::Home, true}, Case{Way::Resume, false}, Case{Way::BackKey, false}}) {
    SCOPED_TRACE(static_cast<int>(c.way));
    answers.clear();
    auto popup = Open();
    ASSERT_TRUE(popup);
    if (c.way == Way::Home) Tap(popup->homeButton);
    if (c.way == Way::Resume) Tap(popup->resumeButton);
    if (c.way == Way::BackKey) PressBack();
    // A further back press follows every way out while the popup may still be closing; it must not
    // add a second answer.
    PressBack();
    Settle();
    EXPECT_EQ(answers, std::vector<bool>{c.goHome});
    EXPECT_FALSE(popup);
  }
}

// Rate-us at the levels the rules ask it, the menu's next step run once in every case.
class RateusTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    PimConfig::Socials().rateUsLevel = 2;  // the default; the shipped configuration may differ
  }
  // The callback stands for the menu's next step. It runs without a popup when no question is due,
  // and otherwise only after the popup closes, so each check adds exactly one to menuShown.
  void Check() {
    Rateus::CheckJoy([this] { ++menuShown; });
    Settle();
  }
  const std::vector<std::string>& opened() { return runtime().app().openedUrls(); }
  int menuShown = 0;
};

TEST_F(RateusTest, AskedFromLevel2ThenAtDoubledLevelsUntilAGoodRating) {
  struct Step {
    int level;
    bool asked;
  };
  // Closing without a rating keeps the questions coming at 2, 4, 8.
  for (const Step& s : {Step{1, false}, Step{2, true}, Step{3, false}, Step{4, true},
                        Step{7, false}, Step{8, true}}) {
    SCOPED_TRACE(s.level);
    Profile::SetLevel(s.level);
    const int before = menuShown;
    Check();
    auto popup = Top<Popup_Rateus>();
    EXPECT_EQ(static_cast<bool>(popup), s.asked);
    if (popup) {
      EXPECT_EQ(menuShown, before) << "the menu waits for the popup";
      Tap(popup->closeButton);
      Settle();
    }
    EXPECT_EQ(menuShown, before + 1);
  }
  // Each question doubled the next level: asked at 2, 4 and 8, it moved to 4, 8 and then 16.
  EXPECT_EQ(Rateus::Level(), 16);
}

TEST_F(RateusTest, ThreeStarsSentOpenTheReviewPageAndAreNeverAskedAgain) {
  Profile::SetLevel(2);
  Check();
  auto popup = Top<Popup_Rateus>();
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->sendButton->gameObject().activeSelf());
  // Index 2 is the third star. The tap alone stores the rating 3, lights stars 0 to 2 and reveals
  // the send button.
  Tap(popup->starButtons[2]);
  EXPECT_EQ(Rateus::Current(), 3);
  EXPECT_TRUE(popup->sendButton->gameObject().activeSelf());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(popup->stars[i]->activeSelf(), i < 3);
  EXPECT_EQ(popup->closeButton->gameObject().GetComponentInChildren<Text>()->text,
            Popup_Rateus::kLaterText);
  Tap(popup->sendButton);
  Settle();
  EXPECT_EQ(opened(), std::vector<std::string>{kReviewPage});
  EXPECT_EQ(menuShown, 1);

  // Level 100 is far past the next question level of 4, so only the stored rating can keep the
  // popup away.
  Profile::SetLevel(100);
  Check();
  EXPECT_FALSE(Top<Popup_Rateus>());
  EXPECT_EQ(menuShown, 2);
}

TEST_F(RateusTest, TwoStarsSentOrLaterOnlyClose) {
  for (bool send : {true, false}) {
    SCOPED_TRACE(send ? "send" : "later");
    // The first pass leaves the question level at 4 and a rating of 2, either of which would keep
    // the second pass from being asked.
    PlayerPrefs::SetInt(Rateus::kLevelKey, 2);
    Rateus::SetCurrent(0);
    Profile::SetLevel(2);
    const int before = menuShown;
    Check();
    auto popup = Top<Popup_Rateus>();
    ASSERT_TRUE(popup);
    // The "later" pass picks all five stars, a rating good enough for the review page, to show
    // that choosing stars without sending opens nothing.
    Tap(popup->starButtons[send ? 1 : 4]);
    Tap(send ? popup->sendButton : popup->closeButton);
    Settle();
    EXPECT_FALSE(popup);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(menuShown, before + 1);
  }
}

// The answer given at level 2 decides whether level 4 asks again: no rating or one star does,
// two stars or more never.
TEST_F(RateusTest, OnlyNoRatingOrOneStarIsAskedAgainAtTheDoubledLevel) {
  for (int stars : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(stars);
    PlayerPrefs::SetInt(Rateus::kLevelKey, 2);
    Rateus::SetCurrent(0);
    Profile::SetLevel(2);
    Check();
    auto popup = Top<Popup_Rateus>();
    ASSERT_TRUE(popup);
    if (stars > 0) {
      Tap(popup->starButtons[stars - 1]);
      Tap(popup->sendButton);
    } else {
      Tap(popup->closeButton);
    }
    Settle();
    ASSERT_FALSE(Top<Popup_Rateus>());
    EXPECT_EQ(Rateus::Current(), stars);
    // The level doubles from 2 to 4 because the question was asked, whatever the answer was.
    EXPECT_EQ(Rateus::Level(), 4);
    Profile::SetLevel(3);
    Check();
    EXPECT_FALSE(Top<Popup_Rateus>()) << "below the doubled level";
    Profile::SetLevel(4);
    const int before = menuShown;
    Check();
    popup = Top<Popup_Rateus>();
    // At level 4 the question is due again by level for every rating, so the rating alone decides:
    // 0 and 1 are asked, 2, 3 and 5 are not.
    EXPECT_EQ(static_cast<bool>(popup), stars <= 1);
    if (popup) {
      EXPECT_EQ(Rateus::Level(), 8);
      Tap(popup->closeButton);
      Settle();
    }
    EXPECT_EQ(menuShown, before + 1);
  }
}

// The shipped first rate-us level keeps every question, at it and at each doubling, off the
// levels whose menu opens the campaign chest.
class ShippedRateusTest : public PopupTest {};

TEST_F(ShippedRateusTest, TheQuestionNeverComesOnAChestLevel) {
  const int first = PimConfig::Socials().rateUsLevel;
  // A first level of 0 would stay 0 when doubled, and the loop below would never end.
  ASSERT_GT(first, 0);
  // Starting from 2, for example, this checks 2, 4, 8 and so on up to 1048576. The bound also
  // keeps the doubling well inside the range of int.
  for (int level = first; level <= (1 << 20); level *= 2) {
    SCOPED_TRACE(level);
    EXPECT_NE(UiCampaignLevelRoad::LevelsDone(level), 0) << "a chest level";
  }
}

class PopupAgeRestrictionTest : public PopupTest {};

TEST_F(PopupAgeRestrictionTest, StaysUntilTickedAndAgreed) {
  int accepted = 0;
  // Counts how often listeners are told of the consent, so a repeated notification would fail the
  // test as well as a missing one.
  AgeRestriction::OnAccept().push_back([&] { ++accepted; });
  auto popup = manager->OpenPopup<Popup_AgeRestriction>();
  ASSERT_TRUE(popup);
  popup->Setup();
  Settle();
  EXPECT_EQ(analytics->designIds().back(), "gdpr:show");
  PressBack();
  Settle();
  EXPECT_EQ(Top<Popup_AgeRestriction>(), popup) << "the back key cannot dismiss it";
  EXPECT_FALSE(popup->agreeButton->interactable());
  // A tap on the button while it is not interactable must leave the consent unset.
  Tap(popup->agreeButton);
  EXPECT_FALSE(AgeRestriction::Accepted());

  Tap(popup->privacePolicyButton);
  EXPECT_EQ(runtime().app().openedUrls(),
            std::vector<std::string>{PimConfig::Socials().privacyPolicyUrl});
  TapOn(*popup->acceptToggle);
  EXPECT_TRUE(popup->agreeButton->interactable());
  Tap(popup->agreeButton);
  Settle();
  EXPECT_FALSE(popup);
  EXPECT_TRUE(AgeRestriction::Accepted());
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(analytics->designIds().back(), "gdpr:accepted");
}

}  // namespace
}  // namespace ss::test
