// The desktop conventions of the window, driven through the null backend's event seam: focus
// and minimising pause and mute, fullscreen toggling, the kept placement across runs, closing,
// and the window's input turned into the game's.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "OverlayAdNetwork.h"
#include "TestRuntime.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/LocalAdNetwork.h"
#include "platform/window/NullWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace ss::test {
namespace {

using Kind = WindowEvent::Kind;

// Records the application callbacks it receives. Pauses are kept as an ordered list, not a count,
// so a test can tell a repeated pause from a pause followed by a resume.
class PauseProbe : public Component {
 public:
  std::vector<bool> pauses;
  int quits = 0;

 protected:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void OnApplicationQuit() override { ++quits; }
};

class WindowSystemTest : public RuntimeTest {
 protected:
  // Opens a null window in the current Runtime and keeps a handle on its backend.
  NullWindowBackend& OpenWindow(std::vector<DisplayBounds> displays = {{0, 0, 1920, 1080}}) {
    runtime();
    auto backend = std::make_unique<NullWindowBackend>();
    backend->SetDisplays(std::move(displays));
    NullWindowBackend& raw = *backend;
    std::string error;
    window_ = WindowSystem::Open(std::move(backend), WindowConfig{}, error);
    EXPECT_NE(window_, nullptr) << error;
    return raw;
  }
  // A press and release at `at` (window pixels), then a frame.
  void Tap(NullWindowBackend& backend, Vector2 at) {
    for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Up}) {
      WindowEvent e{Kind::Pointer};
      e.pointer = kind;
      e.position = at;
      backend.Inject(e);
    }
    RunFrames(1);
  }
  Ref<PauseProbe> Probe() { return GameObject::Create("Probe")->AddComponent<PauseProbe>(); }

  WindowSystem* window_ = nullptr;
};

TEST_F(WindowSystemTest, FocusAndMinimisingPauseAndMuteUntilTheWindowIsBackInFront) {
  struct Case {
    const char* name;
    std::vector<Kind> events;
    bool paused;
  };
  const Case cases[] = {
      {"focus lost", {Kind::FocusLost}, true},
      {"focus lost then regained", {Kind::FocusLost, Kind::FocusGained}, false},
      {"minimised", {Kind::Minimized}, true},
      {"minimised, restored", {Kind::Minimized, Kind::Restored}, false},
      // Restored but still behind another window: still away.
      {"minimised, focus lost, restored", {Kind::Minimized, Kind::FocusLost, Kind::Restored}, true},
      {"focus lost twice", {Kind::FocusLost, Kind::FocusLost}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh runtime for each case, so that neither a pause nor a recorded voice carries over
    // from the one before.
    Start(DefaultOptions());
    // The recorder must be in place before the music plays, so that the voice and its gain can be
    // read from it.
    auto& recorder = AudioSystem::Use(std::make_unique<RecordingAudioBackend>());
    AudioSystem& audio = AudioSystem::Get();
    NullWindowBackend& backend = OpenWindow();
    Ref<PauseProbe> probe = Probe();
    // Music ignores the listener volume; muting must still silence it.
    auto music = probe->gameObject().AddComponent<AudioSource>();
    music->SetIgnoreListenerVolume(true);
    // One second of mono sound, looped so that the voice cannot run out while the case is checked.
    music->SetClip(AudioClip::Create("tune", std::vector<int16_t>(44100, 100), 1, 44100));
    music->SetLoop(true);
    music->Play();
    RunFrames(1);
    // The events of a case are queued together and handled in the next frame. A loss and a return
    // of focus in that one frame must still give both a pause and a resume.
    for (Kind k : c.events) backend.Inject({k});
    RunFrames(1);
    EXPECT_EQ(runtime().paused(), c.paused);
    EXPECT_EQ(audio.muted(), c.paused);
    // One pause call, one resume at most: repeated events do not repeat them.
    std::vector<bool> expected;
    if (c.paused)
      expected = {true};
    else if (!c.events.empty())
      expected = {true, false};
    EXPECT_EQ(probe->pauses, expected);
    // Muting keeps the voice and only takes its gain to zero, so one voice is expected whether
    // paused or not.
    ASSERT_EQ(recorder.voices().size(), 1u);
    EXPECT_FLOAT_EQ(recorder.voices()[0].settings.gain, c.paused ? 0.0f : 1.0f);
  }
}

TEST_F(WindowSystemTest, FullscreenTogglesAndIsKept) {
  NullWindowBackend& backend = OpenWindow();
  backend.Inject({Kind::ToggleFullscreen});
  RunFrames(1);
  EXPECT_TRUE(backend.placement().fullscreen);
  // The default of -1 sets a missing value apart from a stored 0, which matters for the second
  // check below.
  EXPECT_EQ(PlayerPrefs::GetInt("Window.Fullscreen", -1), 1);
  backend.Inject({Kind::ToggleFullscreen});
  RunFrames(1);
  EXPECT_FALSE(backend.placement().fullscreen);
  EXPECT_EQ(PlayerPrefs::GetInt("Window.Fullscreen", -1), 0);
}

TEST_F(WindowSystemTest, PlacementAndModeComeBackInTheNextRun) {
  // Both runs start from the same options, so the difference in the second comes from what the
  // first one stored.
  RuntimeOptions options = DefaultOptions();
  Start(options);
  {
    // On this display a 540 by 960 window leaves 1380 across and 120 down; half of each gives the
    // expected corner, 690 and 60.
    NullWindowBackend& backend = OpenWindow();
    // First run: the default portrait window, centred on the display.
    EXPECT_EQ(backend.config().placement, (WindowPlacement{690, 60, 540, 960, false}));
    // Moved before the switch to fullscreen, so this is the rectangle that the next run must
    // remember beside the mode.
    backend.MoveTo({100, 40, 600, 1000, false});
    backend.Inject({Kind::ToggleFullscreen});
    RunFrames(1);
    runtime().Shutdown();
  }
  Start(options);
  NullWindowBackend& backend = OpenWindow();
  // The windowed placement the fullscreen window came from, and fullscreen again.
  EXPECT_EQ(backend.config().placement, (WindowPlacement{100, 40, 600, 1000, true}));
  // The game's screen takes the size of the kept window, although the window itself opens
  // fullscreen.
  EXPECT_EQ(runtime().options().screenWidth, 600);
  EXPECT_EQ(runtime().options().screenHeight, 1000);
}

TEST_F(WindowSystemTest, AKeptPlacementOffEveryDisplayIsBroughtBackOntoOne) {
  RuntimeOptions options = DefaultOptions();
  Start(options);
  {
    // The second display covers x from 1920 to 4480, and the window below, from 3000 to 3700, lies
    // wholly on it.
    NullWindowBackend& backend = OpenWindow({{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}});
    backend.MoveTo({3000, 200, 700, 1100, false});  // on the second display
    RunFrames(1);
    runtime().Shutdown();
  }
  Start(options);
  // The second display is gone.
  NullWindowBackend& backend = OpenWindow({{0, 0, 1920, 1080}});
  // The right edge is pulled back to the display's: 1920 - 700 = 1220. A height of 1100 does not
  // fit, so it is cut to 1080 and the top goes to 0.
  EXPECT_EQ(backend.config().placement, (WindowPlacement{1220, 0, 700, 1080, false}));
}

TEST(ClampToDisplays, KeepsTheWindowOnTheDisplayItOverlapsMost) {
  struct Case {
    const char* name;
    WindowPlacement in, out;
  };
  // The second display spans x 1920 to 3200 and y -200 to 824. The window at x 1800 has 120 of its
  // 540 columns on the first display and 420 on the second, so it moves to 1920. Windows that
  // touch neither display end up on the first: the one far below gets y = 1080 - 960 = 120. Sides
  // of 20 grow to 160.
  const std::vector<DisplayBounds> displays{{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
  const Case cases[] = {
      {"inside stays", {100, 100, 540, 960}, {100, 100, 540, 960}},
      {"left of everything", {-900, 50, 540, 960}, {0, 50, 540, 960}},
      {"mostly on the second", {1800, 0, 540, 700}, {1920, 0, 540, 700}},
      {"taller than the display", {10, 10, 540, 2000}, {10, 0, 540, 1080}},
      {"far below", {200, 5000, 540, 960}, {200, 120, 540, 960}},
      {"too small to grab", {10, 10, 20, 20}, {10, 10, 160, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClampToDisplays(c.in, displays), c.out);
  }
  // With no displays to fit, the placement comes back untouched; not even the minimum size is
  // applied.
  EXPECT_EQ(ClampToDisplays({-5000, 0, 10, 10}, {}), (WindowPlacement{-5000, 0, 10, 10}));
}

TEST_F(WindowSystemTest, ClosingTheWindowIsANormalQuit) {
  NullWindowBackend& backend = OpenWindow();
  Ref<PauseProbe> probe = Probe();
  RunFrames(1);
  backend.Inject({Kind::Close});
  RunFrames(1);
  EXPECT_TRUE(runtime().quitRequested());
  // Closing must not pass for a loss of focus, so the probe sees no pause on the way out.
  EXPECT_TRUE(probe->pauses.empty());
  runtime().Shutdown();
  // Counted after the shutdown: the close request and the shutdown together deliver one quit call,
  // not two.
  EXPECT_EQ(probe->quits, 1);
}

TEST_F(WindowSystemTest, WindowInputReachesTheGameAsKeysAndTaps) {
  NullWindowBackend& backend = OpenWindow();
  RunFrames(1);
  backend.Inject({Kind::Back});
  RunFrames(1);
  // The window's back event arrives as the Escape key, so game code needs to handle only the key.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

  WindowEvent down{Kind::Pointer};
  down.pointer = PointerEvent::Kind::Down;
  down.position = {100, 200};
  backend.Inject(down);
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));

  // Copied from the press, so the release happens at the same position.
  WindowEvent up = down;
  up.pointer = PointerEvent::Kind::Up;
  backend.Inject(up);
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // A controller's south button taps the middle of the 540 × 960 window.
  backend.Inject({Kind::CentreTap});
  RunFrames(1);
  // The press and the release both arrive in the same frame, at half the window's width and
  // height: 270 and 480.
  ASSERT_EQ(Input::pointerEvents().size(), 2u);
  EXPECT_EQ(Input::pointerEvents()[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(Input::pointerEvents()[1].position, Vector2(270, 480));

  WindowEvent space{Kind::Key};
  space.key = KeyCode::Space;
  space.down = true;
  backend.Inject(space);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST(GameAreaTest, ThePortraitGameKeepsItsShapeInAWindowOfAnyShape) {
  struct Case {
    int width, height;
    Rect area;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},        // 9:16, the game's own shape
      {1080, 2340, {0, 0, 1080, 2340}},    // a tall phone, 9:19.5
      {1536, 2048, {0, 0, 1536, 2048}},    // a tablet, 3:4
      {1920, 1080, {555, 0, 810, 1080}},   // landscape: centred, sides left
      {1000, 3000, {0, 416, 1000, 2167}},  // taller than any phone: centred up and down
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Rect area = GameArea(c.width, c.height);
    EXPECT_EQ(area, c.area) << c.width << " x " << c.height;
  }
}

TEST_F(WindowSystemTest, ALandscapeWindowGivesTheGameItsMiddleAndMovesTapsThere) {
  NullWindowBackend& backend = OpenWindow();
  backend.MoveTo({0, 0, 1920, 1080, false});
  RunFrames(1);
  EXPECT_EQ(runtime().options().screenWidth, 810);
  EXPECT_EQ(runtime().options().screenHeight, 1080);
  WindowEvent down{Kind::Pointer};
  down.pointer = PointerEvent::Kind::Down;
  down.position = {960, 540};  // the window's middle is the game's middle
  backend.Inject(down);
  RunFrames(1);
  EXPECT_EQ(Input::mousePosition(), Vector2(405, 540));
  backend.Inject({Kind::CentreTap});
  RunFrames(1);
  ASSERT_FALSE(Input::pointerEvents().empty());
  EXPECT_EQ(Input::pointerEvents().back().position, Vector2(405, 540));
  // The frame is built for the game's part and knows where it sits in the window.
  const DrawList& frame = window_->lastFrame();
  EXPECT_EQ(frame.width, 810);
  EXPECT_EQ(frame.windowWidth, 1920);
  EXPECT_EQ(frame.viewport, (Rect{555, 0, 810, 1080}));
}

TEST_F(WindowSystemTest, WhileATestAdCoversTheScreenOnlyItsCloseButtonAnswers) {
  runtime();
  LocalAdNetwork::Settings settings;
  settings.loadSeconds = 0;
  settings.adSeconds = 30;
  settings.viewer = "watch";
  auto& ads = AdNetwork::Use(std::make_unique<LocalAdNetwork>(settings, 7));
  NullWindowBackend& backend = OpenWindow();
  bool closed = false, rewarded = false;
  ads.RequestInterstitial(
      "MenuExit", [](const std::string&) {}, [](const AdError&) {});
  RunFrames(2);
  AdNetwork::ShowHandlers handlers;
  handlers.onClose = [&](const std::string&) { closed = true; };
  handlers.onReward = [&](const std::string&) { rewarded = true; };
  ads.ShowAd("MenuExit", std::move(handlers));
  RunFrames(2);
  ASSERT_TRUE(ads.showing());

  auto tap = [&](Vector2 at) { Tap(backend, at); };
  tap({20, 20});  // outside the button: swallowed
  EXPECT_TRUE(Input::pointerEvents().empty());
  RunFrames(1);
  EXPECT_TRUE(ads.showing());

  AdOverlay::Layout layout = ads.overlay()->LayoutOn(540, 960);
  tap(layout.close.center());
  RunFrames(2);
  EXPECT_FALSE(ads.showing());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(rewarded);  // closed before its end: no reward
}

// The close button is where the network's overlay says, whichever network it is; taps go back
// to the game once no full-screen ad is offered.
TEST_F(WindowSystemTest, TapsReachTheCloseButtonOfAnyNetworksOverlay) {
  NullWindowBackend& backend = OpenWindow();
  auto& ads = AdNetwork::Use(std::make_unique<OverlayAdNetwork>());
  ads.shown = AdOverlay::FullScreen{};
  ads.layout = AdOverlay::Layout{{0, 0, 200, 300}, {10, 10, 40, 40}};
  auto tap = [&](Vector2 at) { Tap(backend, at); };
  // The default layout's close button lies elsewhere: a tap there is swallowed like any other.
  tap(ads.AdOverlay::LayoutOn(540, 960).close.center());
  EXPECT_EQ(ads.closePresses, 0);
  EXPECT_TRUE(Input::pointerEvents().empty());
  tap({30, 30});
  EXPECT_EQ(ads.closePresses, 1);
  EXPECT_TRUE(Input::pointerEvents().empty());
  tap({30, 30});  // the ad is gone: the game gets the tap
  EXPECT_EQ(ads.closePresses, 1);
  EXPECT_FALSE(Input::pointerEvents().empty());
}

}  // namespace
}  // namespace ss::test
