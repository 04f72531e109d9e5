// Animated entry and exit of an interface element: it slides its anchored position along a
// direction (600 units per unit of direction), scales and fades, over one second of real
// time along an easing curve, after a delay. Presets shared between elements live in the
// UiShowHideConfig asset. A registry of enabled elements lets a screen show or hide all of
// its elements at once and learn how long hiding takes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/base/Math.h"
#include "ui/Base.h"

namespace ss {

class CanvasGroup;

class UiShowHide : public Base {
 public:
  struct State {
    float alpha = 1;
    Vector3 position{0, 0, 0};
    Vector3 scale{1, 1, 1};
  };

  struct Config {
    float delay = 0;
    Curve curve = Curve::EaseInOut();
    Vector3 direction{0, 0, 0};
    Vector3 scale{1, 1, 1};
    float alpha = 0;

    template <class V>
    void Fields(V& v) {
      v("delay", delay);
      v("curve", curve);
      v("direction", direction);
      v("scale", scale);
      v("alpha", alpha);
    }
  };

  static constexpr float kTravel = 600;

  int startConfigId = 0;
  Config startConfig;
  int hideConfigId = 0;
  Config hideConfig;

  // Schedules showing after the show delay.
  void Show();
  // Schedules hiding; returns the hide delay plus half the animation, the time after which
  // the element may be treated as gone.
  float Hide();

  // Reads the canvas group's interactable flag; writing shows or hides.
  bool Visible() const override;
  void SetVisible(bool visible) override;

  static void ShowAll(const Ref<GameObject>& parent);
  static float HideAll(const Ref<GameObject>& parent);
  // Every enabled element, in the order they were enabled.
  static const std::vector<Ref<UiShowHide>>& all();

  float timer() const { return timer_; }
  bool pending() const { return static_cast<bool>(showhideFunc_); }
  const State& initiate() const { return initiate_; }

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
    v("startConfigId", startConfigId);
    v("startConfig", startConfig);
    v("hideConfigId", hideConfigId);
    v("hideConfig", hideConfig);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Applies a preset over the config; returns the config's delay plus the preset's.
  float GetConfigById(Config& dest, int id) const;
  State CaptureState() const;
  void PerformState();
  void SetAnimatorEnabled(bool enabled);
  void ShowStep();
  void HideStep();

  float timer_ = 1;
  float delayTime_ = 0;
  Curve curve_ = Curve::EaseInOut();
  State initiate_, current_, destination_;
  std::function<void()> showhideFunc_;
  std::function<void()> endFunc_;
  CanvasGroup& Group();
  Ref<CanvasGroup> canvasGroup_;
  Ref<Component> animator_;
};

// Show/hide presets, referred to by id.
struct UiShowHideConfig {
  // A preset: the show/hide values of a config, with a label for authors and an id.
  struct State : UiShowHide::Config {
    std::string name;
    int id = 0;

    template <class V>
    void Fields(V& v) {
      v("name", name);
      UiShowHide::Config::Fields(v);
      v("id", id);
    }
  };

  std::vector<State> configs;

  // The first preset with this id; the default for an id of 0 or less or one not found.
  const State* GetStateById(int id, const State* defaultState) const;
  // Gives every preset without a positive id the next number above the largest one.
  void AssignIds();
  // The game's presets, from "Configs/UiShowHideConfig" (none when the asset is missing).
  static const UiShowHideConfig* Instance();

  template <class V>
  void Fields(V& v) {
    v("configs", configs);
  }
};

}  // namespace ss
