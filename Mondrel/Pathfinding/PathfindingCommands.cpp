#include "Mondrel/Pathfinding/PathfindingCommands.h"

#include "Mondrel/misc/CommandAvailability.h"

void RunPathfindingCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
