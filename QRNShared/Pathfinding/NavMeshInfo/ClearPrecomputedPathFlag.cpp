/*
 * Clears the road flag of one info per visit, working on the object the map files under the
 * navmesh ID rather than on the reference it is handed.
 */
#include "QRNShared/Pathfinding/NavMeshInfo/ClearPrecomputedPathFlag.h"

#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmeshInfo.h"

bool ClearPrecomputedPathFlag::Visit(QXNavmeshInfo& info) {
  QXNavmeshInfo* found = nullptr;
  if (!m_map.FindNavmeshInfo(info.m_navmeshID, found)) return true;
  if (found != &info) QX_REPORT("Got different navmesh info?");
  if ((found->m_flags & QXNavmeshInfo::kFlagRoad) != 0) {
    found->m_flags &= uint8_t(~QXNavmeshInfo::kFlagRoad);
    m_map.SetNavMeshInfoModified(*found, true);
  }
  return true;
}
