#pragma once
// A placeholder kept for level content that carries it: no fields, no behaviour.

#include "engine/core/component.h"

namespace authoring {

class LevelGenerator : public engine::Component {};

}  // namespace authoring
