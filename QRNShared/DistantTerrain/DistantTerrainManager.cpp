/*
 * Collects exterior cells whose distant terrain is out of date as packed grid coordinates,
 * searching the list before each append; null and interior cells are passed over.
 */
#include "QRNShared/DistantTerrain/DistantTerrainManager.h"

#include <algorithm>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

void DistantTerrainManager::RefreshCell(const QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return;
  const uint32_t key = QRNWorldSpace::PackCoordinates(cell->GetGridX(), cell->GetGridY());
  if (std::find(m_cellsToRefresh.begin(), m_cellsToRefresh.end(), key) == m_cellsToRefresh.end()) {
    m_cellsToRefresh.push_back(key);
  }
}
