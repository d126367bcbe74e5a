#include "Mondrel/Script/EditorScriptCommands.h"

#include "Mondrel/misc/MainWindow/CommandAvailability.h"

void RunEditorScriptCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
