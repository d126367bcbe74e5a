#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"

NavMeshEditorHooks& NavMeshEditorHooks::Get() {
  static NavMeshEditorHooks hooks;
  return hooks;
}

void NavMeshEditorHooks::NotifyMainWindow() {
  if (Get().m_notifyMainWindow != nullptr) Get().m_notifyMainWindow();
}

void NavMeshEditorHooks::ClearEditSelection() {
  if (Get().m_clearEditSelection != nullptr) Get().m_clearEditSelection();
}

bool NavMeshEditorHooks::IsGenerationRunning() {
  return Get().m_isGenerationRunning != nullptr && Get().m_isGenerationRunning();
}

void NavMeshEditorHooks::InvalidateWarningList() {
  if (Get().m_invalidateWarningList != nullptr) Get().m_invalidateWarningList();
}

void NavMeshEditorHooks::AddInfoToRefresh(QXNavmeshInfo* info) {
  if (Get().m_addInfoToRefresh != nullptr && info != nullptr) Get().m_addInfoToRefresh(info);
}

void NavMeshEditorHooks::RefreshEditingObjects() {
  if (Get().m_refreshEditingObjects != nullptr) Get().m_refreshEditingObjects();
}

void NavMeshEditorHooks::ForgetInfo(const QXNavmeshInfo* info) {
  if (Get().m_forgetInfo != nullptr) Get().m_forgetInfo(info);
}

void NavMeshEditorHooks::AddSplitNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) {
  if (Get().m_addSplitNavMeshes != nullptr && navMeshes.GetSize() > 0) Get().m_addSplitNavMeshes(navMeshes);
}
