#include "engine/window/window.h"
