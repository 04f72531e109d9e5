/*
 * Runs the game's window on the page's canvas. Open makes the WebGL context, sizes the canvas,
 * creates the renderer and registers the browser callbacks, each with a raw pointer to the Impl.
 * Between frames those callbacks turn mouse, touch, key, visibility and fullscreen events into
 * WindowEvents in one pending list, which Poll hands over after checking the canvas size. Render
 * draws a frame through the renderer and Present copies it to the canvas. Until Open has succeeded
 * there is no renderer, and the drawing calls do nothing.
 */
#include "platform/web/WebWindowBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/window/GlRenderer.h"

namespace ss {

namespace {

constexpr const char* kCanvas = "#canvas";

// The code point of a key's text when it is one character (a letter, a digit, a sign); 0 for
// named keys ("Enter", "ArrowLeft", ...).
char32_t SingleCharacter(const char* key) {
  // Counts code points, not bytes: "é" is two bytes of UTF-8 but one character and is returned,
  // while "F1" decodes to two and gives 0.
  std::u32string text = utf8::Decode(key);
  return text.size() == 1 ? text.front() : 0;
}

// Space and the back quote are also single characters, so pressing one gives a Text event as well
// as a Key event. None leaves the key to the browser.
KeyCode NamedKey(std::string_view key) {
  if (key == " ") return KeyCode::Space;
  if (key == "Enter") return KeyCode::Return;
  if (key == "Backspace") return KeyCode::Backspace;
  if (key == "ArrowLeft") return KeyCode::Left;
  if (key == "ArrowRight") return KeyCode::Right;
  if (key == "ArrowUp") return KeyCode::Up;
  if (key == "ArrowDown") return KeyCode::Down;
  if (key == "`") return KeyCode::BackQuote;
  if (key == "F1") return KeyCode::F1;
  return KeyCode::None;
}

}  // namespace

// The callbacks hold this object's address, so it must stay in place until the destructor has
// removed them.
struct WebWindowBackend::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<GlRenderer> renderer;
  std::vector<WindowEvent> pending;
  int width = 0, height = 0;  // the canvas's drawing buffer
  // The canvas's size on the page in CSS pixels, refreshed by FitCanvas; pointer positions are
  // scaled with it.
  double cssWidth = 1, cssHeight = 1;
  bool hidden = false;
  std::function<void()> onHidden;

  // A position on the canvas in CSS pixels from its top left, in drawable pixels from the
  // lower left.
  Vector2 ToScreen(double x, double y) const {
    // With a canvas of 800 by 600 CSS pixels and a buffer of 1600 by 1200, the point (100, 50)
    // becomes (200, 1100). The lower bound of 1 keeps a collapsed canvas from dividing by zero.
    const double sx = width / std::max(cssWidth, 1.0), sy = height / std::max(cssHeight, 1.0);
    return {static_cast<float>(x * sx), static_cast<float>((cssHeight - y) * sy)};
  }
  void Pointer(PointerEvent::Kind kind, Vector2 at) {
    WindowEvent w{WindowEvent::Kind::Pointer};
    w.pointer = kind;
    w.position = at;
    pending.push_back(w);
  }
  // Follows the canvas's size on the page; true when the drawing buffer changed.
  bool FitCanvas() {
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Rounded to whole pixels and never below 1: 333 CSS pixels at a ratio of 1.5 are 499.5, so
    // 500.
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // Setting a canvas's size clears its picture even when the size is the same, so an unchanged
    // size must return before that call.
    if (w == width && h == height) return false;
    width = w;
    height = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    return true;
  }
};

namespace {

// Returning EM_TRUE suppresses the browser's default action. Presses and releases of every button
// are consumed this way, though only buttons 0 (left) and 3 (back) queue anything.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto& s = *static_cast<WebWindowBackend::Impl*>(user);
  const Vector2 at = s.ToScreen(e->targetX, e->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button == 0) s.Pointer(PointerEvent::Kind::Down, at);
      if (e->button == 3) s.pending.push_back({WindowEvent::Kind::Back});
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0) s.Pointer(PointerEvent::Kind::Up, at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      s.Pointer(PointerEvent::Kind::Move, at);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

// A cancelled touch ends as Up, like a lifted finger, so a press does not stay down when the
// browser takes the touch over.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto& s = *static_cast<WebWindowBackend::Impl*>(user);
  const PointerEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerEvent::Kind::Down
                                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerEvent::Kind::Move
                                                                       : PointerEvent::Kind::Up;
  // The list also holds fingers that did not change in this event; without the isChanged test they
  // would be reported again.
  for (int i = 0; i < e->numTouches; ++i)
    if (e->touches[i].isChanged)
      s.Pointer(kind, s.ToScreen(e->touches[i].targetX, e->touches[i].targetY));
  // Handled here: the browser makes up no mouse events for the touch.
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  auto& s = *static_cast<WebWindowBackend::Impl*>(user);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const std::string_view key = e->key;
  // Back is queued on the first press only, so holding the key does not go back repeatedly; the
  // release is consumed without an event.
  if (key == "Escape" || key == "BrowserBack") {
    if (down && !e->repeat) s.pending.push_back({WindowEvent::Kind::Back});
    return EM_TRUE;
  }
  // Repeats pass here, so a held letter keeps typing, while shortcuts such as Ctrl+C type nothing.
  if (down && !e->ctrlKey && !e->metaKey && !e->altKey)
    if (char32_t c = SingleCharacter(e->key)) {
      WindowEvent w{WindowEvent::Kind::Text};
      w.character = c;
      s.pending.push_back(w);
    }
  const KeyCode code = NamedKey(key);
  if (code == KeyCode::None) return EM_FALSE;  // the browser's own keys (F5, F11, ...)
  // Key events skip repeats: a held arrow gives one down and one up. The repeats are still
  // consumed below, or they would scroll the page.
  if (!e->repeat) {
    WindowEvent w{WindowEvent::Kind::Key};
    w.key = code;
    w.down = down;
    s.pending.push_back(w);
  }
  return EM_TRUE;  // no page scrolling on space and the arrows
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  auto& s = *static_cast<WebWindowBackend::Impl*>(user);
  // A repeated report of the same state is dropped, so Minimized and Restored alternate.
  if (e->hidden == s.hidden) return EM_FALSE;
  s.hidden = e->hidden;
  s.pending.push_back({e->hidden ? WindowEvent::Kind::Minimized : WindowEvent::Kind::Restored});
  if (e->hidden && s.onHidden) s.onHidden();
  return EM_FALSE;
}

EM_BOOL OnFullscreen(int, const EmscriptenFullscreenChangeEvent*, void* user) {
  auto& s = *static_cast<WebWindowBackend::Impl*>(user);
  // The event does not carry the new state; placement() asks the browser for it. A change of size
  // is found separately by the next Poll.
  s.pending.push_back({WindowEvent::Kind::Moved});
  return EM_FALSE;
}

// Software WebGL (SwiftShader, or Mesa's llvmpipe under the browser) draws the shadow map at a
// cost of over a third of a frame, as on the desktop.
bool SoftwareWebGl() {
  // GLctx is emscripten's current context, so this must run after the context is made current. If
  // the browser withholds the renderer's name, nothing matches and the WebGL counts as hardware.
  return EM_ASM_INT({
    var gl = GLctx;
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : String();
    return name.indexOf('SwiftShader') >= 0 || name.indexOf('llvmpipe') >= 0 ||
           name.indexOf('softpipe') >= 0;
  });
}

}  // namespace

WebWindowBackend::WebWindowBackend() : impl_(std::make_unique<Impl>()) {}

WebWindowBackend::~WebWindowBackend() {
  // The renderer goes first, while the context its GL objects belong to still exists. The
  // listeners must go before the Impl they point to is freed; the call removes every listener set
  // through emscripten's HTML5 API, not just this window's.
  impl_->renderer.reset();
  emscripten_html5_remove_all_event_listeners();
  if (impl_->context) emscripten_webgl_destroy_context(impl_->context);
}

std::string WebWindowBackend::name() const {
  return "WebGL 2 canvas";
}

bool WebWindowBackend::Open(const WindowConfig&, std::string& error) {
  Impl& s = *impl_;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // the renderer draws into its own multisampled target
  // The page's test and screenshots read the canvas after the frame.
  attributes.preserveDrawingBuffer = EM_TRUE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  s.context = emscripten_webgl_create_context(kCanvas, &attributes);
  // Failure is zero or a negative code; storing 0 keeps the destructor from destroying a context
  // that was never made.
  if (s.context <= 0) {
    error = "this browser has no WebGL 2";
    s.context = 0;
    return false;
  }
  emscripten_webgl_make_context_current(s.context);
  // Sized before the first frame and with the result ignored, so the starting size is not reported
  // as Resized.
  s.FitCanvas();
  s.renderer = std::make_unique<GlRenderer>(true);
  if (SoftwareWebGl()) {
    s.renderer->shadows = false;
    s.renderer->samples = 0;
    Log::Info("Software WebGL: drawing without shadows");
  }
  void* user = &s;
  emscripten_set_mousedown_callback(kCanvas, user, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(kCanvas, user, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, user, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, user, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, user, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, user, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, user, EM_TRUE, OnTouch);
  // Keys are heard on the window, so the canvas does not need the keyboard focus.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(user, EM_FALSE, OnVisibility);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, user, EM_FALSE,
                                           OnFullscreen);
  // The visibility callback fires only on changes, so a page opened in a background tab has to be
  // asked about here. onHidden is not called for this first state.
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
      visibility.hidden) {
    s.hidden = true;
    s.pending.push_back({WindowEvent::Kind::Minimized});
  }
  return true;
}

void WebWindowBackend::Poll(std::vector<WindowEvent>& out) {
  Impl& s = *impl_;
  // Resized comes after the input already queued, whose positions were worked out with the old
  // size. Events are appended to `out`, which is not cleared.
  if (s.FitCanvas()) s.pending.push_back({WindowEvent::Kind::Resized});
  out.insert(out.end(), s.pending.begin(), s.pending.end());
  s.pending.clear();
}

std::vector<DisplayBounds> WebWindowBackend::displays() const {
  int w = 0, h = 0;
  emscripten_get_screen_size(&w, &h);
  // An unknown screen size gives an empty list rather than a display without area.
  if (w <= 0 || h <= 0) return {};
  return {DisplayBounds{0, 0, w, h}};
}

WindowPlacement WebWindowBackend::placement() const {
  WindowPlacement p;
  // In CSS pixels, unlike drawableWidth: 800 here is 1600 there at a pixel ratio of 2.
  p.width = static_cast<int>(std::lround(impl_->cssWidth));
  p.height = static_cast<int>(std::lround(impl_->cssHeight));
  EmscriptenFullscreenChangeEvent status;
  p.fullscreen =
      emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
  return p;
}

void WebWindowBackend::SetFullscreen(bool fullscreen) {
  // The whole page goes fullscreen, so the canvas stays fitted to it with its backdrop.
  if (fullscreen)
    EM_ASM({
      var page = document.documentElement;
      if (page.requestFullscreen) page.requestFullscreen().catch(function(){});
    });
  else
    EM_ASM({
      if (document.fullscreenElement) document.exitFullscreen().catch(function(){});
    });
}

// The size from the last FitCanvas, so it changes only in Open and Poll and stays steady while a
// frame is drawn.
int WebWindowBackend::drawableWidth() const {
  return impl_->width;
}

int WebWindowBackend::drawableHeight() const {
  return impl_->height;
}

void WebWindowBackend::Render(const DrawList& frame) {
  if (impl_->renderer) impl_->renderer->Render(frame);
}

void WebWindowBackend::Present() {
  // The browser shows the canvas when the animation frame's callback returns.
  if (impl_->renderer) impl_->renderer->Blit(impl_->width, impl_->height);
}

bool WebWindowBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  // Without a renderer this returns false and leaves the outputs untouched.
  return impl_->renderer && impl_->renderer->ReadPixels(rgba, width, height);
}

void WebWindowBackend::SetOnHidden(std::function<void()> onHidden) {
  // Replaces the earlier callback; an empty function turns it off.
  impl_->onHidden = std::move(onHidden);
}

int WebWindowBackend::drawCalls() const {
  return impl_->renderer ? impl_->renderer->drawCalls() : 0;
}

}  // namespace ss
