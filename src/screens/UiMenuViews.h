// Small views that screen templates place: the run's level progress, its counters, the lock
// captions of the challenge and lucky-spin buttons, and the click sound of buttons.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "ui/UIProgressBar.h"

namespace ss {

// The current and next level numbers ("{0}" in each format), and a bar of how far the human is
// along the track. Levels count from 1 for the player in both modes: a challenge's 0-based
// index shows one higher.
class UiLevelProgressView : public Component {
 public:
  static constexpr float kRefreshSeconds = 0.1f;

  std::string currLevelFormat = "{0}";
  Ref<Text> currLevelText;
  std::string nextLevelFormat = "{0}";
  Ref<Text> nextLevelText;
  Ref<UIProgressBar> levelBar;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("currLevelFormat", currLevelFormat);
    v("currLevelText", currLevelText);
    v("nextLevelFormat", nextLevelFormat);
    v("nextLevelText", nextLevelText);
    v("levelBar", levelBar);
  }

 protected:
  void Start() override;

 private:
  Routine Follow();
};

// The balls left ("{0}") and the segment reached out of the track's ("{0}/{1}"); a label is
// formatted again only when its value changes.
class UiScoreView : public Component {
 public:
  static constexpr float kRefreshSeconds = 0.1f;

  std::string currScoreFormat = "{0}";
  Ref<Text> currScoreLabel;
  std::string bestScoreFormat = "{0}/{1}";
  Ref<Text> bestScoreLabel;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("currScoreFormat", currScoreFormat);
    v("currScoreLabel", currScoreLabel);
    v("bestScoreFormat", bestScoreFormat);
    v("bestScoreLabel", bestScoreLabel);
  }

 protected:
  void Start() override;

 private:
  Routine Follow();
  void ShowBalls();
  void ShowSegment();
  int balls_ = 0;
  int segment_ = 0;
  int segmentCount_ = 0;
};

// "LEVEL n" on the challenge button's lock: the level from which challenges open.
class UiChallengeLock : public Component {
 protected:
  void Awake() override;
};

// "LEVEL n" on the lucky button's lock: the next lucky level, read on every enabling.
class UiLuckySpinLock : public Component {
 protected:
  void OnEnable() override;
};

// Plays the button-click sound on every click of its button; removes itself without one.
class UiButtonSound : public Component {
 protected:
  void Start() override;
};

}  // namespace ss
