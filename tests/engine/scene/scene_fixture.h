#pragma once
// Test components covering every field kind, and a fixture that gives each test its own content
// folder (files written by the test) and a World.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/scene/prefab_instance.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"

namespace scenetest {

// An asset type with a loader that fails for paths containing "missing".
struct Sound {
  std::string path;
};

struct Probe : engine::Component {
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string label = "probe";
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 plane{0.0f};
  engine::Color tint = engine::Color::White();
  engine::ObjectRef target;
  engine::ObjectRef pieceTemplate;
  engine::Handle<Probe> partner;
  engine::AssetRef<Sound> sound;
  std::vector<int> numbers;
  std::vector<engine::ObjectRef> targets;
  std::vector<engine::Handle<Probe>> partners;
  std::vector<engine::TemplateRef> choices;  // built on first use

  int awakeCalls = 0;
  bool partnerWasSetAtAwake = false;
  void Awake() override {
    ++awakeCalls;
    partnerWasSetAtAwake = static_cast<bool>(partner);
  }
};

// A second component type, so type mismatches of component references can be tested.
struct Marker : engine::Component {
  int value = 0;
};

inline void RegisterTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterCoreTypes(registry);
  engine::RegisterSceneTypes(registry);
  registry.Register<Probe>("Probe")
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("label", &Probe::label)
      .Field("size", &Probe::size)
      .Field("offset", &Probe::offset)
      .Field("plane", &Probe::plane)
      .Field("tint", &Probe::tint)
      .Field("target", &Probe::target)
      .Field("pieceTemplate", &Probe::pieceTemplate)
      .Field("partner", &Probe::partner)
      .Field("sound", &Probe::sound)
      .Field("numbers", &Probe::numbers)
      .Field("targets", &Probe::targets)
      .Field("partners", &Probe::partners)
      .Field("choices", &Probe::choices);
  registry.Register<Marker>("Marker").Field("value", &Marker::value);
  engine::Assets::RegisterLoader<Sound>([](const std::string& path) -> std::shared_ptr<Sound> {
    if (path.find("missing") != std::string::npos) throw std::runtime_error("Sound '" + path + "' does not exist");
    return std::make_shared<Sound>(Sound{path});
  });
}

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    static int counter = 0;
    directory_ = std::filesystem::temp_directory_path() /
                 ("slicerun-scene-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(directory_);
    previousContent_ = engine::Assets::ContentDirectory();
    engine::Assets::SetContentDirectory(directory_.string());
    engine::Assets::ClearCache();
    world_ = std::make_unique<engine::World>();
  }
  void TearDown() override {
    world_.reset();
    engine::Assets::SetContentDirectory(previousContent_);
    engine::Assets::ClearCache();
    std::filesystem::remove_all(directory_);
  }

  // Writes `text` to `path` under the test's content folder (folders created as needed).
  void WriteFile(const std::string& path, const std::string& text) {
    const auto full = directory_ / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
  }
  std::vector<engine::GameObject*> Load(const std::string& path, int scene = 0) {
    return engine::LoadSceneFile(*world_, path, scene);
  }
  // The message of the SceneError that loading `path` raises ("" if none).
  std::string LoadError(const std::string& path) {
    try {
      Load(path);
    } catch (const engine::SceneError& error) {
      return error.what();
    }
    return "";
  }

  engine::World& world() { return *world_; }

  std::filesystem::path directory_;
  std::string previousContent_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace scenetest
