#pragma once
// Versions for render data (meshes, materials, textures): unique across all of them, so a copy
// never looks unchanged to a cache keyed by version. The engine runs on one thread.

#include <cstdint>

namespace engine {

inline std::uint64_t NextRenderVersion() {
  static std::uint64_t counter = 0;
  return ++counter;
}

}  // namespace engine
