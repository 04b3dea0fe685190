#include "play/auto_player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "flow/game_manager.h"
#include "options/game_options.h"
#include "items/tags.h"

namespace play {
namespace {

// Between two taps: long enough for a control to appear or a panel to open, as a person would wait.
constexpr float kPauseBetweenTaps = 0.3f;

// What a player makes of each tag on the track.
struct TagMeaning {
  const char* tag;
  TrackThing::Kind kind;
};
constexpr TagMeaning kMeanings[] = {
    {items::tags::kCollectableBuild, TrackThing::Kind::Piece},
    {items::tags::kBuildMulti, TrackThing::Kind::Piece},
    {items::tags::kRainbow, TrackThing::Kind::Piece},
    {items::tags::kCollectable, TrackThing::Kind::Zone},
    {items::tags::kGem, TrackThing::Kind::Gem},
    {items::tags::kCollectableDestroy, TrackThing::Kind::Hazard},
    {items::tags::kDestroyMulti, TrackThing::Kind::Hazard},
    {items::tags::kLava, TrackThing::Kind::Hazard},
    {items::tags::kObstacle, TrackThing::Kind::Wall},
};

constexpr float kLaneLimit = 2.0f;         // the bot stays within this |x| (the track is a little wider)
constexpr float kDragReference = 1080.0f;  // "Mouse X" counts pixels of a 1080-pixel-wide screen
constexpr float kGain = 26.0f;             // "Mouse X" per world unit of distance to the lane, per frame
constexpr float kMaxDrag = 40.0f;          // most "Mouse X" in one frame: a quick but human swipe

// What the object's tag means to a player, or null for a tag that means nothing on the track.
const TagMeaning* Meaning(const engine::GameObject& object) {
  for (const TagMeaning& meaning : kMeanings)
    if (object.CompareTag(meaning.tag)) return &meaning;
  return nullptr;
}

TrackThing Footprint(const engine::Bounds& box, TrackThing::Kind kind) {
  const glm::vec3 low = box.min(), high = box.max();
  return TrackThing{kind, low.x, high.x, low.z, high.z};
}

}  // namespace

void AutoPlayer::Awake() {
  const engine::Application* application = engine::Application::Current();
  if (!options::Options().autoplay) {
    SetEnabled(false);
    return;
  }
  if (!gameManager) gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!gameManager) throw std::runtime_error("AutoPlayer on '" + gameObject().name() + "': no GameManager in the scene");
  skill_ = options::BotSkillFigures(options::Options().autoplaySkill);
  if (application && application->options().seed) {
    aimRandom_.seed(static_cast<std::mt19937::result_type>(*application->options().seed) ^ 0x5eedu);
    skillRandom_.seed(static_cast<std::mt19937::result_type>(*application->options().seed) ^ 0x5c111u);
  }
  planner_.laneLimit = kLaneLimit;
  planner_.lookAhead = std::min(lookAhead, skill_.lookAhead);
  seen_.reserve(256);
  visible_.reserve(256);
  auto provider = std::make_unique<engine::ScriptedInputProvider>();
  script_ = provider.get();
  engine::Input().SetProvider(std::move(provider));
}

void AutoPlayer::OnEnable() {
  if (gameManager) gameManager->levelStartedEvent.Subscribe(this, &AutoPlayer::OnLevelStarted);
}

void AutoPlayer::OnDisable() {
  if (gameManager) gameManager->levelStartedEvent.Unsubscribe(this);
}

void AutoPlayer::OnLevelStarted() {
  firstTouchDone_ = false;
  looked_ = false;
  lane_ = 0.0f;
  seen_.clear();
  wobble_ = 0.0f;
  chosenNext_ = 0;
  chosenCount_ = 0;
}

bool AutoPlayer::Tap(const engine::GameObject* control) {
  if (!control || !control->activeInHierarchy()) return false;
  const auto* rect = control->GetComponent<engine::RectTransform>();
  if (!rect) throw std::runtime_error("AutoPlayer: '" + control->name() + "' has no RectTransform to tap");
  script_->HoldTouch(engine::UI().ScreenRect(*rect).center());
  touching_ = true;
  return true;
}

void AutoPlayer::Update() {
  if (!script_ || !gameManager) return;
  if (touching_) {  // every tap lasts one frame
    script_->ReleaseTouch();
    touching_ = false;
    waitSeconds_ = kPauseBetweenTaps;
    return;
  }
  const float delta = world().time().deltaTime;
  if (waitSeconds_ > 0.0f) {
    waitSeconds_ -= delta;
    return;
  }
  const flow::GameManager& game = *gameManager;
  if (game.gameOver) {
    if (holding_) {  // a level that ended under the steering finger: lift it, watch the result
      script_->ReleaseTouch();
      holding_ = false;
      regrip_ = false;
      waitSeconds_ = std::max(resultSeconds, kPauseBetweenTaps);
      return;
    }
    if (!Tap(game.nextButton.get())) Tap(game.retryButton.get());
    return;
  }
  if (!game.started) return;
  if (!looked_) LookAtTrack();
  const glm::vec2 screen = engine::UI().screenSize();
  if (!firstTouchDone_ || regrip_) {  // the touch that sets a runner off, or a new grip
    firstTouchDone_ = true;
    regrip_ = false;
    finger_ = screen * glm::vec2(0.5f, 0.3f);
    script_->HoldTouch(finger_);
    holding_ = true;
    return;
  }
  if (!runner_) return;
  const glm::vec3 position = runner_->transform().position();
  CollectVisible();
  lane_ = planner_.ChooseLane(visible_, position.x, position.z, lane_);
  Steer(position, ReactedLane(lane_, position.x));
}

float AutoPlayer::ReactedLane(float chosen, float fallback) {
  if (skill_.reactionSeconds <= 0.0f) return chosen;
  const double now = world().time().time;
  chosen_[chosenNext_] = {now, chosen};
  chosenNext_ = (chosenNext_ + 1) % chosen_.size();
  chosenCount_ = std::min(chosenCount_ + 1, chosen_.size());
  // The newest choice that is at least the reaction time old.
  for (std::size_t back = 1; back <= chosenCount_; ++back) {
    const ChosenLane& entry = chosen_[(chosenNext_ + chosen_.size() - back) % chosen_.size()];
    if (now - entry.time >= skill_.reactionSeconds - 1e-6) return entry.lane;
  }
  return fallback;
}

TrackThing::Kind AutoPlayer::Judge(const char* tag, TrackThing::Kind kind) {
  if (skill_.colourMistakeChance <= 0.0f) return kind;
  const std::string_view name = tag;
  const bool coloured = name == items::tags::kCollectableBuild || name == items::tags::kBuildMulti ||
                        name == items::tags::kCollectableDestroy || name == items::tags::kDestroyMulti;
  if (!coloured || std::uniform_real_distribution<float>(0.0f, 1.0f)(skillRandom_) >= skill_.colourMistakeChance) return kind;
  return kind == TrackThing::Kind::Piece ? TrackThing::Kind::Hazard : TrackThing::Kind::Piece;
}

void AutoPlayer::LookAtTrack() {
  looked_ = true;
  seen_.clear();
  runner_ = world().FindWithTag("Player");
  for (const TagMeaning& meaning : kMeanings)
    for (engine::GameObject* object : world().FindGameObjectsWithTag(meaning.tag)) See(*object, meaning.kind);
}

void AutoPlayer::See(engine::GameObject& object, TrackThing::Kind kind) {
  const char* tag = Meaning(object)->tag;
  kind = Judge(tag, kind);
  // What the player sees of it: its own mesh, or (for zones and walls built of parts) each part.
  std::vector<engine::MeshRenderer*> renderers;
  if (auto* own = object.GetComponent<engine::MeshRenderer>()) renderers.push_back(own);
  else object.GetComponentsInChildren(renderers);
  const bool aimed = kind == TrackThing::Kind::Piece || kind == TrackThing::Kind::Zone;
  const float aim = aimed ? std::uniform_real_distribution<float>(-aimError, aimError)(aimRandom_) : 0.0f;
  for (engine::MeshRenderer* renderer : renderers) {
    if (!renderer->enabled() || !renderer->gameObject().activeInHierarchy()) continue;
    // A part that carries a tag of its own is seen in its own right, not twice.
    if (&renderer->gameObject() != &object && Meaning(renderer->gameObject())) continue;
    TrackThing footprint = Footprint(renderer->bounds(), kind);
    if (aimed) {
      // Aiming off the middle is the same as seeing the thing shifted by as much.
      const float half = 0.5f * (footprint.maxX - footprint.minX);
      const float shift = std::clamp(aim, -0.6f * half, 0.6f * half);
      footprint.minX += shift;
      footprint.maxX += shift;
    }
    seen_.push_back({&object, tag, footprint});
  }
}

void AutoPlayer::CollectVisible() {
  visible_.clear();
  for (const SeenThing& thing : seen_)
    if (thing.object && thing.object->activeInHierarchy() && thing.object->CompareTag(thing.tag))
      visible_.push_back(thing.footprint);
}

void AutoPlayer::Steer(const glm::vec3& runner, float laneX) {
  const glm::vec2 screen = engine::UI().screenSize();
  if (screen.x <= 0.0f) return;
  const float pixelsPerReference = screen.x / kDragReference;
  script_->SetMouseXPerPixel(1.0f / pixelsPerReference);
  if (skill_.steerWobble > 0.0f) {
    // A drift that lasts about wobbleSeconds: each step keeps most of the last one's.
    const float keep = std::exp(-world().time().deltaTime / std::max(skill_.wobbleSeconds, 1e-3f));
    const float fresh = std::normal_distribution<float>(0.0f, 1.0f)(skillRandom_);
    wobble_ = keep * wobble_ + skill_.steerWobble * std::sqrt(1.0f - keep * keep) * fresh;
  }
  const float drag = std::clamp((laneX - runner.x) * kGain + wobble_, -kMaxDrag, kMaxDrag);
  finger_.x += drag * pixelsPerReference;
  if (finger_.x < 0.08f * screen.x || finger_.x > 0.92f * screen.x) {
    script_->ReleaseTouch();  // out of room: lift the finger, put it down mid-screen next frame
    holding_ = false;
    regrip_ = true;
    return;
  }
  script_->HoldTouch(finger_);
}

}  // namespace play
