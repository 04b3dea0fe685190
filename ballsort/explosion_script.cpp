/*
 * Takes a wrongly pushed ball from arming to burst. Start looks up the controller and spawner and
 * schedules EnableCollision, which opens the gate that OnCollisionEnter checks before it calls
 * Explosion.
 */
#include "ballsort/explosion_script.h"

#include <random>
#include <stdexcept>

#include "ballsort/ball_spawner.h"
#include "ballsort/sphere_factory.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"

namespace ballsort {

void ExplosionScript::Start() {
  gameManager = world().FindObjectOfType<flow::GameManager>();
  ballSpawner = world().FindObjectOfType<BallSpawner>();
  Invoke("EnableCollision", kArmingSeconds);
}

void ExplosionScript::EnableCollision() { collide = true; }

void ExplosionScript::OnCollisionEnter(const engine::Collision& collision) {
  (void)collision;
  if (!collided && collide) Explosion();
}

void ExplosionScript::Explosion() {
  // Set before any other work, so a further contact cannot start a second burst even if the check
  // below throws.
  collided = true;
  if (!ballSpawner || !ballSpawner->fallenBalls)
    throw std::runtime_error("ExplosionScript on '" + gameObject().name() + "': no BallSpawner with a \"FallenBalls\" holder");
  auto* renderer = GetComponent<engine::MeshRenderer>();
  // Without a renderer or material the fragments fall back to white.
  const std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
  const engine::Color color = material ? material->color() : engine::Color::White();
  const glm::vec3 centre = transform().position();
  std::uniform_real_distribution<float> spread(-kFragmentSpread, kFragmentSpread);
  std::mt19937& random = ballSpawner->random();
  for (int i = 0; i < kFragmentCount; ++i) {
    engine::GameObject* fragment = CreateSphere(world(), "Fragment", &ballSpawner->fallenBalls->transform(), material, color);
    fragment->transform().SetLocalScale(fragment->transform().localScale() * kFragmentScale);
    fragment->AddComponent<engine::Rigidbody>();
    // Separate statements fix the order of the draws as x, y, z; as constructor arguments their
    // order would be unspecified, and a seeded run could differ between compilers.
    const float x = spread(random);
    const float y = spread(random);
    const float z = spread(random);
    fragment->transform().SetPosition(centre + glm::vec3(x, y, z));
  }
  // The body is hidden and stops colliding but is not destroyed here, so this component stays
  // alive for the lines below.
  if (renderer) renderer->SetEnabled(false);
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (presentation::AudioManager::Instance) presentation::AudioManager::Instance->PlayExplosionSound();
  if (gameManager && !gameManager->gameOver) gameManager->GameFailed("WRONG SIDE");
}

}  // namespace ballsort
