// The playing screen from its shipped template: presses become the human's throws, and its
// views show the mode's own elements and follow the run's counters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "gameplay/Bot.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "modes/CampainLogic.h"
#include "modes/ChallengeLogic.h"
#include "modes/LoopFixture.h"
#include "platform/core/Input.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "screens/Popup_Challenge_Prelose.h"
#include "screens/State_Playing.h"
#include "screens/UiMenuViews.h"
#include "screens/UiTapHint.h"

namespace ss::test {
namespace {

class PlayingScreenTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
  }
  Ref<State_Playing> StartChallenge(int index) {
    ChallengeLogic::ResetGame(index);
    ChallengeLogic::StartGame();
    EXPECT_TRUE(RunUntilState<State_Playing>());
    CountIn();
    return Current<State_Playing>();
  }
  // The shipped screen counts "3", "2", "1" before the race starts.
  void CountIn() {
    auto playing = Current<State_Playing>();
    ASSERT_TRUE(playing);
    RunFrames(static_cast<int>(std::ceil(3 * playing->CountInStep() * 60)) + 2);
  }
  Ref<Player> Human() const { return Playground::player().As<Player>(); }
  void TapScreenCentre(const Ref<State_Playing>& playing) {
    ASSERT_TRUE(playing);
    auto point = ScreenPointOfPath("Canvas/State_Playing");
    ASSERT_TRUE(point);
    Input::QueueTap(*point);
    RunFrames(1);
  }
};

// One press uses one ball from the stock and empties the hand. The second press finds no ball in
// hand and must leave the stock alone, so a quick double tap costs no more than a single one.
TEST_F(PlayingScreenTest, APressOnTheScreenThrowsTheHumansBall) {
  auto playing = StartChallenge(0);
  auto human = Human();
  ASSERT_TRUE(human);
  ASSERT_TRUE(human->ball) << "a challenge starts with the ball in hand";
  const int balls = PlayModel::stats().currentBalls;
  TapScreenCentre(playing);
  EXPECT_FALSE(human->ball);
  EXPECT_EQ(PlayModel::stats().currentBalls, balls - 1);
  TapScreenCentre(playing);  // no ball in hand: nothing more is thrown
  EXPECT_EQ(PlayModel::stats().currentBalls, balls - 1);
}

TEST_F(PlayingScreenTest, TheRaceStartsAfterACountInDuringWhichATapThrowsNothing) {
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  auto playing = Current<State_Playing>();
  ASSERT_TRUE(playing->countdownLabel);
  // The count lasts one bounce of the human, so the race starts where the bounce was.
  const float bounce = PlayerMovement::kPi / Human()->movement->gameplay.speed.x;
  EXPECT_NEAR(3 * playing->CountInStep(), bounce, 1e-4f);
  const int step = static_cast<int>(std::ceil(playing->CountInStep() * 60));
  std::vector<std::string> shown;
  auto note = [&] {
    const std::string& text = playing->countdownLabel->text;
    if (playing->countdownLabel->gameObject().activeInHierarchy() &&
        (shown.empty() || shown.back() != text))
      shown.push_back(text);
  };
  note();
  EXPECT_EQ(Human()->state, Player::StateMode::Ready);
  ASSERT_TRUE(Human()->ball);
  TapScreenCentre(playing);
  EXPECT_TRUE(Human()->ball) << "no throw before the race starts";
  const float phase = Human()->movement->time;
  float phaseAtGo = -1;
  for (int frame = 0; frame < 3 * step + 2; ++frame) {
    RunFrames(1);
    note();
    if (phaseAtGo < 0 && Human()->state != Player::StateMode::Ready)
      phaseAtGo = Human()->movement->time;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO!"}));
  EXPECT_NE(Human()->state, Player::StateMode::Ready) << "GO! starts the race";
  // One whole bounce later the racer is where it was (a frame's step either way; a landing in
  // between starts the phase again from 0).
  const float apart = std::fmod(std::abs(phaseAtGo - phase), PlayerMovement::kPi);
  EXPECT_LT(std::min(apart, PlayerMovement::kPi - apart), 0.1f);
  RunFrames(step + 2);
  EXPECT_FALSE(playing->countdownLabel->gameObject().activeInHierarchy());
}

TEST(TapHintTest, TheBarFillsAsTheBounceNearsTheMomentThatDunks) {
  struct Case {
    float phase, closeness;
  } cases[] = {{UiTapHint::kBestPhase, 1},
               {UiTapHint::kBestPhase + UiTapHint::kWindow / 2, 0.5f},
               {UiTapHint::kBestPhase - UiTapHint::kWindow / 2, 0.5f},
               {UiTapHint::kBestPhase + UiTapHint::kWindow, 0},
               {3.1f, 0}};
  for (const Case& c : cases) EXPECT_NEAR(UiTapHint::Closeness(c.phase), c.closeness, 1e-5f);
}

TEST_F(PlayingScreenTest, TheFirstLevelTeachesTheTapUntilTheFirstDunk) {
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  auto playing = Current<State_Playing>();
  auto hint = playing->gameObject().GetComponent<UiTapHint>();
  ASSERT_TRUE(hint && hint->hint && hint->label);
  EXPECT_FALSE(hint->hint->activeSelf()) << "not during the count-in";
  CountIn();
  // The first ball is thrown for the player; the hint comes with the next one in hand.
  bool shown = false, saidNow = false;
  for (int frame = 0; frame < 600 && !saidNow; ++frame) {
    RunFrames(1);
    if (!hint->hint->activeSelf()) continue;
    shown = true;
    EXPECT_TRUE(Human()->ball) << "the hint shows only with a ball to throw";
    saidNow = hint->label->text == "TAP NOW!";
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(saidNow) << "the moment comes in every bounce";
  Human()->Dunk();
  RunFrames(2);
  EXPECT_FALSE(hint->hint->activeSelf());
  RunFrames(600);
  EXPECT_FALSE(hint->hint->activeSelf()) << "gone for good after the first dunk";
}

TEST_F(PlayingScreenTest, LaterLevelsAndChallengesShowNoTapHint) {
  Profile::SetLevel(2);
  ReopenMain();
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  auto hint = Current<State_Playing>()->gameObject().GetComponent<UiTapHint>();
  ASSERT_TRUE(hint);
  for (int frame = 0; frame < 400; ++frame) {
    RunFrames(1);
    ASSERT_FALSE(hint->hint->activeSelf()) << "frame " << frame;
  }
  ReopenMain();
  auto challenge = StartChallenge(0);
  hint = challenge->gameObject().GetComponent<UiTapHint>();
  ASSERT_TRUE(hint);
  for (int frame = 0; frame < 300; ++frame) {
    RunFrames(1);
    ASSERT_FALSE(hint->hint->activeSelf()) << "frame " << frame;
  }
}

TEST_F(PlayingScreenTest, ASecondTapOnStartDuringTheMenusHideAnimationStartsNothing) {
  RunFrames(90);  // the menu has animated in
  for (int i = 0; i < 2; ++i) {
    // Looked up again for the second tap, because the button may have moved once the menu starts
    // to hide.
    auto point = ScreenPointOfPath("Canvas/State_Main/Start");
    ASSERT_TRUE(point);
    Input::QueueTap(*point);
    RunFrames(1);
  }
  RunFrames(60);
  // Counted in the log, since the current state alone would look the same after opening the screen
  // twice.
  EXPECT_EQ(log_.Count("Open state State_Playing"), 1);
  EXPECT_TRUE(Current<State_Playing>());
}

TEST_F(PlayingScreenTest, ARunStartedOnATrackStillBeingBuiltWaitsForTheWholeTrack) {
  // Long enough that building it share by share would take far longer than the screen
  // takes to open.
  SegmentPairs track(40 * Playground::kSegmentsPerFrame, glm::ivec2(0, 0));
  PlayModel::level().segments = &track;
  Playground::Instance()->Load();
  ASSERT_FALSE(Playground::Instance()->IsBuilt());
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  RunFrames(1);
  CountIn();
  EXPECT_TRUE(Playground::Instance()->IsBuilt());
  EXPECT_EQ(Segment::all().size(), track.size() + 1);
  ASSERT_TRUE(Human());
  EXPECT_NE(Human()->state, Player::StateMode::Ready) << "the human was started";
}

TEST_F(PlayingScreenTest, TheBallCounterShowsOnlyInChallengesAndFollowsTheStock) {
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  EXPECT_EQ(Current<State_Playing>()->transform().Find("Balls"), nullptr);
  auto progress =
      Current<State_Playing>()->gameObject().GetComponentInChildren<UiLevelProgressView>();
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->currLevelText->text, "Level 1");
  EXPECT_EQ(progress->nextLevelText->text, "2");

  ReopenMain();
  auto playing = StartChallenge(1);
  // The second challenge (index 1) reads as the player counts it, from 1.
  auto challengeProgress = playing->gameObject().GetComponentInChildren<UiLevelProgressView>();
  ASSERT_TRUE(challengeProgress);
  EXPECT_EQ(challengeProgress->currLevelText->text, "Level 2");
  EXPECT_EQ(challengeProgress->nextLevelText->text, "3");
  auto view = playing->gameObject().GetComponentInChildren<UiScoreView>();
  ASSERT_TRUE(view);
  const int segments = static_cast<int>(PlayModel::level().Segments().size());
  EXPECT_EQ(view->currScoreLabel->text, "Balls: 5");
  EXPECT_EQ(view->bestScoreLabel->text, "Dunks 0/" + std::to_string(segments));
  // A label whose value has not changed is left as it is.
  view->bestScoreLabel->text = "kept";
  PlayModel::stats().currentBalls = 3;
  RunFrames(10);
  EXPECT_EQ(view->currScoreLabel->text, "Balls: 3");
  EXPECT_EQ(view->bestScoreLabel->text, "kept");
  PlayModel::stats().currentSegmentIndex = 2;
  RunFrames(10);
  EXPECT_EQ(view->bestScoreLabel->text, "Dunks 2/" + std::to_string(segments));
}

// The top bar's track shows a marker per racer of the run, each where the bar's rule puts its
// racer: a rival's dunk carries its own marker on and leaves the human's where it was.
TEST_F(PlayingScreenTest, EachRacerOfTheRunHasAMarkerThatFollowsItsOwnDunks) {
  auto progressView = [this] {
    return Current<State_Playing>()->gameObject().GetComponentInChildren<UiLevelProgressView>();
  };
  auto activeRivalDots = [](const Ref<UiLevelProgressView>& view) {
    int count = 0;
    Transform* track = view->rivalMarker->transform().parent();
    for (int i = 0; i < track->childCount(); ++i)
      if (track->GetChild(i)->name().rfind("Rival", 0) == 0 &&
          track->GetChild(i)->gameObject().activeSelf())
        ++count;
    return count;
  };
  // Level 1 is a lone run: the human's marker and no other.
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  CountIn();
  auto lone = progressView();
  ASSERT_TRUE(lone && lone->playerMarker && lone->rivalMarker);
  RunFrames(10);
  EXPECT_TRUE(lone->playerMarker->gameObject().activeInHierarchy());
  EXPECT_TRUE(lone->rivalMarkers().empty());
  EXPECT_EQ(activeRivalDots(lone), 0);

  Profile::SetLevel(3);
  ReopenMain();
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  CountIn();
  ASSERT_EQ(Playground::players().size(), 2u);
  auto rival = Playground::players()[1].As<Player>();
  ASSERT_TRUE(rival);
  // The test decides when the rival dunks, and the human stays where it stands.
  rival->GetComponent<Bot>()->SetEnabled(false);
  Human()->movement->SetEnabled(false);
  auto view = progressView();
  ASSERT_TRUE(view);
  RunFrames(10);
  ASSERT_EQ(view->rivalMarkers().size(), 1u);
  EXPECT_EQ(activeRivalDots(view), 1);
  auto you = view->playerMarker;
  auto them = view->rivalMarkers()[0];
  ASSERT_TRUE(them);
  EXPECT_GT(you->rect().width, them->rect().width) << "the human's marker is the larger";
  EXPECT_NE(you->gameObject().GetComponent<Image>()->color,
            them->gameObject().GetComponent<Image>()->color);
  const float youBefore = you->anchoredPosition().x;
  const float themBefore = them->anchoredPosition().x;
  rival->Dunk();
  RunFrames(120);
  EXPECT_GT(them->anchoredPosition().x, themBefore + 1);
  EXPECT_FLOAT_EQ(you->anchoredPosition().x, youBefore);
  // The rival's marker sits where the bar would end for the rival's place on the track.
  const float width = them->parentRect().width;
  const float expected = width * rival->transform().position().z / PlayModel::stats().pathLength;
  EXPECT_NEAR(them->anchoredPosition().x, expected, width * 0.02f);
  EXPECT_LT(them->anchoredPosition().x, width) << "a rival still racing is short of the end";
}

// What the playing state reports of a run's end: a win with season 0 and the profile's
// campaign level (a won challenge too), a loss with season 1 in a challenge and 0 in the
// campaign, and the lost run's own level. The profile's level differs from every challenge
// number here, so a swap of the two shows.
TEST_F(PlayingScreenTest, ARunsEndIsReportedWithItsSeasonAndLevel) {
  enum Run { WonChallenge, LostChallenge, LostCampaign };
  struct Case {
    const char* name;
    Run run;
    int profileLevel;
    ProgressionStatus status;
    const char* season;
    const char* level;
  };
  const Case cases[] = {
      {"won challenge", WonChallenge, 5, ProgressionStatus::Complete, "0", "5"},
      {"lost challenge", LostChallenge, 5, ProgressionStatus::Fail, "1", "3"},
      {"lost campaign level", LostCampaign, 4, ProgressionStatus::Fail, "0", "4"},
  };
  auto dunkUntilFinishing = [this](const Ref<Player>& racer) {
    for (int i = 0; i < 50 && racer && racer->State() != Player::StateMode::Finishing; ++i) {
      racer->Dunk();
      RunFrames(1);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile::SetLevel(c.profileLevel);
    ReopenMain();
    analytics->progressionEvents.clear();
    switch (c.run) {
      case WonChallenge:
        StartChallenge(2);
        dunkUntilFinishing(Human());
        break;
      case LostChallenge: {
        StartChallenge(3);
        ASSERT_TRUE(Human());
        Human()->Losing();
        auto offer = GameManager::Game()->CurrentPopup().As<Popup_Challenge_Prelose>();
        ASSERT_TRUE(offer) << "the last chance is offered first";
        EXPECT_TRUE(analytics->progressionEvents.empty()) << "nothing is lost yet";
        offer->Back();
        break;
      }
      case LostCampaign:
        CampainLogic::StartGame();
        ASSERT_TRUE(RunUntilState<State_Playing>());
        ASSERT_EQ(Playground::players().size(), 2u);
        dunkUntilFinishing(Playground::players()[1].As<Player>());
        break;
    }
    ASSERT_EQ(analytics->progressionEvents.size(), 1u);
    const auto& event = analytics->progressionEvents[0];
    EXPECT_EQ(event.status, c.status);
    EXPECT_EQ(event.progression01, "Levels");
    EXPECT_EQ(event.progression02, c.season);
    EXPECT_EQ(event.progression03, c.level);
    EXPECT_EQ(event.score, 0);
  }
}

}  // namespace
}  // namespace ss::test
