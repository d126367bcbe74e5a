#pragma once
// NavMeshArray: the navmeshes of one cell, each held by a counted pointer.
// All cells' arrays share one process-wide read-write lock: readers on any
// thread, one writer. The lock is never held while the main window is told
// of a change.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

class NavMesh;
class NiPoint3;

class NavMeshArray {
 public:
  NavMeshArray() = default;
  ~NavMeshArray();
  NavMeshArray(const NavMeshArray&) = delete;
  NavMeshArray& operator=(const NavMeshArray&) = delete;

  // The navmesh at index with a reference added; null past the end.
  QXTSmartPointer<NavMesh> GetNavMesh(uint32_t index) const;
  // The navmesh at index without a reference (the array keeps its own); UI thread.
  NavMesh* PeekNavMesh(uint32_t index) const;
  uint32_t GetCount() const;
  // The navmesh at index for a caller that holds a ReadScope; null past the end.
  NavMesh* PeekNavMeshLocked(uint32_t index) const {
    return index < m_navMeshes.GetSize() ? m_navMeshes[index].Get() : nullptr;
  }
  // Appends the navmesh (null or one already held is ignored: false); with
  // notify the main window refills its lists afterwards.
  bool AddNavMesh(const QXTSmartPointer<NavMesh>& navMesh, bool notify = false);
  uint32_t CountLiveNavMeshes() const;
  // ClearNavMesh (check-out, notify) on every navmesh.
  void ClearAllNavMeshes();
  // True when at least one navmesh is live and every live one is finalized.
  bool AllNavMeshesFinalized() const;
  void SetFinalizedOnAll(bool finalized);
  // The first navmesh with a triangle under position; false without one.
  bool FindNavMeshTriangle(const NiPoint3& position, QXTSmartPointer<NavMesh>& navMesh, uint16_t& triangle) const;
  void RemoveAllNavMeshes();
  // Removes the first entry of the navmesh, keeping the order of the rest.
  void RemoveNavMesh(const QXTSmartPointer<NavMesh>& navMesh);
  // Takes the last navmesh out of the array; null when empty.
  QXTSmartPointer<NavMesh> TakeLast();

  // Holds the navmesh lock for reading while it lives.
  class ReadScope {
   public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
  };

 private:
  QXTArray<QXTSmartPointer<NavMesh>> m_navMeshes;
};
