/*
 * Works out the canvas scale for a screen and keeps enabled canvases registered with the UI
 * system.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/ui/ui_system.h"

namespace engine {

CanvasScaling CanvasScaling::For(const glm::vec2& screenSize) {
  CanvasScaling scaling;
  // A 1920 x 1080 window gives min(1.78, 0.5625) = 0.5625 and a canvas about 3413 x 1920.
  scaling.scale = std::min(screenSize.x / kCanvasReferenceSize.x, screenSize.y / kCanvasReferenceSize.y);
  // Negated so that a NaN is caught too.
  if (!(scaling.scale > 0.0f)) {  // a zero-sized (minimised) screen
    scaling.scale = 1.0f;
    return scaling;
  }
  scaling.size = screenSize / scaling.scale;
  return scaling;
}

void Canvas::OnEnable() { world().GetSystem<UISystem>().Register(*this); }
void Canvas::OnDisable() { world().GetSystem<UISystem>().Unregister(*this); }

}  // namespace engine
