/*
 * Maintains one culling process's record of a portal graph. Room frustums are entered with
 * SetRoomFrustum, found again by node during culling, and handed back to the pool by Clear, which
 * the destructor also runs. The lock protects the tables, not the frustums, so a pointer from
 * LookupRoomFrustum must not be used once Clear has released it.
 */
#include "QXMain/QXPortalGraphEntry.h"

#include "QXCore/QXReadWriteLock.h"
#include "QXMain/QXPortalGraph.h"

namespace {

QXReadWriteLock g_roomFrustumLock;

}  // namespace

QXPortalGraphEntry::QXPortalGraphEntry() = default;

QXPortalGraphEntry::~QXPortalGraphEntry() { Clear(); }

// Leaves the visible rooms and the graph holder as they are; ClearVisibleRooms empties the former.
void QXPortalGraphEntry::Clear() {
  g_roomFrustumLock.LockForWrite();
  for (auto it = m_kRoomFrustums.Begin(); !it.IsEnd(); it.Next()) QXCompoundFrustum::ReleaseToPool(*it.GetValue());
  m_kRoomFrustums.Clear();
  g_roomFrustumLock.UnlockWrite();
  m_spStartRoom = nullptr;
}

bool QXPortalGraphEntry::IsFor(const QXPortalGraph* graph) const {
  // The owner id is compared as well as the address: an entry filled under id 5 no longer matches
  // once the same graph carries id 7. A null graph never matches.
  return m_pkGraphHolder && m_pkGraphHolder->m_pkGraph == graph && graph && m_uiOwnerID == graph->GetOwnerID();
}

// Does not touch the owner id, which IsFor also needs; it is set separately through SetOwnerID.
void QXPortalGraphEntry::SetGraph(GraphHolder* holder) {
  m_pkGraphHolder = holder;
  m_spStartRoom = nullptr;
}

void QXPortalGraphEntry::AddVisibleRoom(NiNode* room) {
  if (!room) return;
  for (uint32_t i = 0; i < m_kVisibleRooms.GetSize(); ++i) {
    if (m_kVisibleRooms[i] == room) return;
  }
  m_kVisibleRooms.Add(NiNodePtr(room));
}

void QXPortalGraphEntry::SetRoomFrustum(const NiNode* key, QXCompoundFrustum* frustum) {
  g_roomFrustumLock.LockForWrite();
  if (QXCompoundFrustum** held = m_kRoomFrustums.GetValuePointer(key)) {
    *held = frustum;
  } else {
    m_kRoomFrustums.Insert(key, frustum);
  }
  g_roomFrustumLock.UnlockWrite();
}

QXCompoundFrustum* QXPortalGraphEntry::LookupRoomFrustum(const NiNode* key) const {
  g_roomFrustumLock.LockForRead();
  QXCompoundFrustum* frustum = nullptr;
  m_kRoomFrustums.Lookup(key, frustum);
  g_roomFrustumLock.UnlockRead();
  return frustum;
}
