#pragma once
// A filled rectangle in its object's rectangle: a panel, a button's face, a colour swatch, a
// progress bar. The fill amount shows the left part of it (0 nothing, 1 all), for bars that grow
// to the right. With raycastTarget on it takes the touches that land on it, so they neither reach
// the game nor controls below it.

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Image : public Component {
 public:
  Color color = Color::White();
  float fillAmount = 1.0f;  // kept within 0..1 when drawn
  float cornerRadius = 0.0f;  // reference pixels; half the height makes a pill or a circle
  bool raycastTarget = false;

  void SetFillAmount(float amount);
  // fillAmount within 0..1 (0 for a value that is not a number).
  float clampedFillAmount() const;
};

}  // namespace engine
