/*
 * Matches one main window command number and calls Update on the obstacle manager singleton;
 * whatever is not handled that way falls through to the not-available report.
 */
#include "Mondrel/Pathfinding/PathfindingCommands.h"

#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"

namespace {

constexpr uint32_t kUpdateObstacleManager = 40585;

}  // namespace

void RunPathfindingCommand(HWND, uint32_t command) {
  if (command == kUpdateObstacleManager) {
    if (NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingletonOrNull()) {
      obstacles->Update();
      return;
    }
  }
  ReportCommandNotAvailable(command);
}
