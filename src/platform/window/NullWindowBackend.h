// A window backend without a window: events are injected by the caller and come out of the
// next Poll; fullscreen and placement are kept as plain values; frames are counted, not drawn.
#pragma once

#include "platform/window/WindowBackend.h"

namespace ss {

class NullWindowBackend : public WindowBackend {
 public:
  std::string name() const override { return "null"; }
  bool Open(const WindowConfig& config, std::string& error) override;
  void Poll(std::vector<WindowEvent>& out) override;
  std::vector<DisplayBounds> displays() const override { return displays_; }
  WindowPlacement placement() const override { return placement_; }
  void SetFullscreen(bool fullscreen) override { placement_.fullscreen = fullscreen; }
  int drawableWidth() const override { return placement_.width; }
  int drawableHeight() const override { return placement_.height; }
  void Render(const DrawList& frame) override;
  void Present() override { ++presented_; }
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  int drawCalls() const override { return drawCalls_; }

  // Seams for tests: what the desktop would do.
  void Inject(WindowEvent event) { pending_.push_back(event); }
  // The player moves or resizes the window.
  void MoveTo(WindowPlacement placement);
  void SetDisplays(std::vector<DisplayBounds> displays) { displays_ = std::move(displays); }

  bool opened() const { return opened_; }
  const WindowConfig& config() const { return config_; }
  int presented() const { return presented_; }

 private:
  std::vector<WindowEvent> pending_;
  std::vector<DisplayBounds> displays_{{0, 0, 1920, 1080}};
  WindowPlacement placement_;
  WindowConfig config_;
  bool opened_ = false;
  int presented_ = 0;
  int drawCalls_ = 0;
};

}  // namespace ss
