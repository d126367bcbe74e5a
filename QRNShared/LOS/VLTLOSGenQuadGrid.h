#pragma once
// VLTLOSGenQuadGrid: the first stage of line-of-sight generation. It samples
// the navmeshes of the generator's cells on a regular grid (64 units in
// interiors, 128 in exteriors) and makes a quad wherever walkable ground lies
// under a grid point: a column of space above the ground, its height bounded
// by the ceiling (64 to 176 units). Quads are then gathered into groups (one
// per quad in interiors, up to four of a 2 x 2 block in exteriors), the
// units whose visibility later stages compute. It answers which quad lies at
// a point, draws the quads and saves and loads its section of the
// generator's file. UI thread.
//
// Quad and group indices are 16-bit with 0xFFFF for none, so at most
// 0xFFFE quads are made ("Too many quads").

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class QRNObjectCELL;
class QXGeometryConstructor;
class QXNavmesh;
class VLTLOSGenHavok;
class VLTLOSGenLOSArray;

// One quad: heights are units above the grid's minimum z.
struct VLTLOSGenQuad {
  static constexpr uint16_t kNone = 0xFFFF;
  NiPoint3 m_position;  // the middle of its grid cell, at min z + base
  int32_t m_gridX = 0;
  int32_t m_gridY = 0;
  uint16_t m_height = 0;  // multiple of 16, 64 to 176
  uint16_t m_base = 0;    // multiple of 16
  uint16_t m_index = kNone;
  uint16_t m_group = kNone;
  uint16_t m_next = kNone;      // the quad made before it at its grid position
  uint16_t m_previous = kNone;  // the quad made after it there
  uint8_t m_reachMask = 0;      // bit j: probe point j was reached over the navmesh
  QRNObjectCELL* m_cell = nullptr;
  NiPoint3 m_points[9];  // the probe points on the ground
};

// One group: its member quads (indices into the quad array) and its chain
// through the groups of its column (interior) or 2 x 2 block (exterior).
struct VLTLOSGenQuadGroup {
  static constexpr uint16_t kNone = 0xFFFF;
  std::vector<uint16_t> m_members;
  uint16_t m_index = kNone;
  uint16_t m_next = kNone;
  uint16_t m_previous = kNone;
};

class VLTLOSGenQuadGrid {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint32_t kMaxQuads = 0xFFFE;
  static constexpr uint32_t kSectionTag = 0x51554144;  // "QUAD"
  static constexpr uint32_t kEmptyVersion = 0xFFFFFFFF;
  static constexpr uint32_t kQuadRecordSize = 145;
  // Finds a saved cell by form ID (null when missing).
  using CellLookup = std::function<QRNObjectCELL*(uint32_t formID)>;

  VLTLOSGenQuadGrid();
  ~VLTLOSGenQuadGrid();
  VLTLOSGenQuadGrid(const VLTLOSGenQuadGrid&) = delete;
  VLTLOSGenQuadGrid& operator=(const VLTLOSGenQuadGrid&) = delete;

  // The cell list (the interior cell, or the loaded 5 x 5 exterior grid),
  // the quad size and the bounds from their navmeshes.
  void PrepareForCell(QRNObjectCELL* cell);
  // Empties everything but the display settings.
  void Reset();
  // Samples every navmesh of the cell list through the havok's rays, then
  // forms the groups; prints what it found.
  void Run(const VLTLOSGenHavok& havok);

  // The quad at a world point, or null.
  const VLTLOSGenQuad* QuadAt(const NiPoint3& point) const;
  // The column walk: the newest quad at a grid position, then older ones.
  const VLTLOSGenQuad* FirstQuadAt(uint32_t gx, uint32_t gy) const;
  const VLTLOSGenQuad* NextQuad(const VLTLOSGenQuad& quad) const;
  const VLTLOSGenQuad* GetQuad(uint32_t index) const;
  // Makes a quad unless one at the position overlaps the span by more than
  // 32 units (or the quad array is full); whether it was made.
  bool AddQuad(uint32_t gx, uint32_t gy, uint32_t base, uint32_t height, uint8_t reachMask, QRNObjectCELL* cell,
               const NiPoint3 points[9]);
  // Gathers the quads into groups (replacing any).
  void FormGroups();

  // The bounds' markers and the quads' boxes; a current quad is drawn apart with its group.
  // With a current quad and a shown visibility matrix, the other groups'
  // quads are filled by what the current group sees of them.
  void DebugDraw(QXGeometryConstructor& geometry, const VLTLOSGenQuad* current = nullptr,
                 const VLTLOSGenLOSArray* visibility = nullptr) const;
  // None (null or empty) flips the quads, "extents" the extents, "height %i "
  // sets the display height percent; false for anything else.
  bool DisplayCommand(const char* argument);

  // Appends the section's bytes (little-endian).
  void Save(std::vector<uint8_t>& out) const;
  // Reads a section from data at offset (advanced past it). On failure
  // (reported: "Invalid Quad Grid ID", "Invalid Quad Grid version", "Invalid
  // Quad Grid data") the grid is left as it was.
  [[nodiscard]] bool Load(const uint8_t* data, size_t size, size_t& offset, const CellLookup& lookup);
  [[nodiscard]] bool Load(const uint8_t* data, size_t size, size_t& offset);

  // For the corners (integer world units) of a grid made elsewhere: sets
  // the bounds and dimensions as PrepareForCell does from its navmeshes.
  void SetBounds(const int32_t minimum[3], const int32_t maximum[3], uint32_t quadSize, bool interior);

  const int32_t* GetMinimum() const { return m_min; }
  const int32_t* GetMaximum() const { return m_max; }
  const int32_t* GetExtent() const { return m_extent; }
  uint32_t GetDimensionX() const { return m_dimX; }
  uint32_t GetDimensionY() const { return m_dimY; }
  uint32_t GetQuadSize() const { return m_quadSize; }
  bool IsInterior() const { return m_interior; }
  const QXTArray<QRNObjectCELL*>& GetCells() const { return m_cells; }
  void SetCells(const QXTArray<QRNObjectCELL*>& cells) { m_cells = cells; }
  uint32_t GetQuadCount() const { return uint32_t(m_quads.size()); }
  uint32_t GetGroupCount() const { return uint32_t(m_groups.size()); }
  const VLTLOSGenQuadGroup* GetGroup(uint32_t index) const { return index < m_groups.size() ? &m_groups[index] : nullptr; }
  bool AreExtentsShown() const { return m_showExtents; }
  bool AreQuadsShown() const { return m_showQuads; }
  uint8_t GetDisplayHeight() const { return m_displayHeight; }

 private:
  void AllocateColumns();
  void ComputeBounds(QRNObjectCELL* cell);
  void SampleNavmesh(const QXNavmesh& navmesh, QRNObjectCELL* cell, const VLTLOSGenHavok& havok);
  void FormInteriorGroups();
  void FormExteriorGroups();

  int32_t m_min[3] = {0, 0, 0};
  int32_t m_max[3] = {0, 0, 0};
  int32_t m_extent[3] = {0, 0, 0};
  uint32_t m_dimX = 0;
  uint32_t m_dimY = 0;
  uint32_t m_quadSize = 0;
  bool m_interior = false;
  QXTArray<QRNObjectCELL*> m_cells;
  std::vector<std::vector<uint16_t>> m_heads;  // [x][y]: the newest quad there
  std::vector<VLTLOSGenQuad> m_quads;
  std::vector<VLTLOSGenQuadGroup> m_groups;
  bool m_showExtents = true;
  bool m_showQuads = true;
  uint8_t m_displayHeight = 15;
};
