#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"

#include <vector>

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QXCore/QXReadWriteLock.h"

namespace {

// Guards the navmesh arrays of all cells.
QXReadWriteLock g_navMeshLock;

class WriteScope {
 public:
  WriteScope() { g_navMeshLock.LockForWrite(); }
  ~WriteScope() { g_navMeshLock.UnlockWrite(); }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
};

}  // namespace

NavMeshArray::~NavMeshArray() { RemoveAllNavMeshes(); }

NavMeshArray::ReadScope::ReadScope() { g_navMeshLock.LockForRead(); }
NavMeshArray::ReadScope::~ReadScope() { g_navMeshLock.UnlockRead(); }

QXTSmartPointer<NavMesh> NavMeshArray::GetNavMesh(uint32_t index) const {
  ReadScope lock;
  return index < m_navMeshes.GetSize() ? m_navMeshes[index] : QXTSmartPointer<NavMesh>();
}

NavMesh* NavMeshArray::PeekNavMesh(uint32_t index) const {
  ReadScope lock;
  return index < m_navMeshes.GetSize() ? m_navMeshes[index].Get() : nullptr;
}

uint32_t NavMeshArray::GetCount() const {
  ReadScope lock;
  return m_navMeshes.GetSize();
}

bool NavMeshArray::AddNavMesh(const QXTSmartPointer<NavMesh>& navMesh, bool notify) {
  if (!navMesh) return false;
  {
    WriteScope lock;
    for (const QXTSmartPointer<NavMesh>& held : m_navMeshes) {
      if (held == navMesh) return false;
    }
    m_navMeshes.Add(navMesh);
  }
  if (notify) NavMeshEditorHooks::NotifyMainWindow();
  return true;
}

uint32_t NavMeshArray::CountLiveNavMeshes() const {
  ReadScope lock;
  uint32_t count = 0;
  for (const QXTSmartPointer<NavMesh>& navMesh : m_navMeshes) count += navMesh->IsDeleted() ? 0 : 1;
  return count;
}

void NavMeshArray::ClearAllNavMeshes() {
  // Clearing tells the main window, which must not happen under the lock:
  // the navmeshes are taken out of it first.
  std::vector<QXTSmartPointer<NavMesh>> held;
  {
    WriteScope lock;
    for (const QXTSmartPointer<NavMesh>& navMesh : m_navMeshes) held.push_back(navMesh);
  }
  for (const QXTSmartPointer<NavMesh>& navMesh : held) navMesh->ClearNavMesh(true, true);
}

bool NavMeshArray::AllNavMeshesFinalized() const {
  ReadScope lock;
  bool any = false;
  for (const QXTSmartPointer<NavMesh>& navMesh : m_navMeshes) {
    if (navMesh->IsDeleted()) continue;
    if (!navMesh->IsFinalized()) return false;
    any = true;
  }
  return any;
}

void NavMeshArray::SetFinalizedOnAll(bool finalized) {
  ReadScope lock;
  for (const QXTSmartPointer<NavMesh>& navMesh : m_navMeshes) {
    if (!navMesh->IsDeleted()) navMesh->SetFinalized(finalized);
  }
}

bool NavMeshArray::FindNavMeshTriangle(const NiPoint3& position, QXTSmartPointer<NavMesh>& navMesh,
                                       uint16_t& triangle) const {
  ReadScope lock;
  for (const QXTSmartPointer<NavMesh>& held : m_navMeshes) {
    const uint16_t found = held->FindTriangleDefault(position);
    if (found == QXNavmesh::kNone) continue;
    navMesh = held;
    triangle = found;
    return true;
  }
  return false;
}

void NavMeshArray::RemoveAllNavMeshes() {
  // Released outside the lock: a navmesh's destructor may look at other arrays.
  QXTArray<QXTSmartPointer<NavMesh>> released;
  {
    WriteScope lock;
    released = m_navMeshes;
    m_navMeshes.Clear(true);
  }
}

void NavMeshArray::RemoveNavMesh(const QXTSmartPointer<NavMesh>& navMesh) {
  QXTSmartPointer<NavMesh> released;
  WriteScope lock;
  for (uint32_t i = 0; i < m_navMeshes.GetSize(); ++i) {
    if (!(m_navMeshes[i] == navMesh)) continue;
    released = m_navMeshes[i];
    m_navMeshes.RemoveRange(i, 1);
    return;
  }
}

QXTSmartPointer<NavMesh> NavMeshArray::TakeLast() {
  WriteScope lock;
  if (m_navMeshes.GetSize() == 0) return {};
  QXTSmartPointer<NavMesh> last = m_navMeshes[m_navMeshes.GetSize() - 1];
  m_navMeshes.RemoveRange(m_navMeshes.GetSize() - 1, 1);
  return last;
}
