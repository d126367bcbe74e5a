#pragma once
// NavMeshWarnings: the navmesh check's warning records of the current cell's
// navmeshes as the navmesh edit module keeps them (ordered by navmesh, then
// triangle), the record last visited, and whether the records still name the
// triangles they were made for (any triangle deletion or undo clears that).
// The Select Triangle dialog's check, next and delete buttons work on it.
// UI thread only.

#include <cstdint>

#include "QRNShared/Pathfinding/NavMesh/NavMeshValidation.h"
#include "QXCore/QXTArray.h"

class QRNObjectCELL;

class NavMeshWarnings {
 public:
  // Warnings of this priority or above are high priority.
  static constexpr int32_t kHighPriority = 4;

  const QXTArray<NavMeshProblem>& GetWarnings() const { return m_warnings; }
  QXTArray<NavMeshProblem>& GetWarnings() { return m_warnings; }
  int32_t GetCurrentWarning() const { return m_currentWarning; }
  bool IsValid() const { return m_valid; }
  // A triangle went or an edit was undone: the records no longer hold.
  void Invalidate() { m_valid = false; }
  void SetValid(bool valid) { m_valid = valid; }
  void Reset();

  // Each live navmesh of the cell runs the navmesh check, appending its records.
  void CheckNavMeshes(QRNObjectCELL* cell);
  // Sorts the records, keeps one per navmesh and triangle with the highest
  // priority, then drops those below minPriority.
  void PruneWarnings(int32_t minPriority);
  // Deletes the warned triangle of every record (index -1) or of the one at
  // index; records naming a navmesh's moved last triangle follow it. The
  // number of triangles deleted.
  uint32_t DeleteWarnedTriangles(int32_t index);

  // The dialog's buttons. Check (2666): a fresh check of the cell, pruned to
  // high priority, deleting every warned triangle when the user agrees; the
  // number of records left.
  uint32_t CheckAndOfferDeletion(QRNObjectCELL* cell);
  // Next warning (1019): the next record's navmesh and triangle; false after
  // the refusal box when there is no valid warning data.
  bool NextWarning(uint32_t& navMeshID, uint16_t& triangle);
  // Delete warned triangle (1018): the current record's triangle goes with
  // the record; false after the refusal box when there is no valid data.
  bool DeleteCurrentWarning();

 private:
  bool RefuseWithoutData() const;

  QXTArray<NavMeshProblem> m_warnings;
  int32_t m_currentWarning = -1;
  bool m_valid = false;
};
