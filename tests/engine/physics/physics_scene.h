/*
 * Common ground for the physics tests: PhysicsScene owns the world and builds objects in it,
 * ContactLog records what they are told, and MeshTable supplies meshes to colliders. A test
 * creates the scene, adds objects, calls Steps, then reads transforms, journals or the log's
 * stored hits. MeshTable replaces the global mesh source for as long as it lives, so it is
 * declared only where meshes matter.
 */
#pragma once
// A world stepped one physics step per frame, builders for the usual objects, and a component
// that writes every contact report it gets into a journal ("Enter Ground", "Hit Wall", ...).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/mesh/mesh.h"

namespace physicstest {

using Journal = std::vector<std::string>;

class ContactLog : public engine::Component {
 public:
  // The journal is borrowed, not owned. With null no text is written, but lastCollision and hits
  // are still filled.
  explicit ContactLog(Journal* journal = nullptr) : journal_(journal) {}
  void OnTriggerEnter(engine::Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("Exit", other); }
  void OnCollisionEnter(const engine::Collision& collision) override {
    Note("Collision", *collision.collider);
    // Keeps the latest collision only; hits below collects every one and is not cleared here.
    lastCollision = collision;
  }
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override {
    Note("Hit", *hit.collider);
    hits.push_back(hit);
  }
  engine::Collision lastCollision;
  std::vector<engine::ControllerColliderHit> hits;

 private:
  void Note(const char* what, engine::Collider& other) {
    if (journal_) journal_->push_back(std::string(what) + " " + other.gameObject().name());
  }
  Journal* journal_;
};

// Answers the physics' mesh questions from a table, as the render module does from MeshFilters.
class MeshTable {
 public:
  MeshTable() {
    // The source holds `this`, so the table has to stay where it is while installed. An object
    // without an entry gets null; the previous source is not asked.
    previous_ = engine::SetMeshSource([this](const engine::GameObject& object) -> std::shared_ptr<const engine::Mesh> {
      auto found = meshes_.find(&object);
      return found == meshes_.end() ? nullptr : found->second;
    });
  }
  // Puts the earlier source back, as the installed one would otherwise point into a dead table.
  // Nested tables must therefore end in reverse order.
  ~MeshTable() { engine::SetMeshSource(std::move(previous_)); }
  // A second call for the same object replaces its mesh. The mesh is shared, so later edits by the
  // test are seen through the table.
  void Set(const engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh) { meshes_[&object] = std::move(mesh); }

 private:
  // Keyed by address; an entry does not keep its object alive.
  std::map<const engine::GameObject*, std::shared_ptr<engine::Mesh>> meshes_;
  engine::MeshSource previous_;
};

// An axis-aligned box mesh from `low` to `high` (eight corners, twelve triangles).
std::shared_ptr<engine::Mesh> BoxMesh(const glm::vec3& low, const glm::vec3& high);

// None means a collider with no Rigidbody at all, which stays put; Kinematic has one that physics
// does not move.
enum class Body { None, Dynamic, Kinematic };

class PhysicsScene {
 public:
  PhysicsScene() {
    world.SetFixedFrameTime(world.time().fixedDeltaTime);  // one physics step per frame
    // The registry is global and outlives the scene, so this runs again for every scene in the
    // process.
    engine::RegisterPhysicsTypes(engine::TypeRegistry::Global());
  }

  engine::GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, Body body = Body::None,
                          bool trigger = false) {
    engine::GameObject* object = world.CreateObject(name);
    object->transform().SetPosition(position);
    auto* box = object->AddComponent<engine::BoxCollider>();
    // Set after AddComponent, so it overrides whatever size the collider fitted to itself.
    box->size = size;
    box->isTrigger = trigger;
    AddBody(*object, body);
    return object;
  }
  engine::GameObject* Sphere(const std::string& name, const glm::vec3& position, float radius, Body body = Body::None,
                             bool trigger = false) {
    engine::GameObject* object = world.CreateObject(name);
    object->transform().SetPosition(position);
    auto* sphere = object->AddComponent<engine::SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = trigger;
    AddBody(*object, body);
    return object;
  }
  // A controller 2 high with radius 0.5 whose object stands at `feet` (capsule centre 1 above).
  engine::CharacterController* Controller(const glm::vec3& feet, Journal* journal = nullptr) {
    engine::GameObject* object = world.CreateObject("Runner");
    object->transform().SetPosition(feet);
    auto* controller = object->AddComponent<engine::CharacterController>();
    // Lifts the capsule by half its height, so that the object's position is at the feet.
    controller->center = glm::vec3(0.0f, 1.0f, 0.0f);
    // Added even without a journal, since Runner counts moves' hits through it.
    object->AddComponent<ContactLog>(journal);
    return controller;
  }
  // The top is at -0.5 + 0.5 = 0, so resting heights read directly as y; it reaches 20 from the
  // origin each way.
  engine::GameObject* Ground() { return Box("Ground", glm::vec3(0, -0.5f, 0), glm::vec3(40, 1, 40)); }

  // Frame length equals the physics step, so `count` frames are `count` steps.
  void Steps(int count) { world.Frames(count, world.time().fixedDeltaTime); }
  engine::PhysicsSystem& physics() { return world.GetSystem<engine::PhysicsSystem>(); }

  engine::World world;

 private:
  static void AddBody(engine::GameObject& object, Body body) {
    if (body == Body::None) return;
    // Dynamic and Kinematic differ only in this flag; mass and gravity keep their defaults.
    object.AddComponent<engine::Rigidbody>()->isKinematic = body == Body::Kinematic;
  }
};

}  // namespace physicstest
