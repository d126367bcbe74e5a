#include "Mondrel/misc/MainWindowUndo.h"

#include "Mondrel/misc/CommandAvailability.h"

void RouteUndoCommand(uint32_t command) {
  switch (command) {
    case 40097:
    case 40143:
    case 40162:
    case 40164:
      // The undo stack is not built yet.
      ReportCommandNotAvailable(command);
      break;
    default:
      // Landscape editing on or off: there is no undo stack to clear yet.
      break;
  }
}
