/*
 * Keeps one program-wide table of layer names and translates between names, indices and bit masks.
 * Lookups scan the table from layer 0, and an empty entry means the layer is unnamed. SetLayerName
 * refuses a name held by another layer, so a name leads to at most one layer.
 */
#include "engine/physics/layer_mask.h"

#include <array>
#include <stdexcept>

namespace engine {
namespace {
std::array<std::string, kLayerCount> DefaultNames() {
  std::array<std::string, kLayerCount> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[kLoosePiecesLayer] = "LoosePieces";
  names[5] = "UI";
  names[kMultiplierLayer] = "Multiplier";
  names[kRollersLayer] = "Rollers";
  return names;
}

std::array<std::string, kLayerCount>& Names() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static std::array<std::string, kLayerCount> names = DefaultNames();
  return names;
}

void CheckLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::out_of_range("Layer " + std::to_string(layer) + " is outside 0..31");
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so without this check an empty name would match the first
  // of them, layer 3 by default.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (names[layer] == name) return layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  CheckLayer(layer);
  return Names()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  CheckLayer(layer);
  const int holder = NameToLayer(name);
  // Giving a layer the name it already has passes, and so does clearing a name, because
  // NameToLayer answers -1 for an empty one.
  if (holder >= 0 && holder != layer)
    throw std::invalid_argument("Layer name \"" + name + "\" already belongs to layer " + std::to_string(holder));
  Names()[layer] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) throw std::invalid_argument("LayerMask::GetMask: no layer is named \"" + std::string(name) + "\"");
    // With the default names, "Default" and "UI" give 1 | 32 = 33; a repeated name changes
    // nothing.
    mask |= 1 << layer;
  }
  return mask;
}

void LayerMask::ResetLayerNames() { Names() = DefaultNames(); }

}  // namespace engine
