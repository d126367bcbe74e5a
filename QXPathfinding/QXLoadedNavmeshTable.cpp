/*
 * Loads the table through the pathing singleton and answers membership with a plain map lookup.
 */
#include "QXPathfinding/QXLoadedNavmeshTable.h"

#include "QXPathfinding/QXNavmesh.h"

void QXLoadedNavmeshTable::Fill() {
  const QXPathing* pathing = QXPathing::GetSingletonOrNull();
  if (pathing != nullptr) pathing->AddLoadedNavmeshesToMap(*this);
}

bool QXLoadedNavmeshTable::Contains(uint32_t navmeshID) const {
  // Needed only to receive the value; its reference goes on return.
  QXTSmartPointer<QXNavmesh> navmesh;
  return GetAt(navmeshID, navmesh);
}
