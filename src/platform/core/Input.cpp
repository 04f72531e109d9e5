/*
 * Turns queued keys, pointer events and text into a view that stays fixed for one frame. The Queue
 * functions append to the InputState of the current Runtime, BeginFrame moves the queues into the
 * per-frame fields, and the getters read those. Down and up marks last until the next BeginFrame,
 * while held keys and the pointer position carry over.
 */
#include "platform/core/Input.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace ss {

namespace {
InputState& State() {
  return Runtime::Get().input();
}
bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}
}  // namespace

void InputState::BeginFrame() {
  down.clear();
  up.clear();
  for (auto [key, isDown] : queuedKeys) {
    if (isDown) {
      // A repeated down for a key already held gives no new press, and an up for a key not held
      // gives no release. A down and up queued together leave the key in both down and up, but not
      // in held.
      if (!Contains(held, key)) {
        held.push_back(key);
        down.push_back(key);
      }
    } else {
      if (Contains(held, key)) up.push_back(key);
      std::erase(held, key);
    }
  }
  queuedKeys.clear();
  // Swapping hands the old frame's buffer back to the queue, so its storage is reused once
  // cleared.
  frameEvents.swap(queuedPointer);
  queuedPointer.clear();
  pointerDown = pointerUp = false;
  for (const PointerEvent& e : frameEvents) {
    // After several events the position is that of the last one, while pointerDown and pointerUp
    // record that either happened at all.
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
  return Contains(State().down, key);
}
bool Input::GetKey(KeyCode key) {
  // Checking down as well makes a key pressed and released within one frame count as held for that
  // frame.
  return Contains(State().held, key) || Contains(State().down, key);
}
bool Input::GetKeyUp(KeyCode key) {
  return Contains(State().up, key);
}
bool Input::GetMouseButtonDown(int button) {
  // Only button 0 exists here; other numbers give false.
  return button == 0 && State().pointerDown;
}
bool Input::GetMouseButton(int button) {
  return button == 0 && (State().pointerHeld || State().pointerDown);
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && State().pointerUp;
}
Vector2 Input::mousePosition() {
  return State().pointerPosition;
}
bool Input::multiTouchEnabled() {
  return State().multiTouchEnabled;
}
void Input::SetMultiTouchEnabled(bool enabled) {
  State().multiTouchEnabled = enabled;
}
const std::vector<PointerEvent>& Input::pointerEvents() {
  return State().frameEvents;
}
const std::vector<char32_t>& Input::typedText() {
  return State().frameText;
}

void Input::QueueKey(KeyCode key, bool down) {
  State().queuedKeys.emplace_back(key, down);
}
void Input::QueueKeyPress(KeyCode key) {
  QueueKey(key, true);
  QueueKey(key, false);
}
void Input::QueuePointer(PointerEvent::Kind kind, Vector2 position) {
  State().queuedPointer.push_back({kind, position});
}
void Input::QueueTap(Vector2 position) {
  QueuePointer(PointerEvent::Kind::Down, position);
  QueuePointer(PointerEvent::Kind::Up, position);
}
void Input::QueueText(char32_t character) {
  State().queuedText.push_back(character);
}

}  // namespace ss
