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
