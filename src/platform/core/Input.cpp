/*
 * Holds input back until a frame begins, so all code running in one frame sees the same keys,
 * pointer and text. The Queue functions append to the current Runtime's InputState, BeginFrame
 * turns those queues into the frame's lists and flags, and the getters read the result. An event
 * queued during a frame therefore shows up only after the next BeginFrame.
 */
#include "platform/core/Input.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace ss {

namespace {
InputState& CurrentInputState() {
  return Runtime::Get().input();
}
bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}
}  // namespace

// Replays the queues in order. A press and release queued together leave the key in both down and
// up but no longer in held.
void InputState::BeginFrame() {
  down.clear();
  up.clear();
  for (auto [key, isDown] : queuedKeys) {
    if (isDown) {
      // A repeated down for a key already held adds nothing, so GetKeyDown does not fire again
      // until the key is released.
      if (!Contains(held, key)) {
        held.push_back(key);
        down.push_back(key);
      }
    } else {
      // Must look before the erase below; a release of a key that was not held is dropped.
      if (Contains(held, key)) up.push_back(key);
      std::erase(held, key);
    }
  }
  queuedKeys.clear();
  frameEvents.swap(queuedPointer);
  queuedPointer.clear();
  // pointerHeld is not reset here: a press lasts across frames until an Up arrives.
  pointerDown = pointerUp = false;
  for (const PointerEvent& e : frameEvents) {
    pointerPosition = e.position;
    if (e.kind == PointerEvent::Kind::Down) {
      pointerDown = true;
      pointerHeld = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      pointerUp = true;
      pointerHeld = false;
    }
  }
  frameText.swap(queuedText);
  queuedText.clear();
}

bool Input::GetKeyDown(KeyCode key) {
  return Contains(CurrentInputState().down, key);
}
bool Input::GetKey(KeyCode key) {
  // The down list covers a key pressed and released within one frame, which held has already lost.
  return Contains(CurrentInputState().held, key) || Contains(CurrentInputState().down, key);
}
bool Input::GetKeyUp(KeyCode key) {
  return Contains(CurrentInputState().up, key);
}
bool Input::GetMouseButtonDown(int button) {
  // Only the primary pointer is tracked, so any button but 0 reads as not pressed.
  return button == 0 && CurrentInputState().pointerDown;
}
bool Input::GetMouseButton(int button) {
  return button == 0 && (CurrentInputState().pointerHeld || CurrentInputState().pointerDown);
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && CurrentInputState().pointerUp;
}
Vector2 Input::mousePosition() {
  return CurrentInputState().pointerPosition;
}
bool Input::multiTouchEnabled() {
  return CurrentInputState().multiTouchEnabled;
}
void Input::SetMultiTouchEnabled(bool enabled) {
  CurrentInputState().multiTouchEnabled = enabled;
}
const std::vector<PointerEvent>& Input::pointerEvents() {
  return CurrentInputState().frameEvents;
}
const std::vector<char32_t>& Input::typedText() {
  return CurrentInputState().frameText;
}

void Input::QueueKey(KeyCode key, bool down) {
  CurrentInputState().queuedKeys.emplace_back(key, down);
}
void Input::QueueKeyPress(KeyCode key) {
  QueueKey(key, true);
  QueueKey(key, false);
}
void Input::QueuePointer(PointerEvent::Kind kind, Vector2 position) {
  CurrentInputState().queuedPointer.push_back({kind, position});
}
void Input::QueueTap(Vector2 position) {
  QueuePointer(PointerEvent::Kind::Down, position);
  QueuePointer(PointerEvent::Kind::Up, position);
}
void Input::QueueText(char32_t character) {
  CurrentInputState().queuedText.push_back(character);
}

}  // namespace ss
