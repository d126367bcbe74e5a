#include "Mondrel/misc/Undo/MainWindowUndo.h"

#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/Undo/UndoStack.h"

void RouteUndoCommand(uint32_t command) {
  // While the navmesh module is current, its own history is the one undone
  // (Ctrl+Z typed in the render window arrives here through the shortcuts).
  if (command == 40097 || command == 40143) {
    if (VLTRenderWindowNavMeshEditModule* navMesh = VLTRenderWindowNavMeshEditModule::GetActive()) {
      navMesh->GetUndoStack().Undo();
      return;
    }
  }
  // The history exists from the second half of start-up until the main window closes.
  UndoStack* history = UndoStack::Get();
  if (history == nullptr) return;
  switch (command) {
    case 40097:
    case 40143:
      history->Undo();
      break;
    case 40162:
    case 40164:
      history->Redo();
      break;
    default:
      // Landscape editing on or off: the recorded steps no longer apply.
      history->Clear();
      break;
  }
}
