#include "app/author/preview_stage.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "building/multiplier_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"

namespace author {
namespace {

constexpr float kTopFieldOfView = 10.0f;  // degrees: narrow, so the top view is nearly a plan
constexpr float kTopMargin = 1.04f;       // room around the layout in the top view
constexpr float kSmallestHalfView = 5.0f;  // world units, for a layout with next to nothing in it

// Components that only draw, or only decide how things are drawn; everything else is removed.
bool DrawsOnly(const engine::Component& component) {
  static const std::set<std::string, std::less<>> kept = {"MeshFilter", "MeshRenderer", "Light",           "Camera",
                                                          "Text",       "WorldText",    "RectTransform",   "DisableShadows",
                                                          "PrefabInstance"};
  const engine::TypeInfo* info = engine::TypeRegistry::Global().FindFor(component);
  return info && kept.count(info->name) != 0;
}

void StripToDrawing(engine::GameObject& object) {
  std::vector<engine::Component*> removed;
  for (const auto& component : object.components())
    if (!DrawsOnly(*component)) removed.push_back(component.get());
  for (engine::Component* component : removed) object.world().DestroyImmediate(component);
  for (engine::Transform* child : object.transform().children()) StripToDrawing(child->gameObject());
}

bool ViewsDrawsOrLights(const engine::GameObject& object) {
  return object.GetComponent<engine::MeshRenderer>() || object.GetComponent<engine::Light>() ||
         object.GetComponent<engine::Camera>();
}

engine::Transform* FindActive(engine::Transform& root, std::string_view name) {
  if (!root.gameObject().activeInHierarchy()) return nullptr;
  if (root.gameObject().name() == name) return &root;
  for (engine::Transform* child : root.children())
    if (engine::Transform* found = FindActive(*child, name)) return found;
  return nullptr;
}

void AddBoundsOf(const engine::GameObject& object, bool platformsOnly, bool& any, engine::Bounds& box) {
  if (!object.activeInHierarchy()) return;
  const auto* renderer = object.GetComponent<engine::MeshRenderer>();
  if (renderer && renderer->enabled() && (!platformsOnly || object.CompareTag("Platform"))) {
    if (any)
      box.Encapsulate(renderer->bounds());
    else
      box = renderer->bounds();
    any = true;
  }
  for (const engine::Transform* child : object.transform().children()) AddBoundsOf(child->gameObject(), platformsOnly, any, box);
}

}  // namespace

PreviewStage::PreviewStage(engine::World& world, const std::filesystem::path& levelFile) : world_(world) {
  std::vector<engine::GameObject*> level;
  {
    // Nothing wakes while the files are built and stripped: the game's components never run.
    engine::World::LifecycleBatch batch(world_);
    try {
      std::vector<engine::GameObject*> generators = BuildScenery();
      level = BuildLevel(levelFile);
      engine::GameObject* generator = generators.empty() ? nullptr : generators.front();
      if (!generator) {
        engine::GameObject* prefab = world_.GetSystem<engine::PrefabLibrary>().Load(kMultiplierGeneratorPrefab);
        generator = world_.Instantiate(*prefab);
      }
      LayOutZone(generator, level);
    } catch (...) {
      // Closing the batch would wake whatever was built so far, the play scene's controllers
      // among them: it goes first.
      for (engine::GameObject* root : world_.RootObjects()) world_.DestroyImmediate(root);
      throw;
    }
    for (engine::GameObject* root : world_.RootObjects()) {
      StripToDrawing(*root);
      // The views are the preview's own: a camera in a level or on the runner would take over.
      std::vector<engine::Camera*> cameras;
      root->GetComponentsInChildren(cameras, true);
      for (engine::Camera* camera : cameras)
        if (&camera->gameObject() != startCamera_.get()) world_.DestroyImmediate(camera);
    }
  }
  for (const auto& handle : scenery_)
    if (handle && handle->GetComponent<engine::Light>()) sceneShadowDistance_ = handle->GetComponent<engine::Light>()->shadowDistance;
  MeasureLayout(level);
}

std::vector<engine::GameObject*> PreviewStage::BuildScenery() {
  const engine::SceneDocument scene = engine::ReadSceneDocument(kPlayScene);
  std::vector<engine::GameObject*> generators;
  for (engine::GameObject* root : engine::BuildScene(world_, scene, 0)) {
    if (ViewsDrawsOrLights(*root)) {
      scenery_.emplace_back(root);
      // The first camera tagged "MainCamera" (the one the game draws with), else the first camera.
      const bool tagged = root->CompareTag("MainCamera");
      if (root->GetComponent<engine::Camera>() && (!startCamera_ || (tagged && !startCamera_->CompareTag("MainCamera"))))
        startCamera_ = root;
    } else if (root->GetComponentInChildren<building::MultiplierGenerator>(true)) {
      generators.push_back(root);
    } else {
      world_.DestroyImmediate(root);
    }
  }
  return generators;
}

std::vector<engine::GameObject*> PreviewStage::BuildLevel(const std::filesystem::path& levelFile) {
  engine::SceneDocument document = engine::ReadJsonDocument(std::filesystem::absolute(levelFile).string());
  // A level template is a prefab file (one root); a scene file of several roots is taken as well.
  if (!(document.content.is_object() && document.content.contains("objects"))) {
    engine::SceneJson scene = {{"objects", engine::SceneJson::array({document.content})}};
    document.content = std::move(scene);
  }
  return engine::BuildScene(world_, document, 0);
}

void PreviewStage::LayOutZone(engine::GameObject* holder, const std::vector<engine::GameObject*>& level) {
  auto* generator = holder->GetComponentInChildren<building::MultiplierGenerator>(true);
  engine::Transform* marker = nullptr;
  for (engine::GameObject* root : level)
    if (!marker) marker = FindActive(root->transform(), generator->zoneMarkerName);
  if (!marker) {
    notes_.push_back("the level has no active \"" + generator->zoneMarkerName + "\" marker: the game lays the multiplier zone out at z " +
                     std::to_string(static_cast<int>(generator->distance)) + ", which the preview leaves out");
    world_.DestroyImmediate(holder);
    return;
  }
  generator->OnLevelStart();
  zone_ = generator->lastPlatformParent.get();
}

void PreviewStage::MeasureLayout(const std::vector<engine::GameObject*>& level) {
  bool any = false;
  for (const auto& handle : scenery_)
    if (handle) AddBoundsOf(*handle, true, any, layout_);
  for (engine::GameObject* root : level) AddBoundsOf(*root, false, any, layout_);
  if (zone_) AddBoundsOf(*zone_, false, any, layout_);
}

engine::Camera* PreviewStage::startCamera() const {
  return startCamera_ ? startCamera_->GetComponent<engine::Camera>() : nullptr;
}

engine::Camera& PreviewStage::PlaceTopCamera(float aspect) {
  if (!topCamera_) {
    engine::GameObject* object = world_.CreateObject("Preview Top Camera");
    object->SetTag("MainCamera");
    object->AddComponent<engine::Camera>()->fieldOfView = kTopFieldOfView;
    topCamera_ = object;
  }
  auto* camera = topCamera_->GetComponent<engine::Camera>();
  const glm::vec3 low = layout_.min();
  const glm::vec3 high = layout_.max();
  const float halfLength = std::max(layout_.extents.z * kTopMargin, kSmallestHalfView);
  const float halfWidth = std::max(layout_.extents.x * kTopMargin, kSmallestHalfView * aspect);
  const float halfView = std::max(halfLength, halfWidth / aspect);
  const float distance = halfView / std::tan(glm::radians(kTopFieldOfView * 0.5f));
  // Straight down, the track's +z at the top of the picture.
  topCamera_->transform().SetPosition({layout_.center.x, high.y + distance, layout_.center.z});
  topCamera_->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
  // A tight depth range around the layout keeps the depth buffer precise that far up.
  camera->nearClipPlane = distance * 0.5f;
  camera->farClipPlane = distance + (high.y - low.y) + 20.0f;
  return *camera;
}

void PreviewStage::ShowOnly(engine::Camera& camera) {
  for (engine::GameObject* object : {startCamera_.get(), topCamera_.get()})
    if (object) object->SetActive(object == &camera.gameObject());
  if (engine::Light* light = world_.GetSystem<engine::RenderSystem>().mainLight())
    light->shadowDistance = &camera.gameObject() == topCamera_.get() ? camera.farClipPlane : sceneShadowDistance_;
}

}  // namespace author
