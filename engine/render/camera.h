#pragma once
// A perspective camera. It looks along its object's +z axis with +y up; the view spans the
// vertical `fieldOfView` (degrees) and the screen's aspect ratio, between `nearClipPlane` and
// `farClipPlane` (world units in front of the camera).
//
// Point conversions: viewport coordinates run from (0, 0) at the bottom-left to (1, 1) at the
// top-right of the view; screen coordinates are pixels of the render system's screen size with
// the same bottom-left origin (as touches are reported). The z of a viewport or screen point is
// the distance in world units along the camera's forward axis.

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/step_placements.h"

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  // The first enabled camera tagged "MainCamera" of the current world, or null.
  static Camera* main();

  float aspect() const;  // screen width / height
  glm::ivec2 pixelSize() const;

  // Matrices for drawing: world to camera (camera space has +z behind the camera, as GL wants),
  // and camera to clip space.
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  // The ray from the camera's position through a point of the view.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  // Where the picture is drawn from: between the camera's last two steps' placements while the
  // render system blends them (see MeshRenderer::drawMatrix), else the object's own placement.
  // Game code keeps to the conversions above, which use the placement the simulation sees.
  glm::vec3 drawnPosition() const;
  glm::quat drawnRotation() const;
  glm::mat4 drawnViewProjectionMatrix() const;
  glm::vec3 DrawnWorldToScreenPoint(const glm::vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  glm::mat4 WorldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world, const glm::vec3& position, const glm::quat& rotation) const;

  StepPoses stepPoses_;
  glm::vec3 drawnPosition_{0.0f};
  glm::quat drawnRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool blended_ = false;
};

}  // namespace engine
