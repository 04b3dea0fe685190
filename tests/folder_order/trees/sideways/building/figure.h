#pragma once
#include "ballsort/balls.h"
