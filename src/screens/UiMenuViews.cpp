/*
 * Keeps small interface elements in step with the run and the profile. The progress and score
 * views fill their labels in Start, then poll PlayModel and Playground from a Follow routine every
 * kRefreshSeconds, since nothing notifies them of changes. The lock captions and the click sound
 * have no routine: they act when their component wakes, is enabled or starts.
 */
#include "screens/UiMenuViews.h"
#include "platform/core/FieldIO.h"

#include <fmt/format.h>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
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
  // The pattern comes from a template, so it can only be checked at run time, where a mismatch
  // throws. "{1}" with a single argument, for example, ends up on the label as "{1}".
  try {
    return fmt::format(fmt::runtime(pattern), args...);
  } catch (const fmt::format_error& error) {
    Log::Warning("Score format \"" + pattern + "\" does not format: " + error.what());
    return pattern;
  }
}
}  // namespace

void UiLevelProgressView::Start() {
  // Campaign index 4 shows 4 and then 5 as the next level; challenge index 4 shows 5 and 6.
  const int shown = PlayModel::level().index + (PlayModel::level().isChallenging ? 1 : 0);
  if (currLevelText) currLevelText->text = Format(currLevelFormat, shown);
  if (nextLevelText) nextLevelText->text = Format(nextLevelFormat, shown + 1);
  if (rivalMarker) rivalMarker->gameObject().SetActive(false);
  // A rival marker alone does not start the routine; a bar or a player marker is needed.
  if (levelBar || playerMarker) StartRoutine(Follow());
}

// Called on every refresh because the racers may not be there yet when the view starts. It does
// nothing until there are at least two, and nothing again once rivals exist. Index 0 is skipped as
// the human's place.
void UiLevelProgressView::MakeRivalMarkers() {
  const std::vector<Ref<Racer>>& racers = Playground::players();
  if (!rivalMarker || racers.size() < 2 || !rivals_.empty()) return;
  for (size_t i = 1; i < racers.size(); ++i) {
    auto copy = Instantiate(Ref<GameObject>(&rivalMarker->gameObject()),
                            rivalMarker->transform().parent(), false);
    if (!copy) continue;
    copy->SetName("Rival" + std::to_string(i));
    // Colours repeat when there are more rivals than colours: with two colours, rivals 1, 2 and 3
    // get the first, second and first.
    if (auto dot = copy->GetComponent<Image>(); dot && !rivalColors.empty())
      dot->color = rivalColors[(i - 1) % rivalColors.size()];
    copy->SetActive(true);
    // Both lists grow together, and a failed copy adds to neither, so Follow can pair them by
    // index.
    rivalMarkers_.push_back(Ref<RectTransform>(&RectTransform::Require(*copy)));
    rivals_.push_back(racers[i]);
  }
  // The human's marker is drawn over the rivals'.
  if (playerMarker) playerMarker->SetAsLastSibling();
}

void UiLevelProgressView::Place(const Ref<RectTransform>& marker, const Ref<Racer>& racer) {
  if (!marker) return;
  marker->gameObject().SetActive(static_cast<bool>(racer));
  if (!racer) return;
  // Without a fraction the marker keeps its last position. Otherwise x is the share of the
  // parent's width, so 0.25 of a 400-wide track gives 100, while the authored height stays.
  const std::optional<float> fraction =
      UIProgressBar::Fraction(racer->transform().position().z, PlayModel::stats().pathLength);
  if (!fraction) return;
  const float width = marker->parentRect().width;
  marker->SetAnchoredPosition({width * *fraction, marker->anchoredPosition().y});
}

Routine UiLevelProgressView::Follow() {
  while (true) {
    if (auto player = Playground::player().As<Player>(); player && levelBar)
      levelBar->Set(player->transform().position().z, PlayModel::stats().pathLength);
    MakeRivalMarkers();
    Place(playerMarker, Playground::player());
    for (size_t i = 0; i < rivalMarkers_.size(); ++i) Place(rivalMarkers_[i], rivals_[i]);
    co_await WaitSeconds{kRefreshSeconds};
  }
}

// The values read here are the baseline Follow compares against, which is why it can wait before
// its first check. The segment total is read once and kept for the life of the view.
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
  // The listener captures nothing, so it does not depend on this component staying alive, and the
  // sound is looked up at each click.
  button->onClick.AddListener(
      [] { AudioManager::PlaySound(AudioClip::Load(PimFactory::Sounds().buttonClick), 1); });
}

}  // namespace ss
