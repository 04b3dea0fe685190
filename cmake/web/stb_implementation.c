/* The stb functions the engine calls (image loading, PNG writing), compiled once for the web
   build; the desktop build links Debian's libstb instead. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
