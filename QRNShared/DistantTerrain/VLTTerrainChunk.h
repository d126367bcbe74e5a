#pragma once
// VLTTerrainChunk: one loaded terrain chunk file (.ZTR) of the distant
// terrain: the file's root node, put at the chunk's world position, with its
// "land" geometry and its "water" node. The quadtree node that asked for it
// attaches it under the level root of its dimension and detaches it again;
// the land and water are shown and hidden on their own. Made by the chunk
// database's loader (any loading thread), attached, detached, shown and
// hidden on the UI thread.
//
// The file's coordinates are chunk-local (the south-west corner of the
// chunk's first cell is the origin, a cell is 4096 units); the land stores
// its positions divided by the dimension and carries the dimension as its
// local scale.

#include <cstdint>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"

class VLTTerrainNode;

class VLTTerrainChunk {
 public:
  // top: the file's first object. A node becomes the root (at (x * 4096,
  // y * 4096, 0), culling mode 1 when it is a multibound node); a root named
  // "chunk" gives its geometry "land" and its node "water".
  VLTTerrainChunk(VLTTerrainNode* node, int16_t x, int16_t y, uint32_t dimension, NiObject* top);
  ~VLTTerrainChunk();
  VLTTerrainChunk(const VLTTerrainChunk&) = delete;
  VLTTerrainChunk& operator=(const VLTTerrainChunk&) = delete;

  // Under the level root of the dimension (once, only when loaded), the
  // water registered with the water system.
  void Attach();
  void Detach();
  // Clear / set the app-culled flag of the land and the water node.
  void Show();
  void Hide();
  bool IsHidden() const;
  // The one-time render set-up of the first attach: names, static data,
  // noise texture, the water's shader property.
  void PrepareGeometry();
  // The land's diffuse (normal false) or normal map; null without land or a
  // lighting shader property.
  NiTexture* GetLandTexture(bool normal) const;

  VLTTerrainNode* GetNode() const { return m_node; }
  NiNode* GetRoot() const { return m_root; }
  NiGeometry* GetLand() const { return m_land; }
  NiNode* GetWater() const { return m_water; }
  int16_t GetX() const { return m_x; }
  int16_t GetY() const { return m_y; }
  uint32_t GetDimension() const { return m_dimension; }
  bool IsLoaded() const { return m_loaded; }
  void SetLoaded() { m_loaded = true; }
  bool IsAttached() const { return m_attached; }
  bool IsWaterRegistered() const { return m_waterRegistered; }
  bool IsPrepared() const { return m_prepared; }

  // ---- The shared LOD noise texture ("Textures\Terrain\Noise.dds") ----
  // Demands it when not held; "LOD noise texture missing" (TEXTURES) when it fails.
  static void LoadNoiseTexture();
  // The texture when held, else null.
  static NiTexture* GetNoiseTexture();
  // With give set, hands the texture back to the texture database.
  static void ReleaseNoiseTexture(bool give);
  // The live chunks of the program.
  static uint32_t GetLiveCount();

 private:
  VLTTerrainNode* m_node;
  int16_t m_x;
  int16_t m_y;
  uint32_t m_dimension;
  NiPointer<NiGeometry> m_land;
  NiPointer<NiNode> m_water;
  NiPointer<NiNode> m_root;
  bool m_loaded = false;
  bool m_attached = false;
  bool m_waterRegistered = false;
  bool m_prepared = false;
};
