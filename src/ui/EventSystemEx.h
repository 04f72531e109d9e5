// Pointer helpers for components that look at the pointer themselves each frame instead of
// waiting for events (touch pads, hold-to-act areas).
#pragma once

#include <vector>

#include "platform/ui/EventSystem.h"

namespace ss::EventSystemEx {

// The primary pointer now: its position, its movement since the previous frame, whether it
// is pressed, and everything of the interface under it (top-most first) with the first hit
// as the current raycast. Works whether or not the scene has an event system; with one, the
// press data of the press under way is filled in too.
PointerEventData GetPointerEventData();

// Every interface graphic under the pointer's position, top-most first.
std::vector<RaycastResult> RaycastAll(const PointerEventData& data);

// The first result that has an object; an empty result when none does.
RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);

}  // namespace ss::EventSystemEx
