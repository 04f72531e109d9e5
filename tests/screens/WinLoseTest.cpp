// The win and lose screens from their shipped templates: headlines, the progress shown after
// a loss, the count-up of a multiplied reward, and that every reward is credited once.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "advertising/PimAd.h"
#include "config/PimConfig.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "modes/CampainLogic.h"
#include "modes/LoopFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/sdk/ScriptedNativeBridge.h"
#include "platform/ui/RectTransform.h"
#include "profile/Profile.h"
#include "rewards/UiParticleResourcePresenter.h"
#include "screens/State_Lose.h"
#include "screens/State_Main.h"
#include "screens/State_Playing.h"
#include "screens/State_Win.h"
#include "ui/UiConfetti.h"

namespace ss::test {
namespace {

TEST(LosePercentTest, RoundsHalvesToEvenAndATrackWithoutLengthShowsNothing) {
  struct Case {
    float passed, length;
    int percent;
  };
  for (Case c : {Case{45, 90, 50}, Case{0, 90, 0}, Case{90, 90, 100}, Case{1, 8, 12},
                 Case{3, 8, 38}, Case{45, 0, 0}, Case{45, -5, 0}}) {
    EXPECT_EQ(State_Lose::Percent(c.passed, c.length), c.percent) << c.passed << " of " << c.length;
  }
}

class ResultScreenTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
  }
  Ref<State_Win> OpenWin(int amount) {
    auto win = GameManager::Game()->OpenState<State_Win>(false);
    win->Setup([this] { ++closed; }, amount);
    RunFrames(2);
    return win;
  }
  int closed = 0;
};

TEST_F(ResultScreenTest, TheLoseScreenShowsHowFarTheRunGot) {
  struct Case {
    float passed, length;
    const char* label;
    float fill;  // share of the full bar
  };
  for (Case c : {Case{45, 90, "50% Completed!", 0.5f}, Case{0, 90, "0% Completed!", 0},
                 Case{45, 0, "0% Completed!", 0}}) {
    PlayModel::level().index = 7;
    PlayModel::stats().playerPathPassed = c.passed;
    PlayModel::stats().pathPassed = c.length * 0.7f;  // the rival's winning dunk: not shown
    PlayModel::stats().pathLength = c.length;
    auto lose = GameManager::Game()->OpenState<State_Lose>(false);
    lose->Setup({});
    RunFrames(2);
    EXPECT_EQ(lose->levelLabel->text, "LEVEL 7\nFAILED!");
    EXPECT_EQ(lose->progressLabel->text, c.label);
    auto bar = lose->progressBar;
    ASSERT_GT(bar->initwidth, 0);
    auto rect = bar->gameObject().GetComponent<RectTransform>();
    EXPECT_NEAR(rect->rect().width, bar->initwidth * c.fill, 1e-3) << c.passed << "/" << c.length;
  }
}

TEST_F(ResultScreenTest, TheWinScreenCelebratesAsItShowsAndTheLoseScreenStaysCalm) {
  auto win = OpenWin(10);
  ASSERT_TRUE(win->confetti);
  Transform* stars = win->transform().Find("Panel/Stars");
  ASSERT_TRUE(stars);
  ASSERT_EQ(stars->childCount(), 3);
  // Before the show: no confetti, the stars shrunk away.
  EXPECT_FALSE(win->confetti->IsPlaying());
  for (int i = 0; i < 3; ++i) EXPECT_LT(stars->GetChild(i)->localScale().x, 0.5f);
  RunFrames(static_cast<int>(State_Win::kShowDelay * 60) + 2);
  EXPECT_TRUE(win->confetti->IsPlaying());
  EXPECT_FALSE(win->confetti->raycastTarget);  // the buttons under it still take taps
  // The stars pop one after another: the first is out while the last still waits.
  RunFrames(36);
  EXPECT_GT(stars->GetChild(0)->localScale().x, 0.9f);
  EXPECT_LT(stars->GetChild(2)->localScale().x, 0.5f);
  // Each overshoots its size on the way and settles on it.
  float largest = 0;
  for (int frame = 0; frame < 90; ++frame) {
    RunFrames(1);
    largest = std::max(largest, stars->GetChild(2)->localScale().x);
  }
  EXPECT_GT(largest, 1.1f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(stars->GetChild(i)->localScale().x, 1, 1e-3f);

  auto lose = GameManager::Game()->OpenState<State_Lose>(false);
  lose->Setup({});
  RunFrames(240);
  EXPECT_TRUE(lose->gameObject().GetComponentsInChildren<UiConfetti>().empty());
}

TEST_F(ResultScreenTest, TryAgainAnswersOnceAndStaysOnTheLevel) {
  auto lose = GameManager::Game()->OpenState<State_Lose>(false);
  int answers = 0;
  bool skipped = true;
  lose->Setup([&](bool isSkip) {
    ++answers;
    skipped = isSkip;
  });
  RunFrames(2);
  lose->tryAgainButton->onClick.Invoke();
  EXPECT_FALSE(lose->tryAgainButton->interactable());
  lose->tryAgainButton->onClick.Invoke();
  lose->Back();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(skipped);
}

TEST_F(ResultScreenTest, TheMultipliedRewardCountsUpInStepsOfNine) {
  auto win = OpenWin(10);
  EXPECT_EQ(win->winGemReward->text, "10");
  std::vector<std::string> shown;
  win->StartRoutine(win->MultiplyRewardAnimation(10, 30));
  shown.push_back(win->winGemReward->text);
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    if (win->winGemReward->text != shown.back()) shown.push_back(win->winGemReward->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"19", "28", "30"}));
}

TEST_F(ResultScreenTest, WithoutAnAdOnlyNextShowsAndCreditsOnceAfterTheParticles) {
  PlayModel::level().isChallenging = false;
  PlayModel::level().index = 4;
  auto win = OpenWin(10);
  EXPECT_EQ(win->levelLabel->text, "LEVEL 4\nCOMPLETED");
  EXPECT_TRUE(win->nextButton->gameObject().activeSelf());
  EXPECT_FALSE(win->noButton->gameObject().activeSelf());
  EXPECT_FALSE(win->adButton->gameObject().activeSelf());
  // The menu it replaced (with its own gem counter) hides, then goes.
  ASSERT_TRUE(
      runtime().RunUntil([] { return UiParticleResourcePresenter::enabled().size() == 1u; }, 120));
  const int gems = Profile::Gems();
  win->nextButton->onClick.Invoke();
  EXPECT_EQ(Profile::Gems(), gems + 10);
  RunFrames(40);  // 12 particles take 0.1 + 0.48 + 0.3 s
  EXPECT_EQ(closed, 0);
  RunFrames(60);
  EXPECT_EQ(closed, 1);
  win->nextButton->onClick.Invoke();  // after crediting: only closes, and only once
  win->Back();
  EXPECT_EQ(Profile::Gems(), gems + 10);
  EXPECT_EQ(closed, 1);
}

TEST_F(ResultScreenTest, AWatchedAdCreditsTheRewardTimesThePlacesFactor) {
  ASSERT_TRUE(LoadRewarded());
  PlayModel::level().isChallenging = true;
  PlayModel::level().index = 2;
  auto win = OpenWin(10);
  EXPECT_EQ(win->levelLabel->text, "LEVEL 2\nCOMPLETED");
  ASSERT_TRUE(win->adButton->gameObject().activeSelf());
  EXPECT_TRUE(win->noButton->gameObject().activeSelf());
  EXPECT_FALSE(win->nextButton->gameObject().activeSelf());
  const int factor = PimConfig::AdPlaces().winClaimChallenge.reward;
  EXPECT_EQ(win->adButton->watchAdLabel->text, "Claim x" + std::to_string(factor));
  const int gems = Profile::Gems();
  win->adButton->watchAdButton->onClick.Invoke();
  ASSERT_NE(ads->LastShow(), nullptr);
  ads->LastShow()->Reward();
  EXPECT_EQ(Profile::Gems(), gems + 10 * factor);
  EXPECT_TRUE(win->alreadyGotReward);
  EXPECT_TRUE(win->nextButton->gameObject().activeSelf());
  EXPECT_FALSE(win->noButton->gameObject().activeSelf());
  win->noButton->onClick.Invoke();  // a hidden button still only closes
  EXPECT_EQ(Profile::Gems(), gems + 10 * factor);
  EXPECT_EQ(closed, 1);
}

TEST_F(ResultScreenTest, BackBeforeClaimingClosesWithoutGems) {
  auto win = OpenWin(10);
  const int gems = Profile::Gems();
  win->Back();
  win->Back();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Profile::Gems(), gems);
}

// Every way through the win screen pays the win once: the plain reward, or the multiplied
// one when the claim's ad was watched, whatever was pressed around it.
TEST_F(ResultScreenTest, EveryWayThroughTheWinScreenPaysOnce) {
  enum Step { Claim, No, Next, Back, Watch, CloseEarly, Leave };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int paid;  // in multiples of the win amount
    int adsShown;
    int closes;
  };
  const int factor = PimConfig::AdPlaces().winClaim.reward;
  ASSERT_GT(factor, 1);
  const Case cases[] = {
      // The reported fault: 10 for "No", then the claim took an ad and paid 30 more.
      {"no, then claim", {No, Claim, Leave}, 1, 0, 1},
      {"claim watched, then every button", {Claim, Watch, Claim, No, Next}, factor, 1, 1},
      {"claim closed early, then no", {Claim, CloseEarly, No, Leave}, 1, 1, 1},
      {"back while the ad plays", {Claim, Back, Watch}, factor, 1, 1},
      {"the screen gone before the ad ends", {Claim, Back, Leave, Watch}, factor, 1, 1},
      {"no while the ad plays", {Claim, No, Watch, Leave}, factor, 1, 1},
      {"back, then no", {Back, No}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReopenMain();
    ASSERT_TRUE(PimAd::Rewarded::IsReady() || LoadRewarded());
    PlayModel::level().isChallenging = false;
    closed = 0;
    // As the mode rules do: closing opens the menu, which replaces the screen.
    auto win = GameManager::Game()->OpenState<State_Win>(false);
    win->Setup(
        [this] {
          ++closed;
          GameManager::Game()->OpenState<State_Main>(true);
        },
        10);
    RunFrames(2);
    ASSERT_TRUE(runtime().RunUntil(
        [] { return UiParticleResourcePresenter::enabled().size() == 1u; }, 120));
    const int gems = Profile::Gems();
    const size_t shows = ads->shows().size();
    auto* show = static_cast<ScriptedAdNetwork::Show*>(nullptr);
    for (Step step : c.steps) {
      switch (step) {
        case Claim:
          if (win) win->adButton->watchAdButton->onClick.Invoke();
          if (ads->shows().size() > shows) show = &ads->shows().back();
          break;
        case No:
          if (win) win->noButton->onClick.Invoke();
          break;
        case Next:
          if (win) win->nextButton->onClick.Invoke();
          break;
        case Back:
          if (win) win->Back();
          break;
        case Watch:
          ASSERT_NE(show, nullptr);
          show->Reward();
          break;
        case CloseEarly:
          ASSERT_NE(show, nullptr);
          show->Close();
          break;
        case Leave:
          // The particles land, the screen closes and is destroyed behind the menu.
          ASSERT_TRUE(runtime().RunUntil([&] { return !win; }, 600));
          break;
      }
    }
    EXPECT_EQ(Profile::Gems() - gems, 10 * c.paid);
    EXPECT_EQ(ads->shows().size() - shows, static_cast<size_t>(c.adsShown));
    EXPECT_EQ(closed, c.closes);
  }
}

// The gate of the win's gems says which mode paid them; a multiplied claim reports the ad's
// share under the place's name and the plain part under "win".
TEST_F(ResultScreenTest, WinGemsGoThroughTheChallengeGateOnlyInAChallenge) {
  struct Case {
    bool challenge;
    bool withAd;
  };
  for (Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.challenge ? "challenge" : "campaign") + (c.withAd ? " ad" : ""));
    ReopenMain();
    if (c.withAd) {
      ASSERT_TRUE(PimAd::Rewarded::IsReady() || LoadRewarded());
    }
    PlayModel::level().isChallenging = c.challenge;
    auto win = OpenWin(10);
    analytics->resourceEvents.clear();
    const PimAd::AdPlace& place =
        c.challenge ? PimConfig::AdPlaces().winClaimChallenge : PimConfig::AdPlaces().winClaim;
    if (c.withAd) {
      win->adButton->watchAdButton->onClick.Invoke();
      ASSERT_NE(ads->LastShow(), nullptr);
      ads->LastShow()->Reward();
    } else {
      (c.challenge ? win->nextButton : win->noButton)->onClick.Invoke();
    }
    const std::string gate = c.challenge ? "challenge" : "level";
    std::vector<std::pair<std::string, float>> expected;
    if (c.withAd) expected.push_back({place.name, 10.0f * (place.reward - 1)});
    expected.push_back({"win", 10});
    ASSERT_EQ(analytics->resourceEvents.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const auto& event = analytics->resourceEvents[i];
      EXPECT_EQ(event.flow, ResourceFlow::Source);
      EXPECT_EQ(event.itemType, gate);
      EXPECT_EQ(event.itemId, expected[i].first);
      EXPECT_FLOAT_EQ(event.amount, expected[i].second);
    }
  }
}

// The interstitial after a result screen: asked for once, 4 s after the screen opened, and
// not over the screen's own rewarded ad, whose place then keeps its turn.
class ResultInterstitialTest : public ResultScreenTest {
 protected:
  void SetUp() override {
    ResultScreenTest::SetUp();
    Profile::SetLevel(PimConfig::AdPlaces().interestitialMinLevel);
    ASSERT_TRUE(LoadInterstitial());
    ASSERT_TRUE(LoadRewarded());
  }

  int InterstitialShows() const {
    const std::string zone = PimAd::Interstitial::zone().zoneGoogle;
    return static_cast<int>(std::count_if(ads->shows().begin(), ads->shows().end(),
                                          [&](const auto& s) { return s.zoneId == zone; }));
  }
  // Opens the screen, presses its ad button when asked to, and runs to 4 s after the opening;
  // returns the interstitial asks seen just before 4 s.
  template <class Screen>
  int RunTo4Seconds(const Ref<Screen>& screen, bool claimAd) {
    if (claimAd) screen->adButton->watchAdButton->onClick.Invoke();
    RunFrames(4 * 60 - 6);  // two frames ran at the opening
    const int before = InterstitialShows();
    RunFrames(8);
    return before;
  }
};

TEST_F(ResultInterstitialTest, TheWinAndLoseScreensAskForTheirInterstitialAt4Seconds) {
  enum Around { Nothing, RewardedAdPlaying, BelowTheAdLevel };
  for (bool lose : {false, true}) {
    for (Around around : {Nothing, RewardedAdPlaying, BelowTheAdLevel}) {
      SCOPED_TRACE(std::string(lose ? "lose " : "win ") + std::to_string(around));
      ReopenMain();
      const int minLevel = PimConfig::AdPlaces().interestitialMinLevel;
      Profile::SetLevel(around == BelowTheAdLevel ? minLevel - 1 : minLevel);
      PimAd::AdPlace& place =
          lose ? PimConfig::AdPlaces().loseInterst : PimConfig::AdPlaces().winInterst;
      place.active = {true};
      place.Index = 0;
      const int shows = InterstitialShows();
      const bool claimAd = around == RewardedAdPlaying;
      int before = 0;
      if (lose) {
        auto screen = GameManager::Game()->OpenState<State_Lose>(false);
        screen->Setup({});
        RunFrames(2);
        before = RunTo4Seconds(screen, claimAd);
      } else {
        before = RunTo4Seconds(OpenWin(10), claimAd);
      }
      const bool asked = around == Nothing;
      EXPECT_EQ(before, shows) << "nothing before 4 s";
      EXPECT_EQ(InterstitialShows() - shows, asked ? 1 : 0);
      EXPECT_EQ(place.Index, asked ? 1 : 0) << "a refused ask leaves the pattern where it was";
      // Settle the ad shown last; a shown interstitial loads again for the next case.
      if (asked || claimAd) ads->LastShow()->Close();
      if (asked) {
        ASSERT_TRUE(LoadInterstitial());
      }
      ASSERT_TRUE(PimAd::Rewarded::IsReady() || LoadRewarded());
    }
  }
}

// The lose screen shakes the device once as it opens and plays the lose sound when it shows,
// 2 s later.
class LoseFeedbackTest : public ResultScreenTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    bridge = &NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
    recorder = &AudioSystem::Use(std::make_unique<RecordingAudioBackend>());
    Boot();
  }
  int LoseSounds() const {
    const std::string clip = PimFactory::Sounds().lose;
    return static_cast<int>(std::count_if(recorder->played().begin(), recorder->played().end(),
                                          [&](const auto& p) { return p.clip == clip; }));
  }
  ScriptedNativeBridge* bridge = nullptr;
  RecordingAudioBackend* recorder = nullptr;
};

TEST_F(LoseFeedbackTest, TheLoseScreenVibratesAtOnceAndSoundsWhenItShows) {
  ASSERT_FALSE(PimFactory::Sounds().lose.empty());
  auto& calls = bridge->vibrator->calls;
  calls.clear();
  auto lose = GameManager::Game()->OpenState<State_Lose>(false);
  lose->Setup({});
  auto isShake = [](const ScriptedVibrator::Call& call) {
    return call.kind != ScriptedVibrator::Kind::Cancel;
  };
  auto vibrations = [&] { return std::count_if(calls.begin(), calls.end(), isShake); };
  ASSERT_EQ(vibrations(), 1);
  EXPECT_EQ(std::find_if(calls.begin(), calls.end(), isShake)->milliseconds, 150);
  RunFrames(2 * 60 - 3);
  EXPECT_EQ(LoseSounds(), 0) << "the sound waits for the screen to show";
  for (int i = 0; i < 6 && LoseSounds() == 0; ++i) RunFrames(1);
  ASSERT_EQ(LoseSounds(), 1);
  // The pitch is set on the voice as it plays.
  auto played = std::find_if(recorder->played().begin(), recorder->played().end(),
                             [](const auto& p) { return p.clip == PimFactory::Sounds().lose; });
  auto voice = recorder->voice(played->voice);
  ASSERT_TRUE(voice);
  EXPECT_FLOAT_EQ(voice->settings.pitch, 1);
  RunFrames(5 * 60);
  EXPECT_EQ(LoseSounds(), 1);
  EXPECT_EQ(vibrations(), 1);
}

// How far the player got, from a real campaign run that the rival wins.
class LostRunTest : public ResultScreenTest {
 protected:
  // Starts a campaign level with a rival; the human's first throw is in the air.
  void StartRun() {
    Profile::SetLevel(3);
    ReopenMain();
    CampainLogic::StartGame();
    ASSERT_TRUE(RunUntilState<State_Playing>());
    ASSERT_EQ(Playground::players().size(), 2u);
    human = Playground::players()[0].As<Player>();
    rival = Playground::players()[1].As<Player>();
    ASSERT_TRUE(human && rival);
    // The opening throw goes: only the dunks the test makes count.
    for (auto& ball : Playground::Instance()->gameObject().GetComponentsInChildren<Ball>())
      ball->Kill();
  }
  // The rival dunks into every basket left, the last one decides the run.
  void RivalWins() {
    while (rival->State() != Player::StateMode::Finishing) {
      rival->Dunk();
      RunFrames(1);
    }
  }
  std::string Shown() {
    EXPECT_TRUE(RunUntilState<State_Lose>());
    auto lose = Current<State_Lose>();
    return lose ? lose->progressLabel->text : "";
  }
  Ref<Player> human, rival;
};

TEST_F(LostRunTest, ARunLostBeforeTheHumansFirstDunkShowsNothingDone) {
  StartRun();
  RivalWins();
  EXPECT_GT(PlayModel::stats().pathPassed, 0) << "the rival did get on";
  EXPECT_EQ(Shown(), "0% Completed!");
  auto lose = Current<State_Lose>();
  ASSERT_TRUE(lose);
  auto rect = lose->progressBar->gameObject().GetComponent<RectTransform>();
  EXPECT_NEAR(rect->rect().width, 0, 1e-3);
}

TEST_F(LostRunTest, ALostRunShowsWhereTheHumanLastDunkedAndNotWhatCameAfter) {
  StartRun();
  // Two dunks: the second from the next segment, well along the track.
  human->Dunk();
  ASSERT_TRUE(
      runtime().RunUntil([&] { return human->State() == Player::StateMode::Playing; }, 600));
  RunFrames(10);
  const float at = human->transform().position().z;
  human->Dunk();
  ASSERT_FALSE(Segment::IsEnd(human->movement->roadIndex));
  RunFrames(1);
  RivalWins();
  // A ball of the human's that scores after the run was decided does not count.
  human->Dunk();
  const float length = PlayModel::stats().pathLength;
  ASSERT_GT(length, 0);
  EXPECT_FLOAT_EQ(PlayModel::stats().playerPathPassed, at);
  ASSERT_GT(State_Lose::Percent(at, length), 0);
  EXPECT_EQ(Shown(), std::to_string(State_Lose::Percent(at, length)) + "% Completed!");
}

}  // namespace
}  // namespace ss::test
