#pragma once
// VLTLOSGenCellGrid: one cell's part of the line-of-sight grid stage: the
// quad groups whose first quad lies in the cell (its own groups), the local
// index each group of it and of its neighbours within two cells has here,
// its bounds, and the run-time quad grid and row data built for it.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/LOS/VLTLOSData.h"
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"
#include "QRNShared/LOS/VLTLOSQuadGrid.h"

class QRNObjectCELL;

class VLTLOSGenCellGrid : public VLTLOSGenParallelTaskOwner {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  VLTLOSGenCellGrid(QRNObjectCELL* cell, uint32_t groupCount);
  ~VLTLOSGenCellGrid();
  VLTLOSGenCellGrid(const VLTLOSGenCellGrid&) = delete;
  VLTLOSGenCellGrid& operator=(const VLTLOSGenCellGrid&) = delete;

  void SetOutputs(VLTLOSQuadGrid* grid, VLTLOSData* data);
  void AddOwnGroup(uint32_t group);
  // Places own group `own` at local index `local`.
  void SetLocal(uint32_t own, uint32_t local);

  QRNObjectCELL* GetCell() const { return m_cell; }
  uint32_t GetOwnCount() const { return uint32_t(m_own.size()); }
  uint32_t GetOwnGroup(uint32_t own) const { return m_own[own]; }
  uint16_t GetOwnIndex(uint32_t group) const { return group < m_ownIndex.size() ? m_ownIndex[group] : kNone; }
  uint16_t GetLocalIndex(uint32_t group) const { return group < m_localIndex.size() ? m_localIndex[group] : kNone; }
  uint16_t GetGroupOfLocal(uint32_t local) const { return local < m_groupOfLocal.size() ? m_groupOfLocal[local] : kNone; }
  // A neighbour's group at a local index here; false (reported) when another was set.
  bool SetNeighbourLocal(uint32_t group, uint32_t local);
  VLTLOSQuadGrid* GetQuadGrid() const { return m_quadGrid; }
  VLTLOSData* GetData() const { return m_data; }

  // Bounds of the grid in quad-grid cells, corners in units.
  uint32_t m_dim[2] = {0, 0};
  int32_t m_minGrid[2] = {0, 0};
  int32_t m_min[3] = {0, 0, 0};
  int32_t m_max[3] = {0, 0, 0};

 private:
  QRNObjectCELL* m_cell;
  std::vector<uint32_t> m_own;
  uint32_t m_groupCount;
  std::vector<uint16_t> m_ownIndex;
  std::vector<uint16_t> m_localIndex;
  std::vector<uint16_t> m_groupOfLocal;
  NiPointer<VLTLOSQuadGrid> m_quadGrid;
  NiPointer<VLTLOSData> m_data;
};
