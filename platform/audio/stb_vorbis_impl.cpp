// The one translation unit that holds stb_vorbis's implementation (used to read OGG lengths without a device).
#include <stb/stb_vorbis.h>
