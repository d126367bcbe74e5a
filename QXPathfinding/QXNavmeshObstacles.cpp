// QXNavmesh's run-time blockers: the closed doors over its triangles and the
// obstacles the cutter lays over it.

#include "QXPathfinding/QXNavmesh.h"

bool QXNavmesh::GetClosedDoorsOnTriangle(uint16_t triangle, QXTArray<QXTSmartPointer<QXPathingDoor>>& out) const {
  bool found = false;
  for (uint32_t i = 0; i < m_closedDoors.GetSize(); ++i) {
    const QXNavmeshDoorPortal& entry = m_closedDoors.GetAt(i);
    if (entry.triangle != triangle) continue;
    if (!found) {
      found = true;
      out.Clear(false);
      out.SetAllocSize(m_closedDoors.GetSize());
    }
    if (!out.Contains(entry.door)) out.Add(entry.door);
  }
  return found;
}
