#include "gameplay/EffectOnDestroy.h"

#include "platform/core/FieldIO.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(EffectOnDestroy);

namespace {
struct EffectOnDestroyState {
  bool disabled = false;
};
}  // namespace

bool EffectOnDestroy::Disabled() {
  return Runtime::Get().State<EffectOnDestroyState>().disabled;
}

void EffectOnDestroy::SetDisabled(bool disabled) {
  Runtime::Get().State<EffectOnDestroyState>().disabled = disabled;
}

void EffectOnDestroy::Start() {
  // The template is read and expanded now, while the level is built, not at the first crash.
  if (!effectPrefab.empty() && Resources::Exists(effectPrefab))
    if (auto prefab = Resources::LoadPrefab(effectPrefab)) prefab->Expanded();
}

void EffectOnDestroy::OnDestroy() {
  // A scene being taken down whole (a scene load, the end of the game) spawns nothing into it.
  if (Disabled() || quitting || effectPrefab.empty() || gameObject().scene().unloading()) return;
  auto prefab = Resources::LoadPrefab(effectPrefab);
  if (!prefab) return;
  Vector3 at = transform().TransformPoint(offset);
  // Made at the scene root: the template's own rotation stays, the position is moved.
  auto effect = Instantiate(*prefab);
  if (!effect) return;
  effect->transform().SetPosition(at);
  Destroy(effect, destroyDelay);
}

}  // namespace ss
