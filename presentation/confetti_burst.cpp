/*
 * Moves a burst of flakes by its own arithmetic instead of rigid bodies. Start builds the shared
 * mesh, the materials and the child flakes with their random launch state; Update then ages the
 * burst, moves the flakes, fades the materials and finally destroys the whole object. baseColors_
 * and materials_ run in parallel, so index i means the same colour in both.
 */
#include "presentation/confetti_burst.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace presentation {

// Flakes, materials and age keep their defaults, so a copy shares no running state with its
// source. A new setting must be added to this list too, or copies fall back to its default.
ConfettiBurst::ConfettiBurst(const ConfettiBurst& other)
    : Component(other),
      pieceCount(other.pieceCount),
      pieceSize(other.pieceSize),
      speed(other.speed),
      upwardBias(other.upwardBias),
      gravity(other.gravity),
      drag(other.drag),
      lifetime(other.lifetime),
      fadeTime(other.fadeTime),
      seed(other.seed),
      colors(other.colors) {}

void ConfettiBurst::Start() {
  // Must not be empty: the flake loop picks a material modulo the number of colours.
  baseColors_ = colors.empty() ? std::vector<engine::Color>{engine::Color::White()} : colors;
  for (const engine::Color& color : baseColors_) {
    auto material = std::make_shared<engine::Material>("unlit");
    material->SetColor(color);
    material->transparent = true;  // so the fade blends
    materials_.push_back(std::move(material));
  }
  // Flakes are thin squares: a flattened cube reads as paper from every side.
  const auto mesh = engine::CreateCubeMesh(glm::vec3(pieceSize, pieceSize * 0.6f, pieceSize * 0.08f));

  std::minstd_rand random(static_cast<unsigned>(seed) * 2654435761u + 1u);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> fraction(0.6f, 1.0f);

  const int count = std::max(0, pieceCount);
  flakes_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* flake = world().CreateObject("Confetti", &transform());
    flake->transform().SetLocalEulerAngles(glm::vec3(unit(random), unit(random), unit(random)) * 180.0f);
    flake->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* renderer = flake->AddComponent<engine::MeshRenderer>();
    renderer->shadowCasting = false;
    renderer->receiveShadows = false;
    renderer->SetSharedMaterial(materials_[static_cast<std::size_t>(i) % materials_.size()]);

    glm::vec3 direction(unit(random), unit(random), unit(random) * 0.5f);
    // Blends the drawn y with its upward mirror: for y = -0.5, bias 0 keeps -0.5, bias 0.6 gives
    // 0.3 - 0.2 = 0.1 and bias 1 gives 0.5.
    direction.y = std::abs(direction.y) * upwardBias + direction.y * (1.0f - upwardBias);
    // A vector of almost no length has no usable direction to normalize.
    if (glm::length(direction) < 1e-3f) direction = glm::vec3(0.0f, 1.0f, 0.0f);
    Flake state;
    state.object = flake;
    state.velocity = glm::normalize(direction) * speed * fraction(random);
    state.spinDegreesPerSecond = glm::vec3(unit(random), unit(random), unit(random)) * 540.0f;
    flakes_.push_back(state);
  }
}

void ConfettiBurst::Update() {
  const float dt = world().time().deltaTime;
  age_ += dt;
  if (age_ >= lifetime) {
    world().Destroy(&gameObject());
    return;
  }
  // Exponential decay loses the same share per second at any frame rate; drag 1.6 leaves about 20%
  // after one second.
  const float keep = std::exp(-drag * dt);
  for (Flake& flake : flakes_) {
    engine::GameObject* object = flake.object.get();
    if (!object) continue;
    flake.velocity.y -= gravity * dt;
    flake.velocity *= keep;
    engine::Transform& placement = object->transform();
    placement.SetLocalPosition(placement.localPosition() + flake.velocity * dt);
    placement.Rotate(flake.spinDegreesPerSecond * dt);
  }
  const float remaining = lifetime - age_;
  // With the defaults, age 1.5 leaves 0.3 s of the 0.6 s fade, so alpha is 0.5. A fadeTime of zero
  // keeps full alpha until removal.
  const float alpha = fadeTime > 0.0f ? std::clamp(remaining / fadeTime, 0.0f, 1.0f) : 1.0f;
  if (alpha >= 1.0f) return;
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    // Scaling the stored colour, not the material's current one, keeps the fade from compounding
    // each frame.
    engine::Color color = baseColors_[i];
    color.a *= alpha;
    materials_[i]->SetColor(color);
  }
}

int ConfettiBurst::liveFlakeCount() const {
  int live = 0;
  for (const Flake& flake : flakes_) live += flake.object ? 1 : 0;
  return live;
}

}  // namespace presentation
