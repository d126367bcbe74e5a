#include "Mondrel/misc/LandscapeEdit/LandscapeEditorCommands.h"

#include "Mondrel/misc/MainWindow/CommandAvailability.h"

void RunLandscapeEditorCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
