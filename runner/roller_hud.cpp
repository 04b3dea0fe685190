/*
 * Shows the runner's progress by polling it. Start stores the z from which distance counts, and
 * LateUpdate compares cuts and metres with the values last shown. Those begin at -1, so 0 cuts and
 * 0 metres are still written the first time.
 */
#include "runner/roller_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "runner/move_forards.h"

namespace runner {

void RollerHud::Awake() {
  if (!runner) runner = world().FindObjectOfType<MoveForards>();
}

void RollerHud::Start() {
  if (runner) startZ_ = runner->transform().position().z;
}

void RollerHud::LateUpdate() {
  // Handled before the runner test, so the hint also goes away in a scene without a runner.
  if (hint && hint->activeSelf() && engine::Input().GetAxis("Mouse X") != 0.0f) hint->SetActive(false);
  if (!runner) return;
  if (runner->cuts != shownCuts_) {
    shownCuts_ = runner->cuts;
    if (cutsText) cutsText->text = CutsLine(shownCuts_);
  }
  // From a start at z 2, z 5.9 gives 3 metres, and a runner behind its start gives 0.
  const int metres = static_cast<int>(std::floor(std::max(0.0f, runner->transform().position().z - startZ_)));
  if (metres != shownMetres_) {
    shownMetres_ = metres;
    if (distanceText) distanceText->text = DistanceLine(metres);
  }
}

std::string RollerHud::CutsLine(int cuts) { return std::to_string(cuts) + (cuts == 1 ? " LOG CUT" : " LOGS CUT"); }

std::string RollerHud::DistanceLine(int metres) { return std::to_string(metres) + " m"; }

}  // namespace runner
