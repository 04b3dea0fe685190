/*
 * Converts points between world, viewport and screen space for a perspective camera, and builds
 * its matrices and picking rays. Screen conversions go through viewport space by scaling with the
 * render system's screen size; viewport and world meet in the camera's local frame. The private
 * helpers take a position and rotation, so the simulated placement and the blended, drawn one
 * share the same maths.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render.h"

namespace engine {
namespace {
// Keeps conversions finite for points in the camera's own plane.
float NonZero(float value) {
  // The sign survives, so -1e-9 becomes -1e-6, while zero becomes +1e-6.
  constexpr float kSmallest = 1e-6f;
  if (std::abs(value) >= kSmallest) return value;
  return value < 0.0f ? -kSmallest : kSmallest;
}
}  // namespace

Camera* Camera::main() {
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  RenderSystem* render = world->FindSystem<RenderSystem>();
  return render ? render->mainCamera() : nullptr;
}

glm::ivec2 Camera::pixelSize() const { return world().GetSystem<RenderSystem>().screenSize(); }

float Camera::aspect() const {
  const glm::ivec2 size = pixelSize();
  // A zero height, which would divide by zero, counts as a square view.
  return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const { return WorldToCameraMatrix(transform().position(), transform().rotation()); }

glm::vec3 Camera::drawnPosition() const { return blended_ ? drawnPosition_ : transform().position(); }
glm::quat Camera::drawnRotation() const { return blended_ ? drawnRotation_ : transform().rotation(); }
glm::mat4 Camera::drawnViewProjectionMatrix() const {
  return projectionMatrix() * WorldToCameraMatrix(drawnPosition(), drawnRotation());
}
glm::vec3 Camera::DrawnWorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world, drawnPosition(), drawnRotation()));
}

glm::mat4 Camera::WorldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation) const {
  // The inverse takes world points into the camera's frame, and the scale then flips z: a point 5
  // units ahead ends at z = -5.
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  // Our cameras look along +z; GL's camera space looks along -z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Viewport 0..1 becomes -1..1, then widens with depth. With a 90 degree field of view and aspect
  // 2, (1, 0.5, 10) gives local (20, 0, 10).
  const glm::vec3 local((viewport.x * 2.0f - 1.0f) * halfHeight * aspect() * viewport.z,
                        (viewport.y * 2.0f - 1.0f) * halfHeight * viewport.z, viewport.z);
  return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  return WorldToViewportPoint(world, transform().position(), transform().rotation());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, const glm::vec3& position, const glm::quat& rotation) const {
  const glm::vec3 local = glm::inverse(rotation) * (world - position);
  const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Just the divisor is kept from zero; the returned z is the true depth. Callers must check its
  // sign, since a point behind the camera has x and y mirrored and can still land within 0..1.
  const float depth = NonZero(local.z);
  return {local.x / (depth * halfHeight * aspect()) * 0.5f + 0.5f, local.y / (depth * halfHeight) * 0.5f + 0.5f,
          local.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec2 size(pixelSize());
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec2 size(pixelSize());
  return {screen.x / NonZero(size.x), screen.y / NonZero(size.y), screen.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec3 origin = transform().position();
  // Depth 1 puts the point ahead of the origin, so there is a direction to normalize. The ray
  // starts at the camera, not at the near plane.
  return {origin, glm::normalize(ViewportToWorldPoint(glm::vec3(viewport, 1.0f)) - origin)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec3 viewport = ScreenToViewportPoint(glm::vec3(screen, 1.0f));
  return ViewportPointToRay(glm::vec2(viewport));
}

void Camera::OnEnable() {
  stepPoses_.Forget();
  // Until blending is set again, the drawn getters use the transform, not a pose left from before
  // the camera was disabled.
  blended_ = false;
  world().GetSystem<RenderSystem>().Register(*this);
}
void Camera::OnDisable() {
  // Without a render system there is nothing to leave, so this looks it up with a null check.
  if (RenderSystem* render = world().FindSystem<RenderSystem>()) render->Unregister(*this);
}

}  // namespace engine
