/*
 * Drives an element's show and hide from Update: a scheduled step waits out its delay, then sets
 * the two end states and restarts the timer, and each later frame blends between them. Awake
 * records the resting pose; both steps measure their offsets from it, so it must have run before
 * either. Scheduling again replaces a step still waiting, while an animation already running goes
 * on until the new step starts. Enabled elements register in a list kept by the Runtime, which
 * ShowAll and HideAll walk.
 */
#include "ui/UiShowHide.h"

#include <algorithm>

#include "platform/core/FieldIO.h"
#include "platform/core/Resources.h"
#include "platform/core/ResourcesLoad.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UiShowHide);

namespace {
struct Registry {
  std::vector<Ref<UiShowHide>> all;
};
Registry& Elements() {
  return Runtime::Get().State<Registry>();
}

bool IsUnder(const GameObject& object, const GameObject& parent) {
  return object.transform().IsChildOf(&parent.transform());
}
}  // namespace

const std::vector<Ref<UiShowHide>>& UiShowHide::all() {
  return Elements().all;
}

void UiShowHide::ShowAll(const Ref<GameObject>& parent) {
  if (!parent) return;
  // Walks a copy, so an element enabled or disabled during the calls cannot invalidate the
  // iteration.
  auto snapshot = Elements().all;
  for (auto& e : snapshot)
    if (e && IsUnder(e->gameObject(), *parent)) e->Show();
}

float UiShowHide::HideAll(const Ref<GameObject>& parent) {
  if (!parent) return 0;
  float longest = 0;
  auto snapshot = Elements().all;
  for (auto& e : snapshot)
    if (e && IsUnder(e->gameObject(), *parent)) longest = std::max(longest, e->Hide());
  return longest;
}

// The preset's delay is returned in the sum but never written to dest, so repeated calls do not
// pile it up: 0.2 in the config and 0.3 in the preset give 0.5 every time.
float UiShowHide::GetConfigById(Config& dest, int id) const {
  const UiShowHideConfig* presets = UiShowHideConfig::Instance();
  const UiShowHideConfig::State* preset = presets ? presets->GetStateById(id, nullptr) : nullptr;
  if (!preset) return dest.delay;
  dest.curve = preset->curve;
  dest.direction = preset->direction;
  dest.scale = preset->scale;
  dest.alpha = preset->alpha;
  return dest.delay + preset->delay;
}

UiShowHide::State UiShowHide::CaptureState() const {
  State s;
  s.alpha = canvasGroup_ ? canvasGroup_->alpha : 1;
  if (auto rect = rectTransform()) {
    Vector2 p = rect->anchoredPosition();
    s.position = {p.x, p.y, 0};
  }
  s.scale = transform().localScale();
  return s;
}

void UiShowHide::PerformState() {
  // The last frame usually carries the timer past 1, hence the clamp. The curve's result is left
  // unclamped for position and scale, so a curve may overshoot; only alpha is held to 0..1.
  float k = curve_.Evaluate(Clamp01(timer_));
  if (auto rect = rectTransform()) {
    Vector3 p = current_.position + (destination_.position - current_.position) * k;
    rect->SetAnchoredPosition({p.x, p.y});
  }
  transform().SetLocalScale(current_.scale + (destination_.scale - current_.scale) * k);
  if (canvasGroup_) canvasGroup_->alpha = Lerp(current_.alpha, destination_.alpha, Clamp01(k));
}

void UiShowHide::SetAnimatorEnabled(bool enabled) {
  if (animator_) animator_->SetEnabled(enabled);
}

void UiShowHide::Awake() {
  // The animator is optional; any component registered under that name serves.
  for (auto& c : gameObject().components())
    if (TypeRegistry::NameOf(*c) == "Animator") animator_ = Ref<Component>(c.get());
  // Group() also creates a missing canvas group, so the capture below reads a real alpha.
  Group().interactable = false;
  endFunc_ = [this] { SetAnimatorEnabled(true); };
  GetConfigById(startConfig, startConfigId);
  initiate_ = CaptureState();
  current_ = initiate_;
  // With direction (0, 1) the element waits 600 units below its resting place and later slides up.
  destination_.position = initiate_.position - startConfig.direction * kTravel;
  destination_.scale = startConfig.scale;
  destination_.alpha = startConfig.alpha;
  curve_ = startConfig.curve;
  timer_ = 1;
  PerformState();
}

CanvasGroup& UiShowHide::Group() {
  // Made on first use: Hide and Visible may come before the element's first wake.
  if (!canvasGroup_) canvasGroup_ = GetComponent<CanvasGroup>();
  if (!canvasGroup_) canvasGroup_ = gameObject().AddComponent<CanvasGroup>();
  return *canvasGroup_;
}

void UiShowHide::OnEnable() {
  Elements().all.emplace_back(this);
}

void UiShowHide::OnDisable() {
  auto& list = Elements().all;
  std::erase_if(list, [this](const Ref<UiShowHide>& e) { return !e || e.get() == this; });
}

// Interaction is switched on only in ShowStep, so Visible stays false during the delay; Hide
// switches it off at once.
void UiShowHide::Show() {
  delayTime_ = GetConfigById(startConfig, startConfigId);
  showhideFunc_ = [this] { ShowStep(); };
}

void UiShowHide::ShowStep() {
  Group().interactable = true;
  Group().blocksRaycasts = true;
  current_.position = initiate_.position - startConfig.direction * kTravel;
  current_.scale = startConfig.scale;
  current_.alpha = startConfig.alpha;
  destination_ = initiate_;
  curve_ = startConfig.curve;
  timer_ = 0;
  endFunc_ = [this] { SetAnimatorEnabled(true); };
}

float UiShowHide::Hide() {
  delayTime_ = GetConfigById(hideConfig, hideConfigId);
  SetAnimatorEnabled(false);
  Group().interactable = false;
  Group().blocksRaycasts = false;
  showhideFunc_ = [this] { HideStep(); };
  return delayTime_ + 0.5f;
}

void UiShowHide::HideStep() {
  // Starting from the present pose lets a hide interrupt a show without a jump.
  current_ = CaptureState();
  destination_.position = initiate_.position + hideConfig.direction * kTravel;
  destination_.scale = hideConfig.scale;
  destination_.alpha = hideConfig.alpha;
  curve_ = hideConfig.curve;
  timer_ = 0;
  // The animator stays off after a hide until a show has finished.
  endFunc_ = nullptr;
}

bool UiShowHide::Visible() const {
  return canvasGroup_ && canvasGroup_->interactable;
}

void UiShowHide::SetVisible(bool visible) {
  if (visible)
    Show();
  else
    Hide();
}

void UiShowHide::Update() {
  float dt = Time::unscaledDeltaTime();
  if (timer_ < 1.0f) {
    timer_ += dt;
    PerformState();
    if (timer_ >= 1.0f && endFunc_) {
      // Moved out and cleared before the call, so the callback can set a new one without it being
      // wiped afterwards.
      auto end = std::move(endFunc_);
      endFunc_ = nullptr;
      end();
    }
  }
  if (showhideFunc_) {
    delayTime_ -= dt;
    if (delayTime_ <= 0) {
      auto step = std::move(showhideFunc_);
      showhideFunc_ = nullptr;
      step();
    }
  }
}

const UiShowHideConfig::State* UiShowHideConfig::GetStateById(int id,
                                                              const State* defaultState) const {
  if (id <= 0) return defaultState;
  for (const State& s : configs)
    if (s.id == id) return &s;
  return defaultState;
}

// The largest id is found before any is given out: ids 0, 5, 0 become 6, 5, 7.
void UiShowHideConfig::AssignIds() {
  int largest = 0;
  for (const State& s : configs) largest = std::max(largest, s.id);
  for (State& s : configs)
    if (s.id <= 0) s.id = ++largest;
}

const UiShowHideConfig* UiShowHideConfig::Instance() {
  return Resources::Load<UiShowHideConfig>("Configs/UiShowHideConfig");
}

}  // namespace ss
