#pragma once
// VLTGrassManager: the grass manager, created when missing together with the
// editor's scene roots and destroyed at exit. It keeps the grass display
// switch and sets the grass shader's alpha fade once, when made. UI thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "Platform/Gamebryo/NiPoint3.h"

class QRNObjectCELL;
class QRNObjectLAND;

// One grass form growing at one sample vertex of a land quadrant, as the
// land fills it from the grass lists of its textures.
struct GrassTypeEntry {
  const char* m_modelPath = nullptr;  // not owned
  uint32_t m_formID = 0;
  float m_positionRange = 0.0f;  // spacing between sample points, in units
  float m_heightRange = 0.0f;
  float m_colourRange = 0.0f;
  float m_waveOffsetRange = 0.0f;
  float m_wavePeriod = 0.0f;
  uint8_t m_vertexLighting = 0;
  uint8_t m_uniformScaling = 0;
  uint8_t m_fitToSlope = 0;
  // The density at the nine vertices around the sample vertex, rows of
  // smaller Y first.
  float m_density[9] = {};
};

// Height, face normal and land colour at a world point; false when no land
// there has a height.
class GrassLandQuery {
 public:
  virtual ~GrassLandQuery() = default;
  virtual bool Sample(const NiPoint3& point, float& height, NiPoint3& normal, NiPoint3& colour) = 0;
};

// Where generation draws its numbers: the next 32-bit value.
class GrassRandomSource {
 public:
  virtual ~GrassRandomSource() = default;
  virtual uint32_t Next() = 0;
};

struct GrassGenerationParams {
  int32_t m_cellX = 0;
  int32_t m_cellY = 0;
  uint32_t m_quadrant = 0;
  QRNObjectLAND* m_land = nullptr;
  // The sample block's corner (the sample vertex less the block half-size).
  NiPoint3 m_blockOrigin{0.0f, 0.0f, 0.0f};
  const GrassTypeEntry* m_entry = nullptr;
  float m_unitsFromWater = 0.0f;
  // 0-7 as the grass form gives it; 8 (no form) tests no water.
  uint32_t m_waterType = 8;
  float m_waterHeight = 0.0f;
  uint32_t m_minSlope = 0;  // degrees
  uint32_t m_maxSlope = 0;
};

class VLTGrassManager {
 public:
  // The manager, or null when it does not exist.
  static VLTGrassManager* GetSingleton();
  // Creates the manager when it does not exist; the manager.
  static VLTGrassManager* Create();
  // Destroys the manager (a second call does nothing).
  static void Destroy();

  // The grass display switch (shown at creation).
  bool IsGrassShown() const { return m_grassShown; }
  void SetGrassShown(bool shown) { m_grassShown = shown; }

 private:
  bool m_grassShown = true;

 public:
  // The square of cells around the world manager's centre that carry grass:
  // cells within this many cells on both axes ("iGrassCellRadius:Grass",
  // read when the manager is made).
  int32_t GetCellRadius() const { return m_cellRadius; }
  // Gives an exterior cell its grass (immediate: without waiting for the
  // cell's turn); a cell given grass already, null or an interior is left alone.
  void AddCellGrass(QRNObjectCELL* cell, bool immediate);
  // Takes a cell's grass away (nothing for a cell without grass).
  void RemoveCellGrass(QRNObjectCELL* cell);
  // Whether the cell carries grass now; how many cells do.
  bool HasCellGrass(const QRNObjectCELL* cell) const { return m_grassCells.count(cell) != 0; }
  uint32_t GetGrassCellCount() const { return uint32_t(m_grassCells.size()); }

  VLTGrassManager();

  // Cells per block side: one grass geometry serves a block of 12 x 12 cells.
  static constexpr int32_t kCellsPerBlock = 12;
  // The block of a grid coordinate (truncated toward zero: -11 to 11 are block 0).
  static int32_t GetBlock(int32_t grid) { return grid / kCellsPerBlock; }
  // Block X in the low 16 bits (masked, so a negative X keeps off Y), Y above.
  static uint32_t MakeBlockKey(int32_t blockX, int32_t blockY) {
    return (uint32_t(blockX) & 0xFFFFu) | uint32_t(blockY) << 16;
  }
  // "<folder><world>x%04dy%04d.gid", e.g. "Grass\" and (12, -1) give
  // "Grass\<world>x0012y-001.gid"; false when it does not fit.
  // Side of a sample block in units, and the most instances it can hold
  // on one axis with the smallest grass spacing minSize.
  static constexpr float kSampleBlockSize = 256.0f;
  static uint32_t GetStagingSide(uint32_t minSize);
  // Scatters one grass type over one sample block into staging (room for
  // GetStagingSide(minSize)^2 records of 14 halves); the records written.
  static uint32_t GenerateInstances(const GrassGenerationParams& params, uint32_t minSize, GrassLandQuery& land,
                                    GrassRandomSource& random, uint16_t* staging);
  static bool FormatCacheFileName(char* buffer, size_t size, const char* folder, const char* worldEditorID,
                                  int32_t x, int32_t y);

 private:
  int32_t m_cellRadius = 2;
  // The cells given grass. No grass geometry is built for them: grass grows
  // from the grass forms that land textures name, which are kept as read.
  std::unordered_set<const QRNObjectCELL*> m_grassCells;
};
