#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"

#include <cstdio>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

void DropNavMeshSelection(bool withReferences) {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) module->ClearSelection();
  if (!withReferences) return;
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->ClearSelection(true);
}

void RebuildCurrentCellEditorNavMesh() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  EditorNavMesh* set = EditorNavMesh::GetSingletonOrNull();
  if (cell == nullptr || set == nullptr) return;
  set->RemoveNavMeshArray(cell->GetNavMeshArray());
  set->BuildFromNavMeshArray(cell->GetNavMeshArray(), true);
  window->UpdateSceneGraph();
}

void ClearNavMeshElementUndo() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) module->GetUndoStack().Clear();
}

void FinalizeNavMeshCell(QRNObjectCELL* cell) {
  if (cell == nullptr) return;
  LinkCellBorderEdges(cell);
  const NavMeshArray& array = cell->GetNavMeshArray();
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
    if (navMesh && !navMesh->IsDeleted()) navMesh->EnsureNavMeshInfo();
  }
}

void FinalizeCurrentNavMeshCell() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->FinalizeCell();
    return;
  }
  VLTRenderWindow* window = VLTRenderWindow::Get();
  FinalizeNavMeshCell(window != nullptr ? window->GetCurrentCell() : nullptr);
}

void FinalizeNavMeshCells(const QXTArray<QRNObjectCELL*>& cells) {
  for (QRNObjectCELL* cell : cells) FinalizeNavMeshCell(cell);
}

uint32_t FinalizeNavMeshWorldSpace(QRNWorldSpace* world) {
  if (world == nullptr) return 0;
  QXTArray<QRNObjectCELL*> cells;
  world->GetCellMap().ForEach([&cells](QRNObjectCELL* cell) {
    if (cell->GetNavMeshArray().GetCount() != 0) cells.Add(cell);
  });
  if (cells.GetSize() > kFinalizeWorldSpaceAskAbove) {
    char question[512];
    std::snprintf(question, sizeof(question),
                  "WorldSpace %08x (%s) has %d cells with navmeshes. Finalizing and saving the entire worldspace could "
                  "take a larger amount of time. Continue?",
                  world->GetFormID(), world->GetFormEditorID(), int(cells.GetSize()));
    if (MessageBoxA(EditorStartupState::GetMainWindow(), question, "Finalize WorldSpace", MB_YESNO | MB_ICONWARNING) !=
        IDYES) {
      return 0;
    }
  }
  FinalizeNavMeshCells(cells);
  return cells.GetSize();
}

void RunNavMeshPostGeneration(const QXTArray<QRNObjectCELL*>&) {}
