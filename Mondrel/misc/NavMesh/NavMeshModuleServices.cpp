/*
 * Sends navmesh editing requests to the active edit module; without one, dropping edit objects,
 * rebuilding and finalizing fall back to the shared EditorNavMesh set or the free finalizing
 * function. The module is looked up again on each call and no pointer to it is kept, so callers
 * need not know whether it is open. Nothing here holds state of its own.
 */
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"

#include <cstdio>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"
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

// The module's own drop replaces the direct clearing of the set, so the two never both run; with
// neither a module nor a set the call does nothing.
void DropNavMeshEditObjects() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->ClearEditObjects();
  } else if (EditorNavMesh* set = EditorNavMesh::GetSingletonOrNull()) {
    set->Clear(false);
  }
}

void ShowNavMeshesAfterFinalizing() {
  // Finalizing left no edit objects: the module builds them over every cell it shows.
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->RefreshEditorNavMeshes(false);
    return;
  }
  RebuildCurrentCellEditorNavMesh();
}

void RebuildCurrentCellEditorNavMesh() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  EditorNavMesh* set = EditorNavMesh::GetSingletonOrNull();
  // A cell implies a window, since it was read through one, so this test also covers the use of
  // window at the end.
  if (cell == nullptr || set == nullptr) return;
  set->RemoveNavMeshArray(cell->GetNavMeshArray());
  set->BuildFromNavMeshArray(cell->GetNavMeshArray(), true);
  window->UpdateSceneGraph();
}

void ClearNavMeshElementUndo() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) module->GetUndoStack().Clear();
}

void FinalizeCurrentNavMeshCell() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->FinalizeCell();
    return;
  }
  FinalizeCell(nullptr);
}

void RunNavMeshPostGeneration(const QXTArray<QRNObjectCELL*>& cells) { RemoveAutoGenIslandsOfCells(cells); }
