// The desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy), drawn by
// GlRenderer. Supports:
//   - portrait 540 × 960 by default, resizable, high-DPI drawable, vsync
//   - desktop fullscreen on request (F11 and Alt+Enter arrive as ToggleFullscreen events)
//   - focus, minimise, close, move and resize events
//   - the left mouse button and touches as pointer events (touches are not doubled by the
//     mouse events SDL makes up for them), Escape and the mouse's back button as Back
//   - game controllers: the south button taps the screen centre, the east button is Back
//   - hidden windows (SDL's offscreen video driver when there is no display) for screenshots
//   - the game's application id (App::identifier: the X11 window class, the Wayland app id)
//     and, on screen, its icon (WindowIconFileBeside)
//   - shadows always; smooth edges unless the OpenGL is a software one and the window is on
//     screen (then the frame is drawn straight into the window)
// SDL and GL types stay inside the .cpp file.
#pragma once

#include <memory>
#include <string>

#include "platform/window/WindowBackend.h"

namespace ss {

// The window's icon for an executable in `exeFolder`: the 128 pixel PNG of the hicolor theme
// beside it (installed: ../share/icons/hicolor; the build tree: icons/hicolor); empty when there
// is none.
std::string WindowIconFileBeside(const std::string& exeFolder);

class SdlWindowBackend : public WindowBackend {
 public:
  SdlWindowBackend();
  ~SdlWindowBackend() override;

  // Whether a desktop to open a window on is there (a display server SDL can reach); `why`
  // says what is missing.
  static bool DisplayAvailable(std::string& why);

  std::string name() const override;
  bool Open(const WindowConfig& config, std::string& error) override;
  void Poll(std::vector<WindowEvent>& out) override;
  std::vector<DisplayBounds> displays() const override;
  WindowPlacement placement() const override;
  void SetFullscreen(bool fullscreen) override;
  int drawableWidth() const override;
  int drawableHeight() const override;
  void Render(const DrawList& frame) override;
  void Present() override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  int drawCalls() const override;
  double refreshRate() const override;
  bool WaitForEvents(double seconds) override;

  // The shadow map and smooth edges as the window chooses them on screen (fast enough for
  // this OpenGL) or for pictures off screen (everything on); a hidden window (benchmarks)
  // can take the on-screen ones.
  void UseDrawSettings(bool onScreen);
  // The renderer draws with or without the shadow map (benchmarks compare the two).
  void SetShadows(bool on);
  // Waits until the GPU has done everything asked of it (benchmarks time whole frames).
  void Finish();
  // Samples per pixel for smooth edges (0: none), as the window picked them; benchmarks set
  // the on-screen choice on a hidden window.
  int smoothing() const;
  void SetSmoothing(int samples);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss
