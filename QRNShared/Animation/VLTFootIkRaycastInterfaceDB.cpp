#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"

void VLTFootIkRaycastInterfaceDB::RegisterGraph(const QXhkbAnimationGraph* graph, uint32_t referenceHandle) {
  if (graph == nullptr) return;
  QXSpinLockGuard guard(&m_lock);
  if (m_graphs.ContainsKey(graph)) return;
  Entry entry;
  entry.m_referenceHandle = referenceHandle;
  m_graphs.Insert(graph, entry);
}

void VLTFootIkRaycastInterfaceDB::UnregisterGraph(const QXhkbAnimationGraph* graph) {
  QXSpinLockGuard guard(&m_lock);
  m_graphs.Remove(graph);
}

bool VLTFootIkRaycastInterfaceDB::IsRegistered(const QXhkbAnimationGraph* graph) {
  QXSpinLockGuard guard(&m_lock);
  return m_graphs.ContainsKey(graph);
}

bool VLTFootIkRaycastInterfaceDB::GetReferenceHandle(const QXhkbAnimationGraph* graph, uint32_t& handle) {
  QXSpinLockGuard guard(&m_lock);
  Entry entry;
  if (!m_graphs.Lookup(graph, entry)) return false;
  handle = entry.m_referenceHandle;
  return true;
}

uint32_t VLTFootIkRaycastInterfaceDB::GetGraphCount() {
  QXSpinLockGuard guard(&m_lock);
  return m_graphs.GetCount();
}
