/*
 * Translates between a quad group's number in the whole grid, its place among this cell's own
 * groups and its local index here. AddOwnGroup has to come before SetLocal, which finds the group
 * through m_own. Out-of-range numbers are ignored or refused.
 */
#include "QRNShared/LOS/VLTLOSGenCellGrid.h"

#include "QXCore/QXAssert.h"

VLTLOSGenCellGrid::VLTLOSGenCellGrid(QRNObjectCELL* cell, uint32_t groupCount)
    : m_cell(cell),
      m_groupCount(groupCount),
      m_ownIndex(groupCount, kNone),
      m_localIndex(groupCount, kNone),
      m_groupOfLocal(groupCount, kNone) {}

VLTLOSGenCellGrid::~VLTLOSGenCellGrid() = default;

void VLTLOSGenCellGrid::SetOutputs(VLTLOSQuadGrid* grid, VLTLOSData* data) {
  m_quadGrid = grid;
  m_data = data;
}

void VLTLOSGenCellGrid::AddOwnGroup(uint32_t group) {
  if (group >= m_groupCount) return;
  m_ownIndex[group] = uint16_t(m_own.size());
  m_own.push_back(group);
}

void VLTLOSGenCellGrid::SetLocal(uint32_t own, uint32_t local) {
  if (own >= m_own.size() || local >= m_groupCount) return;
  m_localIndex[m_own[own]] = uint16_t(local);
  m_groupOfLocal[local] = uint16_t(m_own[own]);
}

bool VLTLOSGenCellGrid::SetNeighbourLocal(uint32_t group, uint32_t local) {
  if (group >= m_groupCount || local >= m_groupCount) return false;
  // Setting the same index again is accepted, which lets Build pass the own groups through here
  // once more at offset 0.
  if (m_localIndex[group] != kNone && m_localIndex[group] != local) {
    QX_REPORT("Quad group is being re-ordered twice");
    return false;
  }
  m_localIndex[group] = uint16_t(local);
  m_groupOfLocal[local] = uint16_t(group);
  return true;
}
