#pragma once
// What a lost piece looks like on the figure: a red flash (the materials' main colour tinted
// towards `flashColor` and back over `flashSeconds`) and a short sideways shake (`shakeAmplitude`
// world units, dying out over `shakeSeconds`). It lives beside the model builder and works on the
// figure it is handed; a new Play restarts both, Stop puts the figure back as it was (colours and
// place). Scaled time: a paused game holds the effect.

#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Material;
}

namespace presentation {

class LossFeedback : public engine::Component {
 public:
  engine::Color flashColor{1.0f, 0.22f, 0.18f, 1.0f};
  float flashSeconds = 0.35f;
  float shakeSeconds = 0.3f;
  float shakeAmplitude = 0.09f;

  void Play(engine::GameObject& figure);
  void Stop();
  bool playing() const { return playing_; }

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  void Apply(float seconds);

  engine::ObjectRef figure_;
  std::vector<std::shared_ptr<engine::Material>> materials_;
  std::vector<engine::Color> baseColours_;
  float shakeOffset_ = 0.0f;  // local x offset applied now
  float seconds_ = 0.0f;
  bool playing_ = false;
};

}  // namespace presentation
