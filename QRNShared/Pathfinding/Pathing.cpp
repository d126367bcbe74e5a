#include "QRNShared/Pathfinding/Pathing.h"

Pathing* Pathing::GetSingleton() {
  static Pathing pathing;
  return &pathing;
}

void Pathing::SetNavMeshDrawMode(uint32_t mode) {
  if (mode == m_drawMode) return;
  m_drawMode = mode;
  // The display rebuilds its navmesh geometry for the new mode on its next frame.
  ++m_drawModeChanges;
}
