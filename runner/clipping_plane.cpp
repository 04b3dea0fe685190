#include "runner/clipping_plane.h"

namespace runner {

// Filled in with the model reveal; present so the runner and the builder can be built against it.

void ClippingPlane::Update() {}
void ClippingPlane::ActivatePlane() { planeActive = true; }
void ClippingPlane::DeActivatePlane() { planeActive = false; }
void ClippingPlane::SetConstantUpdate(bool value) { updateConstantly = value; }
void ClippingPlane::SetSecondLegStarted() { secondLegStarted = true; }
engine::Routine ClippingPlane::SetConstantUpdateDelay(bool value) {
  updateConstantly = value;
  co_return;
}

}  // namespace runner
