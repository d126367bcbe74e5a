// The navmesh edit module's generation commands, auto-generation lists,
// cover, water flags, cutter display and object navmesh mode.

#include <cstdio>

#include "Mondrel/Pathfinding/AdvancedNavMeshGeneration.h"
#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavCutterCollector.h"
#include "Mondrel/Pathfinding/NavMeshAutoGeneration.h"
#include "Mondrel/Pathfinding/NavMeshAutoGenerationRun.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavMeshGenerationDialogs.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"
#include "Mondrel/misc/NavMesh/NavMeshToolbar.h"
#include "Mondrel/misc/NavMesh/ObjectNavMeshImportDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXCore/IAssertionHandler.h"

namespace {

constexpr const char* kGenerationSource = "Mondrel\\misc\\NavMesh\\VLTRenderWindowNavMeshEditModule_Generation";
// The toolbar buttons object navmesh mode disables (path test, generation) and the primitive ones it enables.
constexpr int kObjectModeDisabledButtons[5] = {40555, 40717, 40719, 40720, 40768};
constexpr int kObjectModeEnabledButtons[3] = {40679, 40681, 40680};

void EnableObjectModeButtons(bool objectMode) {
  HWND toolbar = GetNavMeshToolbarControl();
  if (toolbar == nullptr) return;
  for (int command : kObjectModeDisabledButtons) {
    SendMessageA(toolbar, TB_ENABLEBUTTON, WPARAM(command), objectMode ? FALSE : TRUE);
  }
  for (int command : kObjectModeEnabledButtons) {
    SendMessageA(toolbar, TB_ENABLEBUTTON, WPARAM(command), objectMode ? TRUE : FALSE);
  }
}

bool GenListHolds(const QXTArray<QRNObjectCELL*>& list, const QRNObjectCELL* cell) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] == cell) return true;
  }
  return false;
}

bool GenHoldsNavMesh(const QXTArray<QXTSmartPointer<NavMesh>>& list, const NavMesh* navMesh) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i].Get() == navMesh) return true;
  }
  return false;
}

// Every navmesh of the cell, counted, read under the navmesh lock.
void GenCollectNavMeshes(const QRNObjectCELL& cell, QXTArray<QXTSmartPointer<NavMesh>>& out) {
  NavMeshArray::ReadScope lock;
  const NavMeshArray& array = cell.GetNavMeshArray();
  for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMeshLocked(i); ++i) out.Add(QXTSmartPointer<NavMesh>(navMesh));
}

bool GenIsHandChanged(const QRNObjectCELL& cell) { return (cell.GetCellFlags() & QRNObjectCELL::kCellFlagMoved) != 0; }

QRNObjectCELL* GenCurrentCell(VLTRenderWindow* window) { return window != nullptr ? window->GetCurrentCell() : nullptr; }

HWND GenOwner() { return EditorStartupState::GetMainWindow(); }

// The Cell View lists the references again: it must not keep one that left the cell.
void GenRefillCellView() {
  if (HWND view = GetCellViewWindow()) SendMessageA(view, kCellViewRefillObjectsMessage, 0, 0);
}

bool GenIsPrimitiveReference(const QRNObjectREFR* reference) {
  return reference != nullptr && const_cast<QRNObjectREFR*>(reference)->GetExtraDataList().GetPrimitive() != nullptr;
}

}  // namespace

// ---- Generation ----

bool VLTRenderWindowNavMeshEditModule::PrepareGeneration(GenerationContext& context) {
  VLTRenderWindow* window = GetWindow();
  // 1.
  context.cells.Clear(true);
  if (context.selectionMode && context.selection != nullptr) {
    context.selection->Visit([&context](QRNObjectREFR* reference) {
      QRNObjectCELL* cell = reference != nullptr ? reference->GetParentCell() : nullptr;
      if (cell != nullptr && !GenListHolds(context.cells, cell)) context.cells.Add(cell);
    });
  } else if (QRNObjectCELL* cell = GenCurrentCell(window)) {
    context.cells.Add(cell);
  }
  // 2.-3.
  ClearSelection(false);
  if (context.cells.IsEmpty()) return false;
  // 4. Nothing changes unless every navmesh of every cell is ours.
  for (uint32_t i = 0; i < context.cells.GetSize(); ++i) {
    QRNObjectCELL* cell = context.cells[i];
    if (cell->TryCheckOutNavMeshes(false)) continue;
    char text[512];
    std::snprintf(text, sizeof(text), "Failed to check out all meshes in cell %s. Generation aborted.",
                  cell->GetEditorID().c_str());
    MessageBoxA(GenOwner(), text, "ERROR", MB_OK | MB_TOPMOST | MB_TASKMODAL);
    return false;
  }
  // 5.-7.
  for (uint32_t i = 0; i < context.cells.GetSize(); ++i) GenCollectNavMeshes(*context.cells[i], context.oldNavMeshes);
  // The step the new navmeshes join, also where there were none before.
  if (context.oldNavMeshes.IsEmpty()) {
    m_undoStack.PushCreation();
  } else {
    m_undoStack.PushNavMeshes(context.oldNavMeshes);
  }
  if (!context.selectionMode && context.deleteOldFirst) {
    for (uint32_t i = 0; i < context.oldNavMeshes.GetSize(); ++i) context.oldNavMeshes[i]->SetDeleted(true);
  }
  return true;
}

void VLTRenderWindowNavMeshEditModule::FinishGeneration(GenerationContext& context) {
  for (uint32_t i = 0; i < context.cells.GetSize(); ++i) {
    QRNObjectCELL* cell = context.cells[i];
    QXTArray<QXTSmartPointer<NavMesh>> navMeshes;
    GenCollectNavMeshes(*cell, navMeshes);
    // The undo step takes back only what this run made: a navmesh the
    // cell had before is restored by the step, never cleared by it.
    QXTArray<QXTSmartPointer<NavMesh>> created;
    for (uint32_t n = 0; n < navMeshes.GetSize(); ++n) {
      NavMesh* navMesh = navMeshes[n].Get();
      if (navMesh->IsDeleted() || GenHoldsNavMesh(context.oldNavMeshes, navMesh)) continue;
      navMesh->EnsureNavMeshInfo();
      created.Add(navMeshes[n]);
    }
    if (!created.IsEmpty()) m_undoStack.AddCreatedNavMeshes(created);
    UpdateNavMeshWaterFlags(cell);
  }
  if (NavMeshInfoMap* map = QRN::GetNavMeshInfoMapIfExists()) {
    for (uint32_t i = 0; i < context.cells.GetSize(); ++i) map->RecomputeBoundsForCell(context.cells[i]);
  }
}

void VLTRenderWindowNavMeshEditModule::GenerateFromObjects() {
  VLTRenderWindow* window = GetWindow();
  GenerationContext context;
  context.selection = window != nullptr ? &window->GetSelection() : nullptr;
  context.selectionMode = window != nullptr && !window->IsSelectionEmpty();
  // The object pass welds the cell's navmeshes into its result: they stay live until it is done.
  context.deleteOldFirst = false;
  if (!PrepareGeneration(context)) return;
  for (uint32_t i = 0; i < context.cells.GetSize(); ++i) {
    NavMeshGenerator generator(context.cells[i]);
    if (context.selectionMode) {
      generator.GenerateSelected(*context.selection);
    } else {
      generator.GenerateCell();
    }
  }
  FinishGeneration(context);
  // The old navmeshes go where the run made a new one; a cell it left without one keeps them.
  for (uint32_t c = 0; c < context.cells.GetSize(); ++c) {
    QRNObjectCELL* cell = context.cells[c];
    QXTArray<QXTSmartPointer<NavMesh>> navMeshes;
    GenCollectNavMeshes(*cell, navMeshes);
    bool made = false;
    for (uint32_t n = 0; n < navMeshes.GetSize() && !made; ++n) {
      made = !navMeshes[n]->IsDeleted() && !GenHoldsNavMesh(context.oldNavMeshes, navMeshes[n].Get());
    }
    if (!made) continue;
    for (uint32_t n = 0; n < navMeshes.GetSize(); ++n) {
      if (GenHoldsNavMesh(context.oldNavMeshes, navMeshes[n].Get())) navMeshes[n]->SetDeleted(true);
    }
  }
  RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::GenerateStandard() {
  if (RunNavMeshGenerationSettingsDialog() != IDOK) return;
  // The current cell alone, whatever is selected.
  GenerationContext context;
  if (!PrepareGeneration(context)) return;
  {
    NavMeshGenerator generator(context.cells[0]);
    generator.Generate();
    FinishGeneration(context);
    RefreshEditorNavMeshes(false);
  }
}

void VLTRenderWindowNavMeshEditModule::GenerateWithRecast() {
  if (RunRecastGenerationSettingsDialog() != IDOK) return;
  VLTRenderWindow* window = GetWindow();
  GenerationContext context;
  context.selection = window != nullptr ? &window->GetSelection() : nullptr;
  context.selectionMode = window != nullptr && !window->IsSelectionEmpty();
  if (!PrepareGeneration(context)) return;
  for (uint32_t i = 0; i < context.cells.GetSize(); ++i) {
    NavMeshGenerator generator(context.cells[i]);
    generator.GenerateRecast(context.selectionMode);
  }
  FinishGeneration(context);
  RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::OpenAdvancedGenerationDialog() {
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  if (manager.GetActiveModule() != this) manager.SelectModule(kName);
  AdvancedNavMeshGeneration::OpenDialog();
  if (NavMeshGeneration* generation = NavMeshGeneration::Get()) generation->EndStep();
}

// ---- Auto-generation lists ----

void VLTRenderWindowNavMeshEditModule::AddAutoGenCell(QRNObjectCELL* cell, const QRNWorldSpace* bounds,
                                                      QXTArray<QRNObjectCELL*>& newCells,
                                                      QXTArray<QRNObjectCELL*>& existingCells, bool autoGenOnly) {
  if (cell == nullptr || bounds == nullptr) return;
  // 1. The cell's centre must lie inside the bounds.
  const float centreX = float(cell->GetGridX()) * QRNWorldSpace::kCellSize + QRNWorldSpace::kCellSize / 2.0f;
  const float centreY = float(cell->GetGridY()) * QRNWorldSpace::kCellSize + QRNWorldSpace::kCellSize / 2.0f;
  if (!bounds->ContainsPoint(centreX, centreY)) return;
  const NavMeshArray& array = cell->GetNavMeshArray();
  // 2.
  if (array.CountLiveNavMeshes() == 0 && !GenListHolds(newCells, cell)) {
    newCells.Add(cell);
    return;
  }
  // 3. A hand-changed cell keeps its navmeshes.
  if (array.GetCount() == 0 || GenListHolds(existingCells, cell) || GenIsHandChanged(*cell)) return;
  if (autoGenOnly && !array.AllNavMeshesFinalized()) return;
  existingCells.Add(cell);
}

int32_t VLTRenderWindowNavMeshEditModule::CollectAutoGenCellsInWorldSpace(QRNWorldSpace* world,
                                                                          QXTArray<QRNObjectCELL*>& newCells,
                                                                          QXTArray<QRNObjectCELL*>& existingCells,
                                                                          bool autoGenOnly) {
  SetStatusBarText(3, "NavMesh AutoGeneration, Building List of Cells");
  if (world == nullptr) return 0;
  existingCells.Clear(true);
  int32_t count = 0;
  world->GetCellMap().ForEach([&](QRNObjectCELL* cell) {
    ++count;
    AddAutoGenCell(cell, world, newCells, existingCells, autoGenOnly);
  });
  return count;
}

int32_t VLTRenderWindowNavMeshEditModule::CollectAutoGenCellsInRegion(QRNRegion* region,
                                                                      QXTArray<QRNObjectCELL*>& newCells,
                                                                      QXTArray<QRNObjectCELL*>& existingCells,
                                                                      bool autoGenOnly) {
  SetStatusBarText(3, "NavMesh AutoGeneration, Building List of Cells");
  QRNWorldSpace* world = region != nullptr ? region->GetWorldSpace() : nullptr;
  if (world == nullptr) return 0;
  // The areas' bounds in cells: each bound as a whole number shifted right by 12.
  const int32_t minX = int32_t(region->GetAreasMinX()) >> 12;
  const int32_t minY = int32_t(region->GetAreasMinY()) >> 12;
  const int32_t maxX = int32_t(region->GetAreasMaxX()) >> 12;
  const int32_t maxY = int32_t(region->GetAreasMaxY()) >> 12;
  int32_t count = 0;
  for (int32_t y = minY; y <= maxY; ++y) {
    for (int32_t x = minX; x <= maxX; ++x) {
      const uint32_t key = (uint32_t(uint16_t(x)) << 16) | uint16_t(y);
      QRNObjectCELL* cell = world->GetCellAt(key);
      const QRNRegionList* regions = cell != nullptr ? cell->GetRegionList(false) : nullptr;
      if (regions == nullptr || !regions->Contains(region)) continue;
      AddAutoGenCell(cell, world, newCells, existingCells, autoGenOnly);
      ++count;
    }
  }
  return count;
}

void VLTRenderWindowNavMeshEditModule::AutoGenerate(QRNRegion* region) {
  QXTArray<QRNObjectCELL*>& newCells = NavMeshAutoGeneration::GetNewCells();
  QXTArray<QRNObjectCELL*>& existingCells = NavMeshAutoGeneration::GetRegenerateCells();
  // 1.-2.
  newCells.Clear(true);
  existingCells.Clear(true);
  int32_t count = -1;
  if (region != nullptr) {
    count = CollectAutoGenCellsInRegion(region, newCells, existingCells, true);
  } else {
    const VLTRenderWindow* window = VLTRenderWindow::Get();
    const QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
    QRNWorldSpace* world = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
    if (world != nullptr) count = CollectAutoGenCellsInWorldSpace(world, newCells, existingCells, true);
  }
  // 3.
  if (count == -1) {
    MessageBoxA(GenOwner(), "Must have a valid worldspace cell loaded for auto generation", "ERROR", MB_OK);
    return;
  }
  NavMeshAutoGeneration::SetExaminedCount(uint32_t(count));
  NavMeshAutoGenerationRun::SetFromCellList(region != nullptr);
  DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(NavMeshAutoGenerationRun::kDialogResource),
                  GenOwner(), &NavMeshAutoGenerationRun::DialogProc, 0);
}

void VLTRenderWindowNavMeshEditModule::DeleteNavMeshesOfCells(const QXTArray<QRNObjectCELL*>& cells, bool refresh) {
  VLTRenderWindowNavMeshEditModule* module = GetActive();
  if (module != nullptr) {
    module->m_hoveredObject = nullptr;
    module->ClearSelection(false);
    // The edit objects name the navmeshes about to be emptied.
    module->ClearEditObjects();
  }
  for (uint32_t i = 0; i < cells.GetSize(); ++i) {
    QRNObjectCELL* cell = cells[i];
    if (cell == nullptr || cell->GetNavMeshArray().GetCount() == 0 || GenIsHandChanged(*cell)) continue;
    cell->GetNavMeshArray().ClearAllNavMeshes();
  }
  if (refresh && module != nullptr) module->RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::ClearRegionNavMeshes(QRNRegion* region, bool autoGenOnly) {
  QXTArray<QRNObjectCELL*> newCells(512);
  QXTArray<QRNObjectCELL*> existingCells(512);
  CollectAutoGenCellsInRegion(region, newCells, existingCells, autoGenOnly);
  char text[256];
  std::snprintf(text, sizeof(text), "About to remove all %snavmeshes from %d cells. Continue?",
                autoGenOnly ? "autogenerated " : "", int(existingCells.GetSize()));
  if (MessageBoxA(GenOwner(), text, "Clear NavMeshes?", MB_YESNO) != IDYES) return;
  DeleteNavMeshesOfCells(existingCells, true);
}

void VLTRenderWindowNavMeshEditModule::FinalizeRegion(QRNRegion* region) {
  QXTArray<QRNObjectCELL*> newCells(512);
  QXTArray<QRNObjectCELL*> existingCells(512);
  CollectAutoGenCellsInRegion(region, newCells, existingCells, false);
  FinalizeCellList(existingCells, true);
  if (VLTRenderWindowNavMeshEditModule* module = GetActive()) module->RefreshEditorNavMeshes(false);
}

// ---- Cover, water and cutters ----

void VLTRenderWindowNavMeshEditModule::FindCover() {
  m_undoStack.PushSelection(m_selection, NavMeshUndoStack::kMaskAll);
  if (EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull()) editor->FindCoverEdges(nullptr);
  RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::FlagWaterTriangles() {
  QRNObjectCELL* cell = GenCurrentCell(GetWindow());
  if (cell == nullptr) return;
  // Every triangle of the cell may change: the undo step keeps whole navmeshes.
  QXTArray<QXTSmartPointer<NavMesh>> navMeshes;
  GenCollectNavMeshes(*cell, navMeshes);
  m_undoStack.PushNavMeshes(navMeshes);
  UpdateNavMeshWaterFlags(cell);
  m_hoveredObject = nullptr;
  ClearSelection(false);
  RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::ToggleNavCutterDisplay() {
  if (NavMeshRender::AreCuttersShown()) {
    NavMeshRender::HideCutters();
  } else {
    NavCutterCollector collector;
    VLTRenderWindow* window = GetWindow();
    QRNObjectCELL* cell = window != nullptr ? window->GetShownCell() : nullptr;
    if (cell == nullptr) cell = GenCurrentCell(window);
    if (cell != nullptr && cell->IsInterior()) {
      collector.CollectCell(cell);
    } else if (QRN* world = QRN::GetSingletonOrNull()) {
      collector.CollectGrid(world->GetGrid());
    }
    NavMeshRender::ShowCutters(collector.GetReferences());
  }
  if (VLTRenderWindow* window = GetWindow()) window->UpdateSceneGraph();
}

// ---- Object navmesh mode ----

bool VLTRenderWindowNavMeshEditModule::CanShowObject(const QRNForm* object) {
  if (object == nullptr) return false;
  const uint8_t type = object->GetFormType();
  return type == kFormTypeCONT || type == kFormTypeSTAT || type == kFormTypeTREE || type == kFormTypeFURN;
}

void VLTRenderWindowNavMeshEditModule::ShowObject(QRNForm* object) {
  if (!CanShowObject(object)) return;
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  if (GetActive() == nullptr || manager.GetActiveModule() != GetActive()) manager.SelectModule(kName);
  if (VLTRenderWindowNavMeshEditModule* module = GetActive()) module->EnterObjectNavMeshMode(object);
}

void VLTRenderWindowNavMeshEditModule::EnterObjectNavMeshMode(QRNForm* base) {
  if (base == nullptr) return;
  // 1.
  if (m_mode == kModeObjectNavMesh) LeaveObjectNavMeshMode();
  if (m_mode == kModePathTest) SetPathTestMode(false);
  SetMode(kModeObjectNavMesh);
  // 2.
  QRNObjectCELL* cell = NavMesh::GetNavMeshGenCell(true);
  if (cell == nullptr) {
    ReportAssertionFailure(kGenerationSource, __LINE__, "NavMesh Generation cell missing.");
    m_objectBase = base;
    LeaveObjectNavMeshMode();
    SetMode(kModeEditing);
    return;
  }
  // 3. The cell keeps only the base's navmeshes; the rest wait on otherNavMeshes.
  m_objectBase = base;
  ClearSelection(false);
  ClearEditObjects();
  if (cell->GetNavMeshArray().GetCount() != 0) {
    QXTArray<QXTSmartPointer<NavMesh>> all;
    GenCollectNavMeshes(*cell, all);
    NavMeshArray kept;
    m_otherNavMeshes.Clear(true);
    m_hasOtherNavMeshes = true;
    for (uint32_t i = 0; i < all.GetSize(); ++i) {
      NavMesh* navMesh = all[i].Get();
      if (navMesh->IsDeleted() || !navMesh->HasGenerationID(base->GetFormID())) {
        m_otherNavMeshes.Add(all[i]);
      } else {
        kept.AddNavMesh(all[i]);
      }
    }
    cell->SetNavMeshArray(&kept);
  }
  // 4. The base's primitives become collision markers; other references wait aside.
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::CollisionMarker);
  QXTArray<QRNObjectREFR*> references;
  for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
    if (QRNObjectREFR* reference = cell->GetReferenceAt(i)) references.Add(reference);
  }
  for (uint32_t i = 0; i < references.GetSize(); ++i) {
    QRNObjectREFR* reference = references[i];
    if (!GenIsPrimitiveReference(reference)) {
      cell->RemoveReference(reference);
    } else if (reference->GetBaseObject() == base) {
      if (marker != nullptr) reference->SetBaseObject(marker);
    } else {
      m_setAsideReferences.Add(reference);
      cell->RemoveReference(reference);
    }
  }
  GenRefillCellView();
  // 5. The cell is shown with one reference of the base at the origin.
  VLTRenderWindow* window = GetWindow();
  if (window != nullptr) window->ShowCell(cell);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr && base->IsBoundObject()) {
    const QRNPoint3 zero;
    handler->CreateReference(m_objectReference, base, zero, zero, cell, nullptr, nullptr, nullptr, nullptr, false);
  }
  RefreshEditorNavMeshes(cell, true, false);
  if (window != nullptr) {
    if (m_objectReference.GetValue() != 0) {
      window->SelectReference(m_objectReference, true);
      window->GoToReference(m_objectReference);
    }
    window->UpdateCurrentCell();
    window->UpdateSceneGraph();
  }
  // 6.
  EnableObjectModeButtons(true);
  SetMode(kModeObjectNavMesh);
}

void VLTRenderWindowNavMeshEditModule::LeaveObjectNavMeshMode() {
  QRNObjectCELL* cell = m_mode == kModeObjectNavMesh ? NavMesh::GetNavMeshGenCell(false) : nullptr;
  if (m_importDialog != nullptr) {
    if (IsWindow(m_importDialog)) DestroyWindow(m_importDialog);
    m_importDialog = nullptr;
  }
  QRNForm* base = m_objectBase;
  // The mode ends first: the cell changes below must not leave it a second time.
  SetMode(kModeEditing);
  m_objectBase = nullptr;
  if (cell != nullptr && base != nullptr) {
    // 1.
    SetNewVertexFlags(0);
    m_undoStack.Clear();
    ClearSelection(false);
    ClearEditObjects();
    VLTRenderWindow* window = GetWindow();
    if (window != nullptr) window->ClearSelection(true);
    // 2. The collision markers become the base's primitives again; the rest leaves.
    QXTArray<QRNObjectREFR*> references;
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      if (QRNObjectREFR* reference = cell->GetReferenceAt(i)) references.Add(reference);
    }
    for (uint32_t i = 0; i < references.GetSize(); ++i) {
      QRNObjectREFR* reference = references[i];
      if (GenIsPrimitiveReference(reference)) {
        reference->SetBaseObject(base);
      } else {
        cell->RemoveReference(reference);
      }
    }
    // 3.
    for (uint32_t i = 0; i < m_setAsideReferences.GetSize(); ++i) cell->AddReference(m_setAsideReferences[i]);
    m_setAsideReferences.Clear(true);
    GenRefillCellView();
    // 4. The edited navmeshes join the others, marked as the base's object navmeshes.
    if (m_hasOtherNavMeshes || cell->GetNavMeshArray().GetCount() != 0) {
      QXTArray<QXTSmartPointer<NavMesh>> edited;
      GenCollectNavMeshes(*cell, edited);
      if (EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull()) editor->RemoveNavMeshArray(cell->GetNavMeshArray());
      NavMeshArray all;
      for (uint32_t i = 0; i < m_otherNavMeshes.GetSize(); ++i) all.AddNavMesh(m_otherNavMeshes[i]);
      for (uint32_t i = 0; i < edited.GetSize(); ++i) {
        NavMesh* navMesh = edited[i].Get();
        if (navMesh->GetTriangleCount() == 0) navMesh->SetDeleted(true);
        navMesh->SetFlagBit31(true);
        if (!navMesh->HasGenerationID(base->GetFormID())) navMesh->AddGenerationID(base->GetFormID());
        all.AddNavMesh(edited[i]);
      }
      cell->SetNavMeshArray(&all);
      m_otherNavMeshes.Clear(true);
      m_hasOtherNavMeshes = false;
    }
    // 5.
    if (window != nullptr) window->UpdateSceneGraph();
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->UnloadCell(cell);
    if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetCurrentInteriorCell() == cell) {
      world->SetCurrentInteriorCell(nullptr);
    }
    if (window != nullptr) window->UpdateCurrentCell();
    if (m_objectReference.GetValue() != 0) {
      QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandleAndClear(m_objectReference);
    }
    // 6.
    EnableObjectModeButtons(false);
  }
}

void VLTRenderWindowNavMeshEditModule::OpenImportDialog() {
  if (m_mode != kModeObjectNavMesh) return;
  if (m_importDialog != nullptr && IsWindow(m_importDialog)) {
    SetForegroundWindow(m_importDialog);
    return;
  }
  m_importDialog = OpenObjectNavMeshImportDialog(GenOwner());
}

void VLTRenderWindowNavMeshEditModule::ImportObjectNavMeshes(uint32_t formID, bool positive, bool negative) {
  if (m_mode != kModeObjectNavMesh || m_objectBase == nullptr || (!positive && !negative)) return;
  QRNObjectCELL* cell = NavMesh::GetNavMeshGenCell(false);
  if (cell == nullptr) {
    ReportAssertionFailure(kGenerationSource, __LINE__,
                           "Attempting to copy object navmesh data while not in object navmesh mode.");
    return;
  }
  if (negative) {
    QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::CollisionMarker);
    for (uint32_t i = 0; i < m_setAsideReferences.GetSize(); ++i) {
      QRNObjectREFR* reference = m_setAsideReferences[i];
      const QRNForm* base = reference->GetBaseObject();
      if (base == nullptr || base->GetFormID() != formID) continue;
      QRNForm* form = reference->CreateDuplicate(false, nullptr);
      QRNObjectREFR* copy = form != nullptr ? form->AsReference() : nullptr;
      if (copy == nullptr) continue;
      copy->SetAltered(true);
      copy->TryCheckOut();
      if (marker != nullptr) copy->SetBaseObject(marker);
      cell->AddReference(copy);
    }
    GenRefillCellView();
  }
  if (positive) {
    EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
    if (editor != nullptr) editor->RemoveNavMeshArray(cell->GetNavMeshArray());
    QXTArray<QXTSmartPointer<NavMesh>> matching;
    {
      NavMeshArray::ReadScope lock;
      for (uint32_t i = 0; i < m_otherNavMeshes.GetSize(); ++i) {
        if (m_otherNavMeshes[i]->HasGenerationID(formID)) matching.Add(m_otherNavMeshes[i]);
      }
    }
    for (uint32_t i = 0; i < matching.GetSize(); ++i) cell->GetNavMeshArray().AddNavMesh(matching[i]);
    if (editor != nullptr) editor->BuildFromNavMeshArray(cell->GetNavMeshArray(), true);
  }
  if (VLTRenderWindow* window = GetWindow()) window->UpdateSceneGraph();
}
