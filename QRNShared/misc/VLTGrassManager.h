#pragma once
// VLTGrassManager: grass on the land of the exterior cells around the camera.
// Each land texture names the grass forms that grow on it; the manager
// scatters their models over the land where the texture is painted and draws
// all instances of one grass form in one block of 12 x 12 cells with one
// instanced geometry under its root node. A cell takes its grass from the
// grass data of its record, else from its cache file under "Grass\", else
// by generating it (and, when asked, writing the cache files). Created when
// missing with the editor's scene roots and destroyed at exit. UI thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/ExtraData/ExtraCellGrassData.h"
#include "QRNShared/misc/GrassDataBlock.h"
#include "QXMain/QXEntryHandle.h"
#include "QXSystem/QXFixedString.h"

class QXMultiStreamInstanceGroup;
class QRNGrass;
class QRNObjectCELL;
class QRNObjectLAND;
class QXMultiStreamInstanceTriShape;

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

  VLTGrassManager();
  ~VLTGrassManager();
  VLTGrassManager(const VLTGrassManager&) = delete;
  VLTGrassManager& operator=(const VLTGrassManager&) = delete;

  // Shown = show, "bDrawShaderGrass:Grass" and a start fade distance at
  // least half a unit past "fGrassMinStartFadeDistance:Grass".
  void SetEnabled(bool show);
  // The start fade distance preference takes "fGrassDefaultStartFadeDistance:Grass":
  // called after the INI files are read and before the preferences file,
  // which keeps the user's own value when it holds one. UI thread.
  static void TakeDefaultStartFadeDistance();
  bool IsEnabled() const { return m_enabled; }
  // The square of cells around the world manager's centre that carry grass
  // ("iGrassCellRadius:Grass", read when the manager is made).
  int32_t GetCellRadius() const { return m_cellRadius; }

  // Gives an exterior cell its grass: its record's grass data, else its
  // cache file, else generated (and written to the cache files when
  // "bGenerateGrassDataFiles:Grass" is on). Nothing while disabled, while
  // cancel is set, or for a cell that has grass entries already.
  void CreateGrassForCell(QRNObjectCELL* cell, const bool* cancel);
  // Takes a cell's grass away; a geometry left without groups goes too.
  void RemoveGrassForCell(QRNObjectCELL* cell);
  bool HasCellGrass(const QRNObjectCELL* cell) const;
  // The instanced geometry of a grass form in a block, made on first use
  // from the grass model ("Could not load grass nif %s" and null when the
  // model cannot be had; a model that failed is not asked for again).
  QXMultiStreamInstanceTriShape* GetGrassGeometry(const GrassTypeEntry& entry, int32_t blockX, int32_t blockY,
                                                  GrassGeometryKey& key, QXFixedString& path);
  // The cell's record grass data (used once, then dropped); false without it.
  bool LoadCellGrassFromBuffer(QRNObjectCELL* cell);
  // The cell's "Grass\" cache file; false when it cannot be opened.
  bool LoadCellGrassFromFile(QRNObjectCELL* cell);
  // Writes the cell's grass to its "Grass\" and "GrassConsole\" cache files.
  void WriteCellGrassFiles(QRNObjectCELL* cell);
  // The node every grass geometry hangs under.
  NiNode* GetRootNode() const { return m_root; }
  uint32_t GetGeometryCount() const { return uint32_t(m_geometries.size()); }

  // Cells per block side: one grass geometry serves a block of 12 x 12 cells.
  static constexpr int32_t kCellsPerBlock = 12;
  // The block of a grid coordinate (truncated toward zero: -11 to 11 are block 0).
  static int32_t GetBlock(int32_t grid) { return grid / kCellsPerBlock; }
  // Block X in the low 16 bits (masked, so a negative X keeps off Y), Y above.
  static uint32_t MakeBlockKey(int32_t blockX, int32_t blockY) {
    return (uint32_t(blockX) & 0xFFFFu) | uint32_t(blockY) << 16;
  }
  // Side of a sample block in units, and the most instances it can hold
  // on one axis with the smallest grass spacing minSize.
  static constexpr float kSampleBlockSize = 256.0f;
  static uint32_t GetStagingSide(uint32_t minSize);
  // A quadrant's sample vertices: f + 17 g for f and g from the first, in steps.
  static constexpr int kFirstSampleVertex = 1;
  static constexpr int kSampleVertexStep = 2;
  // What generation needs to scatter the entry over the sample block around
  // the quadrant's vertex; the water and slope rules from the grass form when given.
  static GrassGenerationParams MakeGenerationParams(const QRNObjectCELL& cell, QRNObjectLAND* land, int quad,
                                                    int vertex, const GrassTypeEntry& entry, const QRNGrass* grass);
  // Scatters one grass type over one sample block into staging (room for
  // GetStagingSide(minSize)^2 records of 14 halves); the records written.
  static uint32_t GenerateInstances(const GrassGenerationParams& params, uint32_t minSize, GrassLandQuery& land,
                                    GrassRandomSource& random, uint16_t* staging);
  // Adds the groups of an entry read from a cache to its geometry; the slots
  // of those it holds go to indices.
  static void AddGroupsToGeometry(const GrassDataBlock::Entry& entry, QXMultiStreamInstanceTriShape& geometry,
                                  QXTArray<uint32_t>& indices);
  // A geometry group as a cache file holds it; false for a group that cannot be read.
  static bool CopyGroupForFile(QXMultiStreamInstanceGroup* source, GrassDataBlock::Group& group);
  // "<folder><world>x%04dy%04d.gid", e.g. "Grass\\" and (12, -1) give
  // "Grass\\<world>x0012y-001.gid"; false when it does not fit.
  static bool FormatCacheFileName(char* buffer, size_t size, const char* folder, const char* worldEditorID,
                                  int32_t x, int32_t y);

 private:
  struct KeyHash {
    size_t operator()(const GrassGeometryKey& key) const { return size_t(key.m_formID) * 31u ^ key.m_blocks; }
  };
  struct GeometrySlot {
    NiPointer<QXMultiStreamInstanceTriShape> m_geometry;  // the block's clone
    QXEntryHandle m_model;           // the converted grass model's entry
    bool m_failed = false;
  };

  // The corner of the sample block around a quadrant's vertex of a cell.
  static NiPoint3 GetSampleBlockOrigin(int32_t cellX, int32_t cellY, int quad, int vertex);
  // Generates the cell's grass from its land (Generation file).
  void GenerateCellGrass(QRNObjectCELL* cell, const bool* cancel);
  // Applies a read block to the cell until a geometry cannot be made.
  void AddCellGrassFromBlock(QRNObjectCELL* cell, const GrassDataBlock& block);
  // The cell's entry for the geometry, made when missing.
  CellGrassEntry* FindOrAddCellEntry(QRNObjectCELL* cell, const GrassGeometryKey& key, const QXFixedString& path,
                                     QXMultiStreamInstanceTriShape* geometry);
  // The grass model converted for instancing, kept under its cell-grass name.
  // Gives the model database an entry under the grass folder for every
  // grass model, so the converted copy is kept apart from the plain one.
  static void RegisterGrassModels();
  // The grass model of path from its grass entry, converted to an instanced
  // shape by its first user; null when it does not load.
  static NiNode* LoadConvertedModel(const char* path, QXEntryHandle& handle);

  bool m_writeFiles = false;
  bool m_enabled = false;
  int32_t m_cellRadius = 2;
  uint32_t m_minGrassSize = 20;
  std::unordered_map<GrassGeometryKey, std::unique_ptr<GeometrySlot>, KeyHash> m_table;
  std::vector<QXMultiStreamInstanceTriShape*> m_geometries;
  NiPointer<NiNode> m_root;
  std::unique_ptr<uint16_t[]> m_staging;
};
