#pragma once
// The end-of-level screens' own texts and panel, beside the game controller's caption, status
// text and buttons:
// - after a failure, `reasonText` (under the status text "Failed") says why in one line: for the
//   check gate the pieces built against those needed ("INCOMPLETE: 37 / 40 PIECES"), for a
//   wall, a fall off the track, the last piece lost, or a ball on the wrong side a short line each;
// - after a win, `winPanel` (the backing of the figure's name, multiplier, final score and NEXT)
//   shows, and world texts (the multiplier units' labels) are hidden while it does.
// After a failure `failPanel` backs the status text and the reason. All go away at the next
// level start. `builder` is the runner scene's model builder (none in the
// ball-sorting scene), consulted for the piece count and the cause of a failure.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace building {
class BuildManager;
}

namespace flow {
class GameManager;
}

namespace play {

class LevelEndScreen : public engine::Component {
 public:
  engine::Handle<flow::GameManager> gameManager;       // found by type when not set
  engine::Handle<building::BuildManager> builder;  // found by type when not set; may be none
  engine::Handle<engine::Text> reasonText;
  engine::ObjectRef winPanel;
  engine::ObjectRef failPanel;  // the backing of "Failed" and the reason

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The line shown under "Failed" for the failure just reported (the controller's lastRemark).
  std::string FailureReason() const;

 private:
  void OnLevelStarted();
  void OnLevelOver(bool won);
};

}  // namespace play
