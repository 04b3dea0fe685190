#include "presentation/camera_follow.h"

namespace presentation {

// Filled in with the camera; present so the runner's contact rules can be built against it.

void CameraFollow::OnLevelLoaded() { followTarget = true; }
void CameraFollow::OnLevelOver(bool) {}
void CameraFollow::StopFollow() { followTarget = false; }

}  // namespace presentation
