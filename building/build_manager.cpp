#include "building/build_manager.h"

namespace building {

// The operations are filled in with the model builder; they exist so the runner's contact rules
// and the camera can be built against them.

void BuildManager::BuildOnce() {}
void BuildManager::DestroyOnce() {}
engine::Routine BuildManager::Build() { co_return; }
engine::Routine BuildManager::Destroy() { co_return; }
void BuildManager::GameFailed() {}
void BuildManager::SetDistanceSlider(float) {}
void BuildManager::ShowScoreCollectionAnim(const engine::GameObject*, const std::string&, float, float, float) {}
void BuildManager::OnLevelLoaded() {}
void BuildManager::OnGameOver(bool) {}
void BuildManager::OnEditValueChanged() {}
engine::Routine BuildManager::LastLavaEating() { co_return; }
void BuildManager::EatRemaining() {}
void BuildManager::CalculateMultiplier() {}

}  // namespace building
