#include "Mondrel/Pathfinding/PathfindingCommands.h"

#include "Mondrel/misc/MainWindow/CommandAvailability.h"

void RunPathfindingCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
