#pragma once
// The World holds every live game object and runs frames. One World is current at a time
// (World::Current); the free functions at the bottom use it, so game code reads
// `engine::Instantiate(template, position, rotation, parent)` and `engine::Destroy(piece)`.
//
// Game time advances in steps. A step (what game code calls a frame: one Update of every
// component) runs, in this order:
//   1. Start of every component that is due to start
//   2. systems: frame start (input due in this step)
//   3. fixed steps: per physics step FixedUpdate of components, then systems' fixed step
//      (physics and its contact callbacks)
//   4. Update of every component
//   5. routines and delayed calls that are due
//   6. LateUpdate of every component
//   7. systems: after LateUpdate (tweens), then step end (visibility)
//   8. end of frame: systems' end of frame (collider removals), pending destroys, then pending
//      end-of-frame work (scene switches)
// Components created during a step get their first Update in the next one. Objects destroyed
// during a step are freed in its stage 8; until then they remain usable.
//
// A displayed frame (Frame) runs steps, then draws once (systems' render). With a simulation step
// set (SetSimulationStep; the Application sets 1/60 s) the steps are all of that length: a frame
// runs as many as its time holds, the remainder waits for the next frame, and at most
// `maximumStepsPerFrame` run in one frame (beyond that the game slows down rather than falling
// ever further behind). So no outcome depends on the frame rate. Without one (tests that drive
// the World step by step), every Frame is exactly one step of the frame's own duration.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/content_error.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

// A piece of the engine that takes part in the frame (input, physics, tweens, render, ...).
// Systems are created by the World on first use (World::GetSystem) and live as long as it.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void OnFrameStart() {}
  virtual void OnFixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
  virtual void OnAfterLateUpdate() {}
  // Once per step after the tweens, before the step's pending destroys.
  virtual void OnStepEnd() {}
  // Once per displayed frame, after its steps.
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world created last and still alive. Throws std::logic_error when there is none.
  static World& Current();
  static World* CurrentOrNull();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // When set, every Frame uses this duration instead of the one it is given (tests, headless).
  void SetFixedFrameTime(std::optional<float> seconds) { fixedFrameTime_ = seconds; }
  // The length of every step (see the top of this file); none: one step per Frame.
  void SetSimulationStep(std::optional<float> seconds);
  std::optional<float> simulationStep() const { return simulationStep_; }
  int maximumStepsPerFrame = 10;

  // Creation. New objects join the active scene (or the parent's) and are active.
  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // An object outside every scene, used as a template (prefab roots and their children).
  GameObject* CreateTemplate(std::string name);

  // Deep copy of `original` with its components, fields and children. References inside the
  // copied hierarchy point to the copies; the copy is named "<name>(Clone)". With a position
  // (and rotation) the copy is placed there in world space, else it keeps the original's local
  // placement relative to `parent`.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);

  // Deferred to the end of the frame (children go with their parent).
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void Destroy(GameObject* object, float delaySeconds);
  // Immediate removal, for tools and scene unloading; never during a physics step.
  void DestroyImmediate(GameObject* object);
  // Immediate removal of one component (OnDisable and OnDestroy run now if it was awake), for
  // layout tools that replace components and write the result before any frame ends.
  void DestroyImmediate(Component* component);

  // Keeps a root object (and its children) when scenes are loaded.
  void DontDestroyOnLoad(GameObject* object);

  // Searches over active objects of the scenes (templates never); in creation order.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* component : components_)
      if (component && Searchable(*component, includeInactive))
        if (auto* typed = dynamic_cast<T*>(component)) return typed;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (Component* component : components_)
      if (component && Searchable(*component, includeInactive))
        if (auto* typed = dynamic_cast<T*>(component)) found.push_back(typed);
    return found;
  }
  // Every active object carrying `tag`.
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // An active object by name, or by a path from a root ("Canvas/Panel/Text").
  GameObject* Find(std::string_view nameOrPath) const;
  std::vector<GameObject*> RootObjects(std::optional<int> scene = std::nullopt) const;
  std::size_t objectCount() const;

  // Scenes. The active scene receives new objects; unloading destroys its objects at once.
  int activeScene() const { return activeScene_; }
  void SetActiveScene(int buildIndex) { activeScene_ = buildIndex; }
  void UnloadScene(int buildIndex);
  // Work to run at the very end of the frame, after pending destroys (scene switches).
  void RunAtEndOfFrame(std::function<void()> work);

  // Scene files and copies are assembled inside a batch: no callback runs until the outermost
  // batch ends; then the new active objects are awoken and enabled in creation order.
  class LifecycleBatch {
   public:
    explicit LifecycleBatch(World& world);
    ~LifecycleBatch();
    LifecycleBatch(const LifecycleBatch&) = delete;
    LifecycleBatch& operator=(const LifecycleBatch&) = delete;
   private:
    World& world_;
  };

  // Systems.
  template <typename T>
  T& GetSystem() {
    for (auto& system : systems_)
      if (auto* typed = dynamic_cast<T*>(system.get())) return *typed;
    auto created = std::make_unique<T>(*this);
    T& reference = *created;
    systems_.push_back(std::move(created));
    return reference;
  }
  template <typename T>
  T* FindSystem() const {
    for (auto& system : systems_)
      if (auto* typed = dynamic_cast<T*>(system.get())) return typed;
    return nullptr;
  }

  // Runs one displayed frame of `unscaledDeltaSeconds` (or the fixed frame time when one is set):
  // the steps it holds, then the render. Frame is Simulate then Render; the two halves are there
  // for a caller that times the game apart from the drawing.
  void Frame(float unscaledDeltaSeconds = 1.0f / 60.0f);
  void Simulate(float unscaledDeltaSeconds);
  void Render();
  // Steps run by the last Frame.
  int stepsInLastFrame() const { return stepsInLastFrame_; }
  // When the last Frame's first step ended (the real-time clock), for a caller that times the
  // steps after the first apart: they run with the game's data still in the processor's caches,
  // as every step of a headless run does, where a first step after a wait for the display does
  // not. Unset when the frame ran no step.
  std::optional<std::chrono::steady_clock::time_point> firstStepEnded() const { return firstStepEnded_; }
  void Frames(int count, float unscaledDeltaSeconds = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) Frame(unscaledDeltaSeconds);
  }
  // Phase the world is in, for refusing calls that cannot be honoured there.
  bool inFixedStep() const { return inFixedStep_; }
  // True while the World is being destroyed: systems stop reporting contacts then.
  bool tearingDown() const { return tearingDown_; }

  // The content problem a component reported (content_error.h), or null. Frame throws it.
  std::exception_ptr contentError() const { return contentError_; }

  // The application went to the background (true) or came back (false).
  void NotifyPause(bool paused);

  // Used by the physics and render pieces: calls a component callback with error logging. A
  // ContentError is kept instead (see content_error.h); once one is kept, callbacks no longer run
  // until the World is torn down.
  template <typename F>
  void Dispatch(Component& component, const char* callbackName, F&& callback) {
    if (contentError_ && !tearingDown_) return;
    try {
      callback();
    } catch (const ContentError&) {
      if (!contentError_) contentError_ = std::current_exception();
    } catch (const std::exception& error) {
      LogCallbackError(component, callbackName, error.what());
    } catch (...) {
      LogCallbackError(component, callbackName, "unknown error");
    }
  }

  // Routine and delayed-call scheduling (Component's by-name operations land here).
  void StartRoutine(Component& owner, std::string name, Routine routine);
  void StopRoutines(const Component& owner, std::optional<std::string_view> name);
  bool IsRoutineRunning(const Component& owner, std::string_view name) const;
  void ScheduleInvoke(Component& owner, std::string name, float delaySeconds, std::function<void()> call);
  void CancelInvokes(const Component& owner, std::optional<std::string_view> name);
  bool IsInvoking(const Component& owner, std::string_view name) const;

 private:
  friend class GameObject;
  friend class Component;

  struct RoutineRecord;
  struct InvokeRecord {
    Handle<Component> owner;
    std::string name;
    double dueTime;
    long long scheduledFrame;
    std::function<void()> call;
    bool cancelled = false;
  };
  struct TimedDestroy {
    Handle<GameObject> object;
    double dueTime;
  };

  static bool Searchable(const Component& component, bool includeInactive);
  void LogCallbackError(const Component& component, const char* callbackName, const char* message);

  // Lifecycle plumbing used by GameObject and Component.
  void RegisterComponent(Component& component);
  void ActivateComponent(Component& component);    // Awake (once) and OnEnable
  void DeactivateComponent(Component& component);  // OnDisable
  void RefreshSubtree(GameObject& object, bool wasActive);
  void ComponentEnabledChanged(Component& component);

  void Step(float unscaledDeltaSeconds);
  void RunPendingStarts();
  void RunFixedSteps();
  void RunUpdates(void (Component::*callback)(), const char* callbackName);
  void RunRoutinesAndInvokes();
  void EndOfFrame();
  void FreeObject(GameObject& object);
  void DestroyComponentNow(Component& component);
  // Resumes a routine; a timed wait it then starts counts from `waitStart` (a scaled or unscaled
  // time, by the wait's clock), or from now when none is given.
  void ResumeRoutine(RoutineRecord& record, std::optional<double> waitStart = std::nullopt);
  GameObject* CloneHierarchy(const GameObject& original, Transform* parent);

  Time time_;
  std::optional<float> fixedFrameTime_;
  std::optional<float> simulationStep_;
  double stepAccumulator_ = 0.0;  // displayed time not yet stepped, seconds
  int stepsInLastFrame_ = 0;
  std::optional<std::chrono::steady_clock::time_point> firstStepEnded_;
  double fixedAccumulator_ = 0.0;
  bool inFixedStep_ = false;
  bool tearingDown_ = false;
  std::exception_ptr contentError_;
  int activeScene_ = 0;
  int batchDepth_ = 0;
  std::vector<Handle<Component>> batchComponents_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once freed
  std::vector<Component*> components_;                // creation order; null once freed
  std::vector<Handle<Component>> pendingStart_;
  std::vector<Handle<GameObject>> pendingDestroyObjects_;
  std::vector<Handle<Component>> pendingDestroyComponents_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<std::function<void()>> endOfFrameWork_;
  std::vector<std::unique_ptr<RoutineRecord>> routines_;
  std::vector<InvokeRecord> invokes_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  World* previous_ = nullptr;
};

// Convenience forms on the current world.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
  return World::Current().Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent = nullptr) {
  return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(GameObject* object) { World::Current().Destroy(object); }
inline void Destroy(Component* component) { World::Current().Destroy(component); }
inline void Destroy(GameObject* object, float delaySeconds) { World::Current().Destroy(object, delaySeconds); }
inline void DontDestroyOnLoad(GameObject* object) { World::Current().DontDestroyOnLoad(object); }
template <typename T> T* FindObjectOfType(bool includeInactive = false) {
  return World::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current().FindObjectsOfType<T>(includeInactive);
}
inline std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  return World::Current().FindGameObjectsWithTag(tag);
}
inline const Time& GetTime() { return World::Current().time(); }

}  // namespace engine
