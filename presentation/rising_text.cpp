/*
 * Animates a signed count upwards from the place recorded in Start, then destroys its object. Add
 * can come before Start, in which case it only changes the count and the text.
 */
#include "presentation/rising_text.h"

#include <algorithm>
#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace presentation {

void RisingText::Add(int amount) {
  if (placed_) {
    const float progress = std::clamp(age_ / lifetime, 0.0f, 1.0f);
    // The height reached becomes the new base, capped at half the rise so that some way is left:
    // at progress 0.5 a first rise of 80 stands at 60, and restarts from 40.
    risen_ = std::min(risen_ + (rise - risen_) * (1.0f - (1.0f - progress) * (1.0f - progress)), rise * 0.5f);
  }
  count += amount;
  age_ = 0.0f;
  Show();
}

void RisingText::Start() {
  start_ = transform().localPosition();
  placed_ = true;
  Show();
}

void RisingText::Show() {
  engine::Text* text = GetComponent<engine::Text>();
  if (!text) return;
  char digits[16];
  digits[0] = sign;
  const auto written = std::to_chars(digits + 1, digits + sizeof digits, count);
  text->text.assign(digits, written.ptr);
  text->SetAlpha(1.0f);
}

void RisingText::Update() {
  if (!placed_) return;
  age_ += world().time().deltaTime;
  const float progress = std::clamp(age_ / lifetime, 0.0f, 1.0f);
  // Out-circ rise, fading in the second half.
  const float eased = 1.0f - (1.0f - progress) * (1.0f - progress);
  glm::vec3 position = start_;
  position.y += risen_ + (rise - risen_) * eased;
  transform().SetLocalPosition(position);
  // Opaque up to progress 0.5, then linear: 0.75 gives alpha 0.5.
  if (engine::Text* text = GetComponent<engine::Text>()) text->SetAlpha(progress < 0.5f ? 1.0f : 1.0f - (progress - 0.5f) * 2.0f);
  if (progress >= 1.0f) world().Destroy(&gameObject());
}

}  // namespace presentation
