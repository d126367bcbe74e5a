/*
 * Hands each generation request to the code that does the work: the advanced passes, the
 * EditorNavMesh working set, the active navmesh edit module or a dialog function. Callers come in
 * through Get, which answers g_current; Create points that at the instance it builds in static
 * storage, and Set can swap in another. A step runs as BeginStep, RunStep, EndStep: release the
 * advanced navmeshes, run one pass, commit the result. The dialog calls prefer the active module
 * and open the dialog directly only when there is none.
 */
#include "Mondrel/Pathfinding/NavMeshGeneration.h"

#include <new>

#include "Mondrel/Pathfinding/AdvancedNavMeshGeneration.h"
#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshGenerationDialogs.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QXCore/IAssertionHandler.h"

namespace {

NavMeshGeneration* g_current = nullptr;
// The instance Create built, kept apart from g_current so that Destroy still finds it after Set
// has made another generation current.
NavMeshGeneration* g_instance = nullptr;
// Raw, aligned bytes: the constructor runs only in Create, and Destroy calls the destructor by
// hand because there is no heap block to delete.
alignas(NavMeshGeneration) unsigned char g_storage[sizeof(NavMeshGeneration)];

QRNObjectCELL* CurrentNavMeshCell() {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr ? window->GetCurrentCell() : nullptr;
}

}  // namespace

NavMeshGeneration* NavMeshGeneration::Get() { return g_current; }

NavMeshGeneration* NavMeshGeneration::Set(NavMeshGeneration* generation) {
  NavMeshGeneration* previous = g_current;
  g_current = generation;
  return previous;
}

void NavMeshGeneration::Create() {
  if (g_instance != nullptr) {
    ReportAssertionFailure("Mondrel\\Pathfinding\\NavMeshGeneration", __LINE__,
                           "QXTSingletonSDMBase is already initialized");
    return;
  }
  g_instance = new (g_storage) NavMeshGeneration();
  g_current = g_instance;
}

void NavMeshGeneration::Destroy() {
  if (g_instance == nullptr) {
    ReportAssertionFailure("Mondrel\\Pathfinding\\NavMeshGeneration", __LINE__,
                           "QXTSingletonSDMBase wasn't ever initialized");
    return;
  }
  // A generation put in place by Set is not owned here and stays current; only a pointer to the
  // dying instance is cleared.
  if (g_current == g_instance) g_current = nullptr;
  g_instance->~NavMeshGeneration();
  g_instance = nullptr;
}

bool NavMeshGeneration::Exists() { return g_instance != nullptr; }

void NavMeshGeneration::BeginStep() { ReleaseAdvancedNavMeshes(); }

void NavMeshGeneration::RunStep(uint32_t stepID) { RunAdvancedGenerationPass(stepID); }

void NavMeshGeneration::EndStep() { CommitAdvancedNavMeshes(); }

void NavMeshGeneration::FindCoverEdges() {
  // Does nothing while there is no working set.
  if (EditorNavMesh* set = EditorNavMesh::GetSingletonOrNull()) set->FindCoverEdges(nullptr);
}

void NavMeshGeneration::ClearGeneratedCover(bool mergeCoverSplits) { EditorNavMesh::ClearCellCover(CurrentNavMeshCell(), mergeCoverSplits); }

// With the navmesh module the generation is its command (one undo step); without it the dialog generates alone.
void NavMeshGeneration::OpenStandardGenerationDialog() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->GenerateStandard();
    return;
  }
  OpenNavMeshGenerationDialog();
}

void NavMeshGeneration::OpenAdvancedGenerationDialog() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->OpenAdvancedGenerationDialog();
    return;
  }
  AdvancedNavMeshGeneration::OpenDialog();
}

void NavMeshGeneration::OpenRecastGenerationDialog() {
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->GenerateWithRecast();
    return;
  }
  ::OpenRecastGenerationDialog();
}

bool NavMeshGeneration::MoveEdgeToInfoSlot(NavMeshEditTriangle& triangle, NavMeshEditTriangle*& newTriangle,
                                           NavMeshEditEdge&) {
  // Cleared first, so the caller reads null when there is no working set.
  newTriangle = nullptr;
  EditorNavMesh* set = EditorNavMesh::GetSingletonOrNull();
  if (set == nullptr) return false;
  // Only a result of exactly 1 counts as true; newTriangle has to be looked at separately.
  return set->RotateTriangle(&triangle, newTriangle, true) == 1;
}

bool NavMeshGeneration::ComputeSideCover(const NavMeshEditEdge& edge, bool firstVertexAfter, bool& left,
                                         bool& right) {
  // Left is the corner at the edge's end, right the one at its start.
  return NavMeshEditEdge::TestCorners(edge, firstVertexAfter, left, right) != 0;
}

