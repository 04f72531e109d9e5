// The narrow interface between the game's frame loop and a desktop window:
//   Open             make the window (and its drawing context) at a placement
//   Poll             the window's events since the last call, already in game terms
//   Render, Present  draw a frame's DrawList, then show it
//   ReadPixels       the last frame drawn, for screenshots
// Backends:
//   SdlWindowBackend   SDL2 window with an OpenGL 3.3 core context (SdlWindowBackend.h)
//   NullWindowBackend  no window: records what it was asked, plays injected events (tests,
//                      headless runs)
// Positions are screen pixels with the origin at the lower left, as Input expects; window
// placements are in the desktop's units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Input.h"

namespace ss {

struct DrawList;

struct WindowPlacement {
  int x = 0, y = 0;
  int width = 540, height = 960;
  bool fullscreen = false;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

struct DisplayBounds {
  int x = 0, y = 0, width = 0, height = 0;
};

// Moves and shrinks a placement so the window lies on one of the displays (the one it
// overlaps most, else the first); unchanged when there are no displays to go by.
WindowPlacement ClampToDisplays(WindowPlacement placement,
                                const std::vector<DisplayBounds>& displays);

// The part of a window the portrait game is drawn in, in window pixels from the lower left:
// the whole window when its shape lies between a tall phone (9:19.5) and a tablet (3:4), else
// the largest part of such a shape, centred (a landscape window gets the game in the middle and
// a backdrop at the sides). The game's screen size is this part's.
inline constexpr float kTallestGameShape = 9.0f / 19.5f;  // width / height
inline constexpr float kWidestGameShape = 3.0f / 4.0f;
Rect GameArea(int windowWidth, int windowHeight);

struct WindowEvent {
  enum class Kind {
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
    Close,             // the window's close button, or the desktop asks the game to quit
    ToggleFullscreen,  // F11, Alt+Enter
    Moved,             // placement changed (moved or resized by the player)
    Resized,           // the drawable size changed
    Back,              // Escape, the mouse's back button, a controller's east button
    Pointer,           // left mouse button or a touch
    CentreTap,         // a controller's south button
    Key,
    Text,
    Exposed,  // the desktop lost the window's picture (uncovered, shown again): draw it anew
  };
  Kind kind = Kind::FocusLost;
  PointerEvent::Kind pointer = PointerEvent::Kind::Down;
  Vector2 position{0, 0};
  KeyCode key = KeyCode::None;
  bool down = false;
  char32_t character = 0;
};

struct WindowConfig {
  std::string title = "Springshot";
  WindowPlacement placement;
  bool hidden = false;  // off screen: screenshots without a display
  bool vsync = true;
  std::optional<std::string> icon;  // a PNG for the window's icon; none: the game's own
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual std::string name() const = 0;

  // False with a reason when no window can be had (no display, GL too old).
  virtual bool Open(const WindowConfig& config, std::string& error) = 0;
  virtual void Poll(std::vector<WindowEvent>& out) = 0;
  virtual std::vector<DisplayBounds> displays() const = 0;
  virtual WindowPlacement placement() const = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  // Drawable size in pixels (larger than the placement's on a high-DPI screen).
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;

  virtual void Render(const DrawList& frame) = 0;
  virtual void Present() = 0;
  // RGBA rows from the top; false when nothing was drawn.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Draw calls of the last frame.
  virtual int drawCalls() const { return 0; }

  // The display's refresh rate in frames a second; 0 when it is not known.
  virtual double refreshRate() const { return 0; }
  // Blocks for at most `seconds`, or until the window has an event waiting; true when one
  // is. Without a desktop to wait on it just sleeps.
  virtual bool WaitForEvents(double seconds);
};

}  // namespace ss
