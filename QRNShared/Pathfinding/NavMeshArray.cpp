/*
 * Each operation takes the one file-wide lock through a scope object, so the lock is released on
 * every return path. Adding and taking out lock for writing, lookups for reading.
 */
#include "QRNShared/Pathfinding/NavMeshArray.h"

#include "QXCore/QXReadWriteLock.h"

namespace {

// Guards the navmesh arrays of all cells.
QXReadWriteLock g_navMeshLock;

class ReadScope {
 public:
  ReadScope() { g_navMeshLock.LockForRead(); }
  ~ReadScope() { g_navMeshLock.UnlockRead(); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;
};

class WriteScope {
 public:
  WriteScope() { g_navMeshLock.LockForWrite(); }
  ~WriteScope() { g_navMeshLock.UnlockWrite(); }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
};

}  // namespace

bool NavMeshArray::AddNavMesh(NavMesh* navMesh) {
  if (navMesh == nullptr) return false;
  WriteScope lock;
  // Tested under the same write lock as the append, so two threads adding one navmesh can't both
  // find it absent.
  if (m_navMeshes.Contains(navMesh)) return false;
  m_navMeshes.Add(navMesh);
  return true;
}

NavMesh* NavMeshArray::GetNavMesh(uint32_t index) const {
  ReadScope lock;
  // The index is tested again under this lock, because a count fetched earlier may be out of date
  // after a TakeLast.
  return index < m_navMeshes.GetSize() ? m_navMeshes[index] : nullptr;
}

uint32_t NavMeshArray::GetCount() const {
  ReadScope lock;
  return m_navMeshes.GetSize();
}

NavMesh* NavMeshArray::TakeLast() {
  WriteScope lock;
  if (m_navMeshes.GetSize() == 0) return nullptr;
  NavMesh* last = m_navMeshes[m_navMeshes.GetSize() - 1];
  m_navMeshes.RemoveRange(m_navMeshes.GetSize() - 1, 1);
  return last;
}
