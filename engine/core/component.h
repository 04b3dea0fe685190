#pragma once
// A behaviour attached to a game object. Game code derives from Component and overrides the
// callbacks it needs; the World calls them.
//
// Lifecycle, in the order the World guarantees:
// - Awake: once, when the object is first active in the hierarchy (at creation for an active
//   object, else at its first activation); also for a component that is not enabled. While a
//   scene file or a copy is being built, no callback runs until every object and component of it
//   exists, so Awake can find collaborators by type.
// - OnEnable: whenever the component becomes enabled and its object active in the hierarchy.
//   Components of one scene are enabled in scene-file order: depth first, object before
//   children, components in their listed order (Awake and OnEnable of one component run together).
// - Start: once, before the component's first FixedUpdate/Update, if it is enabled then; the
//   Starts of a loaded scene run after all of its Awakes and OnEnables.
// - FixedUpdate (per physics step), Update, LateUpdate: per frame while enabled and active.
// - OnDisable: when it stops being enabled-and-active, and before OnDestroy.
// - OnDestroy: once, when the component or its object is freed at the end of the frame (only if
//   Awake ran).
// Contact callbacks run during the physics steps (triggers, collisions) or during
// CharacterController::Move (controller hits), only for enabled components on active objects.
// An exception escaping any callback is logged with the component and callback named; the
// frame goes on with the next callback.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct ControllerColliderHit;

class Component : public EngineObject {
 public:
  Component() = default;
  // A copy carries the copied fields and the enabled switch, not the lifecycle state.
  Component(const Component& other) : EngineObject(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy (and not yet destroyed).
  bool isActiveAndEnabled() const;

  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;

  // Called once when code adds the component with AddComponent<T>() (not for copies or
  // components read from files), after it is attached and before Awake: the place to derive
  // settings from the object, as a new collider fits itself to the object's mesh.
  virtual void OnAdded() {}

  // Lifecycle callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts: `other` is the collider of the other object.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }

  // The application went to the background (true) or came back (false); also true at quit.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // A renderer of this object stopped / started being seen by the main camera.
  virtual void OnBecameInvisible() {}
  virtual void OnBecameVisible() {}

  // Timed routines, by name. Starting runs the routine up to its first wait.
  void StartRoutine(std::string name, Routine routine);
  // Starts the routine method registered under `name` for this component's type.
  void StartRoutine(std::string_view name);
  // Ends every running instance of `name` started by this component.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;

  // Delayed calls, by name: `call` runs once after `delaySeconds` of scaled time.
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  // Calls the method registered under `name` for this component's type.
  void Invoke(std::string_view name, float delaySeconds);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 private:
  friend class GameObject;
  friend class World;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnable ran and OnDisable has not
  bool destroyRequested_ = false;
  bool registered_ = false;      // listed in the World's component list
  std::size_t worldSlot_ = 0;    // index in that list
};

}  // namespace engine
