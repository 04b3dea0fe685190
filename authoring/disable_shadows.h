#pragma once
// Switches shadow casting and receiving off for every active mesh renderer of the scene, once,
// before the first frame (Start). Renderers created later keep their own settings. `mrs` lists
// the renderers it switched.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/mesh_renderer.h"

namespace authoring {

class DisableShadows : public engine::Component {
 public:
  std::vector<engine::Handle<engine::MeshRenderer>> mrs;

  void Start() override;
};

}  // namespace authoring
