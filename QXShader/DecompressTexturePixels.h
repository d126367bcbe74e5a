#pragma once
// The texture manager's conversion of texture pixel data to plain pixels:
// compressed (DXT) data is decoded to 32-bit A8R8G8B8 through the kit's
// image converter, which holds the one block decoder; uncompressed data is
// returned as it is. Any thread.

#include "Platform/Gamebryo/NiPixelData.h"

// The plain pixels of data (every level and face), or null when data is
// invalid or of a format that cannot be decoded. The caller holds a counted
// reference to the result (which may be data itself).
NiPixelDataPtr DecompressTexturePixels(NiPixelData* data);
