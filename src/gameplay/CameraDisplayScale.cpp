#include "gameplay/CameraDisplayScale.h"

#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(CameraDisplayScale);

void CameraDisplayScale::Start() {
  Ref<Camera> camera = GetComponent<Camera>();
  if (!camera) return;
  if (defaultHeight <= 0) {
    // A zero design height would make the size infinite; the camera keeps its size.
    Log::Warning("CameraDisplayScale needs a design height above 0: " + name());
    return;
  }
  const float screenHeight = static_cast<float>(Runtime::Get().options().screenHeight);
  camera->orthographicSize =
      camera->orthographicSize * screenHeight / static_cast<float>(defaultHeight);
}

}  // namespace ss
