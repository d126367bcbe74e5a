/*
 * Counts entity removals while the obstacle manager singleton exists; additions leave the counter
 * as it is.
 */
#include "QRNShared/Pathfinding/Obstacle/phxObstacleRemovalListener.h"

#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"

void phxObstacleRemovalListener::entityAddedCallback(hkpEntity*) {}

void phxObstacleRemovalListener::entityRemovedCallback(hkpEntity*) {
  if (NavMeshObstacleManager::HasSingleton()) ++m_heard;
}
