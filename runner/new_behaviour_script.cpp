/*
 * Checks its three scene references, then gives one shader and its two values to every material of
 * the renderer found under the target.
 */
#include "runner/new_behaviour_script.h"

#include <glm/glm.hpp>
#include <stdexcept>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace runner {

void NewBehaviourScript::Awake() {
  const std::string where = "NewBehaviourScript on '" + gameObject().name() + "': ";
  // All the checks come before the first material is touched, so a missing reference ends in an
  // error naming this object instead of a half-configured renderer.
  if (!target) throw std::runtime_error(where + "no target set in the scene");
  if (!originPlane) throw std::runtime_error(where + "no originPlane set in the scene");
  if (!s) throw std::runtime_error(where + "no shader s set in the scene");
  auto* renderer = target->GetComponentInChildren<engine::MeshRenderer>();
  if (!renderer) throw std::runtime_error(where + "target '" + target->name() + "' has no mesh renderer");
  const glm::vec4 origin(originPlane->transform().position(), 0.0f);
  for (auto& material : renderer->materials()) {
    material->SetShader(s.asset);
    material->SetVector("origin", origin);
    material->SetFloat("halfDist", halfDist);
  }
}

}  // namespace runner
