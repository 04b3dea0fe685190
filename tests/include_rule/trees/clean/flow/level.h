#include <vector>
#include "engine/core/math.h"
#include "sibling.h"
