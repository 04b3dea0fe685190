#include "flow/auto_player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/core/transform.h"
#include "flow/game_manager.h"
#include "game/game_options.h"

namespace flow {
namespace {
// Between two taps: long enough for a control to appear or a panel to open, as a person would wait.
constexpr float kPauseBetweenTaps = 0.3f;

// What a player reads off the track: items to run through, and what to keep away from.
constexpr std::string_view kWantedTags[] = {"CollectableBuild", "BuildMulti", "Rainbow", "Collectable", "Gem"};
constexpr std::string_view kAvoidedTags[] = {"CollectableDestroy", "DestroyMulti", "Lava", "Obstacle"};

constexpr float kLookAhead = 14.0f;     // world units ahead of the runner that the bot plans for
constexpr float kDangerAhead = 7.0f;    // how far ahead an item to avoid changes the lane
constexpr float kClearance = 1.25f;     // sideways distance kept from the centre of such an item
constexpr float kLaneLimit = 2.0f;      // the bot stays within this |x| (the track is wider)
constexpr float kDragReference = 1080.0f;  // "Mouse X" counts pixels of a 1080-pixel-wide screen
constexpr float kGain = 26.0f;          // "Mouse X" per world unit of distance to the lane, per frame
constexpr float kMaxDrag = 40.0f;       // most "Mouse X" in one frame: a quick but human swipe

template <std::size_t N>
bool HasTag(const engine::GameObject& object, const std::string_view (&tags)[N]) {
  for (std::string_view tag : tags)
    if (object.CompareTag(tag)) return true;
  return false;
}
}  // namespace

void AutoPlayer::Awake() {
  const engine::Application* application = engine::Application::Current();
  if (!game::Options().autoplay) {
    SetEnabled(false);
    return;
  }
  if (!gameManager) gameManager = world().FindObjectOfType<GameManager>();
  if (!gameManager) throw std::runtime_error("AutoPlayer on '" + gameObject().name() + "': no GameManager in the scene");
  if (application && application->options().seed) {
    const auto seed = static_cast<std::mt19937::result_type>(*application->options().seed);
    random_.seed(seed);
    aimRandom_.seed(seed ^ 0x5eedu);
  }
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
  playedSeconds_ = 0.0f;
  firstTouchDone_ = false;
  looked_ = false;
  items_.clear();
  failThisLevel_ = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < failChance;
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
  const GameManager& game = *gameManager;
  if (game.gameOver) {
    if (holding_) {  // a level that ended under the steering finger: lift it before tapping
      script_->ReleaseTouch();
      holding_ = false;
      regrip_ = false;
      waitSeconds_ = kPauseBetweenTaps;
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
  playedSeconds_ += delta;
  const bool rowPassed = runner_ && !items_.empty() && runner_->transform().position().z > lastItemZ_ + 4.0f;
  if (playedSeconds_ < playSeconds && !rowPassed) {
    if (runner_) {
      const glm::vec3 position = runner_->transform().position();
      Steer(position, ChooseLane(position));
    }
    return;
  }
  if (holding_) {  // lift the steering finger before reaching for the menu
    script_->ReleaseTouch();
    holding_ = false;
    waitSeconds_ = kPauseBetweenTaps;
    return;
  }
  if (devPanel && !devPanel->activeInHierarchy()) {
    Tap(devButton.get());
    return;
  }
  Tap(failThisLevel_ ? failButton.get() : winButton.get());
}

void AutoPlayer::LookAtTrack() {
  looked_ = true;
  items_.clear();
  runner_ = world().FindWithTag("Player");
  lastItemZ_ = runner_ ? runner_->transform().position().z : 0.0f;
  std::uniform_real_distribution<float> aim(-0.3f, 0.3f);
  auto see = [&](std::string_view tag, bool wanted) {
    for (engine::GameObject* object : world().FindGameObjectsWithTag(tag)) {
      items_.push_back({object, wanted, wanted ? aim(aimRandom_) : 0.0f});
      lastItemZ_ = std::max(lastItemZ_, object->transform().position().z);
    }
  };
  for (std::string_view tag : kWantedTags) see(tag, true);
  for (std::string_view tag : kAvoidedTags) see(tag, false);
}

float AutoPlayer::ChooseLane(const glm::vec3& runner) const {
  float lane = runner.x;
  float nearest = kLookAhead;
  for (const SeenItem& item : items_) {
    // A cut item is retagged: it is no longer something to aim at.
    if (!item.wanted || !item.object || !HasTag(*item.object, kWantedTags)) continue;
    const glm::vec3 at = item.object->transform().position();
    const float ahead = at.z - runner.z;
    if (ahead > 0.3f && ahead < nearest) {
      nearest = ahead;
      lane = at.x + item.aim;
    }
  }
  // Step aside from anything to avoid that lies close ahead in the chosen lane.
  for (const SeenItem& item : items_) {
    if (item.wanted || !item.object || !HasTag(*item.object, kAvoidedTags)) continue;
    const glm::vec3 at = item.object->transform().position();
    const float ahead = at.z - runner.z;
    if (ahead < -0.5f || ahead > kDangerAhead || std::abs(at.x - lane) >= kClearance) continue;
    const float left = at.x - kClearance, right = at.x + kClearance;
    const bool leftFits = left >= -kLaneLimit, rightFits = right <= kLaneLimit;
    if (leftFits && (!rightFits || std::abs(left - runner.x) < std::abs(right - runner.x))) lane = left;
    else lane = right;
  }
  return std::clamp(lane, -kLaneLimit, kLaneLimit);
}

void AutoPlayer::Steer(const glm::vec3& runner, float laneX) {
  const glm::vec2 screen = engine::UI().screenSize();
  if (screen.x <= 0.0f) return;
  const float pixelsPerReference = screen.x / kDragReference;
  script_->SetMouseXPerPixel(1.0f / pixelsPerReference);
  const float drag = std::clamp((laneX - runner.x) * kGain, -kMaxDrag, kMaxDrag);
  finger_.x += drag * pixelsPerReference;
  if (finger_.x < 0.08f * screen.x || finger_.x > 0.92f * screen.x) {
    script_->ReleaseTouch();  // out of room: lift the finger, put it down mid-screen next frame
    holding_ = false;
    regrip_ = true;
    return;
  }
  script_->HoldTouch(finger_);
}

}  // namespace flow
