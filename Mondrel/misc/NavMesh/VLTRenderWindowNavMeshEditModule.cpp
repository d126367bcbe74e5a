/*
 * Runs navmesh editing in the render window: it builds edit objects for the navmeshes of the shown
 * cells, tracks hover and selection over them, switches between the editing, object and path test
 * modes, and carries out menu commands. The static functions reach the current module through one
 * file-level pointer, which may be null. Selection, hover and last-created object point into the
 * edit objects, so a refresh, a cell change or a save drops those pointers before the objects are
 * cleared. Saves also leave object mode at the start and enter it again at the end.
 */
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"

#include <cstdio>

#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"
#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditObject.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/NavMesh/NavMeshPathTestDialog.h"
#include "Mondrel/misc/NavMesh/NavMeshToolbar.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "Mondrel/misc/NavMesh/NavMeshAudit.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

constexpr const char* kModuleSource = "Mondrel\\misc\\NavMesh\\VLTRenderWindowNavMeshEditModule";

// Does not own the module. The full constructor sets it, and the destructor clears it only if it
// still names the module being destroyed.
VLTRenderWindowNavMeshEditModule* g_activeModule = nullptr;
// SetMode overwrites this at each mode change, so a value given through SetNewVertexFlags lasts
// until the next one.
uint32_t g_newVertexFlags = 0;

constexpr uint32_t kNavMeshToolbarButton = 40195;
constexpr uint32_t kGenerationCommands[3] = {40838, 40560, 40862};
constexpr int kPrimitiveButtons[3] = {40679, 40681, 40680};
constexpr uint32_t kPathTestButton = 40555;

void EnableGenerationCommands(bool enable) {
  HMENU menu = MainWindow::GetMainMenu();
  if (menu == nullptr) return;
  // MF_BYCOMMAND finds the items by ID, in submenus too, so their place in the menu does not
  // matter.
  for (uint32_t command : kGenerationCommands) EnableMenuItem(menu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void PressMainToolbarButton(bool pressed) {
  // TB_CHECKBUTTON changes only the look of the button and sends no command back, so pressing it
  // from here does not start the module again.
  if (HWND toolbar = GetMainToolbar()) SendMessageA(toolbar, TB_CHECKBUTTON, kNavMeshToolbarButton, pressed ? TRUE : FALSE);
}

void EnablePrimitiveButtons(bool enable) {
  HWND toolbar = GetNavMeshToolbarControl();
  if (toolbar == nullptr) return;
  for (int command : kPrimitiveButtons) SendMessageA(toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(command), enable ? TRUE : FALSE);
}

void CheckPathTestButton(bool checked) {
  if (HWND toolbar = GetNavMeshToolbarControl()) SendMessageA(toolbar, TB_CHECKBUTTON, kPathTestButton, checked ? TRUE : FALSE);
}

int32_t GridsToLoad() {
  const Setting* setting = INISettingCollection::GetSingleton()->Find("uGridsToLoad:General");
  // Without the setting the grid is 5 cells wide.
  return setting != nullptr ? int32_t(setting->GetUnsigned()) : 5;
}

// The column goes into the high 16 bits and the row into the low 16. The casts to uint16_t keep
// the sign bits of a negative row out of the column: x = -1, y = 2 gives 0xFFFF0002, and x = 2, y
// = -1 gives 0x0002FFFF.
uint32_t CellKey(int32_t x, int32_t y) { return (uint32_t(uint16_t(x)) << 16) | uint16_t(y); }

// Edit objects for one cell's navmeshes; showHidden unhides them first.
void BuildCellEditObjects(QRNObjectCELL& cell, bool showHidden) {
  NavMeshArray& array = cell.GetNavMeshArray();
  if (array.GetCount() == 0) return;
  if (showHidden) {
    for (uint32_t i = 0; i < array.GetCount(); ++i) {
      const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
      // The hidden state is stored in the navmesh itself, so it stays shown in later refreshes
      // that do not ask for hidden ones.
      if (navMesh.Get() != nullptr) navMesh->SetHidden(false);
    }
  }
  if (EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull()) editor->BuildFromNavMeshArray(array, true);
}

}  // namespace

// ---- Life ----

VLTRenderWindowNavMeshEditModule::VLTRenderWindowNavMeshEditModule() : VLTRenderWindowEditModule(kName) {}

VLTRenderWindowNavMeshEditModule::VLTRenderWindowNavMeshEditModule(VLTRenderWindow* window)
    : VLTRenderWindowEditModule(kName), m_full(true) {
  // Must come before the refresh, which returns at once while navmeshes are not shown.
  NavMeshRender::SetShown(true);
  RefreshEditorNavMeshes(window != nullptr ? window->GetCurrentCell() : nullptr, false, false);
  EnableGenerationCommands(true);
  PressMainToolbarButton(true);
  if (window != nullptr) window->UpdateSceneGraph();
  // The toolbar shows the module's flags as it opens.
  SetActive(this);
  // Over the render window: a tool window of the main window would hold up every save.
  HWND owner = window != nullptr ? window->GetWindow() : nullptr;
  if (owner == nullptr) owner = EditorStartupState::GetMainWindow();
  if (owner != nullptr) m_toolbarWindow = CreateNavMeshToolbarWindow(owner);
  // Follows the creation of the toolbar, because without its control there are no buttons to
  // change.
  EnablePrimitiveButtons(false);
  SetPathTestKind(0);
}

VLTRenderWindowNavMeshEditModule::~VLTRenderWindowNavMeshEditModule() {
  // Only the constructor that takes a window sets m_full and does the set-up, so a module made
  // without it has nothing of that to undo.
  if (!m_full) {
    if (g_activeModule == this) g_activeModule = nullptr;
    return;
  }
  PressMainToolbarButton(false);
  EnableGenerationCommands(false);
  // Once this is off, a refresh started by one of the steps below returns without building new
  // edit objects.
  NavMeshRender::SetShown(false);
  // The toolbar window may already be gone, for instance destroyed along with its owner, so the
  // handle is tested first.
  if (m_toolbarWindow != nullptr && IsWindow(m_toolbarWindow)) DestroyWindow(m_toolbarWindow);
  m_toolbarWindow = nullptr;
  if (m_mode == kModeObjectNavMesh) LeaveObjectNavMeshMode();
  if (m_mode == kModePathTest) SetPathTestMode(false);
  ReleaseWalkableOverlay();
  // The selection goes before the edit objects it points to. The active pointer is cleared only
  // after these steps, so code they call can still find the module.
  ClearSelection(false);
  ClearEditObjects();
  if (g_activeModule == this) g_activeModule = nullptr;
  m_undoStack.Clear();
}

VLTRenderWindowEditModule* VLTRenderWindowNavMeshEditModuleFactory::Create(VLTRenderWindow* window) const {
  return new VLTRenderWindowNavMeshEditModule(window);
}

const VLTRenderWindowNavMeshEditModuleFactory& VLTRenderWindowNavMeshEditModuleFactory::Get() {
  // Created at the first call and shared by all callers.
  static const VLTRenderWindowNavMeshEditModuleFactory factory;
  return factory;
}

VLTRenderWindowNavMeshEditModule* VLTRenderWindowNavMeshEditModule::GetActive() { return g_activeModule; }

void VLTRenderWindowNavMeshEditModule::UpdateGenerationCommands() { EnableGenerationCommands(g_activeModule != nullptr); }

// True means the command is finished here, and that includes commands that need a module and find
// none. The other generation commands return false once the module is current, as do unknown ones,
// so the caller goes on with them.
bool VLTRenderWindowNavMeshEditModule::RunMenuCommand(uint32_t command) {
  switch (command) {
    case 40838:
    case 40560:
    case 40862:
    case 40561:
    case 40566:
      // Generation runs with the module current; the generation commands
      // (NavMeshGeneration) then hand the work to it.
      if (g_activeModule == nullptr || VLTRenderWindowEditModuleManager::Get().GetActiveModule() != g_activeModule) {
        // Selecting by name is expected to set g_activeModule, but it may still be null
        // afterwards, so the code below tests it again.
        VLTRenderWindowEditModuleManager::Get().SelectModule(kName);
      }
      if (command != 40566) return false;
      if (NavMeshGeneration* generation = NavMeshGeneration::Get()) generation->FindCoverEdges();
      if (g_activeModule != nullptr) g_activeModule->RefreshEditorNavMeshes(false);
      return true;
    case 40550:
      if (g_activeModule != nullptr) NextDrawMode(false);
      return true;
    case 40594:
      if (g_activeModule == nullptr) VLTRenderWindowEditModuleManager::Get().SelectModule(kName);
      // The dialog works on the module: without a render window there is none to open it for.
      if (g_activeModule != nullptr) OpenSelectTriangleDialog();
      return true;
    case 40568:
      if (g_activeModule != nullptr) g_activeModule->CheckNavMeshes();
      return true;
    case 40757:
      if (g_activeModule != nullptr) g_activeModule->MoveSelectionToNewNavMesh();
      return true;
    case 40569:
      if (g_activeModule == nullptr) return true;
      NavMeshRender::SetCoverShown(!NavMeshRender::IsCoverShown());
      g_activeModule->RefreshEditorNavMeshes(false);
      return true;
    case 40703:
      // Works without an active module, unlike the commands around it.
      WriteNavMeshAudit();
      return true;
    case 40595:
    case 40597:
    case 40641:
    case 40596:
    case 40604:
    case 40614:
    case 40616:
    case 40652:
      if (g_activeModule != nullptr) {
        // The kind is looked up from its command, so the case labels above need no particular
        // order, but a new kind needs its command added there to be reached.
        for (uint32_t kind = 0; kind < kPathTestKindCount; ++kind) {
          if (GetPathTestKindCommand(kind) == command) g_activeModule->SetPathTestKind(kind);
        }
      }
      return true;
    case 40584:
    case 40580:
    case 40582:
    case 40581:
    case 40603:
      if (g_activeModule != nullptr) {
        // Each choice has bit 1 set: 17 is 1 + 16, 33 is 1 + 32, 49 is 1 + 16 + 32 and 3 is 1 + 2.
        g_activeModule->SetPathDrawFlags(command == 40584 ? 1 : command == 40580 ? 17 : command == 40582 ? 33
                                         : command == 40581 ? 49 : 3);
      }
      return true;
    case 40608:
      if (g_activeModule == nullptr) return true;
      g_activeModule->FinalizeCell();
      g_activeModule->RefreshEditorNavMeshes(false);
      SetStatusBarText(3, "Finalize Cell Complete");
      return true;
    case 40562:
      if (g_activeModule != nullptr) RemoveCellNavMeshes();
      return true;
    case 40696:
    case 40697:
      if (g_activeModule != nullptr) SetCellAutoGenerated(command == 40696);
      return true;
    case 40942:
      if (g_activeModule == nullptr) return true;
      RemoveAllAutoGenIslands();
      SetStatusBarText(3, "AutoGen Island Removal Complete");
      return true;
    // The finalization commands over many cells (null: the current cell's worldspace).
    case 40640:
    case 40767:
    case 40940:
    case 40775:
    case 40766: {
      if (g_activeModule == nullptr) return true;
      const char* done = nullptr;
      if (command == 40640) {
        FinalizeWorldSpace(nullptr);
        done = "Finalized unfinalized cells Complete";
      } else if (command == 40767) {
        ForceFinalizeWorldSpace(nullptr);
        done = "Finalize WorldSpace Complete";
      } else if (command == 40940) {
        FinalizeAllInteriors();
        done = "Finalize Interiors Complete";
      } else if (command == 40775) {
        FinalizeAll();
        done = "Finalized All cells Complete";
      } else {
        CheckWorldSpaceFinalization(nullptr);
        done = "Check Finalized cells Complete";
      }
      // Finalizing dropped the edit objects: the navmeshes are shown again.
      if (command != 40766 && g_activeModule != nullptr) g_activeModule->RefreshEditorNavMeshes(false);
      SetStatusBarText(3, done);
      return true;
    }
    default:
      return false;
  }
}
void VLTRenderWindowNavMeshEditModule::SetActive(VLTRenderWindowNavMeshEditModule* module) { g_activeModule = module; }

uint32_t VLTRenderWindowNavMeshEditModule::GetNewVertexFlags() { return g_newVertexFlags; }
void VLTRenderWindowNavMeshEditModule::SetNewVertexFlags(uint32_t flags) { g_newVertexFlags = flags; }

void VLTRenderWindowNavMeshEditModule::ReleasePickedNodeOfActive(NiAVObject* node) {
  if (g_activeModule != nullptr && node != nullptr) g_activeModule->ReleasePickedNode(node);
}

// Removes the three kinds of pointer this module keeps to the edit object behind a node, so that
// none is left once the node goes away. The hover mark is not cleared on the object itself. A node
// that belongs to no edit object changes nothing.
void VLTRenderWindowNavMeshEditModule::ReleasePickedNode(NiAVObject* node) {
  NavMeshEditObject* object = NavMeshRender::GetObjectOfNode(node);
  if (object == nullptr) return;
  if (m_hoveredObject == object) m_hoveredObject = nullptr;
  if (m_lastCreatedObject == object) m_lastCreatedObject = nullptr;
  if (m_selection.Contains(object)) m_selection.Remove(object);
}

// ---- Modes ----

void VLTRenderWindowNavMeshEditModule::SetMode(int32_t mode) {
  m_mode = mode;
  // Vertices made in object mode start with flag 1, those of the other modes with 0.
  g_newVertexFlags = mode == kModeObjectNavMesh ? 1u : 0u;
}

// Object mode cannot be entered here, since it needs a base object. Asking for any other mode
// during a path test ends in editing mode, and object mode is left only when editing or the path
// test is asked for.
void VLTRenderWindowNavMeshEditModule::SetSelectionMode(int32_t mode) {
  if (mode == kModePathTest) {
    SetPathTestMode(true);
  } else if (m_mode == kModePathTest) {
    SetPathTestMode(false);
  } else if (mode == kModeEditing && m_mode == kModeObjectNavMesh) {
    LeaveObjectNavMeshMode();
  }
}

void VLTRenderWindowNavMeshEditModule::SetPathTestMode(bool on) {
  // Asking for the state already in force does nothing, so the dialog is not opened twice nor the
  // debug node detached twice.
  if (on == (m_mode == kModePathTest)) return;
  // Object mode is ended while m_mode still names it; SetMode below would overwrite that and its
  // clean-up would not run.
  if (on && m_mode == kModeObjectNavMesh) LeaveObjectNavMeshMode();
  if (on) UpdateChangedNavMeshInfos();
  SetMode(on ? kModePathTest : kModeEditing);
  if (on) {
    SetTrianglesSelectable(true);
    m_pathStartSet = false;
    if (m_hoveredObject != nullptr) {
      // OnMouseMove leaves hover marks alone during a path test, so a mark still set now would
      // stay on the object.
      m_hoveredObject->ClearHover();
      m_hoveredObject = nullptr;
    }
    MakeWalkableOverlay();
    if (m_full) {
      HWND owner = EditorStartupState::GetMainWindow();
      if (VLTRenderWindow* window = GetWindow()) owner = window->GetWindow();
      NavMeshPathTestDialog::Open(owner);
    }
  } else {
    ClearPathDebugGeometry();
    if (m_pathDebugNode) {
      // The parent holds a reference of its own, so the node must be detached as well as released,
      // or it would stay in the scene.
      if (NiNode* parent = m_pathDebugNode->GetParent()) parent->DetachChild(m_pathDebugNode);
      m_pathDebugNode = nullptr;
    }
    NavMeshPathTestDialog::Close();
  }
  CheckPathTestButton(on);
}

// ---- Edit objects over the shown cells ----

void VLTRenderWindowNavMeshEditModule::RefreshEditorNavMeshes(QRNObjectCELL* cell, bool singleCell, bool showHidden) {
  if (!NavMeshRender::IsShown()) return;
  SetStatusBarText(3, "Clearing Editor NavMesh Data");
  // The selection is cleared while the edit objects it points to still exist.
  ClearSelection(false);
  ClearEditObjects();
  SetStatusBarText(3, "Creating Editor NavMeshes");
  // A null cell, as with no render window, ends here with the old edit objects gone and none
  // built.
  if (cell == nullptr) return;
  QRNWorldSpace* world = cell->IsInterior() ? nullptr : cell->GetWorldSpace();
  // An interior has no grid around it, so it is built alone, as is an exterior cell in single cell
  // view.
  if (world == nullptr || singleCell || m_singleCellView) {
    BuildCellEditObjects(*cell, showHidden);
    return;
  }
  // The cells on each side of the centre: 5 gives n = 2, so x and y run from -2 to +2 around the
  // current cell, 25 cells in all. Places where the worldspace has no cell are skipped.
  const int32_t n = (GridsToLoad() - 1) / 2;
  const int32_t gridX = cell->GetGridX();
  const int32_t gridY = cell->GetGridY();
  for (int32_t x = gridX - n; x <= gridX + n; ++x) {
    for (int32_t y = gridY - n; y <= gridY + n; ++y) {
      if (QRNObjectCELL* each = world->GetCellAt(CellKey(x, y))) BuildCellEditObjects(*each, showHidden);
    }
  }
}

void VLTRenderWindowNavMeshEditModule::ClearEditObjects() {
  // Both pointers name edit objects that Clear is about to drop. The selection is not touched
  // here, so callers clear it first.
  m_hoveredObject = nullptr;
  m_lastCreatedObject = nullptr;
  if (EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull()) editor->Clear(false);
}

void VLTRenderWindowNavMeshEditModule::RefreshEditorNavMeshes(bool notify) {
  VLTRenderWindow* window = GetWindow();
  // Without a window the cell is null, which clears the edit objects and builds none.
  RefreshEditorNavMeshes(window != nullptr ? window->GetCurrentCell() : nullptr, notify, false);
  if (window != nullptr) window->UpdateSceneGraph();
}

void VLTRenderWindowNavMeshEditModule::HideSelectedNavMeshes() {
  // Only selected triangles count; a selection of vertices or edges alone hides nothing. The loop
  // comes before the refresh, which clears the selection. Several triangles of one navmesh just
  // set the same state again.
  for (uint32_t i = 0; i < m_selection.GetTriangles().GetSize(); ++i) {
    if (NavMesh* navMesh = m_selection.GetTriangles()[i]->GetNavMesh()) navMesh->SetHidden(true);
  }
  RefreshEditorNavMeshes(false);
}

void VLTRenderWindowNavMeshEditModule::UnhideAllNavMeshes() {
  VLTRenderWindow* window = GetWindow();
  // Reaches the cells this refresh covers: the grid around the current cell, or that cell alone in
  // single cell view. Hidden navmeshes elsewhere stay hidden.
  RefreshEditorNavMeshes(window != nullptr ? window->GetCurrentCell() : nullptr, false, true);
  if (window != nullptr) window->UpdateSceneGraph();
}

void VLTRenderWindowNavMeshEditModule::ToggleSingleCellView() {
  m_singleCellView = !m_singleCellView;
  VLTRenderWindow* window = GetWindow();
  RefreshEditorNavMeshes(window != nullptr ? window->GetCurrentCell() : nullptr, false, false);
}

// ---- Saves and cells ----

void VLTRenderWindowNavMeshEditModule::OnSaveBegin() {
  // Reset at each start, so a base object left over from an earlier save does not bring object
  // mode back at the end of this one.
  m_objectModeLeftForSave = false;
  m_hoveredObject = nullptr;
  if (m_mode == kModeObjectNavMesh) {
    // Kept in a local because leaving the mode is expected to clear m_objectBase, as the second
    // assertion below checks.
    QRNForm* base = m_objectBase;
    // A placeable object stands in the cell as a reference of its own while the mode lasts.
    QXPointerHandle<QRNObjectREFR> handle = m_objectReference;
    QXHandleRefPointer<QRNObjectREFR> reference;
    const bool referenceResolves = QXPointerHandleManagerInterface<QRNObjectREFR>::GetSmartPointer(handle, reference);
    // A base that is a bound object also needs its reference to resolve; for any other base the
    // pointer is enough.
    if (base == nullptr || (base->IsBoundObject() && !referenceResolves)) {
      ReportAssertionFailure(kModuleSource, __LINE__,
                             "In Object Navmeshing mode without a valid reference or base object.");
    }
    LeaveObjectNavMeshMode();
    if (m_objectBase != nullptr) {
      ReportAssertionFailure(kModuleSource, __LINE__,
                             "Object Navmeshing mode has been cleared, but module still has a pointer to a base object.");
    }
    // Put back after the mode has been left, so that OnSaveEnd knows which object to enter again.
    m_objectBase = base;
    m_objectModeLeftForSave = base != nullptr;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // While files are loading the edit objects stay; OnSaveEnd makes the same test and then skips
  // its refresh.
  if (handler != nullptr && handler->IsLoadingFiles()) return;
  ClearSelection(false);
  ClearEditObjects();
}

void VLTRenderWindowNavMeshEditModule::OnSaveEnd() {
  if (m_mode == kModeObjectNavMesh) {
    ReportAssertionFailure(kModuleSource, __LINE__,
                           "In Object editing mode after a save (should have been forced out of this mode at beginning "
                           "of save.)");
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Refreshed before object mode is entered again, because the refresh clears the selection and
  // the edit objects.
  if (handler == nullptr || !handler->IsLoadingFiles()) RefreshEditorNavMeshes(false);
  if (m_objectModeLeftForSave && m_objectBase != nullptr) EnterObjectNavMeshMode(m_objectBase);
  m_objectModeLeftForSave = false;
}

void VLTRenderWindowNavMeshEditModule::OnCellChanged(QRNObjectCELL* cell) {
  // Object mode lasts only in its own cell. Moving to any other cell, or to none, ends it before
  // the edit objects are rebuilt.
  if (m_mode == kModeObjectNavMesh && (cell == nullptr || cell->GetFormID() != kObjectNavMeshCellID)) {
    LeaveObjectNavMeshMode();
  }
  ClearSelection(true);
  // Undo does not reach back across a change of cell.
  m_undoStack.Clear();
  RefreshEditorNavMeshes(cell, false, false);
  // A shown walkable overlay follows the new cell.
  NiNode* overlay = GetWalkableOverlayNode();
  if (overlay != nullptr && overlay->GetParent() != nullptr) {
    // The module's own sizes are the starting values, which the path test dialog may replace. The
    // overlay uses only the radius.
    float radius = GetTestActorRadius();
    float height = GetTestActorHeight();
    NavMeshPathTestDialog::ReadActorSize(radius, height);
    ShowWalkableOverlay(cell, radius);
  }
}

void VLTRenderWindowNavMeshEditModule::AddSplitNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) {
  // The split-off navmeshes join the undo step of the edit that made them.
  m_undoStack.AddCreatedNavMeshes(navMeshes);
}

// ---- Status texts ----

void VLTRenderWindowNavMeshEditModule::FormatSelectionStatus(uint32_t triangles, uint32_t edges, uint32_t vertices,
                                                             char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  if (triangles == 0 && edges == 0 && vertices == 0) {
    std::snprintf(buffer, size, "%s", "镜头");
    return;
  }
  char parts[3][32] = {"", "", ""};
  if (triangles != 0) std::snprintf(parts[0], sizeof(parts[0]), triangles == 1 ? "%d tri" : "%d tris", int(triangles));
  if (edges != 0) std::snprintf(parts[1], sizeof(parts[1]), edges == 1 ? "%d edge" : "%d edges", int(edges));
  if (vertices != 0) std::snprintf(parts[2], sizeof(parts[2]), vertices == 1 ? "%d vert" : "%d verts", int(vertices));
  // Empty parts keep their separators: 2 triangles and 1 vertex give "2 tris  1 vert" with two
  // spaces between them.
  std::snprintf(buffer, size, "%s %s %s", parts[0], parts[1], parts[2]);
}

void VLTRenderWindowNavMeshEditModule::FormatCellStatus(const QRNObjectCELL& cell, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  const NavMeshArray& array = cell.GetNavMeshArray();
  int navMeshes = 0;
  int triangles = 0;
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
    // Navmeshes without triangles are left out of the count: three with 10, 0 and 5 triangles are
    // reported as 2 NavMeshes and 15 triangles.
    if (navMesh.Get() == nullptr || navMesh->GetTriangleCount() == 0) continue;
    ++navMeshes;
    triangles += int(navMesh->GetTriangleCount());
  }
  std::snprintf(buffer, size, "Cell %08x with %i NavMeshes and %i total Triangles", cell.GetFormID(), navMeshes,
                triangles);
}

void VLTRenderWindowNavMeshEditModule::OnSelectionChanged() {
  char text[128];
  if (IsSelectionEmpty()) {
    FormatSelectionStatus(0, 0, 0, text, sizeof(text));
  } else {
    FormatSelectionStatus(m_selection.GetTriangles().GetSize(), m_selection.GetEdges().GetSize(),
                          m_selection.GetVertices().GetSize(), text, sizeof(text));
  }
  // The selection goes to part 0 of the status bar, while the hover text of OnMouseMove goes to
  // part 3, so neither overwrites the other.
  SetStatusBarText(0, text);
}

void VLTRenderWindowNavMeshEditModule::OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint,
                                                   NiAVObject* picked, uint32_t buttons) {
  VLTRenderWindowEditModule::OnMouseMove(x, y, dx, dy, pickPoint, picked, buttons);
  NavMeshEditObject* object = GetPickedEditObject(picked);
  if (object != nullptr) {
    NavMesh* navMesh = object->GetNavMesh();
    // An object whose navmesh someone else has checked out is ignored: the earlier hover and its
    // status text stay as they are.
    if (navMesh != nullptr && !navMesh->IsNotCheckedOutByOther()) return;
  }
  // Most moves stay over the same object or over none, and end here without writing the status bar
  // again.
  if (object == m_hoveredObject) return;
  if (m_mode != kModePathTest) {
    if (m_hoveredObject != nullptr) m_hoveredObject->ClearHover();
    if (object != nullptr) object->SetHover();
  }
  m_hoveredObject = object;
  // Holds both parts in full: at most 512 and 256 characters, 769 bytes with the terminator.
  char text[800] = "";
  if (object != nullptr) {
    char navMeshText[513] = "";
    char objectText[257] = "";
    if (NavMesh* navMesh = object->GetNavMesh()) navMesh->GetDescription(navMeshText, sizeof(navMeshText));
    object->GetDebugText(objectText, sizeof(objectText));
    std::snprintf(text, sizeof(text), "%s%s", navMeshText, objectText);
  } else if (VLTRenderWindow* window = GetWindow()) {
    // Over empty space the status bar shows the totals of the current cell; without a window or
    // cell the text is emptied.
    if (QRNObjectCELL* cell = window->GetCurrentCell()) FormatCellStatus(*cell, text, sizeof(text));
  }
  SetStatusBarText(3, text);
}
