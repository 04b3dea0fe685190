/*
 * Builds a small copy of the play scene in a window and photographs each figure prefab in it.
 * Render sets up the light, track, runner, pole and camera once, then takes the prefabs one at a
 * time: it instantiates the figure, measures it, lifts it onto the pole, draws a frame for each
 * view and destroys it. The one camera is moved between views, so its placement has to be set
 * before each frame. CharacterPrefabs supplies paths in the form that Render takes.
 */
#include "app/figures/figure_preview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/app/engine_types.h"
#include "engine/core/asset_ref.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/scene/prefab_library.h"
#include "engine/window/window.h"

namespace figures {
namespace {

// The play scene's placements: the runner at the origin, the pole beside the track to its
// right, the camera behind and above it.
constexpr glm::vec3 kPolePosition(2.4f, 0.8f, 2.5f);
constexpr glm::vec3 kPoleScale(0.3f, 0.8f, 0.3f);
// Equals the pole's centre height 0.8 plus its y scale 0.8, so it has to change together with the
// two constants above.
constexpr float kPoleTop = 1.6f;
constexpr glm::vec3 kPlayCamera(0.0f, 7.0f, -9.0f);
constexpr glm::vec3 kPlayCameraAngles(28.0f, 0.0f, 0.0f);

engine::GameObject* Solid(engine::World& world, const std::string& name, const std::string& mesh, const std::string& material,
                          const glm::vec3& position, const glm::vec3& scale) {
  engine::GameObject* object = world.CreateObject(name);
  object->transform().SetPosition(position);
  object->transform().SetLocalScale(scale);
  object->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Assets::Load<engine::Mesh>(mesh));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Load(material));
  return object;
}

}  // namespace

// Looks only at the folder itself, not at subfolders, and returns paths relative to the content
// folder whatever directory was passed in.
std::vector<std::string> FigurePreview::CharacterPrefabs(const std::string& contentDirectory) {
  const std::filesystem::path folder = std::filesystem::path(contentDirectory) / "prefabs" / "characters";
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("no figure prefabs: " + folder.string() + " is not a folder");
  std::vector<std::string> prefabs;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      prefabs.push_back("prefabs/characters/" + entry.path().filename().string());
  // directory_iterator gives entries in no particular order; sorting makes the list the same on
  // each run.
  std::sort(prefabs.begin(), prefabs.end());
  return prefabs;
}

std::vector<std::string> FigurePreview::Render(const std::vector<std::string>& prefabs, const std::string& outDirectory) const {
  // Programs that registered the engine's types already (the game's tests) keep theirs.
  if (!engine::TypeRegistry::Global().Find("MeshRenderer")) engine::RegisterEngineTypes(engine::TypeRegistry::Global());

  engine::Window window(engine::WindowOptions{width_, height_, "figure preview", false, false, true});
  std::vector<std::string> written;
  {
    engine::World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    auto& render = world.GetSystem<engine::RenderSystem>();
    render.UseWindow(&window);

    engine::GameObject* light = world.CreateObject("Directional Light");
    light->transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<engine::Light>()->intensity = 1.05f;
    Solid(world, "Track", "meshes/cube.gltf", "materials/ground.json", {0.0f, -0.25f, 20.0f}, {5.0f, 0.5f, 50.0f});
    Solid(world, "Ground", "meshes/cube.gltf", "materials/grass.json", {0.0f, -0.55f, 20.0f}, {120.0f, 0.1f, 120.0f});
    Solid(world, "Runner", "meshes/runner.gltf", "materials/figure.json", {0.0f, 0.02f, 0.0f}, glm::vec3(1.0f));
    Solid(world, "Pole", "meshes/cylinder.gltf", "materials/pole.json", kPolePosition, kPoleScale);
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->farClipPlane = 300.0f;

    auto& library = world.GetSystem<engine::PrefabLibrary>();
    std::filesystem::create_directories(outDirectory);
    for (const std::string& prefab : prefabs) {
      engine::GameObject* figure = world.Instantiate(*library.Load(prefab));
      auto* renderer = figure->GetComponentInChildren<engine::MeshRenderer>();
      // The exception ends the whole call, so later prefabs are not drawn, while pictures of
      // earlier ones stay on disk.
      if (!renderer) throw std::runtime_error(prefab + ": the figure has no mesh renderer");
      // Whole and standing on the pole top, as after the last piece of a level.
      figure->transform().SetPosition(kPolePosition);
      // The figure is first put at the pole's position so that its bounds can be measured there,
      // then raised by the gap between its lowest point and the pole top. If the lowest point
      // measures 0.8, the gap is 1.6 - 0.8 = 0.8 and the figure ends at y = 1.6.
      const engine::Bounds box = renderer->bounds();
      figure->transform().SetPosition(kPolePosition + glm::vec3(0.0f, kPoleTop - box.min().y, 0.0f));
      // The close view looks from the play camera's direction, from nearer.
      const glm::vec3 center = renderer->bounds().center;
      // Read again after the move, since `box` still describes the figure before it was lifted.
      const float height = renderer->bounds().size().y;
      const glm::vec3 look = glm::normalize(center - kPlayCamera);
      // Turns the view direction into pitch and yaw, with looking down as positive pitch, like the
      // play camera's 28 degrees. For a figure centred at (2.4, 2.8, 2.5) the offset from the
      // camera is (2.4, -4.2, 11.5), which gives a pitch of about 19.7 and a yaw of about 11.8.
      const glm::vec3 closeAngles(glm::degrees(-std::asin(look.y)), glm::degrees(std::atan2(look.x, look.z)), 0.0f);

      const std::string stem = (std::filesystem::path(outDirectory) / std::filesystem::path(prefab).stem()).string();
      // The close camera backs away from the centre by twice the figure's height, 4.8 units for
      // one 2.4 tall, so tall and short figures fill a similar share of the picture.
      const struct {
        const char* suffix;
        glm::vec3 position, angles;
      } views[] = {
          {"_play", kPlayCamera, kPlayCameraAngles},
          {"_close", center - look * height * 2.0f, closeAngles},
      };
      for (const auto& view : views) {
        cameraObject->transform().SetPosition(view.position);
        cameraObject->transform().SetEulerAngles(view.angles);
        // The request comes before Frame so that the frame drawn next, with the camera just
        // placed, is the one saved.
        render.RequestScreenshot(stem + view.suffix + ".png");
        world.Frame();
        written.push_back(stem + view.suffix + ".png");
      }
      // Removed at once, because the next figure is put on the same pole and would otherwise
      // overlap this one in its pictures.
      world.DestroyImmediate(figure);
    }
  }  // the world's GL objects go while the context lives
  return written;
}

}  // namespace figures
