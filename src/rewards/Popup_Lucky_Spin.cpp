/*
 * Runs the wheel from drawing the prizes to handing them over. Setup draws two prizes and wires
 * the buttons; OnSpin picks the sector and starts the Spin coroutine, which calls OnSpinEnd once
 * the wheel rests. OnSpinEnd presents the prize, then leads to the ad offer after the first spin
 * and out of the popup after the second, with isSecondChance telling the two apart. Update follows
 * the wheel's angle on its own to time the ticks.
 */
#include "rewards/Popup_Lucky_Spin.h"
#include "platform/core/FieldIO.h"

#include <algorithm>
#include <cmath>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/AdButton.h"
#include "rewards/PimReward.h"
#include "rewards/Popup_Reward.h"
#include "rewards/Rewards.h"
#include "services/AudioManager.h"
#include "shell/GameManager.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Lucky_Spin);

using Type = RewardModel::RewardType;

Ref<Popup_Lucky_Spin> Popup_Lucky_Spin::Setup() {
  // The callbacks test this Ref before use, so one that arrives after the popup is gone does
  // nothing.
  Ref<Popup_Lucky_Spin> self(this);
  if (loseButton) loseButton->gameObject().SetActive(false);
  if (adButton) adButton->gameObject().SetActive(false);
  if (spinButton) spinButton->gameObject().SetActive(true);
  if (adButton)
    adButton->Setup(kSpinAgainText, PimConfig::AdPlaces().luckySpinner,
                    [self] {
                      if (!self) return;
                      if (self->spinButton) {
                        self->spinButton->gameObject().SetActive(true);
                        // OnSpin switched the button off for the first spin, so showing it again
                        // is not enough.
                        self->spinButton->SetInteractable(true);
                      }
                      if (self->adButtonParticle) self->adButtonParticle->Stop();
                      if (self->adButton) self->adButton->gameObject().SetActive(false);
                      if (self->loseButton) self->loseButton->gameObject().SetActive(false);
                    },
                    {});
  if (loseButton)
    loseButton->onClick.AddListener([self] {
      if (self) self->Back();
    });
  // Each draw from a filled table moves the profile's cursor, so a popup uses up two entries even
  // when the second spin is never taken.
  reward = Rewards::GetLuckySpinReward();
  rewardAd = Rewards::GetLuckySpinReward();
  LabelSectors();
  if (spinButton)
    spinButton->onClick.AddListener([self] {
      if (self) self->OnSpin();
    });
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  return self;
}

// Items are placed at random on each call, so asking twice about one prize can give two answers;
// OnSpin asks once and keeps the result.
int Popup_Lucky_Spin::SectorOf(const RewardModel& reward) {
  switch (reward.rewardType) {
    case Type::Character:
    case Type::Ball:
    case Type::Trampoline:
      return Random::Range(0, 2) == 0 ? 1 : 3;
    case Type::Empty:
      return 5;
    case Type::Gem: {
      const int r = PimConfig::AdPlaces().luckySpinner.reward;
      // With r = 50, a prize of 50 gives sector 0, 100 gives 2, 101 or more gives 4, and 70 falls
      // through to 0.
      if (reward.value == r) return 0;
      if (reward.value == 2 * r) return 2;
      if (reward.value > 2 * r) return 4;
      return 0;
    }
  }
  Log::Error("Reward Type is not handled");
  return 5;
}

std::string Popup_Lucky_Spin::SectorLabel(int sector) {
  const int r = PimConfig::AdPlaces().luckySpinner.reward;
  switch (sector) {
    case 0:
      return std::to_string(r);
    case 2:
      return std::to_string(2 * r);
    case 4: {
      int most = 0;
      // With r = 50 and gem prizes of 50, 150 and 500 the label reads 500; with none above 100 it
      // reads 100+.
      for (const RewardModel& prize : PimReward::Instance().luckySpinRewards)
        if (prize.rewardType == Type::Gem && prize.value > 2 * r)
          most = std::max(most, prize.value);
      return most > 0 ? std::to_string(most) : std::to_string(2 * r) + "+";
    }
    case 1:
    case 3:
      return "ITEM";
    default:
      return "EMPTY";
  }
}

void Popup_Lucky_Spin::LabelSectors() {
  if (!luckySpinner) return;
  for (int e = 0; e < 6; ++e) {
    Transform* label = luckySpinner->Find("Sector" + std::to_string(e) + "/Label");
    if (auto text = label ? label->gameObject().GetComponent<Text>() : Ref<Text>())
      text->text = SectorLabel(e);
  }
}

float Popup_Lucky_Spin::WheelAngle() const {
  if (!luckySpinner) return 0;
  // fmod keeps the sign of its first argument, so -30 stays -30 until a full turn is added to make
  // 330.
  float z = std::fmod(luckySpinner->localEulerAngles().z, 360.0f);
  return z < 0 ? z + 360 : z;
}

void Popup_Lucky_Spin::SetWheelAngle(float degrees) {
  if (luckySpinner) luckySpinner->SetLocalEulerAngles({0, 0, degrees});
}

void Popup_Lucky_Spin::PlaySpinParticles(bool play) {
  if (!luckySpinParticles) return;
  for (int i = 0; i < luckySpinParticles->childCount(); ++i)
    if (auto p = luckySpinParticles->GetChild(i)->gameObject().GetComponent<ParticleSystem>())
      play ? p->Play() : p->Stop();
}

void Popup_Lucky_Spin::OnSpin() {
  if (spinning_) return;
  if (spinButton) spinButton->SetInteractable(false);
  transform().SetLocalEulerAngles({0, 0, 0});
  PlaySpinParticles(true);
  // Must come before SectorOf, so that the sector shown and the prize paid in OnSpinEnd are the
  // same.
  if (isSecondChance) reward = rewardAd;
  const int sector = SectorOf(reward);
  spinning_ = true;
  Ref<Popup_Lucky_Spin> self(this);
  StartRoutine(Spin(30.0f + 60.0f * sector, [self] {
    if (self) self->OnSpinEnd();
  }));
}

Routine Popup_Lucky_Spin::Spin(float destinationAngel, std::function<void()> callback) {
  for (float t = 0; t < spinFastDuration;) {
    const float dt = Time::deltaTime();
    t += dt;
    SetWheelAngle(WheelAngle() + spinSpeed * dt);
    co_await NextFrame{};
  }
  const float a = WheelAngle();
  // The easing below closes dampingFactor of the gap per second, so a gap of spinSpeed /
  // dampingFactor makes it begin at about spinSpeed, without a jolt. At 1440 and 2 the gap is 720
  // degrees.
  const float b = a + spinSpeed / dampingFactor;
  // Whole turns of b plus the sector's angle: a = 100 and a gap of 720 make b 820, whose whole
  // turns are 720, so a destination of 150 gives 870, which reads as 150 on the wheel.
  const float target = destinationAngel + (b - std::fmod(b, 360.0f));
  // Ahead of target it creeps at minSpeed at least, so it always arrives. A frame without
  // time (a paused game) does not move it, and does not end the spin either.
  for (float c = a; c < target;) {
    const float dt = Time::deltaTime();
    // The clamp keeps a long frame from easing past the target: with a factor of 2, a frame of 0.5
    // s closes the gap exactly.
    float next = c + (target - c) * std::clamp(dampingFactor * dt, 0.0f, 1.0f);
    // This step may pass the target, but by less than minSpeed * dt: under 1 degree at 60 degrees
    // and 60 frames a second.
    if (next - c < minSpeed * dt) next = c + minSpeed * dt;
    SetWheelAngle(next);
    c = next;
    co_await NextFrame{};
  }
  if (callback) callback();
}

void Popup_Lucky_Spin::OnSpinEnd() {
  spinning_ = false;
  PlaySpinParticles(false);
  // Read before the flag is raised, so the first spin still counts as the first here while the
  // next OnSpin takes rewardAd.
  const bool second = isSecondChance;
  isSecondChance = true;
  Ref<Popup_Lucky_Spin> self(this);
  if (reward.rewardType == Type::Empty) {
    AudioManager::PlaySound(AudioClip::Load(PimFactory::Instance().soundEffects.emptyReward), 1);
    if (second)
      Back();
    else
      ShowAdButton();
    return;
  }
  auto popup = GameManager::Game()->OpenPopup<Popup_Reward>();
  if (!popup) return;
  popup->SetLuckyReward(reward, [self, second] {
    if (!self) return;
    if (second)
      self->Back();
    else
      self->ShowAdButton();
  });
}

void Popup_Lucky_Spin::ShowAdButton() {
  if (spinButton) spinButton->gameObject().SetActive(false);
  if (adButtonParticle) adButtonParticle->Play();
  if (adButton) {
    adButton->gameObject().SetActive(true);
    UiShowHide::ShowAll(Ref<GameObject>(&adButton->gameObject()));
  }
  if (loseButton) {
    loseButton->gameObject().SetActive(true);
    UiShowHide::ShowAll(Ref<GameObject>(&loseButton->gameObject()));
  }
}

void Popup_Lucky_Spin::Update() {
  const float z = WheelAngle();
  float turned = z - lastLuckyRotationAngle;
  // A negative difference means the wheel passed 360: from 350 to 10 gives -340, and adding 360
  // gives the 20 degrees turned. This holds while the wheel turns less than a full turn per frame.
  if (turned < 0) turned += 360;
  lastPlayedSoundAngle += turned;
  lastLuckyRotationAngle = z;
  if (lastPlayedSoundAngle > playSoundOverAngle) {
    // The remainder is dropped, so a frame plays one tick at most, however far the wheel turned.
    lastPlayedSoundAngle = 0;
    AudioManager::PlaySound(AudioClip::Load(PimFactory::Instance().soundEffects.luckySpin), 1);
  }
}

}  // namespace ss
