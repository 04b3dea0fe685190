#pragma once
// A burst of confetti: when it starts, it throws `pieceCount` small coloured flakes out of its
// object's position; they tumble, fall under gravity with air drag, fade out over the last
// `fadeTime` seconds and are gone with the burst's object after `lifetime` seconds (scaled time).
//
// The flakes are child objects of the burst, so destroying the burst (or a holder above it)
// removes them at once. Motion is in the burst object's local space, which has no rotation when
// the confetti is placed, so "up" is the world's +y. Each burst draws its flakes with one mesh and
// one material per colour; fading changes those few materials, never per flake.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace presentation {

class ConfettiBurst : public engine::Component {
 public:
  ConfettiBurst() = default;
  // Copies the settings only; a copy throws its own flakes when it starts.
  ConfettiBurst(const ConfettiBurst& other);

  int pieceCount = 36;
  float pieceSize = 0.1f;    // edge of a flake, world units
  float speed = 3.5f;        // launch speed, world units per second
  float upwardBias = 0.6f;   // 0 throws evenly in all directions, 1 mostly upwards
  float gravity = 6.0f;      // world units per second squared
  float drag = 1.6f;         // fraction of the velocity lost per second, roughly
  float lifetime = 1.8f;     // seconds until the burst removes itself
  float fadeTime = 0.6f;     // seconds of fading at the end of the lifetime
  int seed = 1;              // the same seed throws the same burst
  std::vector<engine::Color> colors;  // flakes take these colours in turn; white when empty

  void Start() override;
  void Update() override;

  int liveFlakeCount() const;
  float age() const { return age_; }

 private:
  struct Flake {
    engine::Handle<engine::GameObject> object;
    glm::vec3 velocity{0.0f};
    glm::vec3 spinDegreesPerSecond{0.0f};
  };

  std::vector<Flake> flakes_;
  std::vector<std::shared_ptr<engine::Material>> materials_;
  std::vector<engine::Color> baseColors_;
  float age_ = 0.0f;
};

}  // namespace presentation
