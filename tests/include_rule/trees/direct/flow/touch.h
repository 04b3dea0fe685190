#include <vector>
#include <SDL.h>
