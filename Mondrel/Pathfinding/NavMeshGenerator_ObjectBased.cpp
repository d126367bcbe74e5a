// Object-based generation: a cell's navmesh from its existing navmeshes,
// the object navmeshes and primitives its references bring, and holes cut
// by the collision of the references that bring neither; over the whole
// cell or over the render window's selected references.

#include <vector>

#include "Mondrel/Pathfinding/AdvancedNavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/IAssertionHandler.h"

namespace {

const char* const kSource = "Mondrel\\Pathfinding\\NavMeshGeneration";

// Adds a reference to the render window's reference selection by its handle.
struct SelectReferenceFunctor {
  VLTRenderWindowSelection& selection;
  bool operator()(QRNObjectREFR* reference) const {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    selection.Add(handle);
    return true;
  }
};

// Adds a saved handle back to the render window's reference selection.
struct RestoreSelectionFunctor {
  VLTRenderWindowSelection& selection;
  bool operator()(const QXPointerHandle<QRNObjectREFR>& handle) const {
    selection.Add(handle);
    return true;
  }
};

// Collects the selected references whose loaded 3D reaches over the cell's
// x/y bounds (strictly) and that generation does not leave out.
struct CellBoundsFunctor {
  const NavMeshGenerator& generator;
  QXTArray<QRNObjectREFR*>& out;
  bool operator()(QRNObjectREFR* reference) const {
    const NiAVObject* node = reference->Get3D();
    if (node == nullptr || IsExcludedFromNavMeshGeneration(reference)) return true;
    const NiPoint3& c = node->GetWorldBound().GetCenter();
    const float r = node->GetWorldBound().GetRadius();
    if (generator.BoundsMax.x > c.x - r && generator.BoundsMin.x < c.x + r && generator.BoundsMax.y > c.y - r &&
        generator.BoundsMin.y < c.y + r) {
      out.Add(reference);
    }
    return true;
  }
};

// Makes the listed references the render window's selection.
void SelectOnly(const QXTArray<QRNObjectREFR*>& references) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  window->ClearSelection(false);
  const SelectReferenceFunctor select{window->GetSelection()};
  for (QRNObjectREFR* reference : references) select(reference);
}

// The cell's navmeshes, each held while it is appended.
void AppendCellNavMeshes(NavMeshGenerator& generator, const QRNObjectCELL& cell) {
  const NavMeshArray& array = cell.GetNavMeshArray();
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
    generator.AppendNavMeshToRaw(navMesh);
  }
}

// The selected references become holes, and the mesh is simplified after the cut.
void CutSelectionAndSimplify(NavMeshGenerator& generator) {
  const NavGenParams& params = NavGenParams::Get();
  generator.ImportSelectedReferences();
  generator.CutByRawTriangles();
  generator.FreeRawArrays();
  NavGenMesh::Get().ClassifyBoundaries();
  generator.CollapseVertices(params.SimplificationLevel, 0.495f, false);
  NavMeshGenerator::MarkSlivers(0.005f);
  NavMeshGenerator::RemoveSlivers();
  if (NavGenMesh::Get().vertices.GetCount() != 0) {
    NavMeshGenerator::FixTJunctions(params.HalfWeldDistance);
    NavMeshGenerator::SplitCollinearChains(params.HalfWeldDistance);
  }
  NavMeshGenerator::RemoveOrphanVertices();
  NavMeshGenerator::FlipEdges(params.SimplifyEdgeSwapAngle);
}

}  // namespace

void NavMeshGenerator::GenerateCell() {
  // 1.
  if (Cell == nullptr) {
    ReportAssertionFailure(kSource, __LINE__, "NavMesh Generation on NULL cell");
    return;
  }
  if (!PrepareCellForGeneration(Cell)) return;
  // 2.
  if (!IsInterior) GenerateHeightMap(false, 0x20000);
  // 3.
  NavGenMesh::Get().Clear();
  ReferenceCollector collector(Cell);
  if (!collector.Collect()) return;
  // 4.
  NavGenReferenceSorter sorter(!IsInterior, false);
  for (QRNObjectREFR* reference : collector.GetReferences()) sorter.Sort(reference);
  // 5. The insertion pass runs as a series of its own, made final at once:
  // the navmeshes it replaced are deleted, not left out of the cell.
  if (!sorter.InsertionReferences.IsEmpty()) {
    SelectOnly(sorter.InsertionReferences);
    RunAdvancedGenerationPass(AdvancedNavMeshGeneration::kInsertSelected);
    CommitAdvancedNavMeshes();
  }
  // 6.
  for (const QXTSmartPointer<NavMesh>& navMesh : sorter.ObjectNavMeshes) AppendNavMeshToRaw(navMesh);
  AppendCellNavMeshes(*this, *Cell);
  BuildWorkingMesh();
  // 7.
  if (!IsInterior) {
    ClipToCellBounds(false);
    StitchWideWeldVertices();
  }
  // 8.
  ImportCollectedReferences(sorter.Primitives);
  sorter.DeletePrimitives();
  // 9.
  if (!sorter.CollisionReferences.IsEmpty()) {
    SelectOnly(sorter.CollisionReferences);
    CutSelectionAndSimplify(*this);
  }
  // 10.
  const float minArea = NavGenParams::Get().MinIslandArea;
  RemoveIslands(minArea * minArea);
  // 11.
  CommitNavMesh(Cell, !AutoGenerationActive, true);
  // 12.
  FreeRawArrays();
}

void NavMeshGenerator::GenerateSelected(VLTRenderWindowSelection& selection) {
  // 1.
  if (Cell == nullptr) {
    ReportAssertionFailure(kSource, __LINE__, "Selective NavMesh Generation on NULL cell");
    return;
  }
  // 2-3.
  QXTArray<QRNObjectREFR*> references;
  NavGenMesh::Get().Clear();
  const CellBoundsFunctor bounds{*this, references};
  selection.Visit([&bounds](QRNObjectREFR* reference) { bounds(reference); });
  // 4.
  if (references.IsEmpty()) return;
  // 5.
  NavGenReferenceSorter sorter(!IsInterior, false);
  for (QRNObjectREFR* reference : references) sorter.Sort(reference);
  // 6. The cell's navmeshes go into the mesh. They stay in the cell's array
  // so that the commit deletes them: taken out undeleted, they would be
  // saved neither in the cell nor as deleted and come back beside the result.
  AppendCellNavMeshes(*this, *Cell);
  // 7.
  for (const QXTSmartPointer<NavMesh>& navMesh : sorter.ObjectNavMeshes) AppendNavMeshToRaw(navMesh);
  BuildWorkingMesh();
  if (!IsInterior) ClipToCellBounds(false);
  // 8.
  ImportCollectedReferences(sorter.Primitives);
  sorter.DeletePrimitives();
  // 9. The collision references cut; the selection is the caller's again afterwards.
  if (!sorter.CollisionReferences.IsEmpty()) {
    std::vector<uint32_t> saved = selection.GetHandles();
    SelectOnly(sorter.CollisionReferences);
    CutSelectionAndSimplify(*this);
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->ClearSelection(false);
    selection.Clear(false);
    const RestoreSelectionFunctor restore{selection};
    for (uint32_t handle : saved) restore(QXPointerHandle<QRNObjectREFR>(handle));
  }
  // 10.
  CommitNavMesh(Cell, false, true);
  // 11.
  FreeRawArrays();
}
