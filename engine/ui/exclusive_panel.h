#pragma once
// A panel that never shows over another one: when the object carrying it becomes active, every
// other active object with an ExclusivePanel is hidden. Tuning panels, the developer menu and the
// pause menu carry it, so opening one closes whichever was open.

#include "engine/core/component.h"

namespace engine {

class ExclusivePanel : public Component {
 public:
  void OnEnable() override;
};

}  // namespace engine
