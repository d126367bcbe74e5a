#include "QRNShared/Pathfinding/NavMeshInfo/RecomputeBoundsTaskData.h"

#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"

void RecomputeBoundsTaskData::Run() {
  // The map exists: the UI thread marked it altered before adding the tasklets.
  if (NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists()) map->RecomputeBoundsForCell(m_cell);
  m_done->fetch_add(1, std::memory_order_acq_rel);
}
