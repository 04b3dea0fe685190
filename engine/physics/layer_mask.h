#pragma once
// Physics layers: every game object is on one of 32 layers (GameObject::layer). Layers have
// names, shared by the whole program, and masks select layers for queries (bit i = layer i).
//
// Named by default: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "LoosePieces" (cut
// pieces and objects they knocked loose), 5 "UI", 9 "Multiplier" (the multiplier units' colliders,
// found by the downward ray at the end of a level), 12 "Rollers" (cylinders of the rollable
// variant). Other layers are unnamed until SetLayerName names them.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kLoosePiecesLayer = 4;
inline constexpr int kMultiplierLayer = 9;
inline constexpr int kRollersLayer = 12;

struct LayerMask {
  int value = 0;

  bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value >> layer & 1) != 0; }

  // The layer carrying `name`, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // The name of `layer` ("" when unnamed); throws std::out_of_range outside 0..31.
  static std::string LayerToName(int layer);
  // Names a layer ("" removes the name). Throws std::out_of_range outside 0..31 and
  // std::invalid_argument when another layer already has the name.
  static void SetLayerName(int layer, std::string name);
  // The mask of the named layers; throws std::invalid_argument naming a name no layer has.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Back to the default names above.
  static void ResetLayerNames();
};

}  // namespace engine
