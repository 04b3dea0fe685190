#include "authoring/animation_script.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace authoring {

void AnimationScript::Update() {
  if (!isAnimated) return;
  const float dt = world().time().deltaTime;
  engine::Transform& placement = transform();

  if (isRotating) placement.Rotate(rotationAngle * rotationSpeed * dt);

  if (isFloating) {
    floatTimer += dt;
    placement.Translate(placement.TransformDirection(glm::vec3(0.0f, 0.0f, floatSpeed)));
    if (floatTimer >= floatRate) {
      // Reversing only on every second change centres the swing on the start after phase one.
      if (goingUp) {
        goingUp = false;
        floatTimer = 0.0f;
        floatSpeed = -floatSpeed;
      } else {
        goingUp = true;
        floatTimer = 0.0f;
      }
    }
  }

  if (isScaling) {
    scaleTimer += dt;
    const glm::vec3 target = scalingUp ? endScale : startScale;
    const float blend = std::clamp(scaleSpeed * dt, 0.0f, 1.0f);
    // mix lands exactly on the target at a blend of 1.
    placement.SetLocalScale(glm::mix(placement.localScale(), target, blend));
    if (scaleTimer >= scaleRate) {
      scaleTimer = 0.0f;
      scalingUp = !scalingUp;
    }
  }
}

}  // namespace authoring
