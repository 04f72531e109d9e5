// No frame is drawn for nothing: the window draws a frame only when what it shows changed
// (the scene, the interface, a video frame), when the player did something or when the desktop
// lost the picture; a scene at a backdrop pace waits for its turn (the game's level behind the
// menu: tests/app/GameWindowTest.cpp). The digests that decide it, and the pace of the loop on
// the wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTestSupport.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawPace.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoTexture.h"
#include "platform/window/DrawHandles.h"
#include "platform/window/FrameChange.h"
#include "platform/window/FramePacer.h"
#include "platform/window/NullWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace ss::test {
namespace {

using Kind = WindowEvent::Kind;

// A still screen: a camera, a box and a label.
class FrameRedrawTest : public RuntimeTest {
 public:  // the cases of a table reach the scene through the fixture
  void SetUp() override {
    runtime();
    auto backend = std::make_unique<NullWindowBackend>();
    backend_ = backend.get();
    std::string error;
    window_ = WindowSystem::Open(std::move(backend), WindowConfig{}, error);
    ASSERT_NE(window_, nullptr) << error;
    auto camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    camera_ = camera;
    auto box = GameObject::Create("Box");
    box->transform().SetPosition({0, 0, 5});
    box_ = box->AddComponent<MeshRenderer>();
    auto canvas = MakeCanvas("Canvas");
    canvas->referenceResolution = {540, 960};
    auto rt = MakeRect("Label", &canvas->transform(), At({270, 480}, {400, 100}));
    label_ = rt->gameObject().AddComponent<Text>();
    label_->text = "Ready";
    label_->fontSize = 40;
    auto video = MakeRect("Video", &canvas->transform(), At({270, 200}, {100, 100}));
    video->gameObject().AddComponent<RawImage>()->texture = "video:redraw";
    ShowVideoFrame();
  }
  // Frames drawn over the next `frames` frames.
  int Drawn(int frames, float dt = 1.0f / 60) {
    const int before = backend_->presented();
    RunFrames(frames, dt);
    return backend_->presented() - before;
  }
  static void ShowVideoFrame() {
    VideoTexture& video = VideoTextures::Get("video:redraw");
    video.width = video.height = 2;
    video.rgba.assign(16, 200);
    ++video.frames;
  }

  NullWindowBackend* backend_ = nullptr;
  WindowSystem* window_ = nullptr;
  Ref<GameObject> camera_;
  Ref<MeshRenderer> box_;
  Ref<Text> label_;
};

TEST_F(FrameRedrawTest, AStillScreenIsDrawnOnceAndThenNotAgain) {
  EXPECT_EQ(Drawn(1), 1);
  EXPECT_EQ(Drawn(120), 0);
  EXPECT_EQ(window_->drawnFrames(), 1);
  // Paused (the window in the background) and back: still nothing moved.
  backend_->Inject({Kind::FocusLost});
  EXPECT_EQ(Drawn(1), 1);  // the event itself is answered
  EXPECT_EQ(Drawn(60), 0);
  EXPECT_EQ(log_.Count("First frame drawn after"), 1);
  EXPECT_EQ(log_.Count("First frame of the scene drawn after"), 1);
}

TEST_F(FrameRedrawTest, StartUpLogsItsFirstFrameAndItsFirstFrameWithACamera) {
  camera_->SetActive(false);
  Drawn(1);
  label_->text = "Loading";
  Drawn(1);
  EXPECT_EQ(log_.Count("First frame drawn after"), 1);
  EXPECT_EQ(log_.Count("First frame of the scene drawn after"), 0);
  camera_->SetActive(true);
  EXPECT_EQ(Drawn(1), 1);
  box_->transform().SetPosition({0, 1, 5});
  EXPECT_EQ(Drawn(1), 1);
  EXPECT_EQ(log_.Count("First frame drawn after"), 1);
  EXPECT_EQ(log_.Count("First frame of the scene drawn after"), 1);
}

TEST_F(FrameRedrawTest, EachKindOfChangeDrawsExactlyOneFrame) {
  struct Case {
    const char* name;
    std::function<void(FrameRedrawTest&)> change;
  };
  const Case cases[] = {
      {"a shape moves",
       [](FrameRedrawTest& t) {
         t.box_->transform().SetPosition({1, 0, 5});
       }},
      {"a shape changes colour",
       [](FrameRedrawTest& t) {
         t.box_->material.color = {1, 0, 0, 1};
       }},
      {"a shape is switched off", [](FrameRedrawTest& t) { t.box_->SetEnabled(false); }},
      {"the camera moves",
       [](FrameRedrawTest& t) {
         t.camera_->transform().SetPosition({0, 1, 0});
       }},
      {"a label's text", [](FrameRedrawTest& t) { t.label_->text = "Go"; }},
      {"a label is hidden", [](FrameRedrawTest& t) { t.label_->gameObject().SetActive(false); }},
      {"a new video frame", [](FrameRedrawTest&) { ShowVideoFrame(); }},
      {"a key", [](FrameRedrawTest& t) { t.backend_->Inject({Kind::Back}); }},
      {"a tap",
       [](FrameRedrawTest& t) {
         WindowEvent up{Kind::Pointer};
         up.pointer = PointerEvent::Kind::Up;
         up.position = {10, 10};
         t.backend_->Inject(up);
       }},
      {"the desktop lost the picture",
       [](FrameRedrawTest& t) { t.backend_->Inject({Kind::Exposed}); }},
      {"the window is resized",
       [](FrameRedrawTest& t) {
         t.backend_->MoveTo({0, 0, 600, 1000, false});
       }},
      {"a redraw is asked for", [](FrameRedrawTest& t) { t.window_->RequestRedraw(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(DefaultOptions());
    SetUp();
    ASSERT_EQ(Drawn(2), 1);
    c.change(*this);
    EXPECT_EQ(Drawn(30), 1);
  }
}

TEST_F(FrameRedrawTest, APointerThatOnlyMovesOverAStillScreenDrawsNothing) {
  Drawn(1);
  for (int i = 0; i < 10; ++i) {
    WindowEvent move{Kind::Pointer};
    move.pointer = PointerEvent::Kind::Move;
    move.position = {10.0f + i, 10};
    backend_->Inject(move);
    EXPECT_EQ(Drawn(1), 0);
  }
}

TEST_F(FrameRedrawTest, ParticlesInFlightAreDrawnEveryFrameUntilTheyAreGone) {
  Drawn(1);
  auto puff = GameObject::Create("Puff")->AddComponent<ParticleSystem>();
  puff->Stop();  // no stream of its own: the burst alone
  puff->startLifetime = 1;
  puff->Emit(8);
  EXPECT_EQ(Drawn(10), 10);
  RunFrames(90);  // every particle has died
  ASSERT_EQ(puff->particleCount(), 0);
  EXPECT_EQ(Drawn(30), 0);
}

TEST_F(FrameRedrawTest, ASceneAtABackdropPaceWaitsForItsTurnButTheInterfaceDoesNot) {
  DrawPace::SetSceneRate(30);
  Drawn(1);
  // The scene moves every frame: drawn every second frame of a 60 Hz display.
  auto mover = [this] {
    box_->transform().SetPosition(box_->transform().position() + Vector3(0.01f, 0, 0));
  };
  int drawn = 0;
  for (int i = 0; i < 60; ++i) {
    mover();
    drawn += Drawn(1);
  }
  EXPECT_EQ(drawn, 30);
  // Frames of a display that jitter by a millisecond either way: still every second one.
  drawn = 0;
  for (int i = 0; i < 20; ++i) {
    mover();
    drawn += Drawn(1, i % 2 ? 1.0f / 60 + 0.001f : 1.0f / 60 - 0.001f);
  }
  EXPECT_EQ(drawn, 10);
  // A display of 30 Hz or less draws every frame.
  drawn = 0;
  for (int i = 0; i < 10; ++i) {
    mover();
    drawn += Drawn(1, 1.0f / 30);
  }
  EXPECT_EQ(drawn, 10);
  // The scene's turn has not come, but the interface changed: drawn at once.
  mover();
  ASSERT_EQ(Drawn(1), 0);
  mover();
  label_->text = "Now";
  EXPECT_EQ(Drawn(1), 1);
  // A rate back to 0 draws every change again.
  DrawPace::SetSceneRate(0);
  drawn = 0;
  for (int i = 0; i < 10; ++i) {
    mover();
    drawn += Drawn(1);
  }
  EXPECT_EQ(drawn, 10);
}

// The campaign level built behind the main menu bounces at the backdrop pace; once the race
// runs, every frame is drawn.
TEST(FrameDigestTest, EqualFramesAgreeAndEveryPartOfAFrameCounts) {
  DrawList base;
  base.camera = CameraView{};
  base.meshes.push_back({});
  base.meshes.back().texture = TextureTable::Get().Intern("Balls/Stripes.png");
  base.triangles.resize(3);
  base.overlayMeshes.push_back({});
  base.uiVertices.resize(6);
  base.ui.push_back({kWhiteTexture, std::nullopt, 0, 6});
  base.videos.push_back({TextureTable::Get().Intern("video:1"), 4, 4, 1, nullptr});
  const FrameDigest digest = DigestOf(base);
  EXPECT_EQ(DigestOf(DrawList(base)), digest);
  // Pixels stay where they belong to the video player: only its frame counter counts.
  DrawList moved = base;
  static const uint8_t pixels[4] = {};
  moved.videos[0].rgba = pixels;
  EXPECT_EQ(DigestOf(moved), digest);

  enum class Part { Scene, Overlay };
  struct Case {
    const char* name;
    Part part;
    std::function<void(DrawList&)> change;
  };
  const Case cases[] = {
      {"sky", Part::Scene, [](DrawList& f) { f.skyTop.g = 0.1f; }},
      {"no camera", Part::Scene, [](DrawList& f) { f.camera.reset(); }},
      {"camera view", Part::Scene, [](DrawList& f) { f.camera->view[3][0] = 2; }},
      {"light", Part::Scene, [](DrawList& f) { f.lightDirection.x = 1; }},
      {"mesh matrix", Part::Scene, [](DrawList& f) { f.meshes[0].model[3][1] = 0.001f; }},
      {"mesh texture", Part::Scene,
       [](DrawList& f) { f.meshes[0].texture = TextureTable::Get().Intern("Balls/Plain.png"); }},
      {"mesh shape", Part::Scene,
       [](DrawList& f) { f.meshes[0].mesh = MeshTable::Get().Intern({PrimitiveShape::Sphere}); }},
      {"one mesh more", Part::Scene, [](DrawList& f) { f.meshes.push_back({}); }},
      {"particle vertex", Part::Scene, [](DrawList& f) { f.triangles[2].color.a = 0.5f; }},
      {"interface vertex", Part::Overlay, [](DrawList& f) { f.uiVertices[5].uv.x = 0.25f; }},
      {"batch texture", Part::Overlay, [](DrawList& f) { f.ui[0].texture = kGlyphTexture; }},
      {"batch clip", Part::Overlay,
       [](DrawList& f) {
         f.ui[0].clip = Rect{0, 0, 10, 10};
       }},
      {"video frame", Part::Overlay, [](DrawList& f) { f.videos[0].version = 2; }},
      {"overlay mesh", Part::Overlay, [](DrawList& f) { f.overlayMeshes[0].color.r = 0; }},
      {"window size", Part::Overlay, [](DrawList& f) { f.windowWidth = 1920; }},
      {"backdrop", Part::Overlay, [](DrawList& f) { f.backdropTop.b = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList changed = base;
    c.change(changed);
    const FrameDigest d = DigestOf(changed);
    EXPECT_EQ(d.scene != digest.scene, c.part == Part::Scene);
    EXPECT_EQ(d.overlay != digest.overlay, c.part == Part::Overlay);
  }
}

// A fake wall clock: waiting moves it on, an event scheduled in the wait ends the wait then.
struct FakeDesktop {
  using Clock = FramePacer::Clock;
  Clock::time_point now{};
  std::vector<double> eventsAt;  // seconds since the start
  std::vector<double> waits;
  std::vector<double> sleeps;

  double seconds() const { return std::chrono::duration<double>(now.time_since_epoch()).count(); }
  void Advance(double s) {
    now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  }
  FramePacer Pacer(double rate) {
    FramePacer::Hooks hooks;
    hooks.now = [this] { return now; };
    hooks.waitForEvents = [this](double s) {
      waits.push_back(s);
      for (double at : eventsAt) {
        if (at >= seconds() && at < seconds() + s) {
          Advance(at - seconds());
          std::erase(eventsAt, at);
          return true;
        }
      }
      Advance(s);
      return false;
    };
    hooks.sleep = [this](double s) {
      sleeps.push_back(s);
      Advance(s);
    };
    return FramePacer(rate, std::move(hooks));
  }
};

TEST(FramePacerTest, FramesFollowTheDisplaysRateAndTheLoopSleepsOnceBetweenThem) {
  struct Case {
    double rate, period;
  };
  for (Case c :
       {Case{60, 1.0 / 60}, Case{144, 1.0 / 144}, Case{0, 1.0 / 60}, Case{5000, 1.0 / 60}}) {
    SCOPED_TRACE(c.rate);
    FakeDesktop desktop;
    FramePacer pacer = desktop.Pacer(c.rate);
    EXPECT_NEAR(pacer.period(), c.period, 1e-9);
    EXPECT_NEAR(pacer.Next(), c.period, 1e-6);  // the first frame: one frame of time
    EXPECT_TRUE(desktop.waits.empty());
    double gameTime = 0;
    for (int i = 0; i < 100; ++i) {
      desktop.Advance(c.period / 10);  // the frame's own work
      gameTime += pacer.Next();
    }
    EXPECT_EQ(desktop.waits.size(), 100u);  // one wait a frame: no spinning
    EXPECT_NEAR(desktop.waits.front(), c.period * 0.9, 1e-6);
    EXPECT_NEAR(gameTime, desktop.seconds(), 1e-4);
    EXPECT_NEAR(gameTime, 100 * c.period, 1e-4);
  }
}

TEST(FramePacerTest, ASlowFrameIsNotWaitedForAndGameTimeKeepsToTheWallClock) {
  FakeDesktop desktop;
  FramePacer pacer = desktop.Pacer(60);
  pacer.Next();
  desktop.Advance(0.05);  // a frame three times too long (drawing on a slow machine)
  EXPECT_NEAR(pacer.Next(), 0.05, 1e-6);
  EXPECT_TRUE(desktop.waits.empty());
  desktop.Advance(0.001);
  EXPECT_NEAR(pacer.Next(), 1.0 / 60, 1e-6);
}

TEST(FramePacerTest, InputWakesTheLoopEarlyButNotSoonerThanAQuarterFrame) {
  FakeDesktop desktop;
  FramePacer pacer = desktop.Pacer(60);
  pacer.Next();
  const double start = desktop.seconds();
  desktop.eventsAt = {start + 0.010, start + 0.016 + 0.001};
  EXPECT_NEAR(pacer.Next(), 0.010, 1e-6);  // a tap 10 ms in: answered then
  EXPECT_TRUE(desktop.sleeps.empty());
  // The next one 7 ms later, past a quarter frame (4.2 ms): answered at once too.
  EXPECT_NEAR(pacer.Next(), 0.007, 1e-6);
  // A flood: an event 1 ms after the last frame waits for the quarter frame.
  desktop.eventsAt = {desktop.seconds() + 0.001};
  EXPECT_NEAR(pacer.Next(), 1.0 / 240, 1e-6);
  ASSERT_EQ(desktop.sleeps.size(), 1u);
  EXPECT_NEAR(desktop.sleeps[0], 1.0 / 240 - 0.001, 1e-6);
}

}  // namespace
}  // namespace ss::test
