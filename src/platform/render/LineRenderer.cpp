/*
 * Stores the points of a line and guards access by index, so a bad index neither reads nor writes
 * outside the list.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) {
  // A negative count empties the list.
  positions_.resize(count > 0 ? count : 0, Vector3(0));
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3(0);
  return positions_[index];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index >= 0 && index < positionCount()) positions_[index] = position;
}

}  // namespace ss
