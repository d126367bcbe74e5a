// The world manager's navmesh info map.

#include <memory>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {

std::unique_ptr<NavMeshInfoMap> g_navMeshInfoMap;

}  // namespace

NavMeshInfoMap* QRN::GetNavMeshInfoMap() {
  if (!g_navMeshInfoMap) {
    MemoryContextTracker scope(73, true, __FILE__, __LINE__);
    g_navMeshInfoMap = std::make_unique<NavMeshInfoMap>();
  }
  return g_navMeshInfoMap.get();
}

NavMeshInfoMap* QRN::GetNavMeshInfoMapIfExists() { return g_navMeshInfoMap.get(); }

void QRN::DestroyNavMeshInfoMap() {
  // Taken out first: the map's destructor must not find itself through the accessor.
  std::unique_ptr<NavMeshInfoMap> map = std::move(g_navMeshInfoMap);
}
