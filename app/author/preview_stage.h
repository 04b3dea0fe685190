#pragma once
// The world a level preview draws, built once and then only looked at:
//   - the play scene's scenery: its root objects that draw, light or view on their own (the track,
//     the ground, the rails, the directional light, the play camera, the runner's model), where
//     the scene puts them;
//   - the level template, at its own placement (as the game places it: no parent);
//   - the multiplier zone, laid out by the game's own MultiplierGenerator (the play scene's, else
//     content's prefab) at the level's zone marker, as at the start of level 1.
// Every object is stripped to what draws (meshes, renderers, the light, cameras, world texts,
// the decoration that switches shadows off): nothing moves, collides, listens or reads save data.
// The rest of the play scene (controllers, UI, sample rows) is removed before anything wakes.
//
// The start view is the play camera where the scene puts it, which is where it stands at a level
// start (it follows the runner from its start). The top view is a camera of its own, high above
// the layout with a narrow view, so the picture is close to a plan of the whole track.
// World units; +z runs along the track (up in the top view).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {
class Camera;
class Light;
}  // namespace engine

namespace author {

class PreviewStage {
 public:
  static constexpr const char* kPlayScene = "scenes/play.json";
  static constexpr const char* kMultiplierGeneratorPrefab = "prefabs/multiplier/multiplier_generator.json";

  // Builds the stage in `world` (which must outlive it). Throws engine::SceneError for a missing
  // or malformed level, scene or prefab file, and std::runtime_error for content the zone cannot
  // be laid out from.
  PreviewStage(engine::World& world, const std::filesystem::path& levelFile);

  // The play camera, or null when the play scene has none.
  engine::Camera* startCamera() const;
  // Places the top camera over the layout for pictures of `aspect` (width / height) and returns it.
  engine::Camera& PlaceTopCamera(float aspect);
  // Leaves `camera` the only one enabled, and fits the light's shadows to its view.
  void ShowOnly(engine::Camera& camera);

  // The world box around the track pieces (objects tagged "Platform"), the level and the zone.
  const engine::Bounds& layout() const { return layout_; }
  // Things a level designer should know that do not stop the preview (one line each).
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::vector<engine::GameObject*> BuildScenery();
  std::vector<engine::GameObject*> BuildLevel(const std::filesystem::path& levelFile);
  void LayOutZone(engine::GameObject* generator, const std::vector<engine::GameObject*>& level);
  void MeasureLayout(const std::vector<engine::GameObject*>& roots);

  engine::World& world_;
  std::vector<engine::Handle<engine::GameObject>> scenery_;
  engine::Handle<engine::GameObject> startCamera_;
  engine::Handle<engine::GameObject> topCamera_;
  engine::Handle<engine::GameObject> zone_;
  float sceneShadowDistance_ = 0.0f;
  engine::Bounds layout_;
  std::vector<std::string> notes_;
};

}  // namespace author
