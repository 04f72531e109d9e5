// The lucky wheel: six 60-degree sectors; sector e is centred at 30 + 60 e degrees.
//   0 gems = R (the lucky-spinner ad place's reward), and any gem amount not matched below
//   1, 3 an item         2 gems = 2R         4 gems above 2R         5 nothing
// The sector labels are written at set-up from the same numbers: R, 2R, the largest gem prize
// of the lucky-spin table above 2R ("2R+" when it has none), the items and the empty sector.
// Both prizes are drawn when the popup is set up: one for the free spin, one for the spin a
// rewarded ad earns afterwards. A spin turns fast at spinSpeed for spinFastDuration, then
// slows down by dampingFactor (never below minSpeed) onto the prize's sector. A tick sounds
// every playSoundOverAngle degrees of rotation. The shipped wheel turns 1440 degrees a second
// for 0.6 s, slows with a factor of 2 and creeps at 60 degrees a second at least: three and a
// half to five turns in under 3 s, so a spin and its prize take about 5 s at most.
#pragma once

#include <functional>
#include <string>

#include "profile/RewardModel.h"
#include "shell/GameState.h"

namespace ss {

class AdButton;
class Button;
class ParticleSystem;
class RectTransform;
class Transform;

class Popup_Lucky_Spin : public GameState {
 public:
  Ref<Button> spinButton;
  Ref<AdButton> adButton;
  Ref<Button> loseButton;
  Ref<ParticleSystem> adButtonParticle;
  Ref<Transform> luckySpinParticles;
  Ref<RectTransform> luckySpinner;
  float spinSpeed = 720;
  float spinFastDuration = 1.5f;
  float dampingFactor = 0.4f;
  float minSpeed = 15;
  float playSoundOverAngle = 60;
  bool isSecondChance = false;
  float lastPlayedSoundAngle = 0;
  float lastLuckyRotationAngle = 0;
  RewardModel reward;
  RewardModel rewardAd;

  static constexpr const char* kSpinAgainText = "SPIN\nAGAIN";

  Ref<Popup_Lucky_Spin> Setup();
  void ShowAdButton();

  // The sector the wheel lands on for this prize; items pick 1 or 3 at random.
  static int SectorOf(const RewardModel& reward);
  // What sector 0 to 5 shows (its "Sector<e>/Label" under the wheel).
  static std::string SectorLabel(int sector);
  // The wheel's z angle, 0 to 360.
  float WheelAngle() const;
  bool spinning() const { return spinning_; }

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("spinButton", spinButton);
    v("adButton", adButton);
    v("loseButton", loseButton);
    v("adButtonParticle", adButtonParticle);
    v("luckySpinParticles", luckySpinParticles);
    v("luckySpinner", luckySpinner);
    v("spinSpeed", spinSpeed);
    v("spinFastDuration", spinFastDuration);
    v("dampingFactor", dampingFactor);
    v("minSpeed", minSpeed);
    v("playSoundOverAngle", playSoundOverAngle);
  }

 protected:
  void Update() override;

 private:
  void OnSpin();
  void OnSpinEnd();
  Routine Spin(float destinationAngel, std::function<void()> callback);
  void PlaySpinParticles(bool play);
  void SetWheelAngle(float degrees);
  void LabelSectors();

  bool spinning_ = false;
};

}  // namespace ss
