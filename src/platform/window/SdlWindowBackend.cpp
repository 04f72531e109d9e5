#include "platform/window/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/PngFile.h"
#include "platform/core/Runtime.h"
#include "platform/core/Utf8.h"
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

}  // namespace

struct SdlWindowBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlRenderer> renderer;
  std::vector<SDL_GameController*> controllers;
  bool sdlStarted = false;
  bool hidden = false;
  WindowPlacement windowed;  // the placement before fullscreen

  Vector2 ToScreen(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    float sx = static_cast<float>(dw) / std::max(ww, 1),
          sy = static_cast<float>(dh) / std::max(wh, 1);
    return {x * sx, (static_cast<float>(wh) - y) * sy};
  }
};

SdlWindowBackend::SdlWindowBackend() : impl_(std::make_unique<Impl>()) {}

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
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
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
  // The shadow map costs over a third of a frame on a software renderer (see
  // bench/window_bench.cpp), far more than the tenth it is worth; there it and smooth edges are
  // drawn only for pictures off screen, where time does not count.
  std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  bool software = renderer.find("llvmpipe") != std::string::npos ||
                  renderer.find("softpipe") != std::string::npos ||
                  renderer.find("SwiftShader") != std::string::npos;
  s.renderer->shadows = !software || config.hidden;
  s.renderer->samples = !software || config.hidden ? 4 : 0;
  if (!s.renderer->shadows) Log::Info("Software OpenGL: drawing without shadows");
  if (p.fullscreen && !config.hidden) SetFullscreen(true);
  return true;
}

void SdlWindowBackend::Poll(std::vector<WindowEvent>& out) {
  Impl& s = *impl_;
  using Kind = WindowEvent::Kind;
  SDL_Event e;
  auto key = [&](KeyCode code, bool down) {
    WindowEvent w{Kind::Key};
    w.key = code;
    w.down = down;
    out.push_back(w);
  };
  auto pointer = [&](PointerEvent::Kind kind, Vector2 at) {
    WindowEvent w{Kind::Pointer};
    w.pointer = kind;
    w.position = at;
    out.push_back(w);
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({Kind::Close});
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back({Kind::FocusLost});
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back({Kind::FocusGained});
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back({Kind::Minimized});
            break;
          case SDL_WINDOWEVENT_RESTORED:
            out.push_back({Kind::Restored});
            break;
          case SDL_WINDOWEVENT_CLOSE:
            out.push_back({Kind::Close});
            break;
          case SDL_WINDOWEVENT_MOVED:
            out.push_back({Kind::Moved});
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.push_back({Kind::Moved});
            out.push_back({Kind::Resized});
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode k = e.key.keysym.sym;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) {
          if (down && !e.key.repeat) out.push_back({Kind::ToggleFullscreen});
          break;
        }
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
          if (down && !e.key.repeat) out.push_back({Kind::Back});
          break;
        }
        if (e.key.repeat) break;
        switch (k) {
          case SDLK_SPACE:
            key(KeyCode::Space, down);
            break;
          case SDLK_RETURN:
            key(KeyCode::Return, down);
            break;
          case SDLK_BACKSPACE:
            key(KeyCode::Backspace, down);
            break;
          case SDLK_LEFT:
            key(KeyCode::Left, down);
            break;
          case SDLK_RIGHT:
            key(KeyCode::Right, down);
            break;
          case SDLK_UP:
            key(KeyCode::Up, down);
            break;
          case SDLK_DOWN:
            key(KeyCode::Down, down);
            break;
          case SDLK_BACKQUOTE:
            key(KeyCode::BackQuote, down);
            break;
          case SDLK_F1:
            key(KeyCode::F1, down);
            break;
          default:
            break;
        }
        break;
      }
      case SDL_TEXTINPUT: {
        // UTF-8 from SDL, one code point at a time; a malformed sequence is one U+FFFD.
        for (char32_t c : utf8::Decode(e.text.text)) {
          WindowEvent w{Kind::Text};
          w.character = c;
          out.push_back(w);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT)
          pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                  s.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        else if (e.button.button == SDL_BUTTON_X1 && e.type == SDL_MOUSEBUTTONDOWN)
          out.push_back({Kind::Back});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pointer(PointerEvent::Kind::Move,
                s.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(s.window, &dw, &dh);
        Vector2 at(e.tfinger.x * dw, (1 - e.tfinger.y) * dh);
        pointer(e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                         : PointerEvent::Kind::Move,
                at);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
          s.controllers.push_back(c);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
          out.push_back({Kind::CentreTap});
        else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
          out.push_back({Kind::Back});
        break;
      default:
        break;
    }
  }
}

std::vector<DisplayBounds> SdlWindowBackend::displays() const {
  std::vector<DisplayBounds> out;
  bool started = impl_->sdlStarted;
  // Before Open the video subsystem is not up yet; start it just to ask.
  if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return out;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return out;
}

WindowPlacement SdlWindowBackend::placement() const {
  WindowPlacement p;
  if (!impl_->window) return p;
  Uint32 flags = SDL_GetWindowFlags(impl_->window);
  p.fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (p.fullscreen) {
    WindowPlacement kept = impl_->windowed;
    kept.fullscreen = true;
    return kept;
  }
  SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
  SDL_GetWindowSize(impl_->window, &p.width, &p.height);
  impl_->windowed = p;
  return p;
}

void SdlWindowBackend::SetFullscreen(bool fullscreen) {
  if (!impl_->window) return;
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
  impl_->renderer->Blit(drawableWidth(), drawableHeight());
  SDL_GL_SwapWindow(impl_->window);
}

bool SdlWindowBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  return impl_->renderer && impl_->renderer->ReadPixels(rgba, width, height);
}

int SdlWindowBackend::drawCalls() const {
  return impl_->renderer ? impl_->renderer->drawCalls() : 0;
}

void SdlWindowBackend::Finish() {
  if (impl_->context) glFinish();
}

void SdlWindowBackend::SetShadows(bool on) {
  if (impl_->renderer) impl_->renderer->shadows = on;
}

}  // namespace ss
