// The real window backend. Without a desktop: SDL's offscreen driver (Mesa through EGL) takes
// the events SDL would get from one, and draws. The shipped main menu drawn under Xvfb is the
// game's (tests/app/GameWindowTest.cpp). Tests that need a program that is not installed are
// skipped, saying which.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../ui/UiTestSupport.h"
#include "TestRuntime.h"
#include "WindowPicture.h"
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

namespace ss::test {
namespace {

// Fixture for tests that need a real window. A test opens its own window through OpenOffscreen,
// then either pushes SDL events and looks at what they become, or draws and reads pixels back
// through Grab. SDL's event queue belongs to the whole process, so tests that count events empty
// it first.
class GlWindowTest : public RuntimeTest {
 protected:
  // A hidden 540 × 960 window on SDL's offscreen driver.
  SdlWindowBackend* OpenOffscreen() {
    // Comes before anything loads the driver, because only allocations made after this call are
    // exempt from the leak check.
    IgnoreDriverLeaks();
    runtime();
    auto backend = std::make_unique<SdlWindowBackend>();
    // Taken before the move below, which leaves the unique_ptr empty. It does not own the backend
    // and is good only as long as the window system keeps it.
    SdlWindowBackend* raw = backend.get();
    WindowConfig config;
    config.hidden = true;
    std::string error;
    window_ = WindowSystem::Open(std::move(backend), config, error);
    // A failed open is reported as null and the error text is dropped; OPEN_OR_SKIP turns that
    // null into a skipped test rather than a failure.
    if (!window_) return nullptr;
    return raw;
  }
  // Reads back the window's current picture. The check is EXPECT and not ASSERT because a function
  // that returns a value cannot use ASSERT; on failure the caller gets whatever was filled in.
  Picture Grab() {
    Picture p;
    EXPECT_TRUE(window_->backend().ReadPixels(p.rgba, p.width, p.height));
    return p;
  }
  // A member rather than a local in OpenOffscreen, so the variable is set before SDL picks its
  // video driver and stays set for the whole test.
  ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
  WindowSystem* window_ = nullptr;
};

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper and the test would run on with a null backend. It also declares the
// variable, so it has to be a statement of its own in the test body.
#define OPEN_OR_SKIP(backend)                                               \
  SdlWindowBackend* backend = OpenOffscreen();                              \
  if (!backend)                                                             \
    GTEST_SKIP() << "No offscreen OpenGL 3.3 here (Mesa's EGL is missing; " \
                    "scripts/install-deps.sh installs it)";

// SDL copies the event into its queue, so pushing the address of a parameter is fine.
// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on error. A failed ASSERT leaves only this function; the caller goes on.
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
  // Opening the window or an earlier case may have left events waiting; they would be polled along
  // with this one and upset the exact counts the callers check.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Push(event);
  std::vector<WindowEvent> events;
  backend.Poll(events);
  return events;
}

// Checks only that one desktop event gives exactly one game event of the right kind; the fields
// those events carry are compared in the next test.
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
    // Stops the test on a wrong count, since the next line reads the first element.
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
  // Expected positions are in drawable pixels with the origin at the lower left, while SDL's mouse
  // positions are in window units from the top. On a drawable 540 wide the scale is 1 and a click
  // at (100, 60) is expected at (100, 960 - 60) = (100, 900); on one 1080 wide it is (200, 1800).
  const float dw = static_cast<float>(backend->drawableWidth());
  const float dh = static_cast<float>(backend->drawableHeight());
  const float scale = dw / 540;
  auto key = [](SDL_Keycode code, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e = Key(code, mod);
    // Key() makes a key press, so the type is overwritten here for releases. The repeat flag marks
    // presses the keyboard generates while a key is held, which the table expects to be ignored.
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  };
  // Fields not set here or in the other expectation helpers keep WindowEvent's defaults, and those
  // are compared too.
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
  // SDL can also report a touch as mouse events, marked with SDL_TOUCH_MOUSEID in `which`. The
  // table expects nothing from those, so that one touch does not arrive both as a finger and as a
  // mouse.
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
  // Finger positions are fractions of the window, from 0 to 1 and measured from the top. Only y is
  // turned over: (0.25, 0.75) is expected at a quarter of the width and 1 - 0.75 = a quarter of
  // the height from the bottom.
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
    // The event holds its text in a small fixed array; snprintf cuts to fit and always ends it
    // with a zero.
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
  // The expected events are listed in order: a resize must give Moved and then Resized. One text
  // event can make several game events: the ten bytes of "typed text" are sequences of one, two,
  // three and four bytes and give four characters.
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
  // Keys passed on as keys. Each pair adds three cases below: a press, a release and a held-down
  // repeat that must give nothing. Return is here without Alt, which is what keeps it from
  // toggling fullscreen.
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
    // Copied into a string at once, because SDL may reuse the returned buffer at the next call.
    const std::string name = SDL_GetKeyName(sdl);
    cases.push_back({name + " down", key(sdl, true), {gameKey(game, true)}});
    cases.push_back({name + " up", key(sdl, false), {gameKey(game, false)}});
    cases.push_back({name + " held down", key(sdl, true, true), {}});
  }
  // Turning text input on is also what enables SDL's text events, which the typed-text case needs.
  SDL_StartTextInput();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WindowEvent> events = EventsOf(*backend, c.event);
    ASSERT_EQ(events.size(), c.events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      const WindowEvent& got = events[i];
      const WindowEvent& want = c.events[i];
      // Every field is compared whatever the kind, so a stray value in a field that kind does not
      // use fails as well.
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.key, want.key);
      EXPECT_EQ(got.down, want.down);
      EXPECT_EQ(got.pointer, want.pointer);
      EXPECT_NEAR(got.position.x, want.position.x, 1e-3f);
      EXPECT_NEAR(got.position.y, want.position.y, 1e-3f);
      // Compared as integers so that a failure prints the code points as numbers.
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
  // A valid but unfinished start counts as one bad sequence, so E2 82 before "z" gives one
  // replacement. Where the second byte can never follow the first, each byte fails alone: ED A0 80
  // gives three, F4 90 80 80 four and C0 AF two. The literals are split because a hex escape
  // swallows any hex digits after it: "\x80b" would be read as one number.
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
    // Keeps events left by opening the window or by earlier cases out of this frame's input.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", c.bytes);
    Push(text);
    // Runs a whole frame instead of calling Poll, so the text takes the full path from SDL's queue
    // through the window system into Input.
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
  // Both axes are scaled by the width ratio, so the expected position relies on the drawable
  // having the window's 540 × 960 shape.
  float sx = backend->drawableWidth() / 540.0f;
  EXPECT_EQ(events[0].position, Vector2(100 * sx, (960 - 60) * sx));
}

TEST_F(GlWindowTest, ClosingTheWindowQuitsTheGame) {
  OPEN_OR_SKIP(backend);
  Push(Window(SDL_WINDOWEVENT_CLOSE));
  // The close event is handled during the frame; the test then looks only at the request to quit,
  // which leaves the runtime up for the fixture to end.
  RunFrames(1);
  EXPECT_TRUE(runtime().quitRequested());
}

TEST_F(GlWindowTest, AMissingPictureDrawsThePlaceholderAndIsLoggedOnce) {
  OPEN_OR_SKIP(backend);
  Canvas* canvas = MakeCanvas("Canvas").get();
  // The same size as the window, so canvas units are pixels on a 540 × 960 drawable and a picture
  // placed at (270, 480) can be sampled at that very pixel.
  canvas->referenceResolution = {540, 960};
  auto image = MakeImage("Broken", &canvas->transform(), At({270, 480}, {200, 200}));
  image->sprite = "Nowhere/Missing.png";
  auto fine = MakeImage("Plain", &canvas->transform(), At({100, 100}, {100, 100}));
  fine->color = {0.2f, 0.6f, 0.3f, 1};
  // Several frames, so that a message logged again on each draw would be counted more than once
  // below.
  RunFrames(3);
  Picture p = Grab();
  EXPECT_TRUE(Close(p.At(270, 480), {240 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1}));
  // The neighbouring image has no sprite to miss and must keep its own colour: one missing picture
  // does not spoil the rest of the canvas.
  EXPECT_TRUE(Close(p.At(100, 100), fine->color));
  EXPECT_EQ(log_.Count("Nowhere/Missing.png"), 1);
}

TEST_F(GlWindowTest, AVideoTextureShowsEachNewFrame) {
  OPEN_OR_SKIP(backend);
  Canvas* canvas = MakeCanvas("Canvas").get();
  canvas->referenceResolution = {540, 960};
  auto rt = MakeRect("Video", &canvas->transform(), At({270, 480}, {200, 200}));
  rt->gameObject().AddComponent<RawImage>()->texture = "video:1";
  // Stands in for a video decoder: fills the shared texture of that name with one solid colour, in
  // place.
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
    // Raised after the pixels are written. For a new frame of the same size, this counter is the
    // only thing besides the pixels themselves that tells it from the last one.
    ++video.frames;
  };
  show(4, 4, {1, 0, 0, 1});
  RunFrames(2);
  EXPECT_TRUE(Close(Grab().At(270, 480), {1, 0, 0, 1}));
  // A new frame of the same size replaces the uploaded one; then one of another size.
  show(4, 4, {0, 0, 1, 1});
  RunFrames(1);
  EXPECT_TRUE(Close(Grab().At(270, 480), {0, 0, 1, 1}));
  // 8 × 2 has as many bytes as 4 × 4, 64 in both, so the change of shape shows only in the width
  // and height and not in the buffer's length.
  show(8, 2, {0, 1, 0, 1});
  RunFrames(1);
  EXPECT_TRUE(Close(Grab().At(270, 480), {0, 1, 0, 1}));
  // The name must not be looked up as a picture file, which would have logged it as missing.
  EXPECT_EQ(log_.Count("video:1"), 0);
}

// Two quads of the interface (screen pixels), in the DrawList's own terms.
void AddQuad(DrawList& f, Rect r, Color c, TextureHandle texture) {
  UiBatch batch;
  batch.texture = texture;
  // Read before the vertices are appended, so it is the index of this quad's first vertex: 0 for
  // the first quad in an empty list, 6 for the second.
  batch.first = static_cast<uint32_t>(f.uiVertices.size());
  batch.count = 6;
  // The texture's v runs downwards, 1 at the bottom edge and 0 at the top, against the upward y of
  // the screen.
  ColorVertex v0{{r.xMin(), r.yMin(), 0}, c, {0, 1}}, v1{{r.xMax(), r.yMin(), 0}, c, {1, 1}};
  ColorVertex v2{{r.xMax(), r.yMax(), 0}, c, {1, 0}}, v3{{r.xMin(), r.yMax(), 0}, c, {0, 0}};
  // Two triangles that share the diagonal from v0 to v2; without an index buffer those two corners
  // are written twice.
  f.uiVertices.insert(f.uiVertices.end(), {v0, v1, v2, v0, v2, v3});
  f.ui.push_back(batch);
}

TEST_F(GlWindowTest, AHandleThatNamesNothingDrawsNothingAndIsLoggedOnce) {
  OPEN_OR_SKIP(backend);
  // Filled by hand and passed straight to the backend, since the test needs handles that a scene
  // would not normally produce.
  DrawList f;
  f.width = backend->drawableWidth();
  f.height = backend->drawableHeight();
  // Plain blue from top to bottom, so a pixel nothing was drawn over reads as blue wherever it is
  // sampled.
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
  // Leaves a handle that was valid once, a different case from the mesh handle above, which never
  // was.
  TextureTable::Get().Release(stale);
  AddQuad(f, {220, 430, 100, 100}, {1, 0, 0, 1}, stale);
  AddQuad(f, {50, 50, 100, 100}, {0, 1, 0, 1}, kWhiteTexture);
  // Drawn twice to show that the message is not repeated: two bad handles over two frames must log
  // two lines, not four.
  for (int i = 0; i < 2; ++i) backend->Render(f);
  Picture p = Grab();
  // The red box and the red quad would both cover this pixel, so blue shows that neither was
  // drawn. The green quad, added after the bad one, shows that the rest of the list still is.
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
  // Runs once with smoothing and once without, since hiding has to work in both ways of drawing.
  // The loop ends at 0, so the mirrored box below is drawn unsmoothed.
  for (int samples : {4, 0}) {
    backend->SetSmoothing(samples);
    RunFrames(2);
    Pixel p = Grab().At(270, 480);
    // Wide limits instead of an exact colour leave room for shading; they only have to tell the
    // green box from the red ball.
    EXPECT_GT(p.g, 60) << samples;
    EXPECT_LT(p.r, 40) << samples;
  }
  // A box turned inside out by its scale is closed all the same.
  box->transform().SetLocalScale({-3, 3, 3});
  // A negative scale on one axis mirrors the box and reverses the winding of its triangles.
  // Culling that ignored this would drop the near faces and uncover the ball.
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
  // If smoothing were already off, both pictures would be drawn the same way and comparing them
  // would prove nothing.
  ASSERT_GT(backend->smoothing(), 0);
  Picture smooth = Grab();
  backend->SetSmoothing(0);
  RunFrames(2);
  Picture direct = Grab();
  // Equal sizes have to be certain before the loop below uses one index for both buffers.
  ASSERT_EQ(direct.width, smooth.width);
  ASSERT_EQ(direct.height, smooth.height);
  EXPECT_TRUE(Close(direct.At(270, 480), image->color));
  // Only the smoothed edges may differ.
  int differ = 0;
  // Counts single channel values, four to a pixel, and forgives differences of up to 6. The bytes
  // become int before the subtraction, so a negative difference does not wrap.
  for (size_t i = 0; i < direct.rgba.size(); ++i)
    differ += std::abs(direct.rgba[i] - smooth.rgba[i]) > 6;
  // The image's outline is about 2 × (200 + 120) = 640 pixels, or 1920 values in three colour
  // channels, which just fits. A 540 × 960 picture has 2,073,600 values, so a change across any
  // larger area fails.
  EXPECT_LT(differ, 2000) << "of " << direct.rgba.size();
}

}  // namespace
}  // namespace ss::test
