// What interface animation costs a frame: 200 show/hide elements sliding, scaling and fading
// at once (a busy screen has a few dozen), against a canvas without them. Reported as the
// share of a 60 Hz frame the whole frame takes ("budget"); 1.0 would be the entire frame.
#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiShowHide.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;

// A screen of `count` elements in a grid, each with an image, entering from below with a fade.
Ref<GameObject> MakeScreen(int count) {
  auto canvas = GameObject::Create("Canvas");
  canvas->ReplaceTransform<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto screen = GameObject::Create("Screen");
  auto root = screen->ReplaceTransform<RectTransform>();
  root->SetParent(&canvas->transform(), false);
  for (int i = 0; i < count; ++i) {
    auto go = GameObject::Create("Element" + std::to_string(i));
    auto rect = go->ReplaceTransform<RectTransform>();
    rect->SetParent(root.get(), false);
    rect->SetSizeDelta({80, 80});
    rect->SetAnchoredPosition({-450.0f + 90 * (i % 10), -900.0f + 90 * (i / 10)});
    go->AddComponent<CanvasGroup>();
    go->AddComponent<Image>();
    go->SetActive(false);  // configured before it wakes, as a template is
    auto e = go->AddComponent<UiShowHide>();
    e->startConfig.direction = {0, 1, 0};
    e->startConfig.scale = {0.6f, 0.6f, 1};
    e->hideConfig.direction = {0, 1, 0};
    go->SetActive(true);
  }
  return screen;
}

// Frames of a screen whose elements are always on the move: shown, then hidden as soon as
// they arrive, and so on. Only the frames are timed, not the calls that start the animations.
void RunAnimatedFrames(benchmark::State& state, int elements) {
  Log::SetStderr(false);
  bench::BenchRuntime game("ui");
  auto screen = MakeScreen(elements);
  UiShowHide::ShowAll(screen);
  game.runtime().RunFrames(2, kFrame);  // past the first frame's one-off work
  double seconds = 0;
  int frame = 0;
  bool showing = true;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    game.runtime().Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (++frame % 62 == 0) {
      showing = !showing;
      if (showing)
        UiShowHide::ShowAll(screen);
      else
        UiShowHide::HideAll(screen);
    }
  }
  state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / kFrame;
  state.counters["elements"] = elements;
}

void BM_FrameWith200ShowHideAnimating(benchmark::State& state) {
  RunAnimatedFrames(state, 200);
}
BENCHMARK(BM_FrameWith200ShowHideAnimating);

void BM_FrameWithoutShowHide(benchmark::State& state) {
  RunAnimatedFrames(state, 0);
}
BENCHMARK(BM_FrameWithoutShowHide);

}  // namespace
