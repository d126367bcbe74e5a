// The navmesh edit module's navmesh check and its Select Triangle dialog:
// going to a triangle by navmesh form ID and index, checking the current
// cell's navmeshes and visiting or deleting the warned triangles.

#include <cstdio>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/misc/NavMesh/SelectTriangleDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

void UpdateCheckedScene() {
  if (VLTRenderWindow* window = VLTRenderWindowEditModule::GetWindow()) window->UpdateSceneGraph();
}

void ShowWarningInFields(uint32_t navMeshID, uint16_t triangle) {
  HWND dialog = SelectTriangleDialog::GetWindow();
  if (dialog == nullptr) return;
  char text[16];
  std::snprintf(text, sizeof(text), "%08x", navMeshID);
  SetDlgItemTextA(dialog, SelectTriangleDialog::kNavMeshField, text);
  std::snprintf(text, sizeof(text), "%d", int(triangle));
  SetDlgItemTextA(dialog, SelectTriangleDialog::kTriangleField, text);
}

}  // namespace

void VLTRenderWindowNavMeshEditModule::SelectTriangleByIndex(uint32_t navMeshID, uint16_t triangle) {
  NavMeshInfoMap* map = QRN::GetNavMeshInfoMapIfExists();
  const QXNavmeshInfo* info = map != nullptr ? map->GetNavmeshInfo(navMeshID) : nullptr;
  QXTSmartPointer<QXNavmesh> navMesh;
  if (info == nullptr || !info->GetNavmesh(navMesh) || !navMesh) {
    SelectTriangleDialog::ClearField(SelectTriangleDialog::kNavMeshField);
    UpdateCheckedScene();
    return;
  }
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  NavMeshEditTriangle* object =
      editor != nullptr ? editor->FindTriangleObject(static_cast<NavMesh*>(navMesh.Get()), triangle) : nullptr;
  if (object == nullptr) {
    SelectTriangleDialog::ClearField(SelectTriangleDialog::kTriangleField);
    UpdateCheckedScene();
    return;
  }
  m_selection.Clear(true);
  m_selection.Add(object);
  if (VLTRenderWindow* window = GetWindow()) {
    if (VLTRenderWindowCamera* camera = window->GetCameraRig()) camera->SetView(2);
    window->FrameSelection();
  }
  UpdateCheckedScene();
}

void VLTRenderWindowNavMeshEditModule::CheckNavMeshes() {
  VLTRenderWindow* window = GetWindow();
  m_warnings.CheckNavMeshes(window != nullptr ? window->GetCurrentCell() : nullptr);
}

void VLTRenderWindowNavMeshEditModule::CheckAndOfferWarnedTriangleDeletion() {
  VLTRenderWindow* window = GetWindow();
  QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  // The warned triangles may go from any navmesh of the cell: their copies bring them back.
  if (cell != nullptr) {
    QXTArray<QXTSmartPointer<NavMesh>> navMeshes;
    const NavMeshArray& array = cell->GetNavMeshArray();
    for (uint32_t i = 0; i < array.GetCount(); ++i) {
      const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
      if (navMesh && !navMesh->IsDeleted()) navMeshes.Add(navMesh);
    }
    m_undoStack.PushNavMeshes(navMeshes);
  }
  m_warnings.CheckAndOfferDeletion(cell);
  // Deleted triangles moved others into their indices: the edit objects are made again.
  RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::GoToNextWarning() {
  uint32_t navMeshID = 0;
  uint16_t triangle = 0;
  if (!m_warnings.NextWarning(navMeshID, triangle)) return;
  ShowWarningInFields(navMeshID, triangle);
  SelectTriangleByIndex(navMeshID, triangle);
}

void VLTRenderWindowNavMeshEditModule::DeleteCurrentWarning() {
  if (m_warnings.GetWarnings().GetSize() != 0 && m_warnings.IsValid()) {
    // The warned triangle goes and the last one takes its index: a copy of its navmesh brings both back.
    const uint32_t current = m_warnings.GetCurrentWarning() < 0 ? 0u : uint32_t(m_warnings.GetCurrentWarning());
    if (current < m_warnings.GetWarnings().GetSize()) {
      const uint32_t navMeshID = m_warnings.GetWarnings()[current].navmeshID;
      m_undoStack.PushNavMesh(dynamic_cast<NavMesh*>(QRNForm::LookupByID(navMeshID)));
    }
  }
  if (!m_warnings.DeleteCurrentWarning()) return;
  RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::OpenSelectTriangleDialog() { SelectTriangleDialog::Open(); }
