#pragma once
// VLTTerrainObjectBlockBuilder: turns the statics of a square of exterior
// cells (4, 8 or 16 a side) into one object block file. The LOD meshes of
// every qualifying reference are moved into block space and merged into
// segmented shapes, one per material pass ("obj", "objsnow", and for 4-cell
// blocks "objHD" and "objsnowHD"), more when a shape would pass its 16-bit
// limits; plain and snow shapes draw with the object atlas, their texture
// coordinates moved into their diffuse map's rectangle. One builder serves
// one block on one build thread; the statistics counters and the set of
// land loaded for the landscape test are shared by all builders of a run.

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXPointerHandle.h"

class NiGeometry;
class QRNObjectREFR;
class QRNWorldSpace;
class QXTextureAtlasList;

class VLTTerrainObjectBlockBuilder {
 public:
  static constexpr uint32_t kMaxVertices = 65535;
  static constexpr uint32_t kMaxIndices = 65535;
  // A triangle whose three vertices lie more than this far below the land is dropped.
  static constexpr float kUnderLandDepth = 64.0f;

  struct Statistics {
    uint32_t degenerateTriangles = 0;
    uint32_t acceptedTriangles = 0;
    uint32_t trianglesUnderLandscape = 0;
    uint32_t emittedVertices = 0;
  };

  VLTTerrainObjectBlockBuilder(QRNWorldSpace* worldSpace, int16_t originX, int16_t originY, uint32_t dimension,
                               bool segmented);
  ~VLTTerrainObjectBlockBuilder();
  VLTTerrainObjectBlockBuilder(const VLTTerrainObjectBlockBuilder&) = delete;
  VLTTerrainObjectBlockBuilder& operator=(const VLTTerrainObjectBlockBuilder&) = delete;

  // Builds the block's passes and writes its file when at least one shape was made.
  void Build(const QXTextureAtlasList* atlas);
  bool IsBuilt() const { return m_built; }
  // Null without errors; otherwise every error (sorted) followed by a line break.
  const char* GetErrorReport();
  // Size and texture-coordinate warnings, each ending in a line break, no two alike.
  const std::vector<std::string>& GetWarnings() const { return m_warnings; }

  // The shared counters: set to 0 when a build run starts, read by its summary.
  static void ResetObjectLODStatistics();
  static Statistics GetObjectLODStatistics();
  // Gives back the land data the landscape test loaded (edited or shown land
  // keeps its data) and empties the set. Once, when no builder is active.
  static void ReleaseTestedLand();
  // Whether all three positions (relative to origin) lie more than 64 units
  // below the land, or outside any cell. Under the landscape-data lock.
  static bool IsTriangleUnderLandscape(QRNWorldSpace* worldSpace, const NiPoint3& origin, const NiPoint3& p0,
                                       const NiPoint3& p1, const NiPoint3& p2);
  // (u, v) moved into the diffuse map's atlas rectangle; see the source.
  NiPoint2 MapToAtlas(float u, float v, const std::string& diffusePath, const char* geometryName);

 private:
  struct Collected {
    NiPointer<NiGeometry> geometry;
    // One handle reference per entry: the reference outlives its release until the entry goes.
    QXHandleRefPointer<QRNObjectREFR> reference;
    uint32_t cellIndex = 0;
    std::string diffusePath;
    std::string normalPath;
  };

  void AddWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Clear() { m_collected.clear(); }
  void CollectGeometry(uint32_t level, bool snow, bool hd);
  bool VisitReference(QRNObjectREFR* reference, uint32_t level, bool snow, bool hd, uint32_t cellIndex);
  void AddGeometry(uint32_t cellIndex, NiGeometry* geometry, QRNObjectREFR* reference, uint32_t level);
  void BuildShapes(const char* name, bool hd);
  // Makes one shape from the geometries from start on; answers the first
  // geometry that did not fit (the collected count when all did).
  size_t BuildShape(const NiPoint3& origin, bool hd, size_t start, const char* name, bool* overflowed);
  // A vertex of a geometry in block space (divided by the dimension), or a
  // direction with the reference's rotations only.
  NiPoint3 ToBlock(const NiPoint3& p, const Collected& entry, const NiPoint3& origin) const;
  NiPoint3 Rotate(const NiPoint3& direction, const QRNObjectREFR* reference) const;

  QRNWorldSpace* m_worldSpace = nullptr;
  int16_t m_originX = 0;
  int16_t m_originY = 0;
  uint32_t m_dimension = 4;
  uint32_t m_level = 0;
  bool m_segmented = false;
  const QXTextureAtlasList* m_atlas = nullptr;
  NiPointer<NiNode> m_root;
  std::vector<Collected> m_collected;
  std::set<std::string> m_errors;
  std::string m_report;
  std::vector<std::string> m_warnings;
  bool m_built = false;
};
