#pragma once
// VLTTerrainTextureBuilder: the textures of one distant-terrain chunk. The
// diffuse texture is the chunk's land rendered from straight above at
// 1024 x 1024, reduced to a 256 x 256 32-bit source texture with its mip
// chain, and when published converted to DXT1. The
// normal map is computed from the landscape heights into a 256 x 256 32-bit
// source texture (byte 0 = normal y, 1 = normal z, 2 = normal x, 3 unused;
// image row 0 is the chunk's northern edge) under "..\Source\DDSTextures\",
// and when published converted to DXT3 under "Data\Textures\Terrain\".
// Existing source textures are never rebuilt. Uses the renderer's device;
// the build driver runs it under its texture lock, one chunk at a time, on a
// build worker: every render and world-manager sequence runs whole on the UI
// thread (RunOnUIThread) while the worker waits.

#include <cstdint>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"

class QRNObjectCELL;
class QRNObjectLAND;
class QRNWorldSpace;

class VLTTerrainTextureBuilder {
 public:
  static constexpr uint32_t kTextureSize = 256;
  static constexpr float kCellSize = 4096.0f;
  static constexpr uint32_t kDiffuseRenderSize = 1024;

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
  // The chunk's diffuse texture (see above): the loaded cells' land, flattened
  // to height 0, drawn with its own shaders and textures; cells not loaded
  // stay the background colour. A render or file that fails gives "Unable to
  // write LOD texture %s." (MODELS).
  void BuildDiffuseTexture();

  // Loads source at width x height in format with a full mip chain (system
  // memory) and saves it as a DDS file at destination (which may be source).
  // False, with "Unable to write LOD texture %s." (MODELS), when it cannot.
  static bool ConvertTexture(const char* source, const char* destination, D3DFORMAT format, uint32_t width,
                             uint32_t height);
  // The land height at (x, y) of the worldspace's exterior, its data loaded
  // when needed; the smallest positive normal float without cell or land.
  static float SampleHeight(QRNWorldSpace* worldSpace, float x, float y);
  // Unloads every cell of loadedCells through the data handler and empties
  // the list, then drops the world manager's loaded cells, clears the world,
  // lets the texture database release what is unused and makes the
  // worldspace current again. Runs on the UI thread (any thread may call).
  void UnloadBuilderCells();

  // The four bytes of a unit normal as stored (y, z, x, 0xFF), each floor((c + 1) x 0.5 x 255).
  static void EncodeNormal(float nx, float ny, float nz, uint8_t out[4]);

 private:
  // The render of BuildDiffuseTexture into a source file at source: UI thread.
  bool RenderDiffuseTexture(const char* source);
  // Calls visit for each cell of the worldspace from (x - 1, y - 1) to (x + dimension, y + dimension).
  template <class Visit>
  void ForEachRingCell(Visit&& visit) const;
};
