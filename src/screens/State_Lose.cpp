#include "screens/State_Lose.h"
#include "platform/core/FieldIO.h"

#include <cmath>

#include "advertising/PimAd.h"
#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "services/AudioManager.h"
#include "services/Vibration.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(State_Lose);

State_Lose& State_Lose::Setup(std::function<void(bool)> onClose) {
  onClose_ = std::move(onClose);
  Vibration::Vibrate(kVibrateMilliseconds);
  Ref<State_Lose> self(this);
  if (tryAgainButton)
    tryAgainButton->onClick.AddListener([self] {
      if (self) self->TryAgain();
    });
  if (adButton)
    adButton->Setup("SKIP LEVEL", PimConfig::AdPlaces().campaignLose,
                    [self] {
                      // Skipping only reports the answer; unlike TryAgain, it makes no step back
                      // here.
                      if (self && self->onClose_) self->onClose_(true);
                    },
                    {});
  return *this;
}

void State_Lose::TryAgain() {
  // Once only: the button is dead before the state starts closing.
  if (tryAgainButton) {
    if (!tryAgainButton->interactable()) return;
    tryAgainButton->SetInteractable(false);
  }
  // The step back comes before the answer, because the answer may open another state, which must
  // then land on top of the playing state.
  GameState::Back();
  if (onClose_) onClose_(false);
}

void State_Lose::Back() {
  TryAgain();
}

int State_Lose::Percent(float passed, float length) {
  // A track without an end segment has no length: nothing of it counts as passed.
  if (!(length > 0)) return 0;
  // Not clamped, so a distance beyond the track's length gives more than 100. Under the default
  // rounding mode 62.5 becomes 62 and 63.5 becomes 64.
  const float p = passed * 100.0f / length;
  return static_cast<int>(std::nearbyint(p));
}

void State_Lose::Start() {
  StartRoutine(Run());
}

Routine State_Lose::Run() {
  const PlayModel::Stats& stats = PlayModel::stats();
  if (levelLabel)
    levelLabel->text = "LEVEL " + std::to_string(PlayModel::level().index) + "\nFAILED!";
  // The player's own progress: the rival's winning dunk says nothing of it.
  const float passed = stats.playerPathPassed;
  if (progressLabel)
    progressLabel->text = std::to_string(Percent(passed, stats.pathLength)) + "% Completed!";
  if (progressBar) {
    if (stats.pathLength > 0)
      progressBar->Set(passed, stats.pathLength);
    else
      progressBar->Set(0, 1);  // an empty bar
  }
  co_await WaitSeconds{kShowDelay};
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  AudioManager::PlaySound(AudioClip::Load(PimFactory::Sounds().lose), 1);
  co_await WaitSeconds{kInterstitialDelay};
  // Not over the skip's rewarded ad; the place keeps its turn for a later ask.
  if (!adButton || !adButton->waiting()) PimAd::Show(PimConfig::AdPlaces().loseInterst);
}

}  // namespace ss
