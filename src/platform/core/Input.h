// Keys and the primary pointer, as seen by the current frame. The window, scripted runs
// and tests queue events; the Runtime applies them at the start of each frame, so a key or
// a press is "down" in exactly one frame.
#pragma once

#include <vector>

#include "platform/base/Math.h"

namespace ss {

enum class KeyCode { None, Escape, Space, Return, Backspace, Left, Right, Up, Down, BackQuote, F1 };

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vector2 position;  // screen pixels, origin at the lower left
};

struct InputState {
  std::vector<std::pair<KeyCode, bool>> queuedKeys;
  std::vector<PointerEvent> queuedPointer;
  std::vector<KeyCode> held, down, up;
  std::vector<PointerEvent> frameEvents;
  std::vector<char32_t> queuedText, frameText;
  bool pointerHeld = false, pointerDown = false, pointerUp = false;
  Vector2 pointerPosition{0, 0};
  bool multiTouchEnabled = true;

  void BeginFrame();
};

class Input {
 public:
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  // This frame's pointer events, in order, for the interface event system.
  static const std::vector<PointerEvent>& pointerEvents();
  // Text typed this frame, for focused input fields.
  static const std::vector<char32_t>& typedText();

  // Feeding, from the window, a script or a test; applied at the start of the next frame.
  static void QueueKey(KeyCode key, bool down);
  static void QueueKeyPress(KeyCode key);  // down and up in one frame
  static void QueuePointer(PointerEvent::Kind kind, Vector2 position);
  static void QueueTap(Vector2 position);  // down and up at one point
  static void QueueText(char32_t character);
};

}  // namespace ss
