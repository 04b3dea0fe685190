#pragma once
// The JSON value type of scene and prefab files: objects keep their keys in file order, so files
// written back read in a natural order (name before components, components before children) and
// problems are reported in the order they appear.

#include <nlohmann/json.hpp>

namespace engine {

using SceneJson = nlohmann::ordered_json;

}  // namespace engine
