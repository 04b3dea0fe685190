/*
 * Plays the ball-sorting scene by feeding scripted touches to the input system. Awake installs the
 * provider; without it script_ stays null and Update does nothing. Update acts as a small state
 * machine, one step a frame: release a held touch, sit out the pause, handle the end of a level,
 * then judge the front ball and tap. The side comes from the colours on show, not from the ball's
 * tag.
 */
#include "ballsort/ball_sort_auto_player.h"

#include <limits>
#include <memory>
#include <stdexcept>

#include "ballsort/ball_spawner.h"
#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "flow/game_manager.h"
#include "options/game_options.h"

namespace ballsort {
namespace {

// Squared distance of two colours in RGB.
float Distance(const engine::Color& a, const engine::Color& b) {
  // Leaving out the square root keeps the order of distances, which is all the comparison needs.
  // Pure red against pure green gives 1 + 1 = 2.
  const glm::vec3 d = glm::vec3(a) - glm::vec3(b);
  return glm::dot(d, d);
}

// The nearest shown swatch of `badge` to `color`, as a squared distance (infinity when none shows).
float NearestSwatch(const engine::GameObject* badge, const engine::Color& color) {
  float best = std::numeric_limits<float>::infinity();
  if (!badge || !badge->activeInHierarchy()) return best;
  const engine::Transform* grid = badge->transform().Find("GridPanel");
  if (!grid) return best;
  for (const engine::Transform* swatch : grid->children()) {
    if (!swatch->gameObject().activeInHierarchy()) continue;
    if (const auto* image = swatch->gameObject().GetComponent<engine::Image>()) best = std::min(best, Distance(image->color, color));
  }
  return best;
}

}  // namespace

void BallSortAutoPlayer::Awake() {
  const engine::Application* application = engine::Application::Current();
  if (!application || !options::Options().autoplay) {
    SetEnabled(false);
    return;
  }
  if (!gameManager) gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!ballSpawner) ballSpawner = world().FindObjectOfType<BallSpawner>();
  if (!gameManager || !ballSpawner)
    throw std::runtime_error("BallSortAutoPlayer on '" + gameObject().name() + "': needs a GameManager and a BallSpawner in the scene");
  skill_ = options::BotSkillFigures(options::Options().autoplaySkill);
  // BallSpawner seeds its generator with the plain seed, so mixing in a constant gives the bot a
  // different sequence. Without a seed the generator keeps its fixed initial state.
  if (application->options().seed)
    skillRandom_.seed(static_cast<std::mt19937::result_type>(*application->options().seed) ^ 0x5c111u);
  auto provider = std::make_unique<engine::ScriptedInputProvider>();
  // The raw pointer is taken before the move, which hands ownership to the input system.
  script_ = provider.get();
  engine::Input().SetProvider(std::move(provider));
}

int BallSortAutoPlayer::SideOfColour(const engine::Color& color) const {
  const float left = NearestSwatch(ballSpawner->badgeLeft.get(), color);
  const float right = NearestSwatch(ballSpawner->badgeRight.get(), color);
  // Only when both are infinite is there nothing to choose. If one badge shows no swatch the other
  // wins, and an exact tie goes left.
  if (left == std::numeric_limits<float>::infinity() && right == left) return 0;
  return left <= right ? -1 : 1;
}

// Returns false without touching when the control is unset or hidden, which lets Update try NEXT
// first and then RETRY.
bool BallSortAutoPlayer::TapControl(const engine::GameObject* control) {
  if (!control || !control->activeInHierarchy()) return false;
  const auto* rect = control->GetComponent<engine::RectTransform>();
  if (!rect) throw std::runtime_error("BallSortAutoPlayer: '" + control->name() + "' has no RectTransform to tap");
  script_->HoldTouch(engine::UI().ScreenRect(*rect).center());
  touching_ = true;
  return true;
}

void BallSortAutoPlayer::TapScreen(float xFraction) {
  // Low on the screen, clear of the badges and buttons at the top.
  script_->HoldTouch(engine::UI().screenSize() * glm::vec2(xFraction, 0.2f));
  touching_ = true;
}

void BallSortAutoPlayer::Update() {
  if (!script_ || !gameManager || !ballSpawner) return;
  // Comes before every other check, so a touch is released even if the level ended or the ball
  // vanished meanwhile.
  if (touching_) {  // every tap lasts one frame
    script_->ReleaseTouch();
    touching_ = false;
    waitSeconds_ = tapPause;
    return;
  }
  if (waitSeconds_ > 0.0f) {
    waitSeconds_ -= world().time().deltaTime;
    return;
  }
  const flow::GameManager& game = *gameManager;
  if (game.gameOver) {
    if (!TapControl(game.nextButton.get())) TapControl(game.retryButton.get());
    return;
  }
  if (!game.started) return;
  const engine::GameObject* front = ballSpawner->targetBall.get();
  if (!front) return;
  auto* renderer = front->GetComponentInChildren<engine::MeshRenderer>();
  if (!renderer) return;
  int side = SideOfColour(renderer->material()->color());
  if (side == 0) return;
  if (skill_.sortLookSeconds > 0.0f || skill_.sortMistakeChance > 0.0f) {
    // The mistake is drawn once per ball, not once per frame; otherwise a long look would make a
    // wrong choice ever more likely.
    if (judgedBall_.get() != front) {  // a new front ball: look at it, and maybe take it for the other colour
      judgedBall_ = ballSpawner->targetBall;
      const bool mistaken = std::uniform_real_distribution<float>(0.0f, 1.0f)(skillRandom_) < skill_.sortMistakeChance;
      judgedSide_ = mistaken ? -side : side;
      lookSeconds_ = skill_.sortLookSeconds;
    }
    // The first frame already counts: a look of 0.5 s at 0.25 s a frame waits two frames and taps
    // on the third.
    if (lookSeconds_ > 0.0f) {
      lookSeconds_ -= world().time().deltaTime;
      return;
    }
    side = judgedSide_;
    // A ball still in front after the tap (the line waits for a right first tap) is looked at anew.
    judgedBall_ = {};
  }
  // A quarter and three quarters of the width are the middles of the two halves.
  TapScreen(side < 0 ? 0.25f : 0.75f);
}

}  // namespace ballsort
