#pragma once
// VLTSceneInfo: the scene statistics the render window shows against the
// memory budget: the geometry memory of the loaded area (vertex data of
// every geometry met once) and the memory of one texture; the scene
// information window (SceneInfoDialog) counts the other budget statistics.
// UI thread.

#include <cstddef>
#include <cstdint>

class NiAVObject;
class NiTexture;

class VLTSceneInfo {
 public:
  // The geometry memory of the geometries under root, each counted once
  // (bytes): vertices x (12 with positions + 16 with colours + 12 with
  // normals + 8 with texture coordinates).
  static uint64_t MeasureGeometryMemory(NiAVObject* root);
  // The memory of one texture (bytes): its source pixels when it holds
  // them, else what the renderer keeps (every mipmap level; DXT1 8 bytes and
  // DXT3/5 16 bytes a 4 x 4 block, palettes 1 byte and other formats 4 bytes
  // a pixel); 0 when neither is known. Beyond 32 bits gives UINT32_MAX.
  static uint32_t ComputeTextureSize(const NiTexture* texture);
  // The loaded area's geometry memory (bytes): the interior cell's 3D, or in
  // an exterior the central cells of the loaded grid (all of a grid below 4
  // cells a side, else the 5 x 5 around its centre); 0 without a world.
  static uint64_t MeasureLoadedArea();
  // "uLoadedAreaNonActorMemoryBudgetCap:BudgetCaps"; in an exterior less
  // "uWastelandLODBudgetAdjustment:BudgetCaps" when the root worldspace has
  // form ID 0x3C, else less "uCityLODBudgetAdjustment:BudgetCaps" (bytes).
  static uint32_t GetNonActorMemoryBudget();
  // bytes as a share of the budget ("uActorMemoryBudgetCap:BudgetCaps" for
  // actors, else GetNonActorMemoryBudget): "%.2f%% (%.2f MB / %.2f MB)" above
  // 1,048,576 bytes, "%.2f%% (%.2f KB / %.2f MB)" above 1024, else
  // "%.2f%% (%.0f bytes / %.2f MB)".
  static void FormatMemoryUsage(uint64_t bytes, char* text, size_t size, bool actor);
};
