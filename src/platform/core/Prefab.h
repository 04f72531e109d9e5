// Prefabs: JSON trees of objects with components, instantiated into the scene.
#pragma once

#include <string>

namespace ss {

// Instantiates the roots of a scene asset; false when there is none at that path.
bool InstantiateScene(const std::string& path);

}  // namespace ss
