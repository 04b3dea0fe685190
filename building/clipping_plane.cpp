#include "building/clipping_plane.h"

#include <stdexcept>
#include <string>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace building {
namespace {

// Parameter names of the clip shader; kept as strings once so the per-frame push builds none.
const std::string kPlaneParameter = "_Plane";
const std::string kCheckBelowParameter = "_CheckBelowHeight";
constexpr float kActivationLift = 0.01f;
constexpr float kFollowSeconds = 2.0f;

}  // namespace

glm::vec4 ClippingPlane::CurrentPlane() const {
  const glm::vec3 normal = glm::normalize(transform().up());
  return glm::vec4(normal, -glm::dot(normal, transform().position()));
}

void ClippingPlane::SendPlane(float checkBelowHeight) {
  const glm::vec4 plane = CurrentPlane();
  for (const auto& material : mats) {
    material->SetVector(kPlaneParameter, plane);
    material->SetFloat(kCheckBelowParameter, checkBelowHeight);
  }
}

void ClippingPlane::Update() {
  if (!planeActive || !(secondLegStarted || updateConstantly)) return;
  SendPlane(transform().position().y);
}

void ClippingPlane::ActivatePlane() {
  if (!target) throw std::runtime_error("ClippingPlane on '" + gameObject().name() + "': ActivatePlane without a target");
  // Without the shader the model would be drawn whole, its sunk part below the pole top too.
  if (!clippingShader)
    throw std::runtime_error("ClippingPlane on '" + gameObject().name() + "': no clippingShader set in the scene");
  secondLegStarted = false;
  StopAllRoutines();
  updateConstantly = true;
  StartRoutine("SetConstantUpdateDelay", SetConstantUpdateDelay(false));

  // Only the current model is visible; the materials of earlier ones are let go.
  mats.clear();
  std::vector<engine::MeshRenderer*> renderers;
  target->GetComponentsInChildren(renderers, false);
  for (engine::MeshRenderer* renderer : renderers) {
    renderer->shadowCasting = true;
    for (auto& material : renderer->materials()) mats.push_back(material);
  }
  for (const auto& material : mats) material->SetShader(clippingShader.asset);
  planeActive = true;
  SendPlane(transform().position().y + kActivationLift);
}

void ClippingPlane::DeActivatePlane() { planeActive = false; }

void ClippingPlane::SetConstantUpdate(bool value) { updateConstantly = value; }

void ClippingPlane::SetSecondLegStarted() { secondLegStarted = true; }

engine::Routine ClippingPlane::SetConstantUpdateDelay(bool value) {
  co_await engine::WaitRealSeconds(kFollowSeconds);
  updateConstantly = value;
}

}  // namespace building
