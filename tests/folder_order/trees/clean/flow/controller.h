#pragma once
#include "presentation/sound.h"
#include "engine/core/world.h"
