/*
 * Steers the roller through scripted input rather than by moving it. Awake installs the input
 * provider and holds one touch, then each Update compares the runner's x with a sine target and
 * adds the drag that would close the gap. Update does nothing while script_ is null, which it
 * stays when autoplay is off.
 */
#include "runner/roller_auto_player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <glm/gtc/constants.hpp>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/ui/ui_system.h"
#include "options/game_options.h"
#include "runner/move_forards.h"

namespace runner {

void RollerAutoPlayer::Awake() {
  const engine::Application* application = engine::Application::Current();
  if (!application || !options::Options().autoplay) {
    SetEnabled(false);
    return;
  }
  if (!runner) runner = world().FindObjectOfType<MoveForards>();
  if (!runner) throw std::runtime_error("RollerAutoPlayer on '" + gameObject().name() + "': no MoveForards in the scene");
  // The seed's remainder by 1000 picks a share of a full turn: seed 1250 gives 0.25 of a turn,
  // about 1.57 radians. Without a seed the phase stays 0.
  if (application->options().seed)
    phase_ = static_cast<float>(*application->options().seed % 1000) * 0.001f * glm::two_pi<float>();
  auto provider = std::make_unique<engine::ScriptedInputProvider>();
  // Taken before the move below, which hands the provider over and empties the unique_ptr.
  script_ = provider.get();
  engine::Input().SetProvider(std::move(provider));
  script_->HoldTouch(engine::UI().screenSize() * glm::vec2(0.5f, 0.3f));
}

void RollerAutoPlayer::Update() {
  if (!script_ || !runner) return;
  const float delta = world().time().deltaTime;
  // The product of these two divides the gap below, so neither may be zero.
  if (delta <= 0.0f || runner->swipeSpeed <= 0.0f) return;
  const float now = static_cast<float>(world().time().time);
  const float wanted = weaveWidth * runner->xLimit * std::sin(glm::two_pi<float>() * now / weavePeriod + phase_);
  const float current = runner->transform().position().x;
  // The drag that closes the gap next frame, no faster than a finger would move.
  const float mouseX = std::clamp((wanted - current) / (runner->swipeSpeed * delta), -maxMouseX, maxMouseX);
  script_->AddMouseX(mouseX);
}

}  // namespace runner
