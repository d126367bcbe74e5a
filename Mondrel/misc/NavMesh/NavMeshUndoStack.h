#pragma once
// NavMeshUndoStack: the navmesh edit module's own undo history, of at most
// kMaxSteps steps; a further step drops the oldest. A step is an element
// snapshot (positions and flags of selected vertices, flag words of selected
// triangles, restored in place) or a navmesh snapshot (copies of whole
// navmeshes); either may list navmeshes made after it, which its undo
// deletes. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

class NavMesh;
class NavMeshSelection;

class NavMeshUndoStack {
 public:
  static constexpr uint32_t kMaxSteps = 30;
  // Exclusion masks of PushSelection: bit 1 leaves out the vertices, bit 2
  // the triangles, bit 4 the edges.
  static constexpr uint32_t kMaskAll = 0;
  static constexpr uint32_t kMaskTrianglesOnly = 5;
  static constexpr uint32_t kMaskVerticesOnly = 6;
  static constexpr uint32_t kMaskNothing = 7;

  NavMeshUndoStack();
  ~NavMeshUndoStack();
  NavMeshUndoStack(const NavMeshUndoStack&) = delete;
  NavMeshUndoStack& operator=(const NavMeshUndoStack&) = delete;

  // An element snapshot of the selection, unless it is empty or the mask is above 6.
  void PushSelection(const NavMeshSelection& selection, uint32_t excludeMask);
  // A navmesh snapshot of one navmesh or of each listed one.
  void PushNavMesh(NavMesh* navMesh);
  void PushNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes);
  // A step whose undo only deletes the navmeshes the command then makes
  // (AddCreatedNavMeshes): a generation in a cell that had none.
  void PushCreation();
  // The positions of the selected vertices before a move.
  void PushMoveStart(const NavMeshSelection& selection);
  // The newest step also deletes these navmeshes when undone (nothing without a step).
  void AddCreatedNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes);
  // Pops and restores the newest step; false when there is none.
  bool Undo();
  // Frees every step; the active module's warnings go stale.
  void Clear();

  uint32_t GetStepCount() const { return uint32_t(m_steps.size()); }
  // Whether the newest step is a navmesh snapshot; how many objects or navmeshes it holds.
  bool IsNewestNavMeshStep() const;
  uint32_t GetNewestStepSize() const;

  struct Step;

 private:
  void Push(std::unique_ptr<Step> step);

  std::vector<std::unique_ptr<Step>> m_steps;
};
