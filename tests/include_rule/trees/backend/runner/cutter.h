#include "engine/physics/bullet/physics_world.h"
