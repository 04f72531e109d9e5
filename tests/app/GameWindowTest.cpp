// The game through its window: the level behind the main menu is drawn at its backdrop pace and
// a running race at every frame; under Xvfb (started here, on a free display) the shipped main
// menu is drawn through X11, checked pixel by pixel, on a window that carries the game's X11
// class and the icon it was given. Tests that need a program that is not installed are
// skipped, saying which.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../platform/window/WindowPicture.h"
#include "TestRuntime.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Playground.h"
#include "platform/codec/PngFile.h"
#include "platform/core/App.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawPace.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/NullWindowBackend.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"

// X11 last: its macros (None, Bool, Status, ...) would clash with names in the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace ss::test {
namespace {

// A window without a desktop, looking through the main camera.
class GameWindowTest : public RuntimeTest {
 protected:
  void OpenHeadless() {
    runtime();
    auto backend = std::make_unique<NullWindowBackend>();
    backend_ = backend.get();
    std::string error;
    ASSERT_NE(WindowSystem::Open(std::move(backend), WindowConfig{}, error), nullptr) << error;
    camera_ = GameObject::Create("Main Camera");
    camera_->SetTag("MainCamera");
    camera_->AddComponent<Camera>();
  }
  // Frames drawn over the next `frames` frames.
  int Drawn(int frames) {
    const int before = backend_->presented();
    RunFrames(frames);
    return backend_->presented() - before;
  }

  NullWindowBackend* backend_ = nullptr;
  Ref<GameObject> camera_;
};

TEST_F(GameWindowTest, TheLevelBehindTheMenuIsABackdropAndARunningRaceIsDrawnEveryFrame) {
  OpenHeadless();
  const LevelConfig* level = PimFactory::Levels::Get(2);
  ASSERT_NE(level, nullptr);
  PlayModel::Reset();
  PlayModel::level().index = 2;
  PlayModel::level().segments = &level->segments;
  PlayModel::players().push_back({0, 0, 0, 0});
  PlayModel::players().push_back({1, 3, 3, 3});
  ASSERT_TRUE(Playground::Instance()->Load());
  // Stand back from the start so the bouncing racers are in view (what is culled draws nothing).
  camera_->transform().SetPosition({0, 4, -15});
  EXPECT_EQ(DrawPace::sceneRate(), DrawPace::kBackdropRate);
  RunFrames(10);
  EXPECT_EQ(Drawn(60), 30);
  Playground::Play();
  EXPECT_EQ(DrawPace::sceneRate(), 0);
  EXPECT_EQ(Drawn(120), 120);
}

// Xvfb on a display it picks itself; stopped (by its own process id) when the test ends.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and its newline separately; closing the pipe before the newline
    // kills it, so read up to the newline.
    std::string number;
    char c = 0;
    while (pid_ > 0 && number.size() < 16) {
      const ssize_t n = read(fds[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (c == '\n' && !number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The game's window on a fresh Xvfb, with DISPLAY pointing there while this lives.
struct XvfbWindow {
  std::unique_ptr<Xvfb> server;
  std::optional<ScopedEnv> display;
  std::string error;
  WindowSystem* Open(const WindowConfig& config) {
    WindowSystem* window = nullptr;
    // Servers started at the same moment by other tests on this machine can race for one
    // display number, so a display that cannot be opened is tried again on a fresh server.
    for (int attempt = 0; attempt < 6 && !window; ++attempt) {
      display.reset();
      server = std::make_unique<Xvfb>();
      if (server->display().empty()) continue;
      display.emplace("DISPLAY", server->display().c_str());
      window = WindowSystem::Open(std::make_unique<SdlWindowBackend>(), config, error);
    }
    return window;
  }
};

bool Installed(const char* program) {
  const std::string command = fmt::format("command -v {} >/dev/null 2>&1", program);
  return std::system(command.c_str()) == 0;
}

// The window on the X server carries the game's id as its class (the desktop matches it to
// the desktop entry by it) and the icon it was given: its size and first pixel.
void ExpectTheGamesIdAndIcon(unsigned long size, unsigned long firstPixel) {
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl, nullptr);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info)) << SDL_GetError();
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* x = info.info.x11.display;
  ::Window xw = info.info.x11.window;
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(x, xw, &hint), 0);
  EXPECT_STREQ(hint.res_class, "com.pimgames.springshot");
  XFree(hint.res_name);
  XFree(hint.res_class);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x, xw, XInternAtom(x, "_NET_WM_ICON", 0), 0, 4, 0, XA_CARDINAL,
                               &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no icon on the window";
  ASSERT_GE(count, 3u);
  const auto* longs = reinterpret_cast<const unsigned long*>(data);
  EXPECT_EQ(longs[0], size);
  EXPECT_EQ(longs[1], size);
  EXPECT_EQ(longs[2] & 0xffffffu, firstPixel);
  XFree(data);
}

TEST_F(GameWindowTest, UnderXvfbTheMainMenuIsDrawnWithItsButtonAndLabels) {
  if (!Installed("Xvfb"))
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh --tests installs xvfb)";
  XvfbWindow xvfb;
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  ScopedEnv wmClass("SDL_VIDEO_X11_WMCLASS", nullptr);
  IgnoreDriverLeaks();
  // The window must close before the server stops: Xlib ends the process when its server
  // goes away under an open window.
  struct CloseFirst {
    std::function<void()> close;
    ~CloseFirst() { close(); }
  } closeFirst{[this] { Start(DefaultOptions()); }};
  runtime();
  // A red 48 pixel icon of the test's own, to find on the window.
  const std::string icon = (dir_.path() / "icon.png").string();
  std::vector<uint8_t> red(48 * 48 * 4, 0);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  auto written = png::Write(icon, red, 48, 48);
  ASSERT_TRUE(written) << written.error();
  WindowConfig config;
  config.icon = icon;
  WindowSystem* window = xvfb.Open(config);
  if (!xvfb.display) GTEST_SKIP() << "Xvfb did not start";
  ASSERT_NE(window, nullptr) << xvfb.error;
  ExpectTheGamesIdAndIcon(48, 0xff0000);
  EXPECT_NE(window->backend().name().find("x11"), std::string::npos) << window->backend().name();
  // Mesa's GLX answers its renderer query with the graphics memory (llvmpipe: the memory it
  // may use).
  EXPECT_GT(App::graphicsMemorySize(), 0);
  runtime().Boot("Scenes/Start");
  ASSERT_TRUE(
      runtime().RunUntil([] { return GameObject::Find("State_Main").get() != nullptr; }, 120));
  RunFrames(90);  // the menu's show animations end

  Picture p;
  ASSERT_TRUE(window->backend().ReadPixels(p.rgba, p.width, p.height));
  ASSERT_EQ(p.width, runtime().options().screenWidth);
  // Not blank: many colours over the whole picture.
  EXPECT_GT(p.Colours({0, 0, static_cast<float>(p.width), static_cast<float>(p.height)}), 50);

  auto start = GameObject::Find("Start");
  ASSERT_TRUE(start);
  auto button = start->GetComponent<Image>();
  Rect r = button->rectTransform().screenRect();
  // The centre column of the button, below its label's glyphs.
  Pixel centre = p.At(static_cast<int>(r.center().x), static_cast<int>(r.y + r.height * 0.15f));
  EXPECT_TRUE(Close(centre, button->drawColor())) << centre.r << "," << centre.g << "," << centre.b;

  auto title = GameObject::Find("Title");
  ASSERT_TRUE(title);
  EXPECT_GT(p.Colours(title->GetComponent<Text>()->rectTransform().screenRect()), 2);
}

}  // namespace
}  // namespace ss::test
