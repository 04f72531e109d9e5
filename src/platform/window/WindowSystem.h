// The window as a part of the frame: at the start of each frame it turns the backend's events
// into the game's (taps and keys through Input, the back key, app pause and mute, quit), and
// after the frame it builds the DrawList and has the backend draw and show it.
//
// Desktop conventions kept here rather than in the backend, so the null backend shows them
// in tests: losing focus or minimising pauses the app and mutes the sound, regaining focus
// resumes it; F11 / Alt+Enter toggle desktop fullscreen; the window's placement and mode are
// kept in the preferences ("Window.X", "Window.Y", "Window.Width", "Window.Height",
// "Window.Fullscreen") and restored onto a display that exists; while an ad the network paints
// covers the screen, taps go to its close button and nowhere else.
//
// No frame is drawn for nothing: the DrawList is built every frame, but drawn and shown only
// when it differs from the last one drawn (FrameChange.h), when the player did something
// (anything but a pointer that only moves) or when the desktop lost the picture. A change of the
// 3D scene alone waits for the scene's pace (DrawPace.h); the interface's changes do not.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/window/DrawList.h"
#include "platform/window/FrameBuilder.h"
#include "platform/window/FrameChange.h"
#include "platform/window/WindowBackend.h"

namespace ss {

class WindowSystem : public EngineSystem {
 public:
  explicit WindowSystem(std::unique_ptr<WindowBackend> backend);

  // Null when the current Runtime has no window.
  static WindowSystem* Find();
  // Opens the backend at the kept placement and adds the system to the current Runtime. On
  // failure returns null with the reason in `error`, for the caller to say what it does instead.
  static WindowSystem* Open(std::unique_ptr<WindowBackend> backend, WindowConfig config,
                            std::string& error);

  // The placement kept in the preferences, clamped onto the displays; `fallback` when none.
  static WindowPlacement KeptPlacement(const WindowPlacement& fallback,
                                       const std::vector<DisplayBounds>& displays);

  WindowBackend& backend() { return *backend_; }
  const DrawList& lastFrame() const { return frame_; }
  bool focused() const { return focused_; }
  bool minimized() const { return minimized_; }
  // The part of the window the game is drawn in (GameArea of the drawable size).
  Rect gameArea() const;

  void ToggleFullscreen();
  // Writes the last frame drawn as a PNG; false (logged) when there is none or it cannot be
  // written.
  bool SaveScreenshot(const std::string& path);

  // The next frame is drawn even when nothing changed (a benchmark that times drawn frames).
  void RequestRedraw() { redrawDue_ = true; }
  // Frames drawn and shown since the window opened.
  int drawnFrames() const { return drawnFrames_; }

  void PollInput() override;
  void Draw() override;

 private:
  // Whether a frame of this digest is to be drawn now; remembers it as drawn when it is.
  bool NeedsDrawing(const FrameDigest& digest);
  void Apply(const WindowEvent& event);
  void UpdatePause();
  void KeepPlacement();
  void SyncScreenSize();

  std::unique_ptr<WindowBackend> backend_;
  FrameBuilder builder_;
  DrawList frame_;
  std::vector<WindowEvent> events_;
  bool focused_ = true;
  bool minimized_ = false;
  bool pausedByWindow_ = false;
  bool drawn_ = false;
  bool redrawDue_ = false;
  FrameDigest digest_;
  double drawnAt_ = 0;  // unscaled game time of the last frame drawn
  int drawnFrames_ = 0;
  bool sceneDrawn_ = false;  // a frame with a camera's view was drawn
};

}  // namespace ss
