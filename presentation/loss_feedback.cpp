/*
 * Tints and shakes a figure as a pure function of the seconds since Play. Play records the
 * figure's materials and colours, Update advances the clock, and Apply writes the state for a
 * given time, which Stop also uses to jump to the end.
 */
#include "presentation/loss_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace presentation {
namespace {

constexpr float kShakesPerSecond = 18.0f;
constexpr float kTau = 6.28318530718f;

}  // namespace

void LossFeedback::Play(engine::GameObject& figure) {
  // A replay on the same figure keeps the recorded colours, since the materials may be tinted
  // right now. For another figure, Stop must run first, while the lists still belong to the old
  // one.
  if (figure_.get() != &figure) {
    Stop();
    figure_ = &figure;
    materials_.clear();
    baseColours_.clear();
    std::vector<engine::MeshRenderer*> renderers;
    figure.GetComponentsInChildren(renderers);
    for (engine::MeshRenderer* renderer : renderers)
      for (const auto& material : renderer->materials()) {
        materials_.push_back(material);
        baseColours_.push_back(material->HasProperty("_Color") ? material->color() : engine::Color::White());
      }
  }
  seconds_ = 0.0f;
  playing_ = true;
  Apply(0.0f);
}

void LossFeedback::Stop() {
  if (!playing_) return;
  playing_ = false;
  // At the longer of the two durations both effects are zero, so this restores colours and place.
  Apply(std::max(flashSeconds, shakeSeconds));
}

void LossFeedback::Update() {
  if (!playing_) return;
  seconds_ += world().time().deltaTime;
  Apply(seconds_);
  if (seconds_ >= flashSeconds && seconds_ >= shakeSeconds) playing_ = false;
}

void LossFeedback::Apply(float seconds) {
  const float flash = flashSeconds > 0.0f ? 1.0f - std::clamp(seconds / flashSeconds, 0.0f, 1.0f) : 0.0f;
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    const engine::Color& base = baseColours_[i];
    materials_[i]->SetColor(engine::Color(base.r + (flashColor.r - base.r) * flash, base.g + (flashColor.g - base.g) * flash,
                                          base.b + (flashColor.b - base.b) * flash, base.a));
  }
  engine::GameObject* figure = figure_.get();
  if (!figure) return;
  const float left = shakeSeconds > 0.0f ? 1.0f - std::clamp(seconds / shakeSeconds, 0.0f, 1.0f) : 0.0f;
  const float offset = shakeAmplitude * left * std::sin(seconds * kShakesPerSecond * kTau);
  glm::vec3 local = figure->transform().localPosition();
  // Only the change in offset is added, so other movement of the figure survives: going from 0.03
  // to 0.05 moves it by 0.02.
  local.x += offset - shakeOffset_;
  figure->transform().SetLocalPosition(local);
  shakeOffset_ = offset;
}

}  // namespace presentation
