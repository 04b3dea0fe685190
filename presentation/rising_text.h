#pragma once
// A count that rises and fades over the HUD: "+3" for pieces gained, "-2" for pieces lost. It
// starts at its object's place, rises `rise` reference pixels over `lifetime` seconds (scaled
// time: a paused game holds it) while it fades out, then destroys its object. Changes that come
// while it shows are merged into it (Add) instead of piling up new texts: the count grows and
// the text starts its rise again from where it is.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace presentation {

class RisingText : public engine::Component {
 public:
  float lifetime = 0.6f;  // seconds
  float rise = 80.0f;     // reference pixels
  char sign = '+';
  int count = 0;

  // Adds `amount` to the count and restarts the rise (the text keeps its height so far).
  void Add(int amount);
  // Whether a new change should merge into this text rather than start another: while it shows at
  // all, so two counts of one sign never overlap.
  bool Showing() const { return age_ < lifetime; }
  float age() const { return age_; }

  void Start() override;
  void Update() override;

 private:
  void Show();

  float age_ = 0.0f;
  bool placed_ = false;
  glm::vec3 start_{0.0f};
  float risen_ = 0.0f;  // how far it had risen when the latest change restarted it
};

}  // namespace presentation
