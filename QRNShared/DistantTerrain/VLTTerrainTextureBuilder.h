#pragma once
// VLTTerrainTextureBuilder: the textures of one distant-terrain chunk. The
// normal map is computed from the landscape heights into a 256 x 256 32-bit
// source texture (byte 0 = normal y, 1 = normal z, 2 = normal x, 3 unused;
// image row 0 is the chunk's northern edge) under "..\Source\DDSTextures\",
// and when published converted to DXT3 under "Data\Textures\Terrain\".
// Existing source textures are never rebuilt. Uses the renderer's device;
// the build driver runs it under its texture lock, one chunk at a time.

#include <cstdint>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"

class QRNObjectCELL;
class QRNWorldSpace;

class VLTTerrainTextureBuilder {
 public:
  static constexpr uint32_t kTextureSize = 256;
  static constexpr float kCellSize = 4096.0f;

  QRNWorldSpace* worldspace = nullptr;
  int16_t x = 0;
  int16_t y = 0;
  uint32_t dimension = 1;
  bool publish = false;
  // Cells whose landscape this builder loaded; unloaded when a texture is done.
  std::vector<QRNObjectCELL*> loadedCells;

  // The chunk's normal map (see above). Failures: "Failed to create normal
  // texture." or "Unable to lock texture for normals:
  // IDirect3DTexture9::LockRect() failed." (MODELS) end this texture only.
  void BuildNormalTexture();

  // Loads source at width x height in format with a full mip chain (system
  // memory) and saves it as a DDS file at destination (which may be source).
  // False, with "Unable to write LOD texture %s." (MODELS), when it cannot.
  static bool ConvertTexture(const char* source, const char* destination, D3DFORMAT format, uint32_t width,
                             uint32_t height);
  // The land height at (x, y) of the worldspace's exterior, its data loaded
  // when needed; the smallest positive normal float without cell or land.
  static float SampleHeight(QRNWorldSpace* worldSpace, float x, float y);
  // Unloads every cell of loadedCells through the data handler and empties the list.
  void UnloadBuilderCells();

  // The four bytes of a unit normal as stored (y, z, x, 0xFF), each floor((c + 1) x 0.5 x 255).
  static void EncodeNormal(float nx, float ny, float nz, uint8_t out[4]);

 private:
  // Calls visit for each cell of the worldspace from (x - 1, y - 1) to (x + dimension, y + dimension).
  template <class Visit>
  void ForEachRingCell(Visit&& visit) const;
};
