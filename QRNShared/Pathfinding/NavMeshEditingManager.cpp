/*
 * Collects infos as they change and refills them in one pass, so an info listed several times is
 * refilled once. The list holds bare addresses, so an info has to be taken out before it is
 * destroyed.
 */
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"

NavMeshEditingManager::~NavMeshEditingManager() { m_pendingInfos.Clear(true); }

void NavMeshEditingManager::AddPendingInfo(QXNavmeshInfo* info) {
  if (info != nullptr) m_pendingInfos.Add(info);
}

void NavMeshEditingManager::ForgetPendingInfo(const QXNavmeshInfo* info) {
  if (info == nullptr) {
    m_pendingInfos.Clear(true);
    return;
  }
  // Runs backwards, so that a removal shifts only entries already tested.
  for (uint32_t i = m_pendingInfos.GetSize(); i > 0; --i) {
    if (m_pendingInfos[i - 1] == info) m_pendingInfos.RemoveRange(i - 1, 1);
  }
}

void NavMeshEditingManager::UpdatePendingNavMeshInfos() {
  // Also keeps GetSize() - 1 below from wrapping on an empty list.
  if (m_pendingInfos.GetSize() == 0) return;
  // Sorted by address, so that each info is refilled once.
  m_pendingInfos.QuickSort(0, m_pendingInfos.GetSize() - 1);
  const QXNavmeshInfo* previous = nullptr;
  for (uint32_t i = 0; i < m_pendingInfos.GetSize(); ++i) {
    QXNavmeshInfo* info = m_pendingInfos[i];
    if (info == previous) continue;
    previous = info;
    if (auto* navMesh = static_cast<NavMesh*>(info->m_navmesh)) navMesh->EnsureNavMeshInfo();
  }
  m_pendingInfos.Clear(true);
}
