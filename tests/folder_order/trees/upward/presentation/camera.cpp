#include "presentation/camera.h"

#include "flow/controller.h"
