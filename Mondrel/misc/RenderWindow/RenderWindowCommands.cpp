#include "Mondrel/misc/RenderWindow/RenderWindowCommands.h"

#include "Mondrel/misc/CommandAvailability.h"

void RunRenderWindowCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
