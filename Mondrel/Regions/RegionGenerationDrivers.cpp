/*
 * Drives generation as nested calls: a list driver calls the region driver for its regions, that
 * calls the area driver for its areas, and that calls the cell driver for the cells it accepts.
 * They share RegionGenerationState, where scope objects put the worldspace, the pending records,
 * the visited cells and the status text and take them away again. Whichever driver finds a slot
 * empty fills it and owns it, so the same function works alone or as a step of a larger run.
 * Object cells hand their work to the pending list, and the list's owner clusters and places it at
 * the end. Questions and refusals come before the steps that change a cell.
 */
#include "Mondrel/Regions/RegionGenerationDrivers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Mondrel/Regions/AlterOutsidePluginAnswer.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionGenerationEffects.h"
#include "Mondrel/Regions/RegionGenerationProgress.h"
#include "Mondrel/Regions/RegionGenerationState.h"
#include "Mondrel/Regions/RegionObjectGeneration.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionObjectList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr float kDriverCellSize = RegionObjectGeneration::kCellSize;

RegionGenerationState& GenerationState() { return RegionGenerationState::Get(); }

// The worldspace of the run: set by the outermost driver and cleared at its
// end; a driver of another worldspace while one runs is refused.
class WorldSpaceClaim {
 public:
  // A nested driver of the same worldspace is neither owner nor refused: it just runs inside the
  // outer claim. Callers must test Refused before they touch the run's state.
  explicit WorldSpaceClaim(QRNWorldSpace* worldSpace) {
    QRNWorldSpace*& current = GenerationState().worldSpace;
    if (current == nullptr) {
      current = worldSpace;
      m_owned = true;
    } else {
      // Worldspaces are compared by form ID, not by pointer.
      m_refused = worldSpace == nullptr || current->GetFormID() != worldSpace->GetFormID();
    }
  }
  ~WorldSpaceClaim() {
    // A nested claim leaves the worldspace in place, because the outer driver still has cells to
    // do.
    if (m_owned) GenerationState().worldSpace = nullptr;
  }
  WorldSpaceClaim(const WorldSpaceClaim&) = delete;
  WorldSpaceClaim& operator=(const WorldSpaceClaim&) = delete;
  bool Refused() const { return m_refused; }
  bool Owned() const { return m_owned; }

 private:
  bool m_owned = false;
  bool m_refused = false;
};

// A list of the run: made when missing and taken away again by its maker.
template <class List>
class RunList {
 public:
  // The slot is a reference to a pointer in the generation state, and it receives the address of
  // this object's own member. That is why the object can't be copied and has to outlive every use
  // of the slot.
  explicit RunList(List*& slot) : m_slot(slot) {
    if (m_slot == nullptr) {
      m_slot = &m_list;
      m_owned = true;
    }
  }
  ~RunList() {
    if (!m_owned) return;
    // The slot is emptied before m_list goes away, so the state is not left pointing at a dead
    // list.
    m_slot = nullptr;
    // Records a run could not place (it ended early) give their references back.
    if constexpr (std::is_same_v<List, RegionGenerationRecordList>) {
      // The unique_ptr frees the record, but the reference inside is a plain pointer and needs its
      // own Release.
      for (std::unique_ptr<RegionGenerationRecord>& record : m_list) {
        if (record != nullptr && record->reference != nullptr) QRNObjectREFR::Release(record->reference);
      }
    }
  }
  RunList(const RunList&) = delete;
  RunList& operator=(const RunList&) = delete;
  bool Owned() const { return m_owned; }

 private:
  List*& m_slot;
  List m_list;
  bool m_owned = false;
};
using PendingList = RunList<RegionGenerationRecordList>;
using VisitedList = RunList<std::vector<QRNObjectCELL*>>;

// Shows a status text for the scope and puts the earlier one back afterwards.
class GenerationStatusText {
 public:
  // Scopes nest: a cell driver inside an area run replaces "Generating Objects..." with its own
  // cell text, and the area's text returns when the cell is done. Without a progress object
  // nothing happens.
  explicit GenerationStatusText(const std::string& text) : m_progress(GenerationState().progress) {
    if (m_progress == nullptr) return;
    m_saved = m_progress->GetStatusText();
    m_progress->SetStatusText(text);
  }
  ~GenerationStatusText() {
    if (m_progress != nullptr) m_progress->SetStatusText(m_saved);
  }
  GenerationStatusText(const GenerationStatusText&) = delete;
  GenerationStatusText& operator=(const GenerationStatusText&) = delete;

 private:
  RegionGenerationProgress* m_progress;
  std::string m_saved;
};

std::string CellStatusText(const char* format, const QRNObjectCELL* cell) {
  char text[96];
  std::snprintf(text, sizeof text, format, cell->GetGridX(), cell->GetGridY());
  return text;
}

void SetGenerationProgressPosition(uint32_t position) {
  if (RegionGenerationProgress* progress = GenerationState().progress) progress->SetPosition(position);
}

// An exterior cell of a worldspace with a region list and land.
bool CanGenerateIn(QRNObjectCELL* cell) {
  return cell != nullptr && cell->GetWorldSpace() != nullptr && !cell->IsInterior() &&
         cell->GetRegionList(false) != nullptr && cell->GetLand() != nullptr;
}

// The entries the cell's regions contribute to the texture pass (top-level
// land textures) or the object pass (top-level bound objects and the bound
// children of top-level land textures), setting each block's
// has-generated flag on the way; a skipped region contributes nothing.
std::vector<QRNRegionObject*> CollectCellEntries(QRNObjectCELL* cell, bool textures) {
  // With a bound object A and a land texture L that has a bound child B, the texture pass collects
  // L and the object pass collects A and B. Entries stay in region order, then list order, and
  // duplicates are kept.
  std::vector<QRNRegionObject*> entries;
  QRNRegionList* regions = cell->GetRegionList(true);
  for (uint32_t i = 0; regions != nullptr && i < regions->GetCount(); ++i) {
    QRNRegionDataObjects* block = RegionGenerationEffects::GetObjectsBlock(regions->GetAt(i));
    if (block == nullptr) continue;
    if (block->IsGenerationSkipped()) {
      block->SetHasGeneratedObjects(false);
      continue;
    }
    block->SetHasGeneratedObjects(true);
    // Removal-only empties the object pass but not the texture pass, and the flag above is set in
    // both cases.
    if (!textures && GenerationState().removalOnly) continue;
    const QRNRegionObjectList& list = block->GetObjects();
    for (uint32_t j = 0; j < list.GetCount(); ++j) {
      QRNRegionObject* entry = list.GetAt(j);
      if (entry == nullptr) continue;
      if (textures) {
        if (entry->IsLandTexture()) entries.push_back(entry);
        continue;
      }
      if (entry->IsBoundObject()) entries.push_back(entry);
      if (!entry->IsLandTexture()) continue;
      const QRNRegionObjectList& children = entry->GetChildren();
      for (uint32_t k = 0; k < children.GetCount(); ++k) {
        if (children.GetAt(k) != nullptr && children.GetAt(k)->IsBoundObject()) entries.push_back(children.GetAt(k));
      }
    }
  }
  return entries;
}

// Reports and refuses a cell when a region of it with an objects block is held by another user.
bool RegionsHeldByOthers(QRNObjectCELL* cell) {
  QRNRegionList* regions = cell->GetRegionList(true);
  for (uint32_t i = 0; regions != nullptr && i < regions->GetCount(); ++i) {
    // A region without an objects block has nothing to generate, so another user holding it does
    // not matter. The first region that does block is reported and ends the search.
    auto* region = dynamic_cast<QRNRegion*>(regions->GetAt(i));
    if (region == nullptr || region->GetDataList().FindByType(QRNRegionData::kObjects) == nullptr ||
        region->IsNotCheckedOutByOther()) {
      continue;
    }
    ReportWarning(WarningCategory::Cells,
                  "Region System - Unable to generate in cell (%d, %d), some regions (including (%08x) '%s') that "
                  "affect it are checked out to others.",
                  cell->GetGridX(), cell->GetGridY(), region->GetFormID(), region->GetFormEditorID());
    return true;
  }
  return false;
}

void PrepareGenerationLand(QRNObjectLAND* land) {
  // The flag test keeps land that is already loaded from being allocated and loaded again by the
  // next pass.
  if ((land->GetLandFlags() & QRNObjectLAND::kFlagDataLoaded) == 0) {
    land->AllocateData();
    land->LoadData(false, false);
  }
  land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagDataLoaded);
}

// The render window's selection goes and the Cell View lists the cells again.
void ClearRenderSelection() {
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->ClearSelectionGroup();
}
void RefillCellViewCells() {
  if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewRefreshMessage, 0, 0);
}

// The cell range of an area: floor of each bound, shifted down by 12 (negative values round down).
struct AreaCells {
  int32_t minX, maxX, minY, maxY;
  // Widened to 64 bits before subtracting and multiplying. The widest clamped range runs from
  // -524288 to 524287 on both axes, which is 1048576 times 1048576 cells and far too many for 32
  // bits.
  uint64_t Count() const { return uint64_t(int64_t(maxX) - minX + 1) * uint64_t(int64_t(maxY) - minY + 1); }
};
// A cell is 4096 units wide, hence the shift by 12: 4095.9 gives 0, 4096 gives 1 and -0.5 gives
// -1, where a plain cast would have given 0.
int32_t CellCoordinateOf(float coordinate) {
  const double value = std::floor(double(coordinate));
  // The negated comparisons catch values whose cast to int32_t would be undefined. NaN fails the
  // first comparison and so ends at the lower limit.
  if (!(value > -2147483648.0)) return INT32_MIN >> 12;
  if (!(value < 2147483647.0)) return INT32_MAX >> 12;
  return int32_t(value) >> 12;
}
// Both ends are inclusive: an area from 0 to 4096 covers cells 0 and 1, because its upper bound
// already lies in the next cell.
AreaCells AreaCellRange(const QRNRegionPointList& area) {
  return {CellCoordinateOf(area.GetMinX()), CellCoordinateOf(area.GetMaxX()), CellCoordinateOf(area.GetMinY()), CellCoordinateOf(area.GetMaxY())};
}

// Compares addresses, so an equal copy of an area does not count as the region's own.
bool RegionHoldsArea(const QRNRegion& region, const QRNRegionPointList* area) {
  for (uint32_t i = 0; i < region.GetAreaCount(); ++i) {
    if (region.GetArea(i) == area) return true;
  }
  return false;
}

bool CellListsRegion(QRNObjectCELL* cell, const QRNRegion& region) {
  QRNRegionList* regions = cell->GetRegionList(false);
  return regions != nullptr && regions->FindRegion(region.GetFormID()) != nullptr;
}

// Visits the cells of the area's range, creating the missing ones; visit
// answers whether it changed the cell (true) or only looked at it. A cell
// the walk created and left unchanged is not marked altered, so saving
// writes no empty cell records; visit answering stop (via stop) ends the walk.
template <class Visit>
void ForEachAreaCell(const QRNRegion& region, const QRNRegionPointList& area, Visit&& visit) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  const AreaCells range = AreaCellRange(area);
  for (int32_t y = range.minY; y <= range.maxY; ++y) {
    for (int32_t x = range.minX; x <= range.maxX; ++x) {
      // Looked up without creating first, because after the creating call a new cell can't be told
      // from an old one.
      const bool existed = handler->GetCellFromCellCoord(x, y, region.GetWorldSpace(), false) != nullptr;
      QRNObjectCELL* cell = handler->GetCellFromCellCoord(x, y, region.GetWorldSpace(), true);
      bool stop = false;
      const bool changed = cell != nullptr && visit(cell, stop);
      if (cell != nullptr && !existed && !changed) cell->SetAltered(false);
      if (stop) return;
      // Leaving before the increment keeps x from passing maxX, so even the largest int32_t as a
      // bound could not overflow. The row loop does the same.
      if (x == range.maxX) break;
    }
    if (y == range.maxY) break;
  }
}

// The middle of the box around all areas, not of one area: bounds of 0 and 8192 give 4096. Height
// is left at 0.
QRNPoint3 RegionAreasCentre(const QRNRegion& region) {
  return {(region.GetAreasMinX() + region.GetAreasMaxX()) / 2.0f,
          (region.GetAreasMinY() + region.GetAreasMaxY()) / 2.0f, 0.0f};
}

// The out parameter is written even when the answer is false, so it is meant for use after true. A
// null worldspace matches no region.
bool IsRegionOf(QRNForm* form, const QRNWorldSpace* worldSpace, QRNRegion*& region) {
  region = dynamic_cast<QRNRegion*>(form);
  return region != nullptr && region->GetWorldSpace() != nullptr && worldSpace != nullptr &&
         region->GetWorldSpace()->GetFormID() == worldSpace->GetFormID();
}

// The area walk shared by the texture and object area drivers.
void GenerateAreaCells(QRNRegion& region, const QRNRegionPointList& area, void (*generate)(QRNObjectCELL*)) {
  // Needs state.visitedCells to be set, as it is dereferenced for each cell; both area drivers
  // create their VisitedList first.
  RegionGenerationState& state = GenerationState();
  const RegionProgressScale scale = RegionObjectGeneration::ProgressScale(AreaCellRange(area).Count());
  if (RegionGenerationProgress* progress = state.progress) {
    progress->SetRange(scale.range);
    progress->SetStep(1);
    progress->SetPosition(0);
  }
  uint64_t count = 0;
  ForEachAreaCell(region, area, [&](QRNObjectCELL* cell, bool&) {
    ++count;
    // The bar moves once per divisor cells, so a divisor of 10 steps at cells 10, 20 and so on.
    // Testing for less than 2 first also keeps 0 out of the modulo.
    if (state.progress != nullptr && (scale.divisor < 2 || count % scale.divisor == 0)) state.progress->Step();
    std::vector<QRNObjectCELL*>& visited = *state.visitedCells;
    // Areas and regions can overlap in a cell. The cell driver already handles every region the
    // cell lists, so one visit per run is enough.
    if (std::find(visited.begin(), visited.end(), cell) != visited.end()) return false;
    // False tells the walk that the cell is unchanged, so one it has just created here loses its
    // altered mark again.
    if (!CellListsRegion(cell, region) || (cell->GetCellFlags() & RegionObjectGeneration::kCellFlagHandChanged) != 0) return false;
    generate(cell);
    // Recorded even when the cell driver refused the cell, so a later area does not try it again
    // and repeat the warning.
    visited.push_back(cell);
    return true;
  });
  SetGenerationProgressPosition(0);
}

// The current area for the scope.
class CurrentAreaScope {
 public:
  explicit CurrentAreaScope(const QRNRegionPointList* area) { GenerationState().currentArea = area; }
  // Resets to null rather than to an earlier area, which is enough because area drivers do not
  // call one another.
  ~CurrentAreaScope() { GenerationState().currentArea = nullptr; }
  CurrentAreaScope(const CurrentAreaScope&) = delete;
  CurrentAreaScope& operator=(const CurrentAreaScope&) = delete;
};

}  // namespace

void RegionGenerationDrivers::RemoveGeneratedReferencesInCell(QRNObjectCELL* cell) {
  if (cell == nullptr) return;
  RegionRemovalState removal{cell, 0};
  // The count is read again on each turn because removals shrink it. Empty slots are stepped over.
  for (uint32_t index = 0; index < cell->GetReferenceCount();) {
    bool removed = false;
    if (QRNObjectREFR* reference = cell->GetReferenceAt(index)) {
      RegionGenerationEffects::RemoveGeneratedReference(removal, reference, removed);
    }
    // A reference taken out of the array leaves the next one at this index.
    if (!removed) ++index;
  }
}

void RegionGenerationDrivers::GenerateRegionTexturesInCell(QRNObjectCELL* cell) {
  if (!CanGenerateIn(cell)) return;
  QRNObjectLAND* land = cell->GetLand();
  const std::vector<QRNRegionObject*> entries = CollectCellEntries(cell, true);
  // Land held by another user matters only if there is a texture to paint; without entries the
  // cell goes on and still loses its old references.
  if (!entries.empty() && !land->IsNotCheckedOutByOther()) {
    ReportWarning(WarningCategory::Cells,
                  "Region System - Unable to generate in cell (%d, %d) - land is checked out, and the regions have "
                  "landscape textures to place.",
                  cell->GetGridX(), cell->GetGridY());
    return;
  }
  if (RegionsHeldByOthers(cell)) return;
  const WorldSpaceClaim claim(cell->GetWorldSpace());
  if (claim.Refused()) return;
  RegionGenerationState& state = GenerationState();
  // The placements belong to one cell: emptied and opened here, emptied and closed at the end. The
  // early returns all lie above this point, so none of them leaves the state open.
  state.texturePlacements.clear();
  state.texturePlacementsOpen = true;
  {
    const GenerationStatusText status(CellStatusText("Generating Textures in ( %d, %d )", cell));
    // Inside a larger run the bar counts that run's cells, so only a cell driver working alone
    // resets it.
    if (claim.Owned()) SetGenerationProgressPosition(0);
    PrepareGenerationLand(land);
    ClearRenderSelection();
    // The texture pass clears generated references too, so it has to run before the object pass;
    // afterwards it would strip what that pass had placed.
    RemoveGeneratedReferencesInCell(cell);
    RefillCellViewCells();
    const bool overriding = RegionGenerationEffects::CellHasEmptyOverridingRegion(cell);
    if (RegionGenerationEffects::CellHasLandTextureEntries(cell)) {
      // An empty overriding region limits the clearing to the land outside such regions, and it
      // also turns off the noise children further down.
      if (overriding) {
        RegionGenerationEffects::ClearTexturesOutsideOverridingRegions(cell);
      } else {
        land->ClearTextures();
      }
    }
    for (const QRNRegionObject* entry : entries) RegionGenerationEffects::PaintEntryTexture(cell, entry, 0);
    if (!overriding) {
      // A second loop, so that every entry has painted its own texture before the first noise
      // child is painted.
      for (const QRNRegionObject* entry : entries) RegionGenerationEffects::PaintNoiseTextureChildren(cell, entry);
    }
    if (QRNObjectCELL::IsLoaded(cell, true) && cell->GetLoadState() == RegionGenerationEffects::kCellLoadStateAttached) {
      land->UpdateGeometry(true, false);
    }
  }
  state.texturePlacements.clear();
  state.texturePlacementsOpen = false;
}

void RegionGenerationDrivers::GenerateRegionObjectsInCell(QRNObjectCELL* cell) {
  if (!CanGenerateIn(cell)) return;
  const std::vector<QRNRegionObject*> entries = CollectCellEntries(cell, false);
  if (RegionsHeldByOthers(cell)) return;
  RegionGenerationState& state = GenerationState();
  // A pending list means an outer driver is running and has asked this question for its whole
  // range. Asked before anything is removed, so stopping leaves the cell's references as they
  // were.
  if (state.pendingList == nullptr && QRNRegionDataObjectsEditor::CheckZeroRadius(cell, nullptr)) return;
  const WorldSpaceClaim claim(cell->GetWorldSpace());
  if (claim.Refused()) return;
  const PendingList pending(state.pendingList);
  const GenerationStatusText status(CellStatusText("Generating Objects in ( %d, %d )", cell));
  if (claim.Owned()) SetGenerationProgressPosition(0);
  ClearRenderSelection();
  RemoveGeneratedReferencesInCell(cell);
  RefillCellViewCells();
  PrepareGenerationLand(cell->GetLand());
  for (const QRNRegionObject* entry : entries) RegionObjectGeneration::GenerateRegionObjectInCell(cell, entry);
  // A nested cell leaves its records for the list's owner, so clustering sees the whole run at
  // once. Working alone, it uses the cell's centre: with 4096-unit cells, cell (2, -1) gives
  // (10240, -2048).
  if (pending.Owned()) {
    RegionObjectGeneration::ClusterAndPlaceGeneratedObjects(
        {float(cell->GetGridX()) * kDriverCellSize + 2048.0f, float(cell->GetGridY()) * kDriverCellSize + 2048.0f, 0.0f});
  }
}

void RegionGenerationDrivers::GenerateRegionTexturesInArea(QRNRegion* region, QRNRegionPointList* area) {
  if (region == nullptr || region->GetWorldSpace() == nullptr || area == nullptr || !RegionHoldsArea(*region, area)) return;
  const WorldSpaceClaim claim(region->GetWorldSpace());
  if (claim.Refused()) return;
  RegionGenerationState& state = GenerationState();
  {
    const VisitedList visited(state.visitedCells);
    const CurrentAreaScope current(area);
    const GenerationStatusText status("Generating Textures...");
    GenerateAreaCells(*region, *area, &GenerateRegionTexturesInCell);
    // Must stay inside the block, while the visited list is still in the state; its destructor
    // empties the slot.
    if (visited.Owned()) RegionGenerationEffects::ClearVisitedCells();
  }
}

void RegionGenerationDrivers::GenerateRegionObjectsInArea(QRNRegion* region, QRNRegionPointList* area) {
  if (region == nullptr || region->GetWorldSpace() == nullptr || area == nullptr || !RegionHoldsArea(*region, area)) return;
  RegionGenerationState& state = GenerationState();
  // A stop here returns before any window is prepared or any cell generated.
  if (state.pendingList == nullptr && CheckZeroRadiusInArea(region, area, nullptr)) return;
  {
    const WorldSpaceClaim claim(region->GetWorldSpace());
    if (claim.Refused()) return;
    // Comes after the last early return, so each call is matched by RefreshWindowsAfterLoad at the
    // end.
    PrepareWindowsForLoad();
    const PendingList pending(state.pendingList);
    const VisitedList visited(state.visitedCells);
    const CurrentAreaScope current(area);
    const AlterOutsidePluginAnswer answer;
    const GenerationStatusText status("Generating Objects...");
    GenerateAreaCells(*region, *area, &GenerateRegionObjectsInCell);
    // Placing must happen before the pending list leaves scope, since its destructor releases the
    // references of records it still holds. The centre is the region's, not this area's.
    if (pending.Owned()) RegionObjectGeneration::ClusterAndPlaceGeneratedObjects(RegionAreasCentre(*region));
    if (visited.Owned()) RegionGenerationEffects::ClearVisitedCells();
  }
  // Outside the block on purpose: the lists, the status text and the claim are gone before the
  // windows refresh.
  RefreshWindowsAfterLoad();
}

void RegionGenerationDrivers::GenerateRegionTextures(QRNRegion* region) {
  if (region == nullptr || region->GetWorldSpace() == nullptr) return;
  const WorldSpaceClaim claim(region->GetWorldSpace());
  if (claim.Refused()) return;
  // Created here rather than in the area driver, so the visited cells carry over from one area to
  // the next.
  const VisitedList visited(GenerationState().visitedCells);
  const GenerationStatusText status("Generating Textures...");
  for (uint32_t i = 0; i < region->GetAreaCount(); ++i) GenerateRegionTexturesInArea(region, region->GetArea(i));
  if (visited.Owned()) RegionGenerationEffects::ClearVisitedCells();
}

void RegionGenerationDrivers::GenerateRegionObjects(QRNRegion* region) {
  if (region == nullptr || region->GetWorldSpace() == nullptr) return;
  RegionGenerationState& state = GenerationState();
  if (state.pendingList == nullptr && CheckZeroRadiusInRegion(region, nullptr)) return;
  const WorldSpaceClaim claim(region->GetWorldSpace());
  if (claim.Refused()) return;
  // With this list in place, the area drivers below neither ask about zero radius nor place
  // anything themselves; both happen once, in this function.
  const PendingList pending(state.pendingList);
  const VisitedList visited(state.visitedCells);
  const GenerationStatusText status("Generating Objects...");
  for (uint32_t i = 0; i < region->GetAreaCount(); ++i) GenerateRegionObjectsInArea(region, region->GetArea(i));
  if (pending.Owned()) RegionObjectGeneration::ClusterAndPlaceGeneratedObjects(RegionAreasCentre(*region));
  if (visited.Owned()) RegionGenerationEffects::ClearVisitedCells();
}

void RegionGenerationDrivers::GenerateRegionListTextures(QRNWorldSpace* worldSpace, QRNRegionList* list) {
  if (list == nullptr || list->GetCount() == 0) return;
  const WorldSpaceClaim claim(worldSpace);
  if (claim.Refused()) return;
  const VisitedList visited(GenerationState().visitedCells);
  for (uint32_t i = 0; i < list->GetCount(); ++i) {
    QRNRegion* region = nullptr;
    // Regions of other worldspaces are passed over quietly. Those that match have the claimed form
    // ID, so their nested claims are not refused.
    if (IsRegionOf(list->GetAt(i), worldSpace, region)) GenerateRegionTextures(region);
  }
  if (visited.Owned()) RegionGenerationEffects::ClearVisitedCells();
}

void RegionGenerationDrivers::GenerateRegionListObjects(QRNWorldSpace* worldSpace, QRNRegionList* list) {
  if (list == nullptr || list->GetCount() == 0) return;
  RegionGenerationState& state = GenerationState();
  if (state.pendingList == nullptr && CheckZeroRadiusInRegionList(list, worldSpace, nullptr)) return;
  const WorldSpaceClaim claim(worldSpace);
  if (claim.Refused()) return;
  const PendingList pending(state.pendingList);
  const VisitedList visited(state.visitedCells);
  for (uint32_t i = 0; i < list->GetCount(); ++i) {
    QRNRegion* region = nullptr;
    if (IsRegionOf(list->GetAt(i), worldSpace, region)) GenerateRegionObjects(region);
  }
  auto* first = dynamic_cast<QRNRegion*>(list->GetAt(0));
  if (pending.Owned() && first != nullptr) {
    // One centre serves the whole list, taken from its first entry.
    RegionObjectGeneration::ClusterAndPlaceGeneratedObjects(RegionAreasCentre(*first));
  }
  if (visited.Owned()) RegionGenerationEffects::ClearVisitedCells();
}

bool RegionGenerationDrivers::CheckZeroRadiusInArea(QRNRegion* region, QRNRegionPointList* area,
                                                   QRNRegionList* handled) {
  if (region == nullptr || region->IsDeleted() || region->GetWorldSpace() == nullptr || area == nullptr) return false;
  QRNRegionList local;
  // The outermost check supplies the list and passes it down, so a region that spans 50 cells need
  // not be asked about 50 times.
  if (handled == nullptr) handled = &local;
  bool stopped = false;
  ForEachAreaCell(*region, *area, [&](QRNObjectCELL* cell, bool& stop) {
    if (CellListsRegion(cell, *region) && QRNRegionDataObjectsEditor::CheckZeroRadius(cell, handled)) {
      stopped = true;
      stop = true;
    }
    // Looking does not count as a change, so cells created just for this check do not stay marked
    // altered.
    return false;
  });
  return stopped;
}

bool RegionGenerationDrivers::CheckZeroRadiusInRegion(QRNRegion* region, QRNRegionList* handled) {
  if (region == nullptr || region->IsDeleted() || QRNDataHandler::GetSingletonOrNull() == nullptr) return false;
  QRNRegionList local;
  if (handled == nullptr) handled = &local;
  for (uint32_t i = 0; i < region->GetAreaCount(); ++i) {
    // The first stop ends the search, and the remaining areas are not looked at.
    if (CheckZeroRadiusInArea(region, region->GetArea(i), handled)) return true;
  }
  return false;
}

bool RegionGenerationDrivers::CheckZeroRadiusInRegionList(QRNRegionList* list, QRNWorldSpace* worldSpace,
                                                         QRNRegionList* handled) {
  if (list == nullptr) return false;
  QRNRegionList local;
  // Shared by all regions of the list, because one cell can belong to several of them.
  if (handled == nullptr) handled = &local;
  for (uint32_t i = 0; i < list->GetCount(); ++i) {
    QRNRegion* region = nullptr;
    if (IsRegionOf(list->GetAt(i), worldSpace, region) && CheckZeroRadiusInRegion(region, handled)) return true;
  }
  return false;
}
