#pragma once
// Cells with navmeshes for navmesh tests: a square navmesh in a cell, its
// release, and the version-control setting put back after a test.

#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace NavMeshCellFixtures {

// Puts the version-control setting back.
struct VersionControlSetting {
  explicit VersionControlSetting(bool on) : m_was(QRNLoadSettings::bUseVersionControl.GetBool()) {
    QRNLoadSettings::bUseVersionControl.SetBool(on);
  }
  ~VersionControlSetting() { QRNLoadSettings::bUseVersionControl.SetBool(m_was); }
  bool m_was;
};

// A 512-unit square navmesh of two triangles at the origin in the cell.
inline QXTSmartPointer<NavMesh> SquareNavMesh(QRNObjectCELL& cell, uint32_t formID) {
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  navMesh->SetFormID(formID, false);
  navMesh->SetPathingCellFromCell(&cell);
  for (const NiPoint3& p : {NiPoint3(0, 0, 0), NiPoint3(512, 0, 0), NiPoint3(512, 512, 0), NiPoint3(0, 512, 0)}) {
    navMesh->AddVertex(p);
  }
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(0, 2, 3);
  navMesh->RebuildAllLinks();
  navMesh->BuildGrid();
  cell.GetNavMeshArray().AddNavMesh(navMesh);
  return navMesh;
}

inline void ReleaseNavMeshes(QRNObjectCELL& cell) {
  for (uint32_t i = 0; NavMesh* navMesh = cell.GetNavMeshArray().PeekNavMesh(i); ++i) {
    navMesh->SetPathingCellFromCell(nullptr);
  }
  cell.GetNavMeshArray().RemoveAllNavMeshes();
}

}  // namespace NavMeshCellFixtures
