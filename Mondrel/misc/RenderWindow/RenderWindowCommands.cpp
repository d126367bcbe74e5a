#include "Mondrel/misc/RenderWindow/RenderWindowCommands.h"

#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"

namespace {

constexpr uint32_t kDuplicateCommand = 40185;

}  // namespace

void RunRenderWindowCommand(HWND, uint32_t command) {
  if (command == kDuplicateCommand) {
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) DuplicateRenderWindowSelection(*window);
    return;
  }
  ReportCommandNotAvailable(command);
}
