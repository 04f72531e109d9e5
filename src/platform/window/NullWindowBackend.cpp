/*
 * Stands in for a window by queueing injected events until the next Poll and answering from stored
 * values.
 */
#include "platform/window/NullWindowBackend.h"

#include "platform/window/DrawList.h"

namespace ss {

bool NullWindowBackend::Open(const WindowConfig& config, std::string&) {
  config_ = config;
  placement_ = config.placement;
  opened_ = true;
  return true;
}

void NullWindowBackend::Poll(std::vector<WindowEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void NullWindowBackend::MoveTo(WindowPlacement placement) {
  // Compared before placement_ is overwritten; a plain move sends Moved alone, a new size sends
  // Moved and then Resized.
  bool resized = placement.width != placement_.width || placement.height != placement_.height;
  placement_ = placement;
  Inject({WindowEvent::Kind::Moved});
  if (resized) Inject({WindowEvent::Kind::Resized});
}

void NullWindowBackend::Render(const DrawList& frame) {
  drawCalls_ = frame.drawCalls();
}

}  // namespace ss
