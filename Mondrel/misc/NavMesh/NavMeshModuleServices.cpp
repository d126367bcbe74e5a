#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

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

void ClearNavMeshElementUndo() {}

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

void RunNavMeshPostGeneration(const QXTArray<QRNObjectCELL*>&) {}
