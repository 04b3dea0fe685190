#include "flow/auto_player.h"

#include <memory>
#include <stdexcept>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "flow/game_manager.h"
#include "game/game_options.h"

namespace flow {
namespace {
// Between two taps: long enough for a control to appear or a panel to open, as a person would wait.
constexpr float kPauseBetweenTaps = 0.3f;
}  // namespace

void AutoPlayer::Awake() {
  const engine::Application* application = engine::Application::Current();
  if (!game::Options().autoplay) {
    SetEnabled(false);
    return;
  }
  if (!gameManager) gameManager = world().FindObjectOfType<GameManager>();
  if (!gameManager) throw std::runtime_error("AutoPlayer on '" + gameObject().name() + "': no GameManager in the scene");
  if (application && application->options().seed) random_.seed(static_cast<std::mt19937::result_type>(*application->options().seed));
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
    if (!Tap(game.nextButton.get())) Tap(game.retryButton.get());
    return;
  }
  if (!game.started) return;
  if (!firstTouchDone_) {  // the touch that sets a runner off
    firstTouchDone_ = true;
    script_->HoldTouch(engine::UI().screenSize() * glm::vec2(0.5f, 0.3f));
    touching_ = true;
    return;
  }
  playedSeconds_ += delta;
  if (playedSeconds_ < playSeconds) return;
  if (devPanel && !devPanel->activeInHierarchy()) {
    Tap(devButton.get());
    return;
  }
  Tap(failThisLevel_ ? failButton.get() : winButton.get());
}

}  // namespace flow
