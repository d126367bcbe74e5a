#include "Mondrel/Script/EditorScriptCommands.h"

#include "Mondrel/misc/CommandAvailability.h"

void RunEditorScriptCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
