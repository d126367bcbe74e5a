/*
 * Keeps a list of navmesh check records, walks through it and deletes the triangles it names. A
 * full check goes through Reset, CheckNavMeshes and PruneWarnings, then DeleteWarnedTriangles if
 * the user agrees. NextWarning and DeleteCurrentWarning work on the list that remains, and both
 * refuse when it is empty or m_valid is false. A record names its triangle by index, so a deletion
 * has to renumber other records too.
 */
#include "Mondrel/misc/NavMesh/NavMeshWarnings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

const char kNoValidData[] = "No valid warning data, please run Check NavMeshes First";

NavMesh* LookUpNavMesh(uint32_t formID) { return dynamic_cast<NavMesh*>(QRNForm::LookupByID(formID)); }

}  // namespace

void NavMeshWarnings::Reset() {
  m_warnings.Clear(false);
  // -1 means that none was visited yet, so the first NextWarning gives record 0.
  m_currentWarning = -1;
  m_valid = true;
}

// Appends without clearing, so Reset has to come first for a fresh list. A null cell adds nothing.
void NavMeshWarnings::CheckNavMeshes(QRNObjectCELL* cell) {
  if (cell == nullptr) return;
  const NavMeshArray& array = cell->GetNavMeshArray();
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
    if (navMesh && !navMesh->IsDeleted()) CheckNavMesh(*navMesh, true, &m_warnings);
  }
}

void NavMeshWarnings::PruneWarnings(int32_t minPriority) {
  if (m_warnings.GetSize() == 0) return;
  std::vector<NavMeshProblem> sorted(m_warnings.begin(), m_warnings.end());
  // Sorting puts records that compare equal side by side, which the single merging pass below
  // relies on.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const NavMeshProblem& a, const NavMeshProblem& b) { return CompareNavMeshProblems(a, b) < 0; });
  std::vector<NavMeshProblem> kept;
  for (const NavMeshProblem& record : sorted) {
    if (!kept.empty() && CompareNavMeshProblems(kept.back(), record) == 0) {
      // Priorities 2, 5, 5 for the same triangle leave the first 5, since only a strictly higher
      // one replaces the record kept.
      if (record.priority > kept.back().priority) kept.back() = record;
      continue;
    }
    kept.push_back(record);
  }
  m_warnings.Clear(false);
  for (const NavMeshProblem& record : kept) {
    if (int32_t(record.priority) >= minPriority) m_warnings.Add(record);
  }
}

uint32_t NavMeshWarnings::DeleteWarnedTriangles(int32_t index) {
  if (m_warnings.GetSize() == 0) return 0;
  if (index >= int32_t(m_warnings.GetSize())) return 0;
  // Index -1 gives the range from 0 to the size, index 2 the range from 2 to 3.
  const uint32_t first = index < 0 ? 0 : uint32_t(index);
  const uint32_t end = index < 0 ? m_warnings.GetSize() : first + 1;
  uint32_t deleted = 0;
  for (uint32_t r = first; r < end; ++r) {
    const NavMeshProblem record = m_warnings[r];
    NavMesh* navMesh = LookUpNavMesh(record.navmeshID);
    if (navMesh == nullptr || record.triangleA >= navMesh->GetTriangleCount()) continue;
    // Taken while the count still includes the doomed triangle. With 10 triangles and number 3
    // deleted, triangle 9 moves to 3, so a record naming 9 must now name 3.
    const uint16_t last = uint16_t(navMesh->GetTriangleCount() - 1);
    navMesh->DeleteTriangle(record.triangleA);
    navMesh->EnsureNavMeshInfo();
    ++deleted;
    m_valid = false;
    // The navmesh's last triangle moved into the freed index: the records
    // still to be processed (or, for one deletion, those that stay) follow it.
    for (uint32_t o = 0; o < m_warnings.GetSize(); ++o) {
      if (o == r || (index < 0 && o < r)) continue;
      NavMeshProblem& other = m_warnings[o];
      if (other.navmeshID == record.navmeshID && other.triangleA == last) other.triangleA = record.triangleA;
    }
  }
  return deleted;
}

uint32_t NavMeshWarnings::CheckAndOfferDeletion(QRNObjectCELL* cell) {
  Reset();
  CheckNavMeshes(cell);
  HWND owner = EditorStartupState::GetMainWindow();
  if (m_warnings.GetSize() == 0) {
    MessageBoxA(owner, "No Warnings Found", "Warnings", MB_OK);
    return 0;
  }
  PruneWarnings(kHighPriority);
  char question[256];
  std::snprintf(question, sizeof(question), "Found %d triangles with high priority warnings, delete all?",
                int(m_warnings.GetSize()));
  if (MessageBoxA(owner, question, "Found Warnings", MB_YESNO | MB_ICONWARNING) == IDYES) DeleteWarnedTriangles(-1);
  // A deletion leaves the records in the list, so this counts records, not triangles removed.
  // m_valid is false after one, and the other commands refuse until a new check.
  return m_warnings.GetSize();
}

bool NavMeshWarnings::RefuseWithoutData() const {
  if (m_warnings.GetSize() != 0 && m_valid) return false;
  MessageBoxA(EditorStartupState::GetMainWindow(), kNoValidData, "Warnings", MB_OK);
  return true;
}

bool NavMeshWarnings::NextWarning(uint32_t& navMeshID, uint16_t& triangle) {
  if (RefuseWithoutData()) return false;
  // Wraps round: with 3 records the index goes -1, 0, 1, 2, 0. The refusal above has ruled out
  // size 0, so the modulo is defined.
  m_currentWarning = int32_t((m_currentWarning + 1) % int32_t(m_warnings.GetSize()));
  navMeshID = m_warnings[uint32_t(m_currentWarning)].navmeshID;
  triangle = m_warnings[uint32_t(m_currentWarning)].triangleA;
  return true;
}

bool NavMeshWarnings::DeleteCurrentWarning() {
  if (RefuseWithoutData()) return false;
  if (m_currentWarning < 0) m_currentWarning = 0;
  DeleteWarnedTriangles(m_currentWarning);
  m_warnings.RemoveRange(uint32_t(m_currentWarning), 1);
  // One step back, so that NextWarning lands on the record that moved up: deleting record 2 leaves
  // 1, and the next is 2 again.
  m_currentWarning = std::max(m_currentWarning - 1, 0);
  // DeleteWarnedTriangles cleared the flag, but it also renumbered the records that stay, so they
  // can still be used.
  m_valid = true;
  return true;
}
