#include "Mondrel/Pathfinding/NavMeshGeneration.h"

#include <new>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshGenerationDialogs.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"

namespace {

NavMeshGeneration* g_current = nullptr;
NavMeshGeneration* g_instance = nullptr;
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
  if (g_current == g_instance) g_current = nullptr;
  g_instance->~NavMeshGeneration();
  g_instance = nullptr;
}

bool NavMeshGeneration::Exists() { return g_instance != nullptr; }

void NavMeshGeneration::RunStep(uint32_t) { ReportFeatureNotAvailable("Navmesh generation steps"); }

void NavMeshGeneration::FindCoverEdges() { ReportFeatureNotAvailable("NavMeshGeneration: Finding Cover Edges"); }

void NavMeshGeneration::ClearGeneratedCover(bool mergeCoverSplits) { ClearCellCover(CurrentNavMeshCell(), mergeCoverSplits); }

void NavMeshGeneration::OpenStandardGenerationDialog() { OpenNavMeshGenerationDialog(); }

void NavMeshGeneration::OpenAdvancedGenerationDialog() { ReportFeatureNotAvailable("Advanced navmesh generation"); }

void NavMeshGeneration::OpenRecastGenerationDialog() { ::OpenRecastGenerationDialog(); }

bool NavMeshGeneration::MoveEdgeToInfoSlot(NavMeshEditTriangle&, NavMeshEditTriangle*& newTriangle, NavMeshEditEdge&) {
  // Rebuilding a triangle needs the working set of edit objects, which the
  // navmesh module keeps; without it the edge keeps no cover.
  newTriangle = nullptr;
  return false;
}

bool NavMeshGeneration::ComputeSideCover(const NavMeshEditEdge& edge, bool firstVertexAfter, bool& left,
                                         bool& right) {
  // Left is the corner at the edge's end, right the one at its start.
  return NavMeshEditEdge::TestCorners(edge, firstVertexAfter, left, right) != 0;
}

bool NavMeshGeneration::ClearCellCover(QRNObjectCELL* cell, bool mergeCoverSplits) {
  if (cell == nullptr || !cell->TryCheckOutNavMeshes(true)) return false;
  const NavMeshArray& navMeshes = cell->GetNavMeshArray();
  for (uint32_t index = 0; index < navMeshes.GetCount(); ++index) {
    if (QXTSmartPointer<NavMesh> navMesh = navMeshes.GetNavMesh(index)) {
      navMesh->MergeMarkedTriangles(mergeCoverSplits);
      navMesh->SetAltered(true);
    }
  }
  return false;
}
