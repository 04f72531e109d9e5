// Temporary: replaced by the resource store and prefab loader.
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"

namespace ss {
Resources::Resources(const RuntimeOptions&) {}
Resources::~Resources() = default;
bool InstantiateScene(const std::string&) { return false; }
}  // namespace ss
