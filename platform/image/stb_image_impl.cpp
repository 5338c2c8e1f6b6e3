// The one translation unit that holds stb_image's implementation for the whole program.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
