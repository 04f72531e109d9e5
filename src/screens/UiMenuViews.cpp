#include "screens/UiMenuViews.h"
#include "platform/core/FieldIO.h"

#include <fmt/format.h>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "profile/Profile.h"
#include "services/AudioManager.h"

namespace ss {

SS_COMPONENT(UiLevelProgressView);
SS_COMPONENT(UiScoreView);
SS_COMPONENT(UiChallengeLock);
SS_COMPONENT(UiLuckySpinLock);
SS_COMPONENT(UiButtonSound);

namespace {
// A template's format that does not fit its arguments is logged and shown as it stands.
template <class... A>
std::string Format(const std::string& pattern, const A&... args) {
  try {
    return fmt::format(fmt::runtime(pattern), args...);
  } catch (const fmt::format_error& error) {
    Log::Warning("Score format \"" + pattern + "\" does not format: " + error.what());
    return pattern;
  }
}
}  // namespace

void UiLevelProgressView::Start() {
  const int shown = PlayModel::level().index + (PlayModel::level().isChallenging ? 1 : 0);
  if (currLevelText) currLevelText->text = Format(currLevelFormat, shown);
  if (nextLevelText) nextLevelText->text = Format(nextLevelFormat, shown + 1);
  if (levelBar) StartRoutine(Follow());
}

Routine UiLevelProgressView::Follow() {
  while (true) {
    if (auto player = Playground::player().As<Player>(); player && levelBar)
      levelBar->Set(player->transform().position().z, PlayModel::stats().pathLength);
    co_await WaitSeconds{kRefreshSeconds};
  }
}

void UiScoreView::Start() {
  balls_ = PlayModel::stats().currentBalls;
  segment_ = PlayModel::stats().currentSegmentIndex;
  segmentCount_ = static_cast<int>(PlayModel::level().Segments().size());
  ShowBalls();
  ShowSegment();
  StartRoutine(Follow());
}

void UiScoreView::ShowBalls() {
  if (currScoreLabel) currScoreLabel->text = Format(currScoreFormat, balls_);
}

void UiScoreView::ShowSegment() {
  if (bestScoreLabel) bestScoreLabel->text = Format(bestScoreFormat, segment_, segmentCount_);
}

Routine UiScoreView::Follow() {
  while (true) {
    co_await WaitSeconds{kRefreshSeconds};
    const PlayModel::Stats& stats = PlayModel::stats();
    if (stats.currentBalls != balls_) {
      balls_ = stats.currentBalls;
      ShowBalls();
    }
    if (stats.currentSegmentIndex != segment_) {
      segment_ = stats.currentSegmentIndex;
      ShowSegment();
    }
  }
}

void UiChallengeLock::Awake() {
  if (auto label = GetComponent<Text>())
    label->text = "LEVEL " + std::to_string(PimConfig::ABTest::ChallengeLevel());
}

void UiLuckySpinLock::OnEnable() {
  if (auto label = GetComponent<Text>())
    label->text = "LEVEL " + std::to_string(Profile::LuckyLevel());
}

void UiButtonSound::Start() {
  auto button = GetComponent<Button>();
  if (!button) {
    Destroy(Ref<Component>(this));
    return;
  }
  button->onClick.AddListener(
      [] { AudioManager::PlaySound(AudioClip::Load(PimFactory::Sounds().buttonClick), 1); });
}

}  // namespace ss
