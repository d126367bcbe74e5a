#pragma once
// VLTLOSQuadGridDefault<Q>: the dense quad grid, X columns of Y entries, for
// Q = VLTLOSQuadInterior (cell size 64) or VLTLOSQuadExterior (cell size
// 256, each entry a 2 x 2 block of 128-unit quads). An entry is 0xFFFF (no
// group), a local group index below 0x8000, or 0x8000 | i: the groups
// stacked there are list entries i on, the last carrying bit 15.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "QRNShared/LOS/VLTLOSQuadExterior.h"
#include "QRNShared/LOS/VLTLOSQuadGrid.h"
#include "QRNShared/LOS/VLTLOSQuadInterior.h"

template <class Q>
class VLTLOSQuadGridDefault : public VLTLOSQuadGrid {
 public:
  static constexpr bool kExterior = std::is_same_v<Q, VLTLOSQuadExterior>;
  static constexpr uint32_t kListRun = 0x8000;
  static constexpr uint32_t kListEnd = 0x8000;

  VLTLOSQuadGridDefault() = default;

  uint16_t FindQuad(int32_t x, int32_t y, int32_t z) const override;
  uint32_t GetRowOffset(uint32_t i) const override { return i < m_groups.size() ? m_groups[i].m_word >> 14 : 0; }
  void DebugDraw(QXGeometryConstructor& geometry, const uint8_t* rowBits, uint32_t rowBase) const override;
  uint32_t GetGroupCount() const override { return uint32_t(m_groups.size()); }

  // The entry at a grid position inside the dimensions (not checked).
  virtual uint16_t GetColumnEntry(uint32_t gx, uint32_t gy) const { return m_columns[gx][gy]; }
  // The grid's dimensions in cells.
  virtual void GetDimensions(uint32_t& x, uint32_t& y) const { x = m_dimX, y = m_dimY; }

  // Takes the columns (dimX arrays of dimY entries) and the cell size in units.
  void SetColumns(std::vector<std::vector<uint16_t>> columns, uint32_t dimX, uint32_t dimY, uint32_t cellSize) {
    m_columns = std::move(columns), m_dimX = dimX, m_dimY = dimY, m_cellSize = cellSize;
  }
  void SetList(std::vector<uint16_t> list) { m_list = std::move(list); }
  void SetGroups(std::vector<Q> groups) { m_groups = std::move(groups); }
  const std::vector<Q>& GetGroups() const { return m_groups; }
  uint32_t GetCellSize() const { return m_cellSize; }

 protected:
  // Calls visit(group index) for the single group or each group of the list run.
  template <class Visit>
  bool ForEachGroupOfEntry(uint16_t entry, const Visit& visit) const;

  std::vector<std::vector<uint16_t>> m_columns;
  std::vector<uint16_t> m_list;
  std::vector<Q> m_groups;
  uint32_t m_cellSize = 0;
  uint32_t m_dimX = 0;
  uint32_t m_dimY = 0;
};

extern template class VLTLOSQuadGridDefault<VLTLOSQuadInterior>;
extern template class VLTLOSQuadGridDefault<VLTLOSQuadExterior>;
