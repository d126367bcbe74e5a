#pragma once
// NavMeshArray: the navmeshes of one cell, appended and read under the
// process-wide navmesh read-write lock (readers on any thread, one writer).
// It does not own the navmeshes; the cell that holds the array does.

#include <cstdint>

#include "QXCore/QXTArray.h"

class NavMesh;

class NavMeshArray {
 public:
  NavMeshArray() = default;
  NavMeshArray(const NavMeshArray&) = delete;
  NavMeshArray& operator=(const NavMeshArray&) = delete;

  // Appends the navmesh (null or one already held is ignored); false then.
  bool AddNavMesh(NavMesh* navMesh);
  // The navmesh at index, null past the end.
  NavMesh* GetNavMesh(uint32_t index) const;
  uint32_t GetCount() const;
  // Takes the last navmesh out of the array; null when empty.
  NavMesh* TakeLast();

 private:
  QXTArray<NavMesh*> m_navMeshes;
};
