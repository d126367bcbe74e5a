// The generation drivers: what runs for one cell from the generation
// dialog (interior collision, exterior height map or collision against the
// terrain), the standard pass sequence, and the commit of the working mesh
// as the cell's new navmesh.

#include <cstdio>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

namespace {

// Drives navmesh generation for one cell, from import to commit. Generate picks the route: an
// interior goes through the standard passes, an exterior either builds on the height map or cuts
// collision and land against each other. The routes pass their data through the generator's shared
// vertex and triangle arrays and the single NavGenMesh, so a mesh needed later must be exported
// before the next one is built. CommitNavMesh ends each completed route, and it replaces the
// cell's navmesh only when triangles were made and fit into one navmesh.
const char* const kGenerationSource = "Mondrel\\Pathfinding\\NavMeshGeneration";
constexpr float kThinProbeLength = 64.0f;
constexpr float kSteepCutterAngle = 42.5f;
constexpr float kCoveredFactor = 0.5f;
constexpr int32_t kContainedGridSize = 20;

const char* const kLargeImportTitle = "Large Number of Havok Triangles";
const char* const kLargeExteriorImport =
    "Warning Imported %u raw Havok triangles, generation could take a long time and/or generate problematic "
    "navmesh.\nSuggestions: Use the \"Height Map Only\" generation option it will greatly speed up generation and "
    "should work well for most exteriors.\nSetting applicable objects' \"NavMesh Generation Import Options\" to "
    "Ground/Filter/Bounding Box will speed up and improve generation.\nSimplify collision geometry on objects that "
    "have unsimplified collision geometry.\n\nContinue with generation?";
const char* const kLargeInteriorImport =
    "Warning Imported %u raw Havok triangles, generation could take a long time and/or generate problematic "
    "navmesh.\nSuggestions: Use Advanced NavMesh Generation pass \"Generate Objects\" on sub groups.\nSetting "
    "applicable objects' \"NavMesh Generation Import Options\" to Filter/Bounding Box will speed up and improve "
    "generation.\nSimplify collision geometry on objects that have unsimplified collision geometry.\n\nContinue "
    "with generation?";

// A status line of one or two counts, shown as a new message.
void Status(const char* format, uint32_t first = 0, uint32_t second = 0) {
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize, format, first, second);
  NavGenStatus::Restart();
}

// Hands source's elements to target; source is left empty.
template <class T>
void MoveInto(QXTArray<T>& target, QXTArray<T>& source) {
  // Copies first and then clears, so the source's elements are gone once the target holds them.
  target = source;
  source.Clear(true);
}

uint32_t TriangleCount() { return NavGenMesh::Get().triangles.GetCount(); }

// Runs one removal pass; when it takes the last triangles, emptiedBy names it.
template <class Pass>
void RunRemovalPass(const char*& emptiedBy, const char* name, Pass pass) {
  // Only the first pass that takes a filled mesh to zero is named; a later pass starts with 0
  // triangles and cannot overwrite it. CommitNavMesh puts the name into its warning.
  const uint32_t before = TriangleCount();
  pass();
  if (emptiedBy == nullptr && before > 0 && TriangleCount() == 0) emptiedBy = name;
}

// Whether the user goes on with a large import (always below the limit); No shows the cancel status.
bool AcceptImportSize(uint32_t rawTriangles, const char* format) {
  // The limit itself still passes without a question. On No the callers return before any commit,
  // so the cell keeps its navmesh.
  if (rawTriangles <= NavMeshGenerator::kLargeImportTriangles) return true;
  char text[1024];
  std::snprintf(text, sizeof(text), format, rawTriangles);
  if (MessageBoxA(nullptr, text, kLargeImportTitle, MB_YESNO) == IDYES) return true;
  Status("NavMeshGeneration: Cancelled, %u raw triangles", rawTriangles);
  return false;
}

// Tests the cell pointer only, not the array behind it. The callers here ignore the result and go
// on after the report.
bool HasNavMeshArray(const QRNObjectCELL* cell) {
  if (cell != nullptr) return true;
  ReportAssertionFailure(kGenerationSource, __LINE__, "NavMeshArray NULL");
  return false;
}

// Degenerate and T-junction repair.
void RepairDegenerates() {
  const NavGenParams& params = NavGenParams::Get();
  NavMeshGenerator::MarkSlivers(0.005f);
  NavMeshGenerator::RemoveSlivers();
  // Sliver removal may have emptied the mesh, in which case the T-junction steps are skipped.
  if (NavGenMesh::Get().vertices.GetCount() > 0) {
    NavMeshGenerator::FixTJunctions(params.HalfWeldDistance);
    NavMeshGenerator::SplitCollinearChains(params.HalfWeldDistance);
  }
}

}  // namespace

// The standard sequence on a working mesh that is already built. objectsOnly keeps just the locked
// triangles and forces overlap removal. keepCollision is the first half of GenerateExterior: it
// sets a copy of the mesh aside and leaves stairs, thin areas, islands and the commit to that
// caller. The result is true on every path.
bool NavMeshGenerator::RunPasses(bool objectsOnly, bool keepCollision) {
  const NavGenParams& params = NavGenParams::Get();
  // 1.
  HasNavMeshArray(Cell);
  // 2.
  RepairTJunctions(params.HalfWeldDistance);
  Simplify(0x21);
  // 3.
  if (keepCollision) {
    // The copy is taken before clipping, slope removal and overlap removal, so triangles those
    // passes drop are still in it. GenerateExterior uses it later to cut the land.
    CollisionVertices.Clear(true);
    CollisionTriangles.Clear(true);
    ExportArrays(CollisionVertices, CollisionTriangles);
  }
  // 4. Only the locked triangles stay, unlocked.
  if (objectsOnly) {
    // Collected first and deleted after the loop, since deleting would change the list being
    // walked.
    QXTArray<NavGenTriangle*> loose;
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
      if (triangle->locked == 0) {
        loose.Add(triangle);
      } else {
        triangle->locked = 0;
      }
    }
    DeleteTriangles(loose);
  }
  // 5.
  NavGenStatus::SetMessage("NavMeshGeneration: Fixing Degenerates and T-Junctions");
  RepairDegenerates();
  // 6.
  if (!IsInterior)
    RunRemovalPass(EmptiedBy, "the clip to the cell's bounds", [&] { ClipToCellBounds(!keepCollision); });
  // 7.
  RunRemovalPass(EmptiedBy, "the maximum walkable angle", [&] {
    // Simplify belongs to the same removal pass, so a mesh emptied by either call is reported
    // under this name.
    RemoveUnwalkableTriangles(params.MaxWalkableAngle, 0);
    Simplify(0);
  });
  // 8.
  if (objectsOnly || params.RemoveOverlaps != 0)
    RunRemovalPass(EmptiedBy, "overlap removal", [&] { RemoveOverlaps(); });
  // 9.
  if ((objectsOnly || params.ConnectStairs != 0) && !keepCollision) ConnectStairSteps();
  // 10.
  RunRemovalPass(EmptiedBy, "simplification", [&] { Simplify(14); });
  // 11.
  if (!objectsOnly && !keepCollision) RemoveThinAreasAndIslands();
  // 12.
  RunRemovalPass(EmptiedBy, "the maximum walkable angle", [&] {
    Simplify(14);
    RemoveUnwalkableTriangles(params.MaxWalkableAngle, 0);
  });
  // 13.
  if (!objectsOnly && !keepCollision) CommitNavMesh(Cell, !AutoGenerationActive, true);
  return true;
}

// Projects skirts from the mesh's boundaries, cuts the mesh along them and removes the triangles
// found covered. ClassifyBoundaries has to come first, as the skirts start from its result, and
// the T-junctions left by the cutting are repaired before cover is tested.
void NavMeshGenerator::RemoveOverlaps() {
  const NavGenParams& params = NavGenParams::Get();
  NavGenMesh& mesh = NavGenMesh::Get();
  Status("NavMeshGeneration: Performing Overlap Removal Pass on %u triangles", TriangleCount());
  mesh.ClassifyBoundaries();
  QXTArray<NavGenTriangle*> skirts(kCutterReserve);
  CreateOverlapSkirts(params.OverlapDistance, skirts);
  Status("NavMeshGeneration: Performing Intersection Pass on %u triangles against %u projected", TriangleCount(),
         skirts.GetSize());
  // In these files, callers that pass true do not delete the cutters afterwards, while those that
  // pass false follow up with DeleteTriangles. Keep the two together when changing either.
  IntersectTriangles(skirts, true, nullptr);
  RemoveOrphanVertices();
  Status("NavMeshGeneration: Fixing T-Junctions on %u triangles", TriangleCount());
  RepairTJunctions(params.HalfWeldDistance);
  Status("NavMeshGeneration: Removing Overlapped Triangles on %u triangles", TriangleCount());
  RemoveCoveredTriangles(params.OverlapDistance, kCoveredFactor, nullptr);
  Simplify(8);
}

// Boundaries are classified again after the removal above them, because ConnectStairs must work
// from the current mesh. Vertices left without triangles are dropped at the end.
void NavMeshGenerator::ConnectStairSteps() {
  const NavGenParams& params = NavGenParams::Get();
  RemoveUnwalkableTriangles(90.0f, 32);
  Status("NavMeshGeneration: Connecting Stairs on %u triangles", TriangleCount());
  NavGenMesh::Get().ClassifyBoundaries();
  ConnectStairs(params.StepHeight, params.MaxXYThreshold, nullptr);
  RemoveOrphanVertices();
}

// Islands come last, since the thin-area and slope passes can break a connected area into small
// separate ones. Both the thin-area and the island pass depend on their parameters; the slope pass
// runs regardless.
void NavMeshGenerator::RemoveThinAreasAndIslands() {
  const NavGenParams& params = NavGenParams::Get();
  if (params.DeleteThinAreas != 0) {
    RunRemovalPass(EmptiedBy, "thin-area removal", [&] {
      RemoveUnwalkableTriangles(90.0f, 32);
      Status("NavMeshGeneration: Performing Thin Area Removal on %u triangles", TriangleCount());
      RemoveThinTriangles(kThinProbeLength);
    });
  }
  RunRemovalPass(EmptiedBy, "the maximum walkable angle",
                 [&] { RemoveUnwalkableTriangles(params.MaxWalkableAngle, 32); });
  if (params.RemoveIslands != 0) {
    RunRemovalPass(EmptiedBy, "island removal (the minimum island area)", [&] {
      Status("NavMeshGeneration: Performing Flood Fill Removal on %u triangles", TriangleCount());
      // MinIslandArea is squared here, so a setting of 100 becomes an area of 10000.
      RemoveIslands(params.MinIslandArea * params.MinIslandArea);
    });
  }
}

// Builds the navmesh from the ground alone, with the references' primitives as optional cutters.
// It runs its own sequence instead of RunPasses and commits at the end.
void NavMeshGenerator::GenerateHeightMap(bool importReferences, uint32_t layerMask) {
  const NavGenParams& params = NavGenParams::Get();
  // 1.
  const NiPoint3 low(BoundsMin.x, BoundsMin.y, LandMinHeight - 100.0f);
  const NiPoint3 high(BoundsMax.x, BoundsMax.y, LandMaxHeight + 10000.0f);
  CreateGroundMesh(low, high, params.HeightmapResolution, true, layerMask);
  // 2.
  Status("NavMeshGeneration: Imported %u raw triangles, copying to local format", RawTriangles.GetSize());
  BuildWorkingMesh();
  // 3.
  RemoveUnwalkableTriangles(params.MaxWalkableAngle, 0);
  Simplify(0x30);
  // 4.
  const float reach = params.WieldVertexDistance + params.HeightmapResolution + 0.1f;
  const float smallArea = reach * reach;
  // The same limit is applied again after later steps, because simplifying, cutting and thin-area
  // removal can leave new small triangles at the outside.
  RemoveSmallOutsideTriangles(smallArea);
  Simplify(8);
  RemoveSmallOutsideTriangles(smallArea);
  // 5. The primitives of the cell's references cut the ground.
  if (importReferences) {
    ReferenceCollector collector(Cell);
    if (collector.Collect()) {
      NavGenReferenceSorter sorter(!IsInterior, true);
      for (QRNObjectREFR* reference : collector.GetReferences()) sorter.Sort(reference);
      // Only the sorter's primitives are imported. They must exist until the import is done and
      // are deleted right after it.
      ImportCollectedReferences(sorter.Primitives);
      sorter.DeletePrimitives();
      Simplify(12);
    }
  }
  // 6.
  RemoveSmallOutsideTriangles(smallArea);
  if (params.DeleteThinAreas != 0) {
    RemoveUnwalkableTriangles(90.0f, 32);
    Status("NavMeshGeneration: Performing Thin Area Removal on %u triangles", TriangleCount());
    RemoveThinTriangles(kThinProbeLength);
  }
  RemoveSmallOutsideTriangles(smallArea);
  RemoveUnwalkableTriangles(params.MaxWalkableAngle, 32);
  if (params.RemoveIslands != 0) {
    Status("NavMeshGeneration: Performing Flood Fill Removal on %u triangles", TriangleCount());
    RemoveIslands(params.MinIslandArea * params.MinIslandArea);
  }
  Simplify(8);
  // 7.
  CommitNavMesh(Cell, !AutoGenerationActive, true);
}

// Cuts in both directions: the land first cuts the collision mesh, then the collision cuts the
// land, and the two remainders are joined into one mesh. There is a single working mesh, so each
// half waits in arrays while the other is processed.
void NavMeshGenerator::GenerateExterior() {
  const NavGenParams& params = NavGenParams::Get();
  // 1.
  HasNavMeshArray(Cell);
  ImportReferenceGeometry(Cell, nullptr, 0);
  // 2.
  if (!AcceptImportSize(RawTriangles.GetSize(), kLargeExteriorImport)) return;
  // 3.
  Status("NavMeshGeneration: Imported %u raw triangles, copying to local format", RawTriangles.GetSize());
  BuildWorkingMesh();
  // Runs the passes without a commit. They also fill CollisionVertices and CollisionTriangles,
  // which become the cutters for the land in step 7.
  if (TriangleCount() > 0) RunPasses(false, true);
  // 4. The land apart, the collision result kept aside meanwhile.
  const NiPoint3 low(BoundsMin.x, BoundsMin.y, LandMinHeight - 100.0f);
  const NiPoint3 high(BoundsMax.x, BoundsMax.y, LandMaxHeight + 10000.0f);
  HeldVertices.Clear(true);
  HeldTriangles.Clear(true);
  // The result must be saved here: the raw arrays and the working mesh are both reused for the
  // land next.
  ExportArrays(HeldVertices, HeldTriangles);
  RawVertices.Clear(true);
  RawTriangles.Clear(true);
  CreateGroundMesh(low, high, params.HeightmapResolution, false, 0);
  BuildWorkingMesh();
  Simplify(0x30);
  LandVertices.Clear(true);
  LandTriangles.Clear(true);
  ExportArrays(LandVertices, LandTriangles);
  // The land now exists only in LandVertices and LandTriangles. The collision result returns
  // through the raw arrays, from which BuildWorkingMesh builds.
  NavGenMesh::Get().Clear();
  MoveInto(RawVertices, HeldVertices);
  MoveInto(RawTriangles, HeldTriangles);
  BuildWorkingMesh();
  // 5. The land cuts the collision result; what lies outside or under the land goes.
  Status("NavMeshGeneration: Creating %u cutting triangles from land triangles", LandTriangles.GetSize());
  AddCuttingTriangles(CuttingTriangles, LandVertices, LandTriangles);
  Status("NavMeshGeneration: Performing Intersection Pass on %u triangles against %u land triangles",
         TriangleCount(), CuttingTriangles.GetSize());
  IntersectTriangles(CuttingTriangles, true, nullptr);
  RemoveOutsideTriangles(BoundsMin, BoundsMax, true);
  // The held arrays are refilled with the collision result as cut by the land. It stays there
  // until step 9 adds it to the land mesh.
  HeldVertices.Clear(true);
  HeldTriangles.Clear(true);
  ExportArrays(HeldVertices, HeldTriangles);
  // 6.
  Status("NavMeshGeneration: Adding Land %u triangles to navmesh", LandTriangles.GetSize());
  // Assigned rather than moved, so the land arrays keep their contents.
  RawVertices = LandVertices;
  RawTriangles = LandTriangles;
  BuildWorkingMesh();
  NavGenStatus::SetMessage("NavMeshGeneration: Fixing Degenerates and T-Junctions");
  RepairDegenerates();
  // 7. The collision result cuts the land.
  Status("NavMeshGeneration: Creating cutting triangles from %u havok triangles", CollisionTriangles.GetSize());
  // The cutters come from the early copy made in RunPasses, not from the held result, which has
  // already been cut and trimmed by the land.
  AddCuttingTriangles(CuttingTriangles, CollisionVertices, CollisionTriangles);
  Status("NavMeshGeneration: Performing Intersection Pass on %u triangles against %u havok triangles",
         TriangleCount(), CuttingTriangles.GetSize());
  // Marked before the cutting, the same order as in CutByRawTriangles.
  MarkSteepTriangles(CuttingTriangles, kSteepCutterAngle);
  IntersectTriangles(CuttingTriangles, false, nullptr);
  // 8. The land under the collision goes.
  Status("NavMeshGeneration: Removing Contained Triangles on %u triangles against %u havok triangles",
         TriangleCount(), CuttingTriangles.GetSize());
  {
    // The block ends the grid's life before the cutters it points to are deleted.
    NavGenTriangleGrid grid;
    if (grid.CreateFilled(kContainedGridSize, CuttingTriangles, NavGenMesh::Get().vertices)) {
      grid.BuildLineLists();
      RemoveContainedTriangles(grid);
    }
  }
  DeleteTriangles(CuttingTriangles);
  // 9.
  ImportArrays(HeldVertices, HeldTriangles);
  // The held triangles are in the working mesh by now, beside the remaining land. The passes from
  // here on see both as one mesh.
  HeldVertices.Clear(true);
  HeldTriangles.Clear(true);
  RemoveUnwalkableTriangles(params.MaxWalkableAngle, 0);
  // 10.
  RemoveOverlaps();
  // 11.
  if (params.ConnectStairs != 0) ConnectStairSteps();
  // 12.
  Simplify(14);
  // Can remove triangles, so the mesh is simplified again before the commit.
  RemoveThinAreasAndIslands();
  Simplify(14);
  // 13.
  CommitNavMesh(Cell, !AutoGenerationActive, true);
}

// Stops without touching the cell's navmesh when preparation fails or the user declines a large
// import. The interior branch commits inside RunPasses, the other two at the end of their own
// functions.
void NavMeshGenerator::Generate() {
  // 1.
  if (!PrepareCellForGeneration(Cell)) return;
  // 2.
  NavGenStatus::SetMessage("NavMeshGeneration: Importing Data");
  // 3. An interior always imports its collision, whatever the height-map switch holds.
  if (IsInterior) {
    ImportReferenceGeometry(Cell, nullptr, 0);
    // Asked before the working mesh is built, so a cancelled import skips the long part.
    if (!AcceptImportSize(RawTriangles.GetSize(), kLargeInteriorImport)) return;
    Status("NavMeshGeneration: Imported %u raw triangles, copying to local format", RawTriangles.GetSize());
    BuildWorkingMesh();
    RunPasses(false, false);
    return;
  }
  // 4.
  if (NavGenParams::Get().HeightMapMode != 0) {
    GenerateHeightMap(true, 0);
    return;
  }
  // 5.
  GenerateExterior();
}

// Turns the working mesh into the cell's navmesh. All refusals come before the old navmeshes are
// cleared, so a failed generation leaves the cell as it was. The working mesh is empty after a
// commit or a refusal; only a null cell returns with it untouched.
void NavMeshGenerator::CommitNavMesh(QRNObjectCELL* cell, bool redraw, bool replace) {
  // 1.
  Status("NavMeshGeneration: Finalizing NavMesh with %u triangles", TriangleCount());
  if (cell == nullptr) return;
  // The navmesh save checks stay off while the new navmesh is finished and
  // entered, and are put back as they were after.
  struct SaveChecksOff {
    // The member initializer runs before the constructor body, so it stores the state from before
    // the checks go off. The destructor restores it on every return below.
    bool wasOn = NavMesh::AreSaveChecksOn();
    SaveChecksOff() { NavMesh::SetSaveChecks(false); }
    ~SaveChecksOff() { NavMesh::SetSaveChecks(wasOn); }
  } saveChecksOff;
  // A generation that made no triangle leaves the cell's navmesh as it was and says why.
  if (TriangleCount() == 0) {
    NavGenMesh::Get().Clear();
    char reason[160];
    // EmptiedBy is set only by RunRemovalPass; when no such pass took the last triangle, the
    // general reason is used.
    if (EmptiedBy != nullptr)
      std::snprintf(reason, sizeof(reason), "the last were removed by %s", EmptiedBy);
    else
      std::snprintf(reason, sizeof(reason), "none was walkable");
    ReportWarning(WarningCategory::Pathfinding,
                  "NavMeshGeneration: no triangle was made from %u imported triangles (%s); the cell keeps its "
                  "navmesh.",
                  ImportedTriangles, reason);
    Status("NavMeshGeneration: No triangles made, %u imported; the navmesh is unchanged", ImportedTriangles);
    return;
  }
  // 2.
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  navMesh->SetPathingCellFromCell(cell);
  // 3. A mesh one navmesh cannot name is refused: the cell keeps what it has.
  if (!CopyToNavMesh(navMesh, true)) {
    // Read before Clear, as the warning still needs the count.
    const uint32_t vertices = NavGenMesh::Get().vertices.GetCount();
    NavGenMesh::Get().Clear();
    // Takes back the link to the cell made above and marks the unfinished navmesh as deleted.
    navMesh->SetPathingCellFromCell(nullptr);
    navMesh->SetDeleted(true);
    ReportWarning(WarningCategory::Pathfinding,
                  "NavMeshGeneration: %u vertices do not fit in one navmesh (at most 65535), nothing committed.",
                  vertices);
    return;
  }
  // 4.
  navMesh->RebuildAllLinks();
  navMesh->BuildGrid();
  // 5.
  NavGenMesh::Get().Clear();
  NavMeshArray& array = cell->GetNavMeshArray();
  // 6.
  if (replace) array.ClearAllNavMeshes();
  // 7.
  NavGenStatus::Tick();
  EditorNavMesh* editorNavMesh = EditorNavMesh::GetSingletonOrNull();
  // The editor lets go of the array's current content before the new navmesh is added.
  if (editorNavMesh != nullptr) editorNavMesh->RemoveNavMeshArray(array);
  NavGenStatus::Tick();
  // 8.
  array.AddNavMesh(navMesh, true);
  navMesh->EnsureNavMeshInfo();
  // Done even without a redraw, so an automatic run also marks its navmesh as altered.
  navMesh->SetAltered(true);
  // 9.
  if (!redraw) return;
  // 10. The navmesh module finishes the cell, shows it again and runs the
  // cover search over its edges, then shows the result; or only shows it.
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (module != nullptr && editorNavMesh != nullptr) {
    // Takes the array out of the editor and builds it again from the current navmeshes, so
    // repeated calls do not stack up copies.
    const auto rebuild = [&]() {
      editorNavMesh->RemoveNavMeshArray(array);
      editorNavMesh->BuildFromNavMeshArray(array, true);
    };
    if (NavGenParams::Get().FinalizeNavMesh != 0) {
      // The cell must be finalized and rebuilt before the cover search, which works on the
      // editor's edges. The rebuild after this block then shows what the search found.
      module->FinalizeCell();
      rebuild();
      editorNavMesh->FindCoverEdges(cell);
    }
    rebuild();
  } else if (module != nullptr && NavGenParams::Get().FinalizeNavMesh != 0) {
    // Without an editor navmesh there is nothing to rebuild or search, so the cell is only
    // finalized.
    module->FinalizeCell();
  }
  // 11.
  Status("NavMeshGeneration: Complete %u triangles and %u vertices", navMesh->GetTriangleCount(),
         navMesh->GetVertexCount());
}
