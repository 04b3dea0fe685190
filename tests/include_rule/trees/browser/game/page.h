#include <string>
#include <emscripten/html5.h>
