/*
 * Counts sleep and wake callbacks together in one counter, whichever entity they concern, while
 * the obstacle manager singleton exists.
 */
#include "QRNShared/Pathfinding/Obstacle/phxObstacleDeactivationListener.h"

#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"

void phxObstacleDeactivationListener::entityDeactivatedCallback(hkpEntity*) {
  if (NavMeshObstacleManager::HasSingleton()) ++m_heard;
}

void phxObstacleDeactivationListener::entityActivatedCallback(hkpEntity*) {
  if (NavMeshObstacleManager::HasSingleton()) ++m_heard;
}
