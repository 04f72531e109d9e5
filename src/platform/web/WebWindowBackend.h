// The browser's window: a WebGL 2 context on the page's canvas (#canvas), drawn by GlRenderer
// with its OpenGL ES 3.0 shaders, and the page's events through emscripten's HTML5 API, mapped
// as the desktop window maps its own:
//   - the left mouse button and touches are pointer events (a touch is not doubled by the
//     mouse events the browser makes up for it), the mouse's back button and Escape are Back
//   - the page hidden (another tab, a minimised browser) is Minimized, shown again Restored,
//     so the game pauses and mutes as it does when the desktop window goes away
//   - the canvas follows its size on the page (the page fits it to the viewport) at the
//     screen's pixel ratio; a change is Resized
//   - fullscreen through the browser's Fullscreen API (the page's button, F11 stays the
//     browser's own)
// emscripten's types stay inside the .cpp file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/window/WindowBackend.h"

namespace ss {

class WebWindowBackend : public WindowBackend {
 public:
  WebWindowBackend();
  ~WebWindowBackend() override;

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

  // Called when the page is hidden, after its Minimized event is queued: the browser runs no
  // more animation frames then, so the owner plays one frame at once (the game pauses, mutes
  // and saves) and stores what was saved.
  void SetOnHidden(std::function<void()> onHidden);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss
