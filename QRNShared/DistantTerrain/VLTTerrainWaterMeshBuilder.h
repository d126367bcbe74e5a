#pragma once
// VLTTerrainWaterMeshBuilder: the "water" node of a distant-terrain chunk:
// one flat square at the water height over every cell of the chunk whose
// land dips below its water. Positions are chunk-local (4096 units a cell)
// divided by the dimension, with the dimension as the shapes' local scale,
// like the land. Runs on a build worker; landscape data is read under the
// landscape-data lock. Also the water system's extent operations.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"

class NiTriShape;
class QRNObjectCELL;
class QRNWorldSpace;
class QXHEMesh;
class QXSegmentedTriShape;

class VLTTerrainWaterMeshBuilder {
 public:
  static constexpr float kCellSize = 4096.0f;
  static constexpr uint32_t kSegmentHeapSize = 2u << 20;
  static constexpr uint32_t kMergedHeapSize = 4u << 20;
  // The water system's margin around a point of an extent (1.5 x 128 units).
  static constexpr float kExtentMargin = 192.0f;

  struct Request {
    QRNWorldSpace* worldspace = nullptr;
    int16_t x = 0;
    int16_t y = 0;
    uint32_t dimension = 1;
    bool perHeight = false;
  };

  // A cell of a water group, relative to the chunk's first cell.
  struct GroupCell {
    uint32_t cx;
    uint32_t cy;
  };
  // Water height (rounded) to its cells, lowest height first.
  using Groups = std::map<float, std::vector<GroupCell>>;

  // An axis-aligned rectangle in world units.
  struct Extent {
    float minX;
    float minY;
    float maxX;
    float maxY;
  };

  // The chunk's water node ("water" is named by the caller), or null when no
  // cell of the chunk has water above its land.
  static NiPointer<NiNode> Build(const Request& request);

  // The group key of a water height: floor(h + 0.5).
  static float GroupHeight(float waterHeight);
  // The chunk's cells by water group: loaded cells whose land minimum lies below their water.
  static Groups CollectGroups(const Request& request);

  // (n + 1)^2 vertices and 2 n^2 facets over the cell (cx, cy) of the chunk at height.
  static void AddCellWaterQuads(QXHEMesh& mesh, float height, uint32_t cx, uint32_t cy, uint32_t subdivisions,
                                uint32_t dimension);
  // One segment per cell of the chunk (segment cx x dimension + cy), the group's cells filled; null when empty.
  static QXSegmentedTriShape* BuildSegmentedWater(float height, const std::vector<GroupCell>& cells,
                                                  uint32_t dimension);
  // One shape with the water of every group; null when there is none.
  static NiTriShape* BuildMergedWater(const Groups& groups, uint32_t dimension);
  // A multibound box from min to max on node.
  static void SetNodeBounds(NiNode* node, const NiPoint3& min, const NiPoint3& max);

  // Grows the extent by the point with the margin (x: max first, else min;
  // then y likewise); true when a bound changed.
  static bool ExtendExtent(Extent& extent, const NiPoint3& point);
  // The extent becomes the union of both.
  static void MergeExtents(Extent& extent, const Extent& other);

  // The water vertices exported since the last reset (the build's statistics).
  static uint32_t GetWaterVertexCount() { return ms_waterVertices.load(); }
  static void ResetWaterVertexCount() { ms_waterVertices.store(0); }

 private:
  static std::atomic<uint32_t> ms_waterVertices;
};
