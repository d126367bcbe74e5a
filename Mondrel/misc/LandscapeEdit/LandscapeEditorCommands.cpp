#include "Mondrel/misc/LandscapeEdit/LandscapeEditorCommands.h"

#include "Mondrel/HeightMapEditor/VLTWorldLODSettingsDialog.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"

namespace {

constexpr uint32_t kWorldLODSettingsCommand = 40557;

}  // namespace

void RunLandscapeEditorCommand(HWND mainWindow, uint32_t command) {
  if (command == kWorldLODSettingsCommand) {
    VLTWorldLODSettingsDialog::Open(mainWindow);
    return;
  }
  ReportCommandNotAvailable(command);
}
