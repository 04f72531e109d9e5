#include "gameplay/EffectOnDestroy.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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
  // The effect templates by path, held weakly so that unloading unused assets can still drop
  // them; forgotten when resource texts change (Prefab::Generation).
  std::uint64_t generation = 0;
  std::vector<std::pair<std::string, std::weak_ptr<const Prefab>>> templates;
};

// The effect's template, loaded once; null (logged by the load) when there is none.
std::shared_ptr<const Prefab> EffectTemplate(const std::string& path) {
  auto& state = Runtime::Get().State<EffectOnDestroyState>();
  if (state.generation != Prefab::Generation()) {
    state.generation = Prefab::Generation();
    state.templates.clear();
  }
  std::weak_ptr<const Prefab>* cached = nullptr;
  for (auto& [known, prefab] : state.templates)
    if (known == path) cached = &prefab;
  if (cached)
    if (auto prefab = cached->lock()) return prefab;
  auto prefab = Resources::LoadPrefab(path);
  if (!prefab) return nullptr;
  if (cached)
    *cached = prefab;
  else
    state.templates.emplace_back(path, prefab);
  return prefab;
}
}  // namespace

bool EffectOnDestroy::Disabled() {
  return Runtime::Get().State<EffectOnDestroyState>().disabled;
}

void EffectOnDestroy::SetDisabled(bool disabled) {
  Runtime::Get().State<EffectOnDestroyState>().disabled = disabled;
}

void EffectOnDestroy::OnDestroy() {
  // A scene being taken down whole (a scene load, the end of the game) spawns nothing into it.
  if (Disabled() || quitting || effectPrefab.empty() || gameObject().scene().unloading()) return;
  auto prefab = EffectTemplate(effectPrefab);
  if (!prefab) return;
  Vector3 at = transform().TransformPoint(offset);
  // Made at the scene root: the template's own rotation stays, the position is moved.
  auto effect = Instantiate(*prefab);
  if (!effect) return;
  effect->transform().SetPosition(at);
  Destroy(effect, destroyDelay);
}

}  // namespace ss
