#include "flow/game_manager.h"
