#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

void RebuildCurrentCellEditorNavMesh() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  EditorNavMesh* editorNavMesh = EditorNavMesh::GetSingletonOrNull();
  if (cell == nullptr || editorNavMesh == nullptr) return;
  const NavMeshArray& array = cell->GetNavMeshArray();
  editorNavMesh->RemoveNavMeshArray(array);
  editorNavMesh->BuildFromNavMeshArray(array, true);
  window->UpdateSceneGraph();
}
