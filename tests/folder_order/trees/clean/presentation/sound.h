#pragma once
#include "items/tags.h"
