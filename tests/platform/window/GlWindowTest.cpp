// The real window backend. Without a desktop: SDL's offscreen driver (Mesa through EGL) takes
// the events SDL would get from one, and draws. Under Xvfb (started here, on a free display):
// the shipped main menu drawn through X11, checked pixel by pixel, on a window that carries the
// game's X11 class and the icon it was given. Tests that need a program that is not installed
// are skipped, saying which.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../ui/UiTestSupport.h"
#include "TestRuntime.h"
#include "platform/codec/PngFile.h"
#include "platform/core/App.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoTexture.h"
#include "platform/window/DrawList.h"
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

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define SPRINGSHOT_LSAN 1
#endif

namespace ss::test {
namespace {

// Mesa unloads its driver at exit and leaves the driver's process-wide allocations behind
// without an owner, which the leak checker reports against an unknown module. What is made
// after this call is not leak-checked; the game's own drawing code is leak-checked headless by
// the frame builder and window system tests.
void IgnoreDriverLeaks() {
#ifdef SPRINGSHOT_LSAN
  __lsan_disable();
#endif
}

struct Pixel {
  int r, g, b;
};

class Picture {
 public:
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // (x, y) in screen pixels with the origin at the lower left, like the interface.
  Pixel At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  int Colours(Rect r) const {
    std::set<int> seen;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
        Pixel p = At(x, y);
        seen.insert(p.r << 16 | p.g << 8 | p.b);
      }
    return static_cast<int>(seen.size());
  }
};

bool Close(Pixel p, Color c, int tolerance = 12) {
  return std::abs(p.r - static_cast<int>(c.r * 255)) <= tolerance &&
         std::abs(p.g - static_cast<int>(c.g * 255)) <= tolerance &&
         std::abs(p.b - static_cast<int>(c.b * 255)) <= tolerance;
}

class GlWindowTest : public RuntimeTest {
 protected:
  // A hidden 540 × 960 window on SDL's offscreen driver.
  SdlWindowBackend* OpenOffscreen() {
    IgnoreDriverLeaks();
    runtime();
    auto backend = std::make_unique<SdlWindowBackend>();
    SdlWindowBackend* raw = backend.get();
    WindowConfig config;
    config.hidden = true;
    std::string error;
    window_ = WindowSystem::Open(std::move(backend), config, error);
    if (!window_) return nullptr;
    return raw;
  }
  Picture Grab() {
    Picture p;
    EXPECT_TRUE(window_->backend().ReadPixels(p.rgba, p.width, p.height));
    return p;
  }
  ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
  WindowSystem* window_ = nullptr;
};

#define OPEN_OR_SKIP(backend)                                               \
  SdlWindowBackend* backend = OpenOffscreen();                              \
  if (!backend)                                                             \
    GTEST_SKIP() << "No offscreen OpenGL 3.3 here (Mesa's EGL is missing; " \
                    "scripts/install-deps.sh installs it)";

void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// The game events one desktop event becomes, on an empty queue.
std::vector<WindowEvent> EventsOf(SdlWindowBackend& backend, const SDL_Event& event) {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Push(event);
  std::vector<WindowEvent> events;
  backend.Poll(events);
  return events;
}

TEST_F(GlWindowTest, DesktopEventsBecomeTheGamesWithoutADesktop) {
  OPEN_OR_SKIP(backend);
  struct Case {
    const char* name;
    SDL_Event event;
    WindowEvent::Kind kind;
  };
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_X1;
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  SDL_Event padBack = pad;
  padBack.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const Case cases[] = {
      {"F11", Key(SDLK_F11), WindowEvent::Kind::ToggleFullscreen},
      {"Alt+Enter", Key(SDLK_RETURN, KMOD_LALT), WindowEvent::Kind::ToggleFullscreen},
      {"Escape", Key(SDLK_ESCAPE), WindowEvent::Kind::Back},
      {"mouse back button", button, WindowEvent::Kind::Back},
      {"controller south", pad, WindowEvent::Kind::CentreTap},
      {"controller east", padBack, WindowEvent::Kind::Back},
      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent::Kind::FocusLost},
      {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent::Kind::FocusGained},
      {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), WindowEvent::Kind::Minimized},
      {"close button", Window(SDL_WINDOWEVENT_CLOSE), WindowEvent::Kind::Close},
      {"quit", quit, WindowEvent::Kind::Close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WindowEvent> events = EventsOf(*backend, c.event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, c.kind);
  }
}

// Every desktop event the window turns into the game's, each field that event carries: a table
// of SDL events and the game events each one makes (none for those the game ignores).
TEST_F(GlWindowTest, EachDesktopEventMapsToItsGameEvents) {
  OPEN_OR_SKIP(backend);
  using K = WindowEvent::Kind;
  using P = PointerEvent::Kind;
  const float dw = static_cast<float>(backend->drawableWidth());
  const float dh = static_cast<float>(backend->drawableHeight());
  const float scale = dw / 540;
  auto key = [](SDL_Keycode code, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e = Key(code, mod);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  };
  auto gameKey = [](KeyCode code, bool down) {
    WindowEvent w{K::Key};
    w.key = code;
    w.down = down;
    return w;
  };
  auto pointer = [](P kind, Vector2 at) {
    WindowEvent w{K::Pointer};
    w.pointer = kind;
    w.position = at;
    return w;
  };
  auto mouse = [](Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  };
  auto motion = [](int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
  };
  auto finger = [](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  auto text = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
  };
  auto character = [](char32_t c) {
    WindowEvent w{K::Text};
    w.character = c;
    return w;
  };
  auto pad = [](Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
  };
  struct Case {
    std::string name;
    SDL_Event event;
    std::vector<WindowEvent> events;
  };
  std::vector<Case> cases = {
      {"F11 held down", key(SDLK_F11, true, true), {}},
      {"F11 let go", key(SDLK_F11, false), {}},
      {"keypad Enter with Alt",
       key(SDLK_KP_ENTER, true, false, KMOD_RALT),
       {{K::ToggleFullscreen}}},
      {"keypad Enter alone", key(SDLK_KP_ENTER, true), {}},
      {"Alt+Enter let go", key(SDLK_RETURN, false, false, KMOD_LALT), {}},
      {"Android back key", key(SDLK_AC_BACK, true), {{K::Back}}},
      {"Escape held down", key(SDLK_ESCAPE, true, true), {}},
      {"Escape let go", key(SDLK_ESCAPE, false), {}},
      {"a key the game has no use for", key(SDLK_a, true), {}},
      {"window restored", Window(SDL_WINDOWEVENT_RESTORED), {{K::Restored}}},
      {"window moved", Window(SDL_WINDOWEVENT_MOVED), {{K::Moved}}},
      {"window resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED), {{K::Moved}, {K::Resized}}},
      {"window exposed", Window(SDL_WINDOWEVENT_EXPOSED), {{K::Exposed}}},
      {"left button down",
       mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60),
       {pointer(P::Down, {100 * scale, 900 * scale})}},
      {"left button up",
       mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 0),
       {pointer(P::Up, {20 * scale, 960 * scale})}},
      {"left button down from a touch",
       mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60, SDL_TOUCH_MOUSEID),
       {}},
      {"right button", mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 60), {}},
      {"back button let go", mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 100, 60), {}},
      {"mouse moved", motion(270, 480), {pointer(P::Move, {270 * scale, 480 * scale})}},
      {"mouse moved by a touch", motion(270, 480, SDL_TOUCH_MOUSEID), {}},
      {"finger down",
       finger(SDL_FINGERDOWN, 0.25f, 0.75f),
       {pointer(P::Down, {0.25f * dw, 0.25f * dh})}},
      {"finger moved",
       finger(SDL_FINGERMOTION, 0.5f, 0.5f),
       {pointer(P::Move, {0.5f * dw, 0.5f * dh})}},
      {"finger up", finger(SDL_FINGERUP, 1, 0), {pointer(P::Up, {dw, dh})}},
      {"typed text",
       text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
       {character(U'a'), character(U'\u00E9'), character(U'\u20AC'), character(U'\U0001F600')}},
      {"controller west button", pad(SDL_CONTROLLER_BUTTON_X), {}},
  };
  const std::pair<SDL_Keycode, KeyCode> keys[] = {{SDLK_SPACE, KeyCode::Space},
                                                  {SDLK_RETURN, KeyCode::Return},
                                                  {SDLK_BACKSPACE, KeyCode::Backspace},
                                                  {SDLK_LEFT, KeyCode::Left},
                                                  {SDLK_RIGHT, KeyCode::Right},
                                                  {SDLK_UP, KeyCode::Up},
                                                  {SDLK_DOWN, KeyCode::Down},
                                                  {SDLK_BACKQUOTE, KeyCode::BackQuote},
                                                  {SDLK_F1, KeyCode::F1}};
  for (auto [sdl, game] : keys) {
    const std::string name = SDL_GetKeyName(sdl);
    cases.push_back({name + " down", key(sdl, true), {gameKey(game, true)}});
    cases.push_back({name + " up", key(sdl, false), {gameKey(game, false)}});
    cases.push_back({name + " held down", key(sdl, true, true), {}});
  }
  SDL_StartTextInput();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WindowEvent> events = EventsOf(*backend, c.event);
    ASSERT_EQ(events.size(), c.events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      const WindowEvent& got = events[i];
      const WindowEvent& want = c.events[i];
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.key, want.key);
      EXPECT_EQ(got.down, want.down);
      EXPECT_EQ(got.pointer, want.pointer);
      EXPECT_NEAR(got.position.x, want.position.x, 1e-3f);
      EXPECT_NEAR(got.position.y, want.position.y, 1e-3f);
      EXPECT_EQ(static_cast<uint32_t>(got.character), static_cast<uint32_t>(want.character));
    }
  }
}

// Typed text goes through the game's one validated UTF-8 decoder: each malformed sequence
// (cut short, overlong, a surrogate, past U+10FFFF, a stray byte) becomes one U+FFFD, and
// never a control character or a slash made of an overlong form.
TEST_F(GlWindowTest, TypedTextReachesTheGameDecodedAndBadBytesAsReplacements) {
  OPEN_OR_SKIP(backend);
  constexpr char32_t kBad = U'\uFFFD';
  struct Case {
    const char* name;
    const char* bytes;
    std::u32string typed;
  };
  const Case cases[] = {
      {"well formed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
      {"cut short at the end", "x\xC3", {U'x', kBad}},
      {"cut short before ASCII",
       "\xE2\x82"
       "z",
       {kBad, U'z'}},
      {"overlong slash", "\xC0\xAF", {kBad, kBad}},
      {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"stray continuation byte",
       "a\x80"
       "b",
       {U'a', kBad, U'b'}},
      {"byte that never starts one", "\xFF", {kBad}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", c.bytes);
    Push(text);
    RunFrames(1);
    const std::vector<char32_t>& typed = Input::typedText();
    EXPECT_EQ(std::u32string(typed.begin(), typed.end()), c.typed);
  }
}

TEST_F(GlWindowTest, AClickLandsWhereTheInterfaceSeesIt) {
  OPEN_OR_SKIP(backend);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 100;
  click.button.y = 60;  // from the top of the window
  Push(click);
  std::vector<WindowEvent> events;
  backend->Poll(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, WindowEvent::Kind::Pointer);
  EXPECT_EQ(events[0].pointer, PointerEvent::Kind::Down);
  float sx = backend->drawableWidth() / 540.0f;
  EXPECT_EQ(events[0].position, Vector2(100 * sx, (960 - 60) * sx));
}

TEST_F(GlWindowTest, ClosingTheWindowQuitsTheGame) {
  OPEN_OR_SKIP(backend);
  Push(Window(SDL_WINDOWEVENT_CLOSE));
  RunFrames(1);
  EXPECT_TRUE(runtime().quitRequested());
}

TEST_F(GlWindowTest, AMissingPictureDrawsThePlaceholderAndIsLoggedOnce) {
  OPEN_OR_SKIP(backend);
  Canvas* canvas = MakeCanvas("Canvas").get();
  canvas->referenceResolution = {540, 960};
  auto image = MakeImage("Broken", &canvas->transform(), At({270, 480}, {200, 200}));
  image->sprite = "Nowhere/Missing.png";
  auto fine = MakeImage("Plain", &canvas->transform(), At({100, 100}, {100, 100}));
  fine->color = {0.2f, 0.6f, 0.3f, 1};
  RunFrames(3);
  Picture p = Grab();
  EXPECT_TRUE(Close(p.At(270, 480), {240 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1}));
  EXPECT_TRUE(Close(p.At(100, 100), fine->color));
  EXPECT_EQ(log_.Count("Nowhere/Missing.png"), 1);
}

TEST_F(GlWindowTest, AVideoTextureShowsEachNewFrame) {
  OPEN_OR_SKIP(backend);
  Canvas* canvas = MakeCanvas("Canvas").get();
  canvas->referenceResolution = {540, 960};
  auto rt = MakeRect("Video", &canvas->transform(), At({270, 480}, {200, 200}));
  rt->gameObject().AddComponent<RawImage>()->texture = "video:1";
  auto show = [](int width, int height, Color c) {
    VideoTexture& video = VideoTextures::Get("video:1");
    video.width = width;
    video.height = height;
    video.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < video.rgba.size(); i += 4) {
      video.rgba[i] = static_cast<uint8_t>(c.r * 255);
      video.rgba[i + 1] = static_cast<uint8_t>(c.g * 255);
      video.rgba[i + 2] = static_cast<uint8_t>(c.b * 255);
      video.rgba[i + 3] = 255;
    }
    ++video.frames;
  };
  show(4, 4, {1, 0, 0, 1});
  RunFrames(2);
  EXPECT_TRUE(Close(Grab().At(270, 480), {1, 0, 0, 1}));
  // A new frame of the same size replaces the uploaded one; then one of another size.
  show(4, 4, {0, 0, 1, 1});
  RunFrames(1);
  EXPECT_TRUE(Close(Grab().At(270, 480), {0, 0, 1, 1}));
  show(8, 2, {0, 1, 0, 1});
  RunFrames(1);
  EXPECT_TRUE(Close(Grab().At(270, 480), {0, 1, 0, 1}));
  EXPECT_EQ(log_.Count("video:1"), 0);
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
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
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

// Two quads of the interface (screen pixels), in the DrawList's own terms.
void AddQuad(DrawList& f, Rect r, Color c, TextureHandle texture) {
  UiBatch batch;
  batch.texture = texture;
  batch.first = static_cast<uint32_t>(f.uiVertices.size());
  batch.count = 6;
  ColorVertex v0{{r.xMin(), r.yMin(), 0}, c, {0, 1}}, v1{{r.xMax(), r.yMin(), 0}, c, {1, 1}};
  ColorVertex v2{{r.xMax(), r.yMax(), 0}, c, {1, 0}}, v3{{r.xMin(), r.yMax(), 0}, c, {0, 0}};
  f.uiVertices.insert(f.uiVertices.end(), {v0, v1, v2, v0, v2, v3});
  f.ui.push_back(batch);
}

TEST_F(GlWindowTest, AHandleThatNamesNothingDrawsNothingAndIsLoggedOnce) {
  OPEN_OR_SKIP(backend);
  DrawList f;
  f.width = backend->drawableWidth();
  f.height = backend->drawableHeight();
  f.skyTop = f.skyBottom = {0, 0, 1, 1};
  CameraView camera;
  camera.projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
  camera.view = glm::lookAt(Vector3(0), Vector3(0, 0, -1), Vector3(0, 1, 0));
  f.camera = camera;
  // A red box filling the middle, under a mesh handle nothing made.
  MeshDraw box;
  box.mesh = MeshHandle{1u << 30};
  box.model = glm::scale(glm::translate(Matrix4(1), Vector3(0, 0, -3)), Vector3(2));
  box.color = {1, 0, 0, 1};
  f.meshes.push_back(box);
  // A red quad under a released texture's handle, a green one on the white texture.
  const TextureHandle stale = TextureTable::Get().Intern("Stale/Picture.png");
  TextureTable::Get().Release(stale);
  AddQuad(f, {220, 430, 100, 100}, {1, 0, 0, 1}, stale);
  AddQuad(f, {50, 50, 100, 100}, {0, 1, 0, 1}, kWhiteTexture);
  for (int i = 0; i < 2; ++i) backend->Render(f);
  Picture p = Grab();
  EXPECT_TRUE(Close(p.At(270, 480), {0, 0, 1, 1}));
  EXPECT_TRUE(Close(p.At(100, 100), {0, 1, 0, 1}));
  EXPECT_EQ(log_.Count("stands for nothing"), 2);
}

TEST_F(GlWindowTest, ClosedShapesHideWhatIsInsideThemSeenThroughTheGamesCamera) {
  OPEN_OR_SKIP(backend);
  auto cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
  // A red ball inside a green box: only the box's near faces may show.
  auto shape = [](const char* name, PrimitiveShape kind, float size, Color color) {
    auto object = GameObject::Create(name);
    object->transform().SetPosition({0, 0, 6});
    object->transform().SetLocalScale(Vector3(size));
    auto r = object->AddComponent<MeshRenderer>();
    r->shape = kind;
    r->material.color = color;
    return r;
  };
  auto box = shape("Box", PrimitiveShape::Box, 3, {0, 1, 0, 1});
  shape("Ball", PrimitiveShape::Sphere, 1, {1, 0, 0, 1});
  for (int samples : {4, 0}) {
    backend->SetSmoothing(samples);
    RunFrames(2);
    Pixel p = Grab().At(270, 480);
    EXPECT_GT(p.g, 60) << samples;
    EXPECT_LT(p.r, 40) << samples;
  }
  // A box turned inside out by its scale is closed all the same.
  box->transform().SetLocalScale({-3, 3, 3});
  RunFrames(2);
  Pixel p = Grab().At(270, 480);
  EXPECT_GT(p.g, 60);
  EXPECT_LT(p.r, 40);
}

TEST_F(GlWindowTest, WithoutSmoothingTheFrameGoesStraightIntoTheWindowAndLooksTheSame) {
  OPEN_OR_SKIP(backend);
  Canvas* canvas = MakeCanvas("Canvas").get();
  canvas->referenceResolution = {540, 960};
  auto image = MakeImage("Plain", &canvas->transform(), At({270, 480}, {200, 120}));
  image->color = {0.9f, 0.5f, 0.1f, 1};
  RunFrames(2);
  ASSERT_GT(backend->smoothing(), 0);
  Picture smooth = Grab();
  backend->SetSmoothing(0);
  RunFrames(2);
  Picture direct = Grab();
  ASSERT_EQ(direct.width, smooth.width);
  ASSERT_EQ(direct.height, smooth.height);
  EXPECT_TRUE(Close(direct.At(270, 480), image->color));
  // Only the smoothed edges may differ.
  int differ = 0;
  for (size_t i = 0; i < direct.rgba.size(); ++i)
    differ += std::abs(direct.rgba[i] - smooth.rgba[i]) > 6;
  EXPECT_LT(differ, 2000) << "of " << direct.rgba.size();
}

TEST_F(RuntimeTest, UnderXvfbTheMainMenuIsDrawnWithItsButtonAndLabels) {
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
