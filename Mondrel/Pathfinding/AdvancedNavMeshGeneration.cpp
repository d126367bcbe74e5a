/*
 * Runs navmesh generation passes on the current cell, one per command, and keeps enough history to
 * undo them step by step. RunPass takes navmeshes out of the cell, lets RunPassOf work on the
 * shared NavGenMesh and puts one result navmesh back. The passes share the single UndoSeries from
 * Series(), which belongs to one cell at a time. RunUndo steps it back, while Commit, called when
 * a pass starts in another cell and after the dialog closes, deletes the navmeshes that were taken
 * and keeps the result; until then they are out of the cell but undeleted.
 */
#include "Mondrel/Pathfinding/AdvancedNavMeshGeneration.h"

#include <cstdio>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

constexpr UINT kDialogClosedMessage = WM_USER + 15;
const char* const kNoSelectionText =
    "You do not have any object selected.\nUse Alt-Click while in NavMesh mode to select objects to import";
const char* const kNoSelectionTitle = "No Object Selected";

using NavMeshList = QXTArray<QXTSmartPointer<NavMesh>>;

// The series: its depth, its cell, the navmeshes the first pass took out,
// the result each later pass replaced, and the result now in the cell.
struct UndoSeries {
  // Passes run and not yet undone. While it is above 0, replaced holds depth - 1 entries, the
  // first pass having its input in initial; an entry is null when the earlier result was not
  // visible.
  int32_t depth = 0;
  QRNObjectCELL* cell = nullptr;
  NavMeshList initial;
  NavMeshList replaced;
  QXTSmartPointer<NavMesh> lastResult;
};

UndoSeries& Series() {
  static UndoSeries series;
  return series;
}

void Status(const char* format, uint32_t first = 0, uint32_t second = 0) {
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize, format, first, second);
  NavGenStatus::Restart();
}

QRNObjectCELL* CurrentCell() {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr ? window->GetCurrentCell() : nullptr;
}

bool IsVisible(const NavMesh* navMesh) { return navMesh != nullptr && !navMesh->IsHidden() && !navMesh->IsDeleted(); }

// Deletes the navmesh as the user would (its check-out box when another holds it).
void DeleteNavMesh(NavMesh& navMesh) {
  if (!navMesh.CheckOutNavMesh(true)) return;
  navMesh.ClearNavMesh(false, true);
}

// A navmesh the series took out goes back into the cell.
void PutBack(NavMeshArray& array, const QXTSmartPointer<NavMesh>& navMesh) {
  array.AddNavMesh(navMesh, true);
  navMesh->EnsureNavMeshInfo();
}

// Tells the user that a pass would have made a navmesh too large; -1 for the caller.
int32_t RefusePass() {
  MessageBoxA(EditorStartupState::GetMainWindow(),
              "The pass was not run: its navmesh would have more than 65535 vertices or triangles. "
              "The navmeshes of the cell are left as they were.",
              "Operation failure", MB_OK);
  Status("NavMeshGeneration: Pass refused, the navmesh would be too large");
  return -1;
}

bool SelectionIsEmpty() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  return window == nullptr || window->IsSelectionEmpty();
}

void ShowNoSelectionBox() { MessageBoxA(EditorStartupState::GetMainWindow(), kNoSelectionText, kNoSelectionTitle, MB_OK); }

// The selected references of the cell (excluded ones left out) in the raw
// arrays with the locked mark, then the cell's collision of the same
// references; the working mesh is built and the object passes run.
void GenerateSelectedObjects(NavMeshGenerator& generator, QRNObjectCELL* cell) {
  QXTArray<uint32_t> formIDs;
  QXTArray<NavGenCollisionRecord> records;
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) {
    window->GetSelection().Visit([&](QRNObjectREFR* reference) {
      if (reference->GetParentCell() != cell || IsExcludedFromNavMeshGeneration(reference)) return;
      if (NiAVObject* node = reference->Get3D()) CollectCollision(records, node, HavokImportData(reference), false);
      formIDs.Add(reference->GetFormID());
    });
  }
  AddCollisionRecords(generator.RawVertices, generator.RawTriangles, records);
  // Marks whatever is in the raw arrays at this moment, so it has to run before
  // ImportReferenceGeometry adds the collision, which is not marked here.
  for (NavGenRawTriangle& triangle : generator.RawTriangles) triangle.flags |= NavGenRawTriangle::kKeepAsIs;
  Status("NavMeshGeneration: Selective generation on %d triangles", generator.RawTriangles.GetSize());
  NavGenStatus::Tick();
  generator.ImportReferenceGeometry(cell, &formIDs, 0);
  if (generator.RawTriangles.IsEmpty()) return;
  generator.BuildWorkingMesh();
  generator.RunPasses(true, false);
}

// The working-mesh half of a pass; changing the cell's navmesh array is left to RunPass. An early
// return does not cancel the pass: RunPass still makes a result from whatever the mesh holds.
void RunPassOf(uint32_t command, NavMeshGenerator& generator, QRNObjectCELL* cell, const QXTSmartPointer<NavMesh>& merged) {
  const NavGenParams& params = NavGenParams::Get();
  NavGenMesh& mesh = NavGenMesh::Get();
  switch (command) {
    case AdvancedNavMeshGeneration::kGenerateObjects:
      if (SelectionIsEmpty()) {
        ShowNoSelectionBox();
        return;
      }
      GenerateSelectedObjects(generator, cell);
      return;
    case AdvancedNavMeshGeneration::kRemoveOverlaps: {
      generator.RemoveUnwalkableTriangles(90.0f, 32);
      mesh.ClassifyBoundaries();
      NavMeshGenerator::CreateOverlapSkirts(params.OverlapDistance, generator.CuttingTriangles);
      generator.IntersectTriangles(generator.CuttingTriangles, true, nullptr);
      NavMeshGenerator::RepairTJunctions(params.HalfWeldDistance);
      NavMeshGenerator::RemoveCoveredTriangles(params.OverlapDistance, 0.5f, nullptr);
      return;
    }
    case AdvancedNavMeshGeneration::kApply:
    case AdvancedNavMeshGeneration::kRemoveUnwalkable:
    case AdvancedNavMeshGeneration::kFindCover:
      // The three commands share this step; kApply and kFindCover get their own work in RunPass
      // once the result is in the cell.
      generator.RemoveUnwalkableTriangles(params.MaxWalkableAngle, 32);
      return;
    case AdvancedNavMeshGeneration::kLandAndObjects:
      // The box reaches 100 below the lowest land and 10000 above the highest: land from -500 to
      // 2000 gives z from -600 to 12000.
      generator.CreateGroundMesh(NiPoint3(generator.BoundsMin.x, generator.BoundsMin.y, generator.LandMinHeight - 100.0f),
                                 NiPoint3(generator.BoundsMax.x, generator.BoundsMax.y, generator.LandMaxHeight + 10000.0f),
                                 params.HeightmapResolution, false, 0);
      GenerateSelectedObjects(generator, cell);
      return;
    case AdvancedNavMeshGeneration::kCleanUp:
      generator.RemoveUnwalkableTriangles(params.MaxWalkableAngle, 32);
      generator.Simplify(8);
      // The parameter is squared before use: 100 becomes an area of 10000.
      NavMeshGenerator::RemoveIslands(params.MinIslandArea * params.MinIslandArea);
      return;
    case AdvancedNavMeshGeneration::kCollapse:
      mesh.ClassifyBoundaries();
      generator.CollapseVertices(params.SimplificationLevel, 0.495f, false);
      NavMeshGenerator::MarkSlivers(0.005f);
      NavMeshGenerator::RemoveSlivers();
      NavMeshGenerator::RepairTJunctions(params.HalfWeldDistance);
      NavMeshGenerator::RemoveOrphanVertices();
      return;
    case AdvancedNavMeshGeneration::kBalance:
      generator.CutLongEdges();
      return;
    case AdvancedNavMeshGeneration::kShortEdges:
      mesh.ClassifyBoundaries();
      NavMeshGenerator::WeldCloseVertices(params.ShortestEdgeLength);
      NavMeshGenerator::RemoveOrphanVertices();
      return;
    case AdvancedNavMeshGeneration::kInsertSelected:
      // RunPass leaves this import to the case itself. The old triangles are built into the
      // working mesh before the selection test, because their forms are already out of the cell
      // and an empty selection would otherwise lose them from the result.
      generator.AppendNavMeshToRaw(merged);
      generator.BuildWorkingMesh();
      if (SelectionIsEmpty()) {
        ShowNoSelectionBox();
        return;
      }
      generator.ImportSelection();
      return;
    case AdvancedNavMeshGeneration::kStairs:
      NavMeshGenerator::RemoveOrphanVertices();
      mesh.ClassifyBoundaries();
      NavMeshGenerator::ConnectStairs(params.StepHeight, params.MaxXYThreshold, nullptr);
      return;
    case AdvancedNavMeshGeneration::kIslands:
      NavMeshGenerator::RemoveIslands(params.MinIslandArea * params.MinIslandArea);
      return;
    case AdvancedNavMeshGeneration::kEdgeSwap:
      NavMeshGenerator::FlipEdges(params.SimplifyEdgeSwapAngle);
      return;
    default:
      return;
  }
}

// Forgets the series; its intermediate results are deleted.
void ForgetSeries() {
  // Neither initial nor lastResult is deleted here, only released: Commit deals with initial
  // first, and the last result remains in the cell.
  UndoSeries& series = Series();
  series.cell = nullptr;
  for (const QXTSmartPointer<NavMesh>& navMesh : series.replaced) {
    if (navMesh) DeleteNavMesh(*navMesh);
  }
  series.replaced.Clear(true);
  series.initial.Clear(true);
  series.lastResult = QXTSmartPointer<NavMesh>();
  series.depth = 0;
}

// After passes A, B and C the depth is 3, replaced holds the results of A and B, and lastResult is
// C's. The first undo puts back B's from index 3 - 2 = 1, the second A's from index 0, and the
// third returns the initial navmeshes and sets the depth to 0.
int32_t RunUndo() {
  ClearNavMeshElementUndo();
  Status("NavMeshGeneration: Undo");
  DropNavMeshSelection(true);
  UndoSeries& series = Series();
  QRNObjectCELL* cell = CurrentCell();
  // Undo applies only while the series' own cell is the current one; elsewhere the series is kept
  // as it is and the call still returns 0.
  if (series.depth > 0 && cell != nullptr && series.cell == cell) {
    NavMeshArray& array = cell->GetNavMeshArray();
    // The last pass's own result goes; navmeshes the series did not take stay.
    if (const QXTSmartPointer<NavMesh> result = series.lastResult) {
      array.RemoveNavMesh(result);
      DeleteNavMesh(*result);
    }
    series.lastResult = QXTSmartPointer<NavMesh>();
    if (series.depth == 1) {
      for (const QXTSmartPointer<NavMesh>& navMesh : series.initial) PutBack(array, navMesh);
      series.initial.Clear(true);
      series.depth = 0;
    } else {
      const uint32_t index = static_cast<uint32_t>(series.depth - 2);
      const QXTSmartPointer<NavMesh> previous = series.replaced[index];
      series.replaced.RemoveRange(index, 1);
      if (previous) PutBack(array, previous);
      // Also right when previous is null: the undone pass had found the earlier result hidden and
      // left it in the cell, so nothing is put back and the next undo has no result to remove.
      series.lastResult = previous;
      --series.depth;
    }
    RebuildCurrentCellEditorNavMesh();
  }
  Status("NavMeshGeneration: Undo Complete");
  return 0;
}

}  // namespace

bool AdvancedNavMeshGeneration::IsPassCommand(uint32_t command) {
  switch (command) {
    case kGenerateObjects: case kRemoveOverlaps: case kApply: case kRemoveUnwalkable: case kLandAndObjects:
    case kFindCover: case kCleanUp: case kCollapse: case kBalance: case kShortEdges: case kUndo:
    case kInsertSelected: case kStairs: case kIslands: case kEdgeSwap:
      return true;
    default:
      return false;
  }
}

// Returns 0 when the pass or an undo ran, and -1 when there is no current cell, the cell cannot be
// prepared or the navmesh would be too large. No navmesh is taken out of the cell until the input
// has been merged, so a refusal up to that point needs no rollback.
int32_t AdvancedNavMeshGeneration::RunPass(uint32_t command) {
  if (command == kUndo) return RunUndo();
  // 1-2.
  ClearNavMeshElementUndo();
  Status("NavMeshGeneration: Importing data");
  QRNObjectCELL* cell = CurrentCell();
  if (cell == nullptr) return -1;
  // 3-4.
  DropNavMeshSelection(false);
  NavMeshGenerator generator(cell);
  if (!PrepareCellForGeneration(cell)) return -1;
  // 5.
  UndoSeries& series = Series();
  if (series.cell != cell) {
    // Commit ends in ForgetSeries, which clears series.cell, so the new cell is assigned
    // afterwards.
    if (series.cell != nullptr) Commit();
    series.cell = cell;
  }
  // 6. The navmeshes this pass takes: the series' last result, or at its
  // start every visible navmesh of the cell.
  NavMeshArray& array = cell->GetNavMeshArray();
  QXTSmartPointer<NavMesh> merged(new NavMesh());
  NavMeshList taken;
  const bool continuing = series.depth != 0;
  // A result the user hid stays in the cell and is not the series' to put back or delete.
  const bool lastVisible = continuing && IsVisible(series.lastResult.Get());
  if (lastVisible) {
    taken.Add(series.lastResult);
  } else if (!continuing) {
    for (uint32_t i = 0; i < array.GetCount(); ++i) {
      const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
      if (IsVisible(navMesh.Get())) taken.Add(navMesh);
    }
  }
  // The taken forms stay as they are (an undo puts them back); their triangles
  // are copied. Forms too large together are left as they are, and so is the series.
  for (const QXTSmartPointer<NavMesh>& navMesh : taken) {
    if (!merged->AppendNavMesh(*navMesh, false)) return RefusePass();
  }
  // One entry per pass keeps the undo in step.
  const bool recorded = !continuing && series.initial.IsEmpty();
  // A null is added when the last result was not visible, because RunUndo computes the entry's
  // index from the depth and each later pass must own one.
  if (continuing) series.replaced.Add(lastVisible ? series.lastResult : QXTSmartPointer<NavMesh>());
  if (recorded) {
    for (const QXTSmartPointer<NavMesh>& navMesh : taken) series.initial.Add(navMesh);
  }
  // 7.
  if (command != kGenerateObjects && command != kLandAndObjects && command != kInsertSelected) {
    generator.AppendNavMeshToRaw(merged);
    generator.BuildWorkingMesh();
  }
  // 8.
  ++series.depth;
  // Removed from the array only; the series still references the forms, so an undo or the rollback
  // below can put them back.
  for (const QXTSmartPointer<NavMesh>& navMesh : taken) array.RemoveNavMesh(navMesh);
  // 9.
  NavGenMesh& mesh = NavGenMesh::Get();
  Status("NavMeshGeneration: Running Pass on %d triangles", mesh.triangles.GetCount());
  RunPassOf(command, generator, cell, merged);
  // 10.
  const uint32_t vertices = mesh.vertices.GetCount();
  const uint32_t triangles = mesh.triangles.GetCount();
  Status("NavMeshGeneration: Pass Complete, Finalizing %d triangles", triangles);
  // 11.
  QXTSmartPointer<NavMesh> result(new NavMesh());
  result->SetPathingCellFromCell(cell);
  NavMeshGenerator::CopyToNavMesh(result, true);
  // The generating commands start from a mesh without the existing triangles, so those are added
  // here to survive the pass.
  if ((command == kGenerateObjects || command == kLandAndObjects) && !result->AppendNavMesh(*merged, false)) {
    // The generated triangles and the kept ones do not fit in one navmesh: the
    // pass is taken back whole, the forms it took going back into the cell.
    mesh.Clear();
    for (const QXTSmartPointer<NavMesh>& navMesh : taken) PutBack(array, navMesh);
    // Takes back this pass's bookkeeping: the entry just added, the initial list if this pass
    // filled it, and the depth. lastResult still names the earlier result, as it is assigned only
    // on success.
    if (continuing) series.replaced.RemoveRange(series.replaced.GetSize() - 1, 1);
    if (recorded) series.initial.Clear(true);
    --series.depth;
    RebuildCurrentCellEditorNavMesh();
    return RefusePass();
  }
  // Links and grid are made after the append so that they cover both sets of triangles.
  result->RebuildAllLinks();
  result->BuildGrid();
  mesh.Clear();
  array.AddNavMesh(result, true);
  result->SetAltered(true);
  result->EnsureNavMeshInfo();
  series.lastResult = result;
  // 12.
  Status("NavMeshGeneration: Redrawing %d triangles", result->GetTriangleCount());
  RebuildCurrentCellEditorNavMesh();
  // Cover is searched between two rebuilds: the one above follows the result's arrival in the
  // cell, the one below follows the changes made here.
  if (command == kFindCover) {
    if (EditorNavMesh* set = EditorNavMesh::GetSingletonOrNull()) set->FindCoverEdges(cell);
  }
  if (command == kApply) FinalizeCurrentNavMeshCell();
  RebuildCurrentCellEditorNavMesh();
  // 13.
  Status("NavMeshGeneration: Complete, %d triangles and %d vertices", triangles, vertices);
  return 0;
}

// Makes the series final. At depth 0 no navmesh is held out of the cell, so none is deleted. The
// loop needs series.cell, so ForgetSeries, which clears it, comes last.
void AdvancedNavMeshGeneration::Commit() {
  UndoSeries& series = Series();
  if (series.depth > 0) {
    for (const QXTSmartPointer<NavMesh>& navMesh : series.initial) {
      // A master's navmesh goes back into its cell so that the save writes its deletion.
      const QRNFile* file = navMesh->GetFile(0);
      if (file != nullptr && file->GetStateFlag0() && series.cell != nullptr) {
        series.cell->GetNavMeshArray().AddNavMesh(navMesh, true);
      }
      DeleteNavMesh(*navMesh);
    }
  }
  series.initial.Clear(true);
  // The results stay; only the intermediate ones go.
  series.lastResult = QXTSmartPointer<NavMesh>();
  ForgetSeries();
}

void AdvancedNavMeshGeneration::Release() {
  // Forgetting a series with passes would leave its replaced forms neither in the cell nor deleted.
  if (Series().depth > 0) {
    Commit();
    return;
  }
  ForgetSeries();
}

int32_t AdvancedNavMeshGeneration::GetUndoDepth() { return Series().depth; }
QRNObjectCELL* AdvancedNavMeshGeneration::GetUndoCell() { return Series().cell; }
const QXTArray<QXTSmartPointer<NavMesh>>& AdvancedNavMeshGeneration::GetInitialNavMeshes() { return Series().initial; }
const QXTArray<QXTSmartPointer<NavMesh>>& AdvancedNavMeshGeneration::GetUndoNavMeshes() { return Series().replaced; }
NavMesh* AdvancedNavMeshGeneration::GetLastResult() { return Series().lastResult.Get(); }

namespace {

// EndDialog only marks the modal dialog for closing and SendMessageA waits for its answer, so the
// main window handles this message before OpenDialog commits the series.
void CloseAdvancedDialog(HWND dialog, INT_PTR result) {
  EndDialog(dialog, result);
  if (HWND mainWindow = EditorStartupState::GetMainWindow()) SendMessageA(mainWindow, kDialogClosedMessage, 0, 0);
}

}  // namespace

INT_PTR CALLBACK AdvancedNavMeshGeneration::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  NavGenParams& params = NavGenParams::Get();
  switch (message) {
    case WM_INITDIALOG: {
      const QRNObjectCELL* cell = CurrentCell();
      // Only the exact value 512 is raised, and only for an exterior cell; a different setting is
      // kept. It happens before FillDialog so that the field shows 1024.
      if (params.LongestEdge == 512.0f && cell != nullptr && !cell->IsInterior()) params.LongestEdge = 1024.0f;
      params.FillDialog(dialog, true);
      Release();
      return TRUE;
    }
    case WM_COMMAND: {
      const uint32_t command = LOWORD(wParam);
      if (command == IDOK) {
        params.ReadAdvancedFields(dialog);
        CloseAdvancedDialog(dialog, IDOK);
        return TRUE;
      }
      if (command == IDCANCEL) {
        CloseAdvancedDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (!IsPassCommand(command)) return FALSE;
      // The fields are read and validated first, so the pass runs with what the dialog shows; a
      // later Cancel does not restore the earlier parameters.
      params.ReadAdvancedFields(dialog);
      params.Validate();
      RunPass(command);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// DialogBoxParamA is modal and returns after the dialog has closed, so the commit follows OK and
// Cancel alike: closing ends the chance to undo, and Cancel does not take passes back.
void AdvancedNavMeshGeneration::OpenDialog() {
  DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kDialogResource), EditorStartupState::GetMainWindow(),
                  &DialogProc, 0);
  Commit();
}
