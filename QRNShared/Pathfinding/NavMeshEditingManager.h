#pragma once
// NavMeshEditingManager: the list of navmesh infos a triangle deletion
// changed, waiting to be refilled from their navmeshes once. A navmesh's
// triangle deletion adds to it and the info map's drop of an info takes it
// out (through the navmesh editor hooks). A single instance, made at the
// editor's start-up and destroyed at exit. UI thread only.

#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"

class QXNavmeshInfo;

class NavMeshEditingManager : public QXTSingletonSDM<NavMeshEditingManager> {
 public:
  NavMeshEditingManager() = default;
  ~NavMeshEditingManager();

  // Lists the info (null is passed over; duplicates allowed until the refill; not owned).
  void AddPendingInfo(QXNavmeshInfo* info);
  // Takes every entry of the info out (null: empties the list).
  void ForgetPendingInfo(const QXNavmeshInfo* info);
  // Refills each listed info once from its navmesh and empties the list.
  void UpdatePendingNavMeshInfos();
  const QXTArray<QXNavmeshInfo*>& GetPendingInfos() const { return m_pendingInfos; }

 private:
  QXTArray<QXNavmeshInfo*> m_pendingInfos;
};
