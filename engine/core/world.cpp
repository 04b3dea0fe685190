/*
 * Runs a scene: it creates, copies, updates and frees game objects and drives their components'
 * callbacks. Simulate turns a frame's time into steps, and Step runs pending Start calls, fixed
 * steps, Update, routines and delayed calls, LateUpdate and the end-of-frame clean-up in that
 * order. Objects and components sit in lists indexed by their worldSlot_; freeing one only empties
 * its slot, and EndOfFrame closes the gaps once the step's passes over the lists are over.
 * Callbacks may create or free almost anything, so the loops here go by index or through handles
 * that are looked up again after each callback. Once contentError_ is set, Simulate rethrows it
 * instead of going on.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
// The slot is a function-local static, so it is initialised on first use, whatever order other
// static objects are built in.
World*& CurrentWorldSlot() {
  static World* current = nullptr;
  return current;
}
// Scaled times are sums of float frame durations; this keeps "0.5 s later" from missing a frame.
constexpr double kTimeTolerance = 1e-6;
// Most resumes of one routine in one step when its waits are shorter than a step.
constexpr int kMaxRoutineResumesPerStep = 64;

// Falls back to the typeid name for an unregistered type; that text depends on the compiler and
// may be mangled, so use it for messages only.
std::string TypeNameOf(const Component& component) {
  if (const TypeInfo* info = TypeRegistry::Global().FindFor(component)) return info->name;
  return typeid(component).name();
}
}  // namespace

// One started routine. The record holds a bare coroutine handle, so whoever ends the routine must
// destroy the coroutine and clear the handle; an empty handle marks a finished record that
// RunRoutinesAndInvokes will erase.
struct World::RoutineRecord {
  Handle<Component> owner;
  std::string name;
  Routine::Handle coroutine{};
  WaitRequest wait;
  // Due time of a timed wait, on the unscaled clock for RealSeconds and on the scaled clock
  // otherwise.
  double wakeTime = 0.0;
  // First step in which the routine may resume; set to the step after the one that suspended it,
  // so an untimed wait lasts at least until the next step.
  long long wakeFrame = 0;
  bool stopped = false;
  // True while the coroutine is executing. Destroying it then would pull the frame from under
  // running code, so StopRoutines only sets `stopped` and ResumeRoutine destroys it after control
  // comes back.
  bool running = false;
};

// The newest world becomes the current one and remembers its predecessor, which the destructor
// puts back.
World::World() : previous_(CurrentWorldSlot()) { CurrentWorldSlot() = this; }

World::~World() {
  // Lets ResumeRoutine run even after a content problem while the world shuts down.
  tearingDown_ = true;
  // Objects first (their components may talk to systems while they shut down), then systems.
  // By index: OnDisable and OnDestroy may create objects, which moves the list.
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i] && !objects_[i]->transform().parent()) FreeObject(*objects_[i]);
  // Erasing a record does not free its coroutine, so those still suspended are destroyed by hand
  // before the list is cleared.
  for (auto& record : routines_)
    if (record->coroutine) record->coroutine.destroy();
  routines_.clear();
  systems_.clear();
  // A world that is no longer current leaves the slot alone, so a newer one stays in place.
  if (CurrentWorldSlot() == this) CurrentWorldSlot() = previous_;
}

World& World::Current() {
  if (!CurrentWorldSlot()) throw std::logic_error("No World exists: create an engine::World before using scene objects");
  return *CurrentWorldSlot();
}
World* World::CurrentOrNull() { return CurrentWorldSlot(); }

// ---------------------------------------------------------------- creation

GameObject* World::CreateObject(std::string name, Transform* parent) {
  // A child takes its parent's scene, a root the active scene. The slot number must be taken
  // before the push, when it equals the index the object is about to get.
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* created = object.get();
  created->scene_ = parent ? parent->gameObject().scene() : activeScene_;
  created->worldSlot_ = objects_.size();
  objects_.push_back(std::move(object));
  if (parent) created->transform().SetParent(parent, false);
  return created;
}

// The object is moved to kTemplateScene before the caller can add components to it.
// RegisterComponent turns away components on templates, so they get no slot and no Awake.
GameObject* World::CreateTemplate(std::string name) {
  GameObject* created = CreateObject(std::move(name));
  created->scene_ = kTemplateScene;
  return created;
}

// While a batch is open, RegisterComponent only queues components, and ComponentEnabledChanged and
// RefreshSubtree do nothing. Batches nest; the outermost one does the waking when it closes.
World::LifecycleBatch::LifecycleBatch(World& world) : world_(world) { ++world_.batchDepth_; }

World::LifecycleBatch::~LifecycleBatch() {
  if (--world_.batchDepth_ > 0) return;
  // Everything assembled in the batch exists now: wake it up in creation order.
  auto components = std::move(world_.batchComponents_);
  // The list is emptied before anything wakes, because an Awake may open a batch of its own (by
  // calling Instantiate), which must not see or wake these components again.
  world_.batchComponents_.clear();
  for (auto& handle : components)
    if (Component* component = handle.get())
      if (component->gameObject().activeInHierarchy() && !component->gameObject().isTemplate())
        world_.ActivateComponent(*component);
}

// Gives the component its slot and wakes it, at once or when the batch closes. A component on an
// inactive object is registered without Awake; RefreshSubtree wakes it when the object becomes
// active.
void World::RegisterComponent(Component& component) {
  if (component.gameObject().isTemplate()) return;
  component.registered_ = true;
  component.worldSlot_ = components_.size();
  components_.push_back(&component);
  if (batchDepth_ > 0) {
    batchComponents_.emplace_back(&component);
    return;
  }
  if (component.gameObject().activeInHierarchy()) ActivateComponent(component);
}

// Must run inside a LifecycleBatch, as both Instantiate functions do it. Otherwise AddComponent
// could run Awake on a copy whose references still point into the original and whose children do
// not exist yet.
GameObject* World::CloneHierarchy(const GameObject& original, Transform* parent) {
  std::unordered_map<const EngineObject*, EngineObject*> copies;
  std::vector<Component*> clonedComponents;
  TypeRegistry& registry = TypeRegistry::Global();

  // The source tree is listed before anything is created: a copy placed inside its own original
  // (Instantiate(object, &object.transform()) or under a descendant) must not be copied again.
  struct SourceNode {
    const GameObject* object;
    std::size_t parent;  // index into `sources`; unused for the root
  };
  // Filled in pre-order, so a parent comes before its children and `created[sources[i].parent]`
  // already exists when a child is copied. For a root A with children B and C, where B holds D,
  // the list is A, B, D, C with parents 0, 0, 1, 0.
  std::vector<SourceNode> sources;
  std::function<void(const GameObject&, std::size_t)> list = [&](const GameObject& source, std::size_t parentIndex) {
    const std::size_t index = sources.size();
    sources.push_back(SourceNode{&source, parentIndex});
    for (const Transform* child : source.transform().children()) list(child->gameObject(), index);
  };
  list(original, 0);

  std::vector<GameObject*> created;
  created.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const GameObject& source = *sources[i].object;
    GameObject* copy = CreateObject(source.name(), i == 0 ? parent : &created[sources[i].parent]->transform());
    copy->tag_ = source.tag_;
    copy->layer_ = source.layer_;
    // Written directly, without RefreshSubtree: the closing batch looks at the final active state
    // when it decides what to wake.
    copy->activeSelf_ = source.activeSelf_;
    Transform& placement = copy->transform();
    placement.localPosition_ = source.transform().localPosition();
    placement.localRotation_ = source.transform().localRotation();
    placement.localScale_ = source.transform().localScale();
    // The three local values above were set without going through setters, so the transform has to
    // be told that they changed.
    placement.MarkDirty();
    copies[&source] = copy;
    for (const auto& component : source.components()) {
      const TypeInfo* info = registry.FindFor(*component);
      if (!info || !info->clone)
        throw std::logic_error("Cannot copy '" + source.name() + "': its component " + typeid(*component).name() +
                               " is not registered as copyable");
      Component* cloned = copy->AddComponent(info->clone(*component));
      // Objects and components share one map, since a reference field may name either kind.
      copies[component.get()] = cloned;
      clonedComponents.push_back(cloned);
    }
    created.push_back(copy);
  }
  GameObject* root = created.front();
  // Re-point references into the copied hierarchy at the copies.
  for (Component* component : clonedComponents) {
    const TypeInfo* info = registry.FindFor(*component);
    for (const FieldInfo& field : info->fields) {
      if (field.kind != FieldKind::ObjectRef && field.kind != FieldKind::ComponentRef) continue;
      // Goes through each element so that a field holding several references has them all
      // re-pointed. `id` refers to the stored handle itself, so assigning to it changes the
      // component.
      field.ForEachElement(*component, [&](void* element) {
        HandleTable::Id& id = field.handleId(element);
        // A reference to something outside the copied tree is not in the map and keeps its target.
        // If a component on A refers to A's child B, its copy refers to the copy of B, but a
        // reference to some other object C still means C.
        auto found = copies.find(HandleTable::Resolve(id));
        if (found != copies.end()) id = found->second->handleId();
      });
    }
  }
  return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  GameObject* copy;
  {
    // The inner scope closes the batch before the return, so the copy has its name and placement
    // when Awake runs, and Awake has run when the caller gets it, unless an outer batch is still
    // open.
    LifecycleBatch batch(*this);
    copy = CloneHierarchy(original, parent);
    copy->SetName(original.name() + "(Clone)");
    // The copied local values were relative to the original's parent. Without a parent they would
    // mean something else, so position and rotation are taken over as the original has them in the
    // world; the scale stays the local one.
    if (!parent && original.transform().parent()) {
      copy->transform().SetPosition(original.transform().position());
      copy->transform().SetRotation(original.transform().rotation());
    }
  }
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  GameObject* copy;
  {
    LifecycleBatch batch(*this);
    copy = CloneHierarchy(original, parent);
    copy->SetName(original.name() + "(Clone)");
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
  }
  return copy;
}

// ---------------------------------------------------------------- lifecycle

void World::ActivateComponent(Component& component) {
  if (!component.awoken_) {
    component.awoken_ = true;
    Dispatch(component, "Awake", [&] { component.Awake(); });
  }
  // Tested after Awake, not before, because Awake may disable the component, ask for its
  // destruction or deactivate its object; then OnEnable must not follow.
  if (component.enabled_ && !component.enabledNotified_ && !component.destroyRequested_ &&
      component.gameObject().activeInHierarchy()) {
    component.enabledNotified_ = true;
    Dispatch(component, "OnEnable", [&] { component.OnEnable(); });
    if (!component.started_) pendingStart_.emplace_back(&component);
  }
}

// Does nothing unless OnEnable was announced, so callers need not check. The flag is cleared
// before the callback, so a nested call from OnDisable does not run it twice.
void World::DeactivateComponent(Component& component) {
  if (!component.enabledNotified_) return;
  component.enabledNotified_ = false;
  Dispatch(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::ComponentEnabledChanged(Component& component) {
  if (!component.registered_ || batchDepth_ > 0) return;
  if (component.enabled_) {
    // A component that has not had its Awake is left for activation of its object or the closing
    // of its batch, which read enabled_ themselves.
    if (component.awoken_ && component.gameObject().activeInHierarchy()) ActivateComponent(component);
  } else {
    DeactivateComponent(component);
  }
}

// Called after a change, with the state from before it. When an ancestor is inactive both states
// are false and no callback runs, however the object's own flag changed.
void World::RefreshSubtree(GameObject& object, bool wasActive) {
  if (object.isTemplate() || batchDepth_ > 0) return;
  const bool nowActive = object.activeInHierarchy();
  if (nowActive == wasActive) return;
  std::function<void(GameObject&)> apply = [&](GameObject& current) {
    // The size is read on each pass, since a callback may add components to the object.
    for (std::size_t i = 0; i < current.components_.size(); ++i) {
      Component& component = *current.components_[i];
      if (!component.registered_) continue;
      if (nowActive) {
        ActivateComponent(component);
      } else {
        DeactivateComponent(component);
        StopRoutines(component, std::nullopt);  // a deactivated object's routines end
      }
    }
    // A copy of the list, because callbacks may add, remove or reparent children while it is
    // walked. A child switched off itself was inactive before and stays so, hence its subtree is
    // skipped.
    const std::vector<Transform*> children = current.transform().children();
    for (Transform* child : children)
      if (child->gameObject().activeSelf_) apply(child->gameObject());
  };
  apply(object);
}

void World::RunPendingStarts() {
  // Starts queued by a Start that runs here are reached in the same pass, as the loop reads the
  // growing size. A component may be queued twice after being switched off and on; started_ makes
  // the second entry harmless.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* component = pendingStart_[i].get();
    if (!component || component->started_ || !component->enabledNotified_) continue;
    component->started_ = true;
    Dispatch(*component, "Start", [&] { component->Start(); });
  }
  // Components whose Start could not run yet (disabled) stay queued until enabled again.
  std::erase_if(pendingStart_, [](const Handle<Component>& handle) {
    Component* component = handle.get();
    // A disabled component leaves the queue here and ActivateComponent queues it again when it is
    // enabled. One that is enabled but whose object is inactive stays queued.
    return !component || component->started_ || !component->enabled_;
  });
}

void World::RunUpdates(void (Component::*callback)(), const char* callbackName) {
  // Components added during the pass lie beyond this count and wait for a later one. Those freed
  // during it leave a null slot, so the indices stay valid.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (!component || !component->started_ || !component->enabledNotified_) continue;
    Dispatch(*component, callbackName, [&] { (component->*callback)(); });
  }
}

void World::RunFixedSteps() {
  const float step = time_.fixedDeltaTime;
  // A step of 0 would never use up the accumulator, and the loop below would not end.
  if (step <= 0.0f) return;
  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  // Time left over carries to the next step: with a fixed step of 0.02 and 0.05 s to spend, two
  // steps run and 0.01 stays. The tolerance may leave the accumulator a hair below zero, which the
  // next frame makes up.
  while (fixedAccumulator_ + kTimeTolerance >= step) {
    fixedAccumulator_ -= step;
    // FixedUpdate reads its own step length from deltaTime; the frame's value is put back after
    // the loop.
    time_.deltaTime = step;
    RunUpdates(&Component::FixedUpdate, "FixedUpdate");
    // Covers only the systems' OnFixedStep, during which DestroyImmediate throws; FixedUpdate
    // itself runs with the flag off.
    inFixedStep_ = true;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(step);
    inFixedStep_ = false;
  }
  time_.deltaTime = frameDelta;
}

void World::SetSimulationStep(std::optional<float> seconds) {
  // Written as a negated comparison so that NaN is refused too. Passing no value goes back to one
  // step of variable length a frame.
  if (seconds && !(*seconds > 0.0f)) throw std::invalid_argument("SetSimulationStep: a step must last longer than 0 s");
  simulationStep_ = seconds;
  stepAccumulator_ = 0.0;
}

void World::Frame(float unscaledDeltaSeconds) {
  Simulate(unscaledDeltaSeconds);
  Render();
}

void World::Simulate(float unscaledDeltaSeconds) {
  // A content problem found outside a frame (a scene loaded before the first one) ends it at once.
  if (contentError_) std::rethrow_exception(contentError_);
  float delta = fixedFrameTime_ ? *fixedFrameTime_ : unscaledDeltaSeconds;
  // The upper limit keeps a long stall from turning into one huge step or a long run of catch-up
  // steps.
  delta = std::clamp(delta, 0.0f, time_.maximumDeltaTime);
  ++time_.displayedFrameCount;
  time_.displayedFrameTime = delta;

  int steps = 0;
  // Stays empty for a frame in which no step runs, as happens when frames are shorter than the
  // simulation step.
  firstStepEnded_.reset();
  if (!simulationStep_) {
    Step(delta);
    firstStepEnded_ = std::chrono::steady_clock::now();
    if (contentError_) std::rethrow_exception(contentError_);
    steps = 1;
    time_.interpolation = 1.0f;
  } else {
    const double step = *simulationStep_;
    // A frame time that is a step but for rounding (0.0166667 for 1/60) must give one step, not
    // none and then two.
    const double slack = step * 1e-3;
    stepAccumulator_ += delta;
    while (stepAccumulator_ + slack >= step) {
      // With a step of 0.02 and 0.07 still unspent at the limit, 0.01 is kept and three steps are
      // never simulated.
      if (steps == maximumStepsPerFrame) {
        // Too far behind: drop the whole steps, keep the fraction of one.
        stepAccumulator_ = std::fmod(stepAccumulator_, step);
        // The remainder can come out just below a whole step through rounding; the slack would
        // count that as a step next frame, so it is dropped as well.
        if (stepAccumulator_ + slack >= step) stepAccumulator_ = 0.0;
        break;
      }
      Step(*simulationStep_);
      if (steps == 0) firstStepEnded_ = std::chrono::steady_clock::now();
      // The slack lets a step run on slightly too little time, which would leave a negative
      // remainder.
      stepAccumulator_ = std::max(0.0, stepAccumulator_ - step);
      ++steps;
      if (contentError_) std::rethrow_exception(contentError_);
    }
    // How far the frame lies past the last step, from 0 to 1: a 0.05 s frame with steps of 0.02
    // runs two and leaves 0.01, giving 0.5.
    time_.interpolation = static_cast<float>(std::clamp(stepAccumulator_ / step, 0.0, 1.0));
  }
  stepsInLastFrame_ = steps;
}

void World::Render() {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();
}

void World::Step(float unscaledDeltaSeconds) {
  // Raised before anything runs, so routines and delayed calls registered in the last step count
  // as belonging to an earlier one.
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDeltaSeconds;
  time_.deltaTime = unscaledDeltaSeconds * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDeltaSeconds;

  RunPendingStarts();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart();
  RunFixedSteps();
  RunUpdates(&Component::Update, "Update");
  RunRoutinesAndInvokes();
  RunUpdates(&Component::LateUpdate, "LateUpdate");
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterLateUpdate();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnStepEnd();
  EndOfFrame();
}

void World::NotifyPause(bool paused) {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    // Asks for enabledNotified_ but not started_, so a component still waiting for its Start is
    // told as well.
    if (!component || !component->enabledNotified_) continue;
    Dispatch(*component, "OnApplicationPause", [&] { component->OnApplicationPause(paused); });
  }
}

void World::LogCallbackError(const Component& component, const char* callbackName, const char* message) {
  Log(std::string(message) + " (in " + callbackName + " of " + TypeNameOf(component) + " on '" +
      component.gameObject().name() + "')");
}

bool World::Searchable(const Component& component, bool includeInactive) {
  const GameObject& object = component.gameObject();
  return !object.isTemplate() && (includeInactive || object.activeInHierarchy());
}

// ---------------------------------------------------------------- routines and delayed calls

void World::StartRoutine(Component& owner, std::string name, Routine routine) {
  if (!routine.valid()) throw std::invalid_argument("StartRoutine(\"" + name + "\") was given no routine");
  if (!owner.registered_ || !owner.gameObject().activeInHierarchy())
    throw std::logic_error("StartRoutine(\"" + name + "\") on " + TypeNameOf(owner) + " of '" + owner.gameObject().name() +
                           "': the object is inactive; activate it before starting routines");
  auto record = std::make_unique<RoutineRecord>();
  record->owner = &owner;
  record->name = std::move(name);
  record->coroutine = routine.Release();
  RoutineRecord& started = *record;
  routines_.push_back(std::move(record));
  // Runs the routine up to its first wait within this call. The reference stays good even if the
  // routine starts others, since the list holds pointers and its growth does not move the records.
  ResumeRoutine(started);
}

void World::ResumeRoutine(RoutineRecord& record, std::optional<double> waitStart) {
  if (contentError_ && !tearingDown_) return;  // as for callbacks: nothing runs after a content problem
  record.running = true;
  record.coroutine.resume();
  record.running = false;
  auto& promise = record.coroutine.promise();
  // An exception in the body ends the routine. A ContentError is kept for Simulate to rethrow, the
  // first one winning; others are logged and the world goes on.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const ContentError&) {
      if (!contentError_) contentError_ = promise.error;
    } catch (const std::exception& error) {
      if (Component* owner = record.owner.get()) LogCallbackError(*owner, ("routine " + record.name).c_str(), error.what());
      else Log(std::string(error.what()) + " (in routine " + record.name + ")");
    } catch (...) {
      Log("unknown error (in routine " + record.name + ")");
    }
  }
  if (record.coroutine.done() || record.stopped || promise.error) {
    record.coroutine.destroy();
    record.coroutine = {};
    return;
  }
  record.wait = promise.wait;
  record.wakeFrame = time_.frameCount + 1;
  const bool real = record.wait.kind == WaitKind::RealSeconds;
  // `waitStart` lets a late resume count its next wait from when the last one was due; without it
  // the wait counts from now on the clock its kind uses.
  record.wakeTime = waitStart.value_or(real ? time_.unscaledTime : time_.time) + record.wait.seconds;
}

void World::StopRoutines(const Component& owner, std::optional<std::string_view> name) {
  for (auto& record : routines_) {
    if (!record->coroutine || record->owner.id() != owner.handleId()) continue;
    if (name && record->name != *name) continue;
    record->stopped = true;
    // A routine that stops itself is still executing here; ResumeRoutine sees `stopped` and
    // destroys it at its next suspension.
    if (!record->running) {
      record->coroutine.destroy();
      record->coroutine = {};
    }
  }
}

bool World::IsRoutineRunning(const Component& owner, std::string_view name) const {
  for (const auto& record : routines_)
    if (record->coroutine && !record->stopped && record->owner.id() == owner.handleId() && record->name == name) return true;
  return false;
}

void World::ScheduleInvoke(Component& owner, std::string name, float delaySeconds, std::function<void()> call) {
  // The current step is stored so that even a delay of 0 runs no earlier than the next step.
  invokes_.push_back(InvokeRecord{&owner, std::move(name), time_.time + delaySeconds, time_.frameCount, std::move(call)});
}

void World::CancelInvokes(const Component& owner, std::optional<std::string_view> name) {
  // Only marks the entries; erasing them here would shift the list under RunRoutinesAndInvokes,
  // whose calls may end up in this function.
  for (auto& invoke : invokes_)
    if (invoke.owner.id() == owner.handleId() && (!name || invoke.name == *name)) invoke.cancelled = true;
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
  for (const auto& invoke : invokes_)
    if (!invoke.cancelled && invoke.owner.id() == owner.handleId() && invoke.name == name && invoke.owner) return true;
  return false;
}

void World::RunRoutinesAndInvokes() {
  // Routines started during the loop have already run to their first wait, so they are left for
  // the next step.
  const std::size_t routineCount = routines_.size();
  for (std::size_t i = 0; i < routineCount; ++i) {
    RoutineRecord& record = *routines_[i];
    if (!record.coroutine) continue;
    if (!record.owner) {  // the owner is gone: its routines end without resuming
      record.coroutine.destroy();
      record.coroutine = {};
      continue;
    }
    if (time_.frameCount < record.wakeFrame) continue;
    const auto timed = [&] { return record.wait.kind == WaitKind::ScaledSeconds || record.wait.kind == WaitKind::RealSeconds; };
    const auto clock = [&] { return record.wait.kind == WaitKind::RealSeconds ? time_.unscaledTime : time_.time; };
    if (!timed()) {
      ResumeRoutine(record);
      continue;
    }
    // A timed wait ends at its due time, not at the step that notices it: the routine's next wait
    // counts from there, and waits that fall due within this same step run now. So a routine that
    // repeats every 0.01 s runs about six times a step, and intervals that are no multiple of the
    // step keep their rate on average.
    const double stepStart = clock() - (record.wait.kind == WaitKind::RealSeconds ? time_.unscaledDeltaTime : time_.deltaTime);
    // A wait of 0.01 s due at 1.010 is noticed by a 0.025 s step ending at 1.025. It resumes, is
    // next due at 1.020, resumes again and is then due at 1.030, which ends the loop. Taking the
    // step's start as the lower limit keeps a backlog from building up when the resume limit was
    // hit.
    double waitStart = std::max(record.wakeTime, stepStart);
    // A wait of 0 s never gets ahead of the clock, so only the resume limit ends its loop. The
    // other conditions are tested again because a resume may finish the routine, free its owner or
    // switch to an untimed wait.
    for (int resumes = 0; resumes < kMaxRoutineResumesPerStep && record.coroutine && record.owner && timed() &&
                          clock() + kTimeTolerance >= record.wakeTime;
         ++resumes) {
      ResumeRoutine(record, waitStart);
      waitStart = record.wakeTime;
    }
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineRecord>& record) { return !record->coroutine; });

  const std::size_t invokeCount = invokes_.size();
  for (std::size_t i = 0; i < invokeCount; ++i) {
    if (invokes_[i].cancelled || invokes_[i].scheduledFrame >= time_.frameCount) continue;
    if (time_.time + kTimeTolerance < invokes_[i].dueTime) continue;
    // Set before the call, so IsInvoking is already false inside it and a call that schedules
    // itself again adds a fresh entry.
    invokes_[i].cancelled = true;  // runs once
    Component* owner = invokes_[i].owner.get();
    if (!owner) continue;
    auto call = std::move(invokes_[i].call);  // the list may grow while it runs
    Dispatch(*owner, ("delayed call " + invokes_[i].name).c_str(), call);
  }
  std::erase_if(invokes_, [](const InvokeRecord& invoke) { return invoke.cancelled || !invoke.owner; });
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  // Blocks a second request. The object stays alive and usable until EndOfFrame frees it.
  object->destroyRequested_ = true;
  pendingDestroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  // Also keeps ActivateComponent from sending OnEnable to a component that is about to go.
  component->destroyRequested_ = true;
  pendingDestroyComponents_.emplace_back(component);
}

void World::Destroy(GameObject* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds <= 0.0f) return Destroy(object);
  // Measured in scaled time, so a time scale of 0 holds the countdown; EndOfFrame looks for the
  // ones that are due.
  timedDestroys_.push_back(TimedDestroy{object, time_.time + delaySeconds});
}

void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  if (inFixedStep_)
    throw std::logic_error("DestroyImmediate('" + object->name() + "') during a physics step: use Destroy, which frees it at the end of the frame");
  FreeObject(*object);
}

void World::DestroyImmediate(Component* component) {
  if (!component) return;
  if (inFixedStep_)
    throw std::logic_error("DestroyImmediate of a component on '" + component->gameObject().name() +
                           "' during a physics step: use Destroy, which frees it at the end of the frame");
  DestroyComponentNow(*component);
}

void World::DestroyComponentNow(Component& component) {
  // Lets the code below notice that a callback freed the component, after which no member may be
  // touched.
  const Handle<Component> alive = &component;
  if (component.registered_) {
    DeactivateComponent(component);
    if (component.awoken_) {
      component.awoken_ = false;  // OnDestroy runs once even if it frees its own object
      Dispatch(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    if (!alive) return;  // its own OnDisable or OnDestroy freed the whole object
    StopRoutines(component, std::nullopt);
    CancelInvokes(component, std::nullopt);
    // The slot is emptied rather than erased, because an update pass may be walking the list by
    // index right now.
    components_[component.worldSlot_] = nullptr;
  }
  auto& list = component.gameObject().components_;
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == &component; });
  if (found != list.end()) list.erase(found);  // frees it
}

void World::FreeObject(GameObject& object) {
  std::vector<GameObject*> subtree;  // pre-order
  std::function<void(GameObject&)> collect = [&](GameObject& current) {
    subtree.push_back(&current);
    for (Transform* child : current.transform().children()) collect(child->gameObject());
  };
  collect(object);
  // Callbacks below may free parts of this subtree, so raw pointers would dangle; each handle is
  // resolved again before use.
  std::vector<Handle<GameObject>> handles(subtree.begin(), subtree.end());

  // Every component in the subtree gets its OnDisable before the first OnDestroy, so an OnDisable
  // can still reach its neighbours.
  for (auto& handle : handles)
    if (GameObject* current = handle.get())
      for (std::size_t i = 0; i < current->components_.size(); ++i) DeactivateComponent(*current->components_[i]);
  for (auto& handle : handles)
    if (GameObject* current = handle.get())
      for (std::size_t i = 0; i < current->components_.size(); ++i) {
        Component& component = *current->components_[i];
        if (component.awoken_ && component.registered_) {
          component.awoken_ = false;  // OnDestroy runs once even if freeing is re-entered
          Dispatch(component, "OnDestroy", [&] { component.OnDestroy(); });
        }
      }

  GameObject* root = handles.front().get();
  // A callback freed the root in a nested call, which took the subtree with it.
  if (!root) return;
  // Takes the root out of a surviving parent's child list, which would otherwise keep a pointer to
  // freed memory.
  root->transform().DetachFromParent();
  // Free children before parents so no transform points at a freed one.
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
    GameObject* current = it->get();
    if (!current) continue;
    for (auto& component : current->components_) {
      StopRoutines(*component, std::nullopt);
      CancelInvokes(*component, std::nullopt);
      if (component->registered_) components_[component->worldSlot_] = nullptr;
    }
    current->transform().children_.clear();
    current->transform().parent_ = nullptr;
    // Frees the object with its components and leaves a null slot, which is why the loops over
    // objects_ test each entry.
    objects_[current->worldSlot_].reset();
  }
}

void World::EndOfFrame() {
  // Systems go first, while objects due for destruction in this frame still exist.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndOfFrame();

  for (auto& timed : timedDestroys_)
    if (timed.object && time_.time + kTimeTolerance >= timed.dueTime) {
      Destroy(timed.object.get());
      // Emptying the handle marks the entry for the erase below, which also drops entries whose
      // object was freed some other way.
      timed.object.Reset();
    }
  std::erase_if(timedDestroys_, [](const TimedDestroy& timed) { return !timed.object; });

  // OnDestroy handlers may destroy more: repeat until nothing is pending.
  auto freePending = [this] {
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
      // Moved out before the walk, since OnDestroy may queue further destructions; those land in
      // the emptied list and are taken by the next round.
      auto components = std::move(pendingDestroyComponents_);
      pendingDestroyComponents_.clear();
      for (auto& handle : components)
        if (Component* component = handle.get()) DestroyComponentNow(*component);
      auto objects = std::move(pendingDestroyObjects_);
      pendingDestroyObjects_.clear();
      for (auto& handle : objects)
        if (GameObject* object = handle.get()) FreeObject(*object);
    }
    // Close the gaps left by freed objects and components.
    std::erase(components_, nullptr);
    // Removing gaps moves the later entries, so each worldSlot_ is renumbered; a stale one would
    // make a later free empty another component's slot.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->worldSlot_ = i;
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldSlot_ = i;
  };
  freePending();

  // Work queued by one of these steps goes into the emptied list and runs at the end of the next
  // step.
  auto work = std::move(endOfFrameWork_);
  endOfFrameWork_.clear();
  for (auto& step : work) step();
  // A scene switched in just now may destroy objects from Awake (a duplicate service): free them
  // in this frame too, so they never get a Start or an Update.
  if (!work.empty()) freePending();
}

void World::RunAtEndOfFrame(std::function<void()> work) { endOfFrameWork_.push_back(std::move(work)); }

// ---------------------------------------------------------------- scenes and searches

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Marks the root only, which is enough to keep the whole tree: UnloadScene looks at the scene of
  // roots and frees or spares their children with them.
  object->transform().root().gameObject().scene_ = kKeptAcrossLoads;
}

void World::UnloadScene(int buildIndex) {
  // The roots are gathered first, as handles, because the callbacks run by FreeObject may create
  // objects or free another root.
  std::vector<Handle<GameObject>> roots;
  for (auto& object : objects_)
    if (object && !object->transform().parent() && object->scene_ == buildIndex) roots.emplace_back(object.get());
  for (auto& root : roots)
    if (GameObject* object = root.get()) FreeObject(*object);
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& object : objects_)
    if (object && object->tag_ == tag && !object->isTemplate() && object->activeInHierarchy()) found.push_back(object.get());
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_)
    if (object && object->tag_ == tag && !object->isTemplate() && object->activeInHierarchy()) return object.get();
  return nullptr;
}

// A plain name matches an active object at any depth, the first in list order. A path such as
// "Level/Door/Handle" takes a root named "Level" and looks up "Door/Handle" below it; if that
// fails or is inactive, other roots of the same name are tried.
GameObject* World::Find(std::string_view nameOrPath) const {
  const std::size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& object : objects_)
      if (object && object->name_ == nameOrPath && !object->isTemplate() && object->activeInHierarchy()) return object.get();
    return nullptr;
  }
  const std::string_view rootName = nameOrPath.substr(0, slash);
  for (const auto& object : objects_) {
    if (!object || object->transform().parent() || object->name_ != rootName || object->isTemplate()) continue;
    if (Transform* found = object->transform().Find(nameOrPath.substr(slash + 1)))
      if (found->gameObject().activeInHierarchy()) return &found->gameObject();
  }
  return nullptr;
}

// Includes inactive roots, unlike the searches by name or tag; without a scene it returns the
// roots of all scenes, those kept across loads among them.
std::vector<GameObject*> World::RootObjects(std::optional<int> scene) const {
  std::vector<GameObject*> roots;
  for (const auto& object : objects_)
    if (object && !object->transform().parent() && !object->isTemplate() && (!scene || object->scene_ == *scene))
      roots.push_back(object.get());
  return roots;
}

std::size_t World::objectCount() const {
  std::size_t count = 0;
  for (const auto& object : objects_)
    if (object && !object->isTemplate()) ++count;
  return count;
}

}  // namespace engine
