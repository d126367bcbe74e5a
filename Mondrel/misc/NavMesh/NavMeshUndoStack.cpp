/*
 * Records the state of navmesh elements or of whole navmeshes before an edit and writes it back on
 * Undo. The push methods fill a Step through the Add helpers and hand it to Push, which keeps the
 * step limit; Undo pops the newest step and branches on its kind. A command has to push before it
 * changes anything and hand in the navmeshes it made afterwards, because AddCreatedNavMeshes
 * attaches them to whichever step is then the newest. There is no redo: an undone step is freed
 * when Undo returns.
 */
#include "Mondrel/misc/NavMesh/NavMeshUndoStack.h"

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/misc/NavMesh/NavMeshSelection.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

// One undo step. Elements are kept by navmesh and index, so a rebuild of
// the edit objects between the push and the undo loses nothing.
struct NavMeshUndoStack::Step {
  struct VertexState {
    QXTSmartPointer<NavMesh> navMesh;
    uint16_t index = 0;
    NiPoint3 position{0.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
  };
  struct TriangleState {
    QXTSmartPointer<NavMesh> navMesh;
    uint16_t index = 0;
    uint32_t flags = 0;
  };
  // navMesh is the live object and stays the same object through an undo; only its data is
  // replaced from copy.
  struct NavMeshCopy {
    QXTSmartPointer<NavMesh> navMesh;
    QXTSmartPointer<NavMesh> copy;
    // A navmesh the edit deleted (a generation replaces the cell's) comes back with its data.
    bool wasDeleted = false;
  };

  // The creation flag is needed because such a step holds no copies and would otherwise pass for
  // an element step.
  bool IsNavMeshStep() const { return !navMeshes.empty() || creation; }
  // Created navmeshes are not counted, so a step from PushCreation has size 0.
  uint32_t GetSize() const { return uint32_t(vertices.size() + triangles.size() + navMeshes.size()); }

  std::vector<VertexState> vertices;
  std::vector<TriangleState> triangles;
  std::vector<NavMeshCopy> navMeshes;
  std::vector<QXTSmartPointer<NavMesh>> created;
  // A step that only takes back the navmeshes its command makes.
  bool creation = false;
};

namespace {

using Step = NavMeshUndoStack::Step;

// An edge's end can belong to another selected edge or be selected itself, so a vertex already in
// the step is skipped: edges 4-5 and 5-6 of one navmesh give three states, not four. The scan runs
// over the whole step for each vertex added.
void AddVertexState(Step& step, const NavMeshEditVertex* vertex) {
  if (vertex == nullptr) return;
  NavMesh* navMesh = vertex->GetNavMesh();
  if (navMesh == nullptr) return;
  for (const Step::VertexState& each : step.vertices) {
    if (each.navMesh.Get() == navMesh && each.index == vertex->GetIndex()) return;
  }
  Step::VertexState state;
  state.navMesh = navMesh;
  state.index = vertex->GetIndex();
  state.position = vertex->GetPosition();
  state.flags = vertex->GetFlags();
  step.vertices.push_back(state);
}

// There is no test for duplicates, as triangles come from the selection's triangle array alone.
// The flags are read from the navmesh's own record, which is also where the undo writes them.
void AddTriangleState(Step& step, const NavMeshEditTriangle* triangle) {
  const QXNavmeshTriangle* record = triangle != nullptr ? triangle->GetNavMeshTriangle() : nullptr;
  if (record == nullptr) return;
  Step::TriangleState state;
  state.navMesh = triangle->GetNavMesh();
  state.index = triangle->GetIndex();
  state.flags = record->flags;
  step.triangles.push_back(state);
}

// A navmesh listed twice in one step is copied once.
void AddNavMeshCopy(Step& step, NavMesh* navMesh) {
  if (navMesh == nullptr) return;
  for (const Step::NavMeshCopy& each : step.navMeshes) {
    if (each.navMesh.Get() == navMesh) return;
  }
  Step::NavMeshCopy entry;
  entry.navMesh = navMesh;
  entry.copy = new NavMesh();
  // Noted before the edit, so that the undo revives only navmeshes that were not yet deleted at
  // the push.
  entry.wasDeleted = navMesh->IsDeleted();
  navMesh->CopyNavmeshDataTo(*entry.copy);
  step.navMeshes.push_back(entry);
  // The copy is no form of the file: no look-up, save or info map sees it.
  entry.copy->MakeTemporary();
}

void RestoreVertex(const Step::VertexState& state) {
  NavMesh* navMesh = state.navMesh.Get();
  // The navmesh may have fewer vertices now than at the push; an index past the end is passed
  // over.
  if (navMesh == nullptr || state.index >= navMesh->GetVertexCount()) return;
  // The navmesh's own vertex storage, written back in place.
  *const_cast<NiPoint3*>(navMesh->GetVertex(state.index)) = state.position;
  // The edit object may have been rebuilt or dropped since the push, so it is looked up again. The
  // position is restored even when there is none.
  if (EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull()) {
    if (NavMeshEditVertex* vertex = editor->FindVertexObject(navMesh, state.index)) {
      vertex->SetFlags(state.flags);
      vertex->Refresh();
    }
  }
}

void RestoreTriangle(const Step::TriangleState& state) {
  NavMesh* navMesh = state.navMesh.Get();
  QXNavmeshTriangle* record = navMesh != nullptr ? navMesh->GetTriangle(state.index) : nullptr;
  if (record == nullptr) return;
  record->flags = state.flags;
  if (EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull()) {
    if (NavMeshEditTriangle* triangle = editor->FindTriangleObject(navMesh, state.index)) triangle->Refresh();
  }
}

}  // namespace

// Defined here, where Step is complete: the vector of unique_ptr needs the full type to destroy
// its steps.
NavMeshUndoStack::NavMeshUndoStack() = default;
NavMeshUndoStack::~NavMeshUndoStack() = default;

void NavMeshUndoStack::Push(std::unique_ptr<Step> step) {
  // With 30 steps held, the oldest is freed before the new one goes in, so the count stays within
  // kMaxSteps.
  if (m_steps.size() >= kMaxSteps) m_steps.erase(m_steps.begin());
  m_steps.push_back(std::move(step));
}

// The mask names what is left out: 5 (1 + 4) skips vertices and edges and keeps the triangles,
// while 7 returns at once. An edge has no state of its own here and is stored as its two end
// vertices.
void NavMeshUndoStack::PushSelection(const NavMeshSelection& selection, uint32_t excludeMask) {
  if (selection.IsEmpty() || excludeMask > 6) return;
  auto step = std::make_unique<Step>();
  if ((excludeMask & 1) == 0) {
    for (NavMeshEditVertex* vertex : selection.GetVertices()) AddVertexState(*step, vertex);
  }
  if ((excludeMask & 2) == 0) {
    for (NavMeshEditTriangle* triangle : selection.GetTriangles()) AddTriangleState(*step, triangle);
  }
  if ((excludeMask & 4) == 0) {
    for (NavMeshEditEdge* edge : selection.GetEdges()) {
      AddVertexState(*step, edge->GetVertex(0));
      AddVertexState(*step, edge->GetVertex(1));
    }
  }
  Push(std::move(step));
}

void NavMeshUndoStack::PushNavMesh(NavMesh* navMesh) {
  if (navMesh == nullptr) return;
  auto step = std::make_unique<Step>();
  AddNavMeshCopy(*step, navMesh);
  Push(std::move(step));
}

void NavMeshUndoStack::PushNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) {
  auto step = std::make_unique<Step>();
  // Null and repeated entries drop out in AddNavMeshCopy; if nothing is left, no step is pushed.
  for (uint32_t i = 0; i < navMeshes.GetSize(); ++i) AddNavMeshCopy(*step, navMeshes[i].Get());
  if (step->navMeshes.empty()) return;
  Push(std::move(step));
}

void NavMeshUndoStack::PushCreation() {
  auto step = std::make_unique<Step>();
  step->creation = true;
  Push(std::move(step));
}

void NavMeshUndoStack::PushMoveStart(const NavMeshSelection& selection) {
  // Only directly selected vertices count: with just edges or triangles selected, no step is made.
  if (selection.GetVertices().GetSize() == 0) return;
  auto step = std::make_unique<Step>();
  for (NavMeshEditVertex* vertex : selection.GetVertices()) AddVertexState(*step, vertex);
  Push(std::move(step));
}

void NavMeshUndoStack::AddCreatedNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) {
  if (m_steps.empty()) return;
  for (uint32_t i = 0; i < navMeshes.GetSize(); ++i) {
    if (navMeshes[i].Get() != nullptr) m_steps.back()->created.push_back(navMeshes[i]);
  }
}

bool NavMeshUndoStack::Undo() {
  if (m_steps.empty()) return false;
  // The step leaves the stack before anything is restored; the local pointer keeps its copies
  // alive until the end of the undo.
  std::unique_ptr<Step> step = std::move(m_steps.back());
  m_steps.pop_back();
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  std::vector<QXTSmartPointer<NavMesh>> undeleted;
  if (step->IsNavMeshStep()) {
    if (module != nullptr) {
      module->ClearSelection(true);
      module->SetWarningsValid(false);
    }
    // The edit objects name elements of the navmeshes about to change: they go first.
    DropNavMeshEditObjects();
    for (const Step::NavMeshCopy& entry : step->navMeshes) {
      entry.copy->CopyNavmeshDataTo(*entry.navMesh);
      if (!entry.wasDeleted && entry.navMesh->IsDeleted()) {
        entry.navMesh->SetDeleted(false);
        // Collected rather than handled at once, so that infos are made only after every copy is
        // back and the created navmeshes are cleared.
        undeleted.push_back(entry.navMesh);
      }
      entry.navMesh->SetAltered(true);
    }
  } else {
    for (const Step::VertexState& state : step->vertices) RestoreVertex(state);
    for (const Step::TriangleState& state : step->triangles) RestoreTriangle(state);
    for (const Step::VertexState& state : step->vertices) {
      if (state.navMesh.Get() != nullptr) state.navMesh->SetAltered(true);
    }
  }
  for (const QXTSmartPointer<NavMesh>& navMesh : step->created) navMesh->ClearNavMesh(true, true);
  // Deleting took the navmeshes' infos; they get them back.
  for (const QXTSmartPointer<NavMesh>& navMesh : undeleted) navMesh->EnsureNavMeshInfo();
  // An element step keeps its edit objects, which the restore helpers refreshed one by one, so
  // only a navmesh step needs this.
  if (step->IsNavMeshStep() && module != nullptr) module->RefreshEditorNavMeshes(false);
  // The status bar's selection counts follow the selection the undo left.
  if (module != nullptr) module->OnSelectionChanged();
  return true;
}

void NavMeshUndoStack::Clear() {
  m_steps.clear();
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->SetWarningsValid(false);
  }
}

bool NavMeshUndoStack::IsNewestNavMeshStep() const { return !m_steps.empty() && m_steps.back()->IsNavMeshStep(); }

uint32_t NavMeshUndoStack::GetNewestStepSize() const { return m_steps.empty() ? 0u : m_steps.back()->GetSize(); }
