// How often the 3D scene alone asks the window to draw it. A scene in motion behind a still
// interface (the level that bounces behind the main menu) need not be drawn at the display's
// full rate: at a lower rate the window draws a changed scene only once that much time has
// passed since its last drawn frame, while a changed interface, a new video frame or input is
// drawn at once. A rate of 0 (the default) draws every change as soon as it happens.
#pragma once

namespace ss {

struct DrawPace {
  // The rate of a scene seen only as a backdrop (frames a second).
  static constexpr float kBackdropRate = 30;

  // Per Runtime: back to 0 in a fresh one.
  static void SetSceneRate(float framesPerSecond);
  static float sceneRate();
};

}  // namespace ss
