// Small views that screen templates place: the run's level progress, its counters, the lock
// captions of the challenge and lucky-spin buttons, and the click sound of buttons.
#pragma once

#include <string>
#include <vector>

#include "gameplay/Racer.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIProgressBar.h"

namespace ss {

// The current and next level numbers ("{0}" in each format), a bar of how far the human is
// along the track, and a marker per racer on it, placed by the bar's own rule. The human's
// marker is authored (larger, its own colour); each rival's is a copy of the hidden rival
// marker in the next of rivalColors, made for the racers of this run only. Levels count from
// 1 for the player in both modes: a challenge's 0-based index shows one higher.
class UiLevelProgressView : public Component {
 public:
  static constexpr float kRefreshSeconds = 0.1f;

  Ref<RectTransform> playerMarker;
  Ref<RectTransform> rivalMarker;  // the template, hidden; its parent is the markers' track
  std::vector<Color> rivalColors;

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
    v("playerMarker", playerMarker);
    v("rivalMarker", rivalMarker);
    v("rivalColors", rivalColors);
  }

  // The rivals' markers made so far, in racer order (the human's is playerMarker).
  const std::vector<Ref<RectTransform>>& rivalMarkers() const { return rivalMarkers_; }

 protected:
  void Start() override;

 private:
  Routine Follow();
  void MakeRivalMarkers();
  // Puts a marker where the racer is along the track; hides it when the racer is gone.
  static void Place(const Ref<RectTransform>& marker, const Ref<Racer>& racer);

  std::vector<Ref<RectTransform>> rivalMarkers_;
  std::vector<Ref<Racer>> rivals_;  // the racer of each rival marker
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
