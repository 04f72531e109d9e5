// The challenge picker: one button per challenge, open up to the profile's Challenge, the
// highlight on the next one to play. Entering costs a rewarded ad; when no ad could be shown
// that one button turns into a gem price (a tenth of the challenge's reward) for the life of
// the popup.
#pragma once

#include <vector>

#include "shell/GameState.h"

namespace ss {

class Button;
class RectTransform;
class Text;

class Popup_Challenge : public GameState {
 public:
  Ref<RectTransform> particles;
  std::vector<Ref<Text>> rewardLabels;
  std::vector<Ref<Button>> challenges;
  std::vector<Ref<Text>> challengesPayGem;
  std::vector<Ref<GameObject>> challengesButtonLock;

  static constexpr const char* kNotEnoughGems = "Not enough gem!";
  static constexpr float kHighlightDelay = 0.7f;

  Ref<Popup_Challenge> Setup();
  void PlayParticleSystem();
  // The gem price of challenge n: its reward / 10.
  static int Price(int n);

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("particles", particles);
    v("rewardLabels", rewardLabels);
    v("challenges", challenges);
    v("challengesPayGem", challengesPayGem);
    v("challengesButtonLock", challengesButtonLock);
  }

 private:
  void Enter(int n);
  void Pay(int n);
  void ToGemForm(int n);
  void StartChallenge(int n);
  bool Locked(int n) const;
};

}  // namespace ss
