#include "platform/window/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/codec/PngFile.h"
#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/GraphicsMemory.h"

namespace ss {

namespace {

// The desktop matches the window to the game's desktop entry by this id (the X11 window class,
// the Wayland app id). A value already in the environment is kept.
void SetApplicationId() {
  const std::string id = App::identifier();
  setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
  SDL_SetHint(SDL_HINT_APP_NAME, App::productName().c_str());
}

}  // namespace

std::string WindowIconFileBeside(const std::string& exeFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = exeFolder;
  const std::string png = App::identifier() + ".png";
  std::error_code ec;
  for (const fs::path& theme :
       {folder / ".." / "share" / "icons" / "hicolor", folder / "icons" / "hicolor"}) {
    fs::path file = theme / "128x128" / "apps" / png;
    if (fs::is_regular_file(file, ec)) return file.lexically_normal().string();
  }
  return {};
}

namespace {

void SetWindowIcon(SDL_Window* window, const std::string& file) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (file.empty() || !png::Read(file, rgba, width, height)) {
    Log::Info("The window has no icon (" + (file.empty() ? "none beside the executable" : file) +
              ")");
    return;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

using Kind = WindowEvent::Kind;

// The keys the game reads, by SDL's key code.
constexpr std::pair<SDL_Keycode, KeyCode> kGameKeys[] = {{SDLK_SPACE, KeyCode::Space},
                                                         {SDLK_RETURN, KeyCode::Return},
                                                         {SDLK_BACKSPACE, KeyCode::Backspace},
                                                         {SDLK_LEFT, KeyCode::Left},
                                                         {SDLK_RIGHT, KeyCode::Right},
                                                         {SDLK_UP, KeyCode::Up},
                                                         {SDLK_DOWN, KeyCode::Down},
                                                         {SDLK_BACKQUOTE, KeyCode::BackQuote},
                                                         {SDLK_F1, KeyCode::F1}};

// What SDL's window events become, in order (a new size also moves the window's placement).
constexpr std::pair<SDL_WindowEventID, Kind> kWindowEvents[] = {
    {SDL_WINDOWEVENT_FOCUS_LOST, Kind::FocusLost},
    {SDL_WINDOWEVENT_FOCUS_GAINED, Kind::FocusGained},
    {SDL_WINDOWEVENT_MINIMIZED, Kind::Minimized},
    {SDL_WINDOWEVENT_RESTORED, Kind::Restored},
    {SDL_WINDOWEVENT_CLOSE, Kind::Close},
    {SDL_WINDOWEVENT_EXPOSED, Kind::Exposed},
    {SDL_WINDOWEVENT_MOVED, Kind::Moved},
    {SDL_WINDOWEVENT_SIZE_CHANGED, Kind::Moved},
    {SDL_WINDOWEVENT_SIZE_CHANGED, Kind::Resized}};

// What a controller's buttons do: the south one taps the screen centre, the east one goes back.
constexpr std::pair<SDL_GameControllerButton, Kind> kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, Kind::CentreTap}, {SDL_CONTROLLER_BUTTON_B, Kind::Back}};

std::optional<KeyCode> GameKey(SDL_Keycode key) {
  for (auto [sdl, game] : kGameKeys)
    if (sdl == key) return game;
  return std::nullopt;
}

// The keys that ask the window for something rather than reach the game: F11 and Alt+Enter
// switch fullscreen, Escape and Android's back key go back.
std::optional<Kind> WindowCommand(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  if (key.sym == SDLK_F11 || ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && alt))
    return Kind::ToggleFullscreen;
  if (key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK) return Kind::Back;
  return std::nullopt;
}

WindowEvent KeyEvent(KeyCode key, bool down) {
  WindowEvent w{Kind::Key};
  w.key = key;
  w.down = down;
  return w;
}

WindowEvent PointerAt(PointerEvent::Kind kind, Vector2 at) {
  WindowEvent w{Kind::Pointer};
  w.pointer = kind;
  w.position = at;
  return w;
}

void WindowChanged(const SDL_WindowEvent& event, std::vector<WindowEvent>& out) {
  for (auto [sdl, kind] : kWindowEvents)
    if (sdl == event.event) out.push_back({kind});
}

void KeyChanged(const SDL_KeyboardEvent& event, std::vector<WindowEvent>& out) {
  const bool down = event.type == SDL_KEYDOWN;
  // A command happens once per press; a held key's repeats reach nothing.
  if (auto command = WindowCommand(event.keysym)) {
    if (down && !event.repeat) out.push_back({*command});
    return;
  }
  if (event.repeat) return;
  if (auto key = GameKey(event.keysym.sym)) out.push_back(KeyEvent(*key, down));
}

void TextTyped(const SDL_TextInputEvent& event, std::vector<WindowEvent>& out) {
  // UTF-8 from SDL, one code point at a time; a malformed sequence is one U+FFFD.
  for (char32_t c : utf8::Decode(event.text)) {
    WindowEvent w{Kind::Text};
    w.character = c;
    out.push_back(w);
  }
}

void ControllerButton(const SDL_ControllerButtonEvent& event, std::vector<WindowEvent>& out) {
  for (auto [button, kind] : kControllerButtons)
    if (button == event.button) out.push_back({kind});
}

}  // namespace

struct SdlWindowBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlRenderer> renderer;
  std::vector<SDL_GameController*> controllers;
  bool sdlStarted = false;
  bool hidden = false;
  bool software = false;     // a software OpenGL (Mesa's llvmpipe, ...)
  WindowPlacement windowed;  // the placement before fullscreen

  // Turns a mouse position, in window units from the top left, into drawable pixels from the lower
  // left. In a 540 x 960 window with a 1080 x 1920 drawable, (100, 60) becomes (200, 1800). The
  // sizes are read on each call, so a resize or a move to a screen of another density needs no
  // extra handling.
  Vector2 ToScreen(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    float sx = static_cast<float>(dw) / std::max(ww, 1),
          sy = static_cast<float>(dh) / std::max(wh, 1);
    return {x * sx, (static_cast<float>(wh) - y) * sy};
  }

  // The left button is the pointer and the back button is Back; the mouse events SDL makes up
  // for a touch are left out (the touch comes as a finger event).
  void MouseButton(const SDL_MouseButtonEvent& event, std::vector<WindowEvent>& out) const {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (event.button == SDL_BUTTON_LEFT)
      out.push_back(PointerAt(down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                              ToScreen(static_cast<float>(event.x), static_cast<float>(event.y))));
    else if (event.button == SDL_BUTTON_X1 && down)
      out.push_back({Kind::Back});
  }

  void MouseMoved(const SDL_MouseMotionEvent& event, std::vector<WindowEvent>& out) const {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    out.push_back(PointerAt(PointerEvent::Kind::Move,
                            ToScreen(static_cast<float>(event.x), static_cast<float>(event.y))));
  }

  // A finger's place is a fraction of the window, from its top.
  void Finger(const SDL_TouchFingerEvent& event, PointerEvent::Kind kind,
              std::vector<WindowEvent>& out) const {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    out.push_back(PointerAt(kind, Vector2(event.x * dw, (1 - event.y) * dh)));
  }

  void ControllerAdded(const SDL_ControllerDeviceEvent& event) {
    if (SDL_GameController* c = SDL_GameControllerOpen(event.which)) controllers.push_back(c);
  }

  // One event of SDL's as the game's events (none for those the game has no use for).
  void Map(const SDL_Event& e, std::vector<WindowEvent>& out) {
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({Kind::Close});
        break;
      case SDL_WINDOWEVENT:
        WindowChanged(e.window, out);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        KeyChanged(e.key, out);
        break;
      case SDL_TEXTINPUT:
        TextTyped(e.text, out);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        MouseButton(e.button, out);
        break;
      case SDL_MOUSEMOTION:
        MouseMoved(e.motion, out);
        break;
      case SDL_FINGERDOWN:
        Finger(e.tfinger, PointerEvent::Kind::Down, out);
        break;
      case SDL_FINGERUP:
        Finger(e.tfinger, PointerEvent::Kind::Up, out);
        break;
      case SDL_FINGERMOTION:
        Finger(e.tfinger, PointerEvent::Kind::Move, out);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        ControllerAdded(e.cdevice);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        ControllerButton(e.cbutton, out);
        break;
      default:
        break;
    }
  }
};

SdlWindowBackend::SdlWindowBackend() : impl_(std::make_unique<Impl>()) {}

// Also cleans up after an Open that failed halfway, since each part is tested on its own. The
// renderer goes before the context because GL objects can only be released while their context
// lives, and the context goes before its window.
SdlWindowBackend::~SdlWindowBackend() {
  if (impl_->context) {
    impl_->renderer.reset();
    SDL_GL_DeleteContext(impl_->context);
  }
  for (SDL_GameController* c : impl_->controllers) SDL_GameControllerClose(c);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  // SDL's video stays up until the process ends: shutting it down unloads the GL driver, and
  // memory the driver keeps for the whole process would then show up as leaked.
}

bool SdlWindowBackend::DisplayAvailable(std::string& why) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as missing. Only the environment is read, so a stale
  // value still passes here and the failure shows up in Open.
  if ((!display || !*display) && (!wayland || !*wayland)) {
    why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  return true;
}

std::string SdlWindowBackend::name() const {
  const char* driver = impl_->sdlStarted ? SDL_GetCurrentVideoDriver() : nullptr;
  return std::string("SDL ") + (driver ? driver : "(not started)") + ", OpenGL";
}

bool SdlWindowBackend::Open(const WindowConfig& config, std::string& error) {
  Impl& s = *impl_;
  s.hidden = config.hidden;
  // A hidden window needs no display: SDL's offscreen driver draws through EGL (Mesa).
  if (config.hidden && !std::getenv("SDL_VIDEODRIVER")) {
    std::string why;
    if (!DisplayAvailable(why)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  // Video left up by an earlier window on another driver starts again on the one asked for.
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (!wanted) wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (current && wanted && SDL_strcasecmp(current, wanted) != 0)
    while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SetApplicationId();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("SDL cannot start its video: ") + SDL_GetError();
    return false;
  }
  s.sdlStarted = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window's own depth buffer: without smoothing the frame is drawn straight into it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const WindowPlacement& p = config.placement;
  s.windowed = p;
  s.window = SDL_CreateWindow(config.title.c_str(), config.hidden ? 0 : p.x,
                              config.hidden ? 0 : p.y, p.width, p.height, flags);
  if (!s.window) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  if (!config.hidden)
    SetWindowIcon(s.window, config.icon.value_or(WindowIconFileBeside(App::ExecutableFolder())));
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    error = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError();
    return false;
  }
  if (epoxy_gl_version() < 33) {
    error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + " is older than 3.3";
    return false;
  }
  SDL_GL_SetSwapInterval(config.vsync && !config.hidden ? 1 : 0);
  Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (Runtime::Current()) App::SetGraphicsMemorySize(QueryGraphicsMemoryMegabytes(s.window));
  s.renderer = std::make_unique<GlRenderer>(false);
  // Smooth edges multiply what a software renderer fills; there they are kept for pictures off
  // screen, where time does not count, and a window on screen is drawn straight into without
  // them. Shadows stay on everywhere (bench/draw_bench.cpp measures them).
  std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  s.software = renderer.find("llvmpipe") != std::string::npos ||
               renderer.find("softpipe") != std::string::npos ||
               renderer.find("SwiftShader") != std::string::npos;
  UseDrawSettings(!config.hidden);
  if (!s.renderer->samples) Log::Info("Software OpenGL: drawing without smoothing");
  if (p.fullscreen && !config.hidden) SetFullscreen(true);
  return true;
}

void SdlWindowBackend::Poll(std::vector<WindowEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->Map(e, out);
}

std::vector<DisplayBounds> SdlWindowBackend::displays() const {
  std::vector<DisplayBounds> out;
  bool started = impl_->sdlStarted;
  // Before Open the video subsystem is not up yet; start it just to ask.
  if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return out;
  // SDL returns a negative count on failure, which skips the loop and gives an empty list. A
  // display whose bounds cannot be read is left out.
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  // Balances the start above; if another user has the video up, this only lowers SDL's count.
  if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return out;
}

WindowPlacement SdlWindowBackend::placement() const {
  WindowPlacement p;
  if (!impl_->window) return p;
  Uint32 flags = SDL_GetWindowFlags(impl_->window);
  // The desktop fullscreen flag contains the plain fullscreen bit, so this test matches either
  // kind.
  p.fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (p.fullscreen) {
    // In fullscreen, SDL would report the size of the whole screen, so the last windowed placement
    // is returned with the flag set.
    WindowPlacement kept = impl_->windowed;
    kept.fullscreen = true;
    return kept;
  }
  SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
  SDL_GetWindowSize(impl_->window, &p.width, &p.height);
  // Each windowed query refreshes the remembered placement, even though the method is const,
  // because impl_ points to data that can still change.
  impl_->windowed = p;
  return p;
}

void SdlWindowBackend::SetFullscreen(bool fullscreen) {
  if (!impl_->window) return;
  // Has to run before the switch, since afterwards placement would only hand back the old record.
  // When the window is already fullscreen, this leaves the record untouched.
  if (fullscreen) placement();  // remember the windowed placement
  if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("Fullscreen cannot be changed: ") + SDL_GetError());
}

int SdlWindowBackend::drawableWidth() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int SdlWindowBackend::drawableHeight() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

void SdlWindowBackend::Render(const DrawList& frame) {
  if (impl_->renderer) impl_->renderer->Render(frame);
}

void SdlWindowBackend::Present() {
  if (!impl_->renderer) return;
  // The drawable size is read at each call, so a frame rendered just before a resize is still
  // shown at the window's present size.
  impl_->renderer->Blit(drawableWidth(), drawableHeight());
  SDL_GL_SwapWindow(impl_->window);
}

bool SdlWindowBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  return impl_->renderer && impl_->renderer->ReadPixels(rgba, width, height);
}

int SdlWindowBackend::drawCalls() const {
  return impl_->renderer ? impl_->renderer->drawCalls() : 0;
}

double SdlWindowBackend::refreshRate() const {
  SDL_DisplayMode mode;
  if (!impl_->window || impl_->hidden || SDL_GetWindowDisplayMode(impl_->window, &mode) != 0)
    return 0;
  return mode.refresh_rate;
}

bool SdlWindowBackend::WaitForEvents(double seconds) {
  if (!impl_->sdlStarted) return WindowBackend::WaitForEvents(seconds);
  // Whole milliseconds, rounded up: a wait that ends a little early would be asked again for
  // nothing.
  const int ms = std::max(0, static_cast<int>(std::ceil(seconds * 1000)));
  return SDL_WaitEventTimeout(nullptr, ms) != 0;
}

void SdlWindowBackend::Finish() {
  if (impl_->context) glFinish();
}

void SdlWindowBackend::UseDrawSettings(bool onScreen) {
  Impl& s = *impl_;
  if (!s.renderer) return;
  s.renderer->shadows = true;
  s.renderer->samples = !s.software || !onScreen ? 4 : 0;
}

void SdlWindowBackend::SetShadows(bool on) {
  // Replaces the choice Open made for this renderer. A call before Open has no effect, because the
  // renderer does not exist yet.
  if (impl_->renderer) impl_->renderer->shadows = on;
}

int SdlWindowBackend::smoothing() const {
  return impl_->renderer ? impl_->renderer->samples : 0;
}

void SdlWindowBackend::SetSmoothing(int samples) {
  if (impl_->renderer) impl_->renderer->samples = samples;
}

}  // namespace ss
