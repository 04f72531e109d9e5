#include "platform/window/WindowSystem.h"

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/codec/PngFile.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/DrawPace.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/LocalAdNetwork.h"

namespace ss {

namespace {

constexpr const char* kX = "Window.X";
constexpr const char* kY = "Window.Y";
constexpr const char* kWidth = "Window.Width";
constexpr const char* kHeight = "Window.Height";
constexpr const char* kFullscreen = "Window.Fullscreen";

// Milliseconds since the kernel started this process (the dynamic loader's work included), to
// a hundredth of a second; -1 when the system does not tell.
long MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The start time is field 22; the command name (field 2) may hold spaces, so count after it.
  size_t at = text.rfind(')');
  if (at == std::string::npos) return -1;
  std::istringstream fields(text.substr(at + 1));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long ticks = 0;
  timespec boot{};
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (!(fields >> ticks) || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return -1;
  const double started = static_cast<double>(ticks) / static_cast<double>(perSecond);
  const double now = static_cast<double>(boot.tv_sec) + boot.tv_nsec * 1e-9;
  return std::lround((now - started) * 1000);
}

}  // namespace

WindowSystem::WindowSystem(std::unique_ptr<WindowBackend> backend) : backend_(std::move(backend)) {}

WindowSystem* WindowSystem::Find() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->GetSystem<WindowSystem>() : nullptr;
}

// Stored values count only when both width and height exist; a missing x or y falls back to the
// given placement. The result is clamped in either case, since displays may have changed since it
// was stored.
WindowPlacement WindowSystem::KeptPlacement(const WindowPlacement& fallback,
                                            const std::vector<DisplayBounds>& displays) {
  WindowPlacement p = fallback;
  if (PlayerPrefs::HasKey(kWidth) && PlayerPrefs::HasKey(kHeight)) {
    p.x = PlayerPrefs::GetInt(kX, p.x);
    p.y = PlayerPrefs::GetInt(kY, p.y);
    p.width = PlayerPrefs::GetInt(kWidth, p.width);
    p.height = PlayerPrefs::GetInt(kHeight, p.height);
  } else if (!displays.empty()) {
    // First run: centred on the first display, shrunk onto it when the display is small.
    const DisplayBounds& d = displays.front();
    if (p.height > d.height - 80) {
      // Width and height shrink by the same factor to keep the shape. On a display 768 high, a 540
      // x 960 window gets 688 / 960, about 0.717, so its width becomes 387.
      float f = static_cast<float>(d.height - 80) / p.height;
      p.width = static_cast<int>(p.width * f);
      p.height = static_cast<int>(p.height * f);
    }
    p.x = d.x + (d.width - p.width) / 2;
    p.y = d.y + (d.height - p.height) / 2;
  }
  // Read apart from the size, so the flag also applies when no size was stored.
  p.fullscreen = PlayerPrefs::GetInt(kFullscreen, fallback.fullscreen ? 1 : 0) != 0;
  return ClampToDisplays(p, displays);
}

WindowSystem* WindowSystem::Open(std::unique_ptr<WindowBackend> backend, WindowConfig config,
                                 std::string& error) {
  Runtime& runtime = Runtime::Get();
  // A hidden window keeps the placement the caller gave, untouched by the player's preferences.
  // The displays are asked before the backend is open.
  if (!config.hidden) config.placement = KeptPlacement(config.placement, backend->displays());
  // On failure nothing has been registered, and the backend is destroyed on return with its reason
  // left in error.
  if (!backend->Open(config, error)) return nullptr;
  auto system = std::make_unique<WindowSystem>(std::move(backend));
  // Taken before the move, because the runtime owns the system from the next line on.
  WindowSystem* raw = system.get();
  runtime.AddSystem(std::move(system));
  raw->SyncScreenSize();
  Log::Info("Window open (" + raw->backend().name() + ", " +
            std::to_string(raw->backend().drawableWidth()) + " x " +
            std::to_string(raw->backend().drawableHeight()) + " pixels)");
  return raw;
}

void WindowSystem::SyncScreenSize() {
  Rect area = gameArea();
  if (area.width > 0 && area.height > 0)
    Runtime::Get().SetScreenSize(static_cast<int>(area.width), static_cast<int>(area.height));
}

Rect WindowSystem::gameArea() const {
  return GameArea(backend_->drawableWidth(), backend_->drawableHeight());
}

void WindowSystem::KeepPlacement() {
  WindowPlacement p = backend_->placement();
  PlayerPrefs::SetInt(kFullscreen, p.fullscreen ? 1 : 0);
  // A fullscreen window keeps the windowed placement it came from.
  if (!p.fullscreen) {
    PlayerPrefs::SetInt(kX, p.x);
    PlayerPrefs::SetInt(kY, p.y);
    PlayerPrefs::SetInt(kWidth, p.width);
    PlayerPrefs::SetInt(kHeight, p.height);
  }
}

void WindowSystem::ToggleFullscreen() {
  // The placement is read again after this call, so if the switch fails, the state the window is
  // really in gets stored.
  backend_->SetFullscreen(!backend_->placement().fullscreen);
  KeepPlacement();
  SyncScreenSize();
}

void WindowSystem::UpdatePause() {
  // Either reason is enough to pause, and both must be gone to resume: a window restored without
  // focus stays paused.
  bool away = !focused_ || minimized_;
  // Acts on a change only, so losing focus and then being minimised pauses, mutes and logs once.
  if (away == pausedByWindow_) return;
  pausedByWindow_ = away;
  Log::Info(away ? "Window in the background: paused, sound off"
                 : "Window in front again: resumed, sound on");
  Runtime::Get().SetPaused(away);
  AudioSystem::Get().SetMuted(away);
}

void WindowSystem::PollInput() {
  events_.clear();
  backend_->Poll(events_);
  for (const WindowEvent& e : events_) {
    // What the player does is answered in the next picture, even before the scene shows it;
    // a pointer that only moves changes nothing unless the frame shows it.
    if (e.kind != WindowEvent::Kind::Pointer || e.pointer != PointerEvent::Kind::Move)
      redrawDue_ = true;
    Apply(e);
  }
}

void WindowSystem::Apply(const WindowEvent& e) {
  using Kind = WindowEvent::Kind;
  switch (e.kind) {
    case Kind::FocusLost:
      focused_ = false;
      UpdatePause();
      break;
    case Kind::FocusGained:
      focused_ = true;
      UpdatePause();
      break;
    case Kind::Minimized:
      minimized_ = true;
      UpdatePause();
      break;
    case Kind::Restored:
      minimized_ = false;
      UpdatePause();
      break;
    case Kind::Close:
      Log::Info("Window closed");
      Runtime::Get().RequestQuit();
      break;
    case Kind::ToggleFullscreen:
      ToggleFullscreen();
      break;
    case Kind::Moved:
      KeepPlacement();
      break;
    case Kind::Resized:
      SyncScreenSize();
      break;
    case Kind::Back:
      Input::QueueKeyPress(KeyCode::Escape);
      break;
    case Kind::Key:
      Input::QueueKey(e.key, e.down);
      break;
    case Kind::Text:
      Input::QueueText(e.character);
      break;
    case Kind::Exposed:
      break;  // PollInput asks for the redraw
    case Kind::Pointer:
    case Kind::CentreTap: {
      // The game sees its own part of the window: positions count from that part's corner.
      const Rect area = gameArea();
      Vector2 at = e.kind == Kind::CentreTap ? Vector2(area.width / 2, area.height / 2)
                                             : e.position - Vector2(area.x, area.y);
      PointerEvent::Kind pointer = e.kind == Kind::CentreTap ? PointerEvent::Kind::Up : e.pointer;
      // A full-screen ad the network paints covers the screen: only its close button answers.
      AdNetwork* network = AdNetwork::Find();
      if (AdOverlay* overlay = network ? network->overlay() : nullptr;
          overlay && overlay->fullScreenAd()) {
        AdOverlay::Layout layout =
            overlay->LayoutOn(static_cast<int>(area.width), static_cast<int>(area.height));
        if (pointer == PointerEvent::Kind::Up && layout.close.Contains(at)) overlay->PressClose();
        break;
      }
      if (e.kind == Kind::CentreTap)
        Input::QueueTap(at);
      else
        Input::QueuePointer(e.pointer, at);
      break;
    }
  }
}

void WindowSystem::Draw() {
  const Rect area = gameArea();
  builder_.Build(frame_, static_cast<int>(area.width), static_cast<int>(area.height));
  frame_.windowWidth = backend_->drawableWidth();
  frame_.windowHeight = backend_->drawableHeight();
  frame_.viewport = area;
  // The sides take the sky's colours, darkened, so the game stands framed in its own theme.
  auto shade = [](Color c, float f) { return Color{c.r * f, c.g * f, c.b * f, 1}; };
  frame_.backdropTop = shade(frame_.skyTop, 0.45f);
  frame_.backdropBottom = shade(frame_.skyBottom, 0.3f);
  if (!NeedsDrawing(DigestOf(frame_))) return;
  backend_->Render(frame_);
  backend_->Present();
  drawn_ = true;
  // Start-up's figures: the first picture (the loading screen's backdrop), then the first with
  // a camera's view (the level standing behind the main menu).
  if (++drawnFrames_ == 1)
    Log::Info("First frame drawn after " + std::to_string(MillisecondsSinceProcessStart()) + " ms");
  if (frame_.camera && !sceneDrawn_) {
    sceneDrawn_ = true;
    Log::Info("First frame of the scene drawn after " +
              std::to_string(MillisecondsSinceProcessStart()) + " ms");
  }
}

bool WindowSystem::NeedsDrawing(const FrameDigest& digest) {
  const double now = Runtime::Get().time().unscaledTime;
  bool draw = !drawn_ || redrawDue_ || digest.overlay != digest_.overlay;
  if (!draw && digest.scene != digest_.scene) {
    // A scene paced below the display's rate waits for its turn; a tenth of its interval of
    // slack keeps a 30 Hz scene on every second frame of a 60 Hz display whose frames jitter.
    const float rate = DrawPace::sceneRate();
    draw = rate <= 0 || now - drawnAt_ >= 0.9 / rate;
  }
  if (!draw) return false;
  digest_ = digest;
  drawnAt_ = now;
  redrawDue_ = false;
  return true;
}

bool WindowSystem::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The last frame may have been held back (its scene waiting for its pace): the picture is
  // of the frame as it stands.
  if (drawn_) {
    const FrameDigest current = DigestOf(frame_);
    if (current != digest_) {
      backend_->Render(frame_);
      digest_ = current;
    }
  }
  if (!drawn_ || !backend_->ReadPixels(rgba, w, h)) {
    Log::Error("Screenshot " + path + " not written: no frame was drawn");
    return false;
  }
  if (auto written = png::Write(path, rgba, w, h); !written) {
    Log::Error("Screenshot " + path + " not written: " + written.error());
    return false;
  }
  Log::Info("Screenshot written to " + path);
  return true;
}

}  // namespace ss
