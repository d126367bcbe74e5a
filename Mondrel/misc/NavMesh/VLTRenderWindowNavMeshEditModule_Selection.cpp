// The navmesh edit module's selection, picking, clicks and hotkey rows.

#include <cmath>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditObject.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/NavMesh/NavMeshCoverDialog.h"
#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Mondrel/misc/NavMesh/NavMeshToolbar.h"
#include "Mondrel/misc/NavMesh/SelectTriangleDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/RenderWindowRubberBand.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

constexpr int kVertexPopupMenu = 414;

// The cell a path test click lies in: the current interior, else the
// current worldspace's cell at the point.
QRNObjectCELL* CellAtPoint(const NiPoint3& point) {
  // Interior comes first: the worldspace is asked only when no interior is current. The result is
  // null without a QRN singleton or a current worldspace, or when GetCellAtPosition finds no cell,
  // so callers must test it; OnRightButtonDown then falls back to the render window's cell.
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return nullptr;
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) return interior;
  QRNWorldSpace* worldSpace = world->GetCurrentWorldSpace();
  return worldSpace != nullptr ? worldSpace->GetCellAtPosition(QRNPoint3{point.x, point.y, point.z}) : nullptr;
}

// These three flags belong to the program, not to a module, so a change shows in each module
// instance. IsSelectable, SelectInBox and the right-click code read them directly. Change them
// through the setters, which also bring the toolbar up to date.
bool g_verticesSelectable = true;
bool g_trianglesSelectable = true;
bool g_edgeSelectMode = true;

// The high bit of GetKeyState means the key is held; the low bit is only the toggle state, so the
// mask keeps a key that was pressed and released earlier from counting as down.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Every coordinate finite and at most 1e14 in magnitude.
bool IsValidPickPosition(const NiPoint3& point) {
  for (float c : {point.x, point.y, point.z}) {
    // NaN compares false with any bound, so the magnitude test alone would let it through;
    // isfinite is what rejects it.
    if (!std::isfinite(c) || std::fabs(c) > 1e14f) return false;
  }
  return true;
}

// The preference collection wins whenever it holds the name, even with a value of false. The
// general INI collection is asked only when the name is absent there, and a name found in neither
// reads as false.
bool Preference(const char* name) {
  const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name);
  if (setting == nullptr) setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr && setting->GetBool();
}

bool RotatesAroundLastSelection() { return Preference("bRotateCameraAroundLastSelection:General"); }

// The toolbar's check states follow the three selectable flags.
void ShowSelectableFlags() {
  // The toolbar may not exist, in which case the flags still hold and only the display step is
  // skipped. TB_CHECKBUTTON takes the button's command id in wParam and the check state in lParam.
  HWND toolbar = GetNavMeshToolbarControl();
  if (toolbar == nullptr) return;
  SendMessageA(toolbar, TB_CHECKBUTTON, 40547, g_trianglesSelectable ? TRUE : FALSE);
  SendMessageA(toolbar, TB_CHECKBUTTON, 40551, g_verticesSelectable ? TRUE : FALSE);
  SendMessageA(toolbar, TB_CHECKBUTTON, 40552, g_edgeSelectMode ? TRUE : FALSE);
}

// The three kind tests accept null and answer false for it, so callers can pass a failed lookup
// straight in. The static_casts in the click handlers rely on one of these tests having passed
// first.
bool IsVertex(const NavMeshEditObject* object) { return object != nullptr && object->IsKindOf(NavMeshEditVertex::ms_RTTI); }
bool IsTriangle(const NavMeshEditObject* object) {
  return object != nullptr && object->IsKindOf(NavMeshEditTriangle::ms_RTTI);
}
bool IsEdge(const NavMeshEditObject* object) { return object != nullptr && object->IsKindOf(NavMeshEditEdge::ms_RTTI); }

// The reference whose 3D holds object, or null.
QRNObjectREFR* ReferenceOf(NiAVObject* object) { return object != nullptr ? QRNObjectREFR::FindForNode(object) : nullptr; }

// A null reference yields a default-constructed handle instead of a failure.
QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// Null when module is null or of another kind; the hotkey functions use this as their guard and do
// nothing in that case.
VLTRenderWindowNavMeshEditModule* AsNavMeshModule(VLTRenderWindowEditModule* module) {
  return dynamic_cast<VLTRenderWindowNavMeshEditModule*>(module);
}

// The object navmesh vertex popup (414) at the cursor: 40832 checked for a
// vertex without links, 40831 for a preferred one; the choice comes back to
// HandleCommand through the render window.
void ShowVertexPopup(uint32_t flags) {
  VLTRenderWindow* window = VLTRenderWindowEditModule::GetWindow();
  // The resource loads as a menu bar whose first submenu is the actual popup, which is why
  // GetSubMenu is needed before TrackPopupMenu can show it.
  HMENU menu = LoadMenuA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kVertexPopupMenu));
  HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  if (popup != nullptr && window != nullptr) {
    // The two flags exclude each other when HandleCommand sets them, so after its toggles at most
    // one of the two items is checked.
    CheckMenuItem(popup, 40832, MF_BYCOMMAND | ((flags & NavMeshEditVertex::kFlagNNAM) != 0 ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(popup, 40831, MF_BYCOMMAND | ((flags & NavMeshEditVertex::kFlagPNAM) != 0 ? MF_CHECKED : MF_UNCHECKED));
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, 0, window->GetWindow(), nullptr);
  }
  // Destroying the loaded menu also destroys its submenus, so popup needs no cleanup of its own.
  // TrackPopupMenu returns only once the popup has closed, so the menu is no longer on screen
  // here.
  if (menu != nullptr) DestroyMenu(menu);
}

// ---- Hotkey rows ----

#define TARNWICK_NAVMESH_HOTKEY_CALL(name, call)                                   \
  void name(VLTRenderWindowEditModule* module) {                                   \
    if (VLTRenderWindowNavMeshEditModule* navMesh = AsNavMeshModule(module)) call; \
  }

// The macro declares the local navMesh that its second argument refers to, so a call expression
// can use that name though nothing outside declares it. The call is skipped if the module is not a
// navmesh module.
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_AddPolygon, navMesh->AddPolygon())
void HKFunc_ChangeDrawMode(VLTRenderWindowEditModule* module) {
  // NextDrawMode is static and needs no instance; the cast only checks that the active module is
  // the right kind.
  if (AsNavMeshModule(module) != nullptr) VLTRenderWindowNavMeshEditModule::NextDrawMode();
}
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_DeleteNavMeshSelection, navMesh->DeleteSelection())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_DropVerticesOrFloodFill, navMesh->DropVerticesOrFloodFill())
void HKFunc_FinalizeCell(VLTRenderWindowEditModule* module) {
  VLTRenderWindowNavMeshEditModule* navMesh = AsNavMeshModule(module);
  if (navMesh == nullptr) return;
  // The undo entry has to be pushed before FinalizeCell changes the mesh, otherwise it would
  // record the finalized state. The editor meshes are refreshed afterwards so that they follow the
  // result.
  navMesh->GetUndoStack().PushSelection(navMesh->GetSelection(), NavMeshUndoStack::kMaskAll);
  navMesh->FinalizeCell();
  navMesh->RefreshEditorNavMeshes(false);
  SetStatusBarText(3, "Finalize Cell Complete");
}
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_FindCover, navMesh->FindCover())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_HideSelectedNavMeshes, navMesh->HideSelectedNavMeshes())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_InverseFloodFill, navMesh->InverseFloodFill())
void HKFunc_MergeSelectedVertices(VLTRenderWindowEditModule* module) {
  VLTRenderWindowNavMeshEditModule* navMesh = AsNavMeshModule(module);
  if (navMesh == nullptr) return;
  navMesh->MergeSelectedVertices();
  // The merge changes what is drawn, so the scene graph is updated after it, if there is a window.
  if (VLTRenderWindow* window = VLTRenderWindowEditModule::GetWindow()) window->UpdateSceneGraph();
}
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_OpenAdvancedGenerationDialog, navMesh->OpenAdvancedGenerationDialog())
void HKFunc_OpenEdgePropertiesDialog(VLTRenderWindowEditModule* module) {
  VLTRenderWindowNavMeshEditModule* navMesh = AsNavMeshModule(module);
  if (navMesh == nullptr) return;
  // Pushed before the dialog opens, so the undo entry holds the state from before any edit made in
  // it.
  navMesh->GetUndoStack().PushSelection(navMesh->GetSelection(), NavMeshUndoStack::kMaskAll);
  navMesh->OpenEdgePropertiesDialog();
}
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_OpenStandardGenerationDialog, navMesh->GenerateStandard())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_RotateDoubleVertexSelection, navMesh->RotateDoubleVertexSelection())
void HKFunc_SelectTriangleByIndex(VLTRenderWindowEditModule* module) {
  if (AsNavMeshModule(module) != nullptr) VLTRenderWindowNavMeshEditModule::OpenSelectTriangleDialog();
}
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_SwapEdge, navMesh->SwapEdge())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_ToggleEdgeSelectMode, navMesh->SetEdgeSelectMode(!navMesh->IsEdgeSelectMode()))
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_ToggleNoLargeCreature, navMesh->ToggleNoLargeCreature())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_TogglePreferredOrCreateLedgePortal, navMesh->TogglePreferredOrCreateLedgePortal())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_ToggleSingleCellViewMode, navMesh->ToggleSingleCellView())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_ToggleTrianglesSelectable,
                             navMesh->SetTrianglesSelectable(!navMesh->AreTrianglesSelectable()))
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_ToggleVerticesSelectable,
                             navMesh->SetVerticesSelectable(!navMesh->AreVerticesSelectable()))
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_ToggleWater, navMesh->ToggleWater())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_UnhideAllNavMeshes, navMesh->UnhideAllNavMeshes())
void HKFunc_ImportObjectNavmeshes(VLTRenderWindowEditModule* module) {
  VLTRenderWindowNavMeshEditModule* navMesh = AsNavMeshModule(module);
  // Importing is limited to the object navmesh mode; in the other modes the key does nothing.
  if (navMesh != nullptr && navMesh->GetSelectionMode() == VLTRenderWindowNavMeshEditModule::kModeObjectNavMesh) {
    navMesh->OpenImportDialog();
  }
}
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_ShowNavCutters, navMesh->ToggleNavCutterDisplay())
TARNWICK_NAVMESH_HOTKEY_CALL(HKFunc_FlagWaterTris, navMesh->FlagWaterTriangles())

#undef TARNWICK_NAVMESH_HOTKEY_CALL

struct NavMeshHotkeyRow {
  HotkeyFunction function;
  const char* name;
  const char* description;
  // A virtual-key code. For letters and digits this equals the uppercase character, so 'A' and '1'
  // can be written directly, while Tab needs VK_TAB.
  uint8_t key;
  // A mask of kCtrl, kAlt and kShift; 0 means the key alone.
  uint8_t modifiers;
};

constexpr uint8_t kCtrl = HotkeyRow::kCtrl;
constexpr uint8_t kAlt = HotkeyRow::kAlt;
constexpr uint8_t kShift = HotkeyRow::kShift;

#define TARNWICK_NAVMESH_HOTKEY(f) &f, #f
// Each key and modifier combination occurs once: 'I' alone is inverse flood fill, while 'I' with
// Ctrl and Alt is the import. RotateDoubleVertexSelection has two rows, and the second is written
// out without the macro because the macro would give both the same name.
const NavMeshHotkeyRow kNavMeshHotkeyRows[] = {
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_AddPolygon), "Add a polygon", 'A', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ChangeDrawMode), "Change draw mode", 'W', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_DeleteNavMeshSelection), "Delete selection", 'R', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_DropVerticesOrFloodFill), "Drop vertices/Flood Fill", 'F', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_FinalizeCell), "Finalize cell", '1', kCtrl},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_FindCover), "Find cover", '2', kCtrl},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_HideSelectedNavMeshes), "Hide selected navmeshes", 'H', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_InverseFloodFill), "Inverse flood fill", 'I', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_MergeSelectedVertices), "Merge selected vertices", 'Q', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_OpenAdvancedGenerationDialog), "Open advanced generation dialog", '4', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_OpenEdgePropertiesDialog), "Open edge properties dialog", 'E', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_OpenStandardGenerationDialog), "Open standard generation dialog", '3', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_RotateDoubleVertexSelection), "Rotate double vertex selection", VK_TAB, 0},
    {&HKFunc_RotateDoubleVertexSelection, "HKFunc_RotateDoubleVertexSelectionWithControlKey",
     "Rotate double vertex selection", VK_TAB, kCtrl},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_SelectTriangleByIndex), "Select triangle by index", 'F', kCtrl},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_SwapEdge), "Swap edge", 'S', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ToggleEdgeSelectMode), "Toggle edge select mode", 'G', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ToggleNoLargeCreature), "Toggle no large creature", 'L', kCtrl},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_TogglePreferredOrCreateLedgePortal), "Toggle preferred or create ledge portal",
     'P', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ToggleSingleCellViewMode), "Toggle single cell view mode", 'N', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ToggleTrianglesSelectable), "Toggle triangles selectable", 'T', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ToggleVerticesSelectable), "Toggle vertices selectable", 'V', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ToggleWater), "Toggle water", 'O', 0},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_UnhideAllNavMeshes), "Unhide all navmeshes", 'H', kCtrl},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ImportObjectNavmeshes), "Import Object Navmeshes", 'I', kCtrl | kAlt},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_ShowNavCutters), "Toggle Negative Navmesh Display", 'N', kCtrl | kShift},
    {TARNWICK_NAVMESH_HOTKEY(HKFunc_FlagWaterTris), "Flag Water Triangles", 'W', kCtrl | kAlt},
};
#undef TARNWICK_NAVMESH_HOTKEY
// The division yields the number of rows, so adding or removing one breaks the build until the
// count here is changed too.
static_assert(sizeof(kNavMeshHotkeyRows) / sizeof(kNavMeshHotkeyRows[0]) == 27, "the module has 27 hotkey rows");

}  // namespace

void VLTRenderWindowNavMeshEditModule::RegisterHotkeys() {
  // The base rows must be registered first; with the order reversed, the module's rows would no
  // longer be the ones that replace a shared combination.
  VLTRenderWindowEditModule::RegisterHotkeys();
  // A row with a base row's combination takes its place.
  for (const NavMeshHotkeyRow& row : kNavMeshHotkeyRows) {
    // The mask is split into separate bools in the order alt, ctrl, shift. Swapping two of them
    // would still compile and silently bind another combination. For kCtrl | kAlt the call passes
    // true, true, false.
    RegisterHotkey(this, row.function, row.name, row.description, row.key, (row.modifiers & kAlt) != 0,
                   (row.modifiers & kCtrl) != 0, (row.modifiers & kShift) != 0);
  }
}

// ---- Program-wide flags ----

bool VLTRenderWindowNavMeshEditModule::AreTrianglesSelectable() const { return g_trianglesSelectable; }
bool VLTRenderWindowNavMeshEditModule::AreVerticesSelectable() const { return g_verticesSelectable; }
bool VLTRenderWindowNavMeshEditModule::IsEdgeSelectMode() const { return g_edgeSelectMode; }
// Like the other two setters, this stores the flag and then redraws all three toolbar checks.
// Objects already selected stay selected when their kind is switched off.
void VLTRenderWindowNavMeshEditModule::SetTrianglesSelectable(bool on) {
  g_trianglesSelectable = on;
  ShowSelectableFlags();
}
void VLTRenderWindowNavMeshEditModule::SetVerticesSelectable(bool on) {
  g_verticesSelectable = on;
  ShowSelectableFlags();
}
void VLTRenderWindowNavMeshEditModule::SetEdgeSelectMode(bool on) {
  g_edgeSelectMode = on;
  ShowSelectableFlags();
}
// Assigns the flags directly, without the toolbar update that the setters make.
void VLTRenderWindowNavMeshEditModule::ResetSelectableFlags() {
  g_verticesSelectable = true;
  g_trianglesSelectable = true;
  g_edgeSelectMode = true;
}

// An object counts only if its own kind is switched on; null and objects of any other kind match
// no test and give false.
bool VLTRenderWindowNavMeshEditModule::IsSelectable(const NavMeshEditObject* object) {
  return (IsVertex(object) && g_verticesSelectable) || (IsTriangle(object) && g_trianglesSelectable) ||
         (IsEdge(object) && g_edgeSelectMode);
}

// Returns the edit object behind a picked node, or null if there is none or its kind is switched
// off. Callers therefore treat a switched-off object like empty space: with triangles off, a right
// click on a triangle in editing mode goes on to place a vertex.
NavMeshEditObject* VLTRenderWindowNavMeshEditModule::GetPickedEditObject(const NiAVObject* picked) {
  if (picked == nullptr) return nullptr;
  NavMeshEditObject* object = NavMeshRender::GetObjectOfNode(picked);
  return IsSelectable(object) ? object : nullptr;
}

// More than a query: it tries to check the navmesh out, and with showMessage set it lets the user
// be told. Call it only when an edit is really about to happen. A null navmesh is not editable.
bool VLTRenderWindowNavMeshEditModule::CanEditNavMesh(NavMesh* navMesh, bool showMessage) {
  return navMesh != nullptr && navMesh->CheckOutNavMesh(showMessage);
}

void VLTRenderWindowNavMeshEditModule::NextDrawMode(bool updateToolbar) {
  Pathing* pathing = Pathing::GetSingletonOrNull();
  if (pathing == nullptr) return;
  // The modes run 0, 1, 2 and wrap: from 2 the next is (2 + 1) % 3 = 0.
  const uint32_t mode = (pathing->GetNavMeshDrawMode() + 1) % 3;
  SetNavMeshDrawMode(mode);
  if (VLTRenderWindow* window = GetWindow()) window->UpdateSceneGraph();
  HWND toolbar = updateToolbar ? GetNavMeshToolbarControl() : nullptr;
  if (toolbar != nullptr) {
    // Indexed by draw mode, so the order matters. Mode 0 checks 40723 and unchecks 40712 and
    // 40713; sending all three messages keeps exactly one button checked.
    const int buttons[3] = {40723, 40712, 40713};
    for (uint32_t i = 0; i < 3; ++i) SendMessageA(toolbar, TB_CHECKBUTTON, WPARAM(buttons[i]), i == mode ? TRUE : FALSE);
  }
}

// ---- Selection ----

uint32_t VLTRenderWindowNavMeshEditModule::GetSelectedVertexCount() const { return m_selection.GetVertices().GetSize(); }
uint32_t VLTRenderWindowNavMeshEditModule::GetSelectedTriangleCount() const {
  return m_selection.GetTriangles().GetSize();
}
uint32_t VLTRenderWindowNavMeshEditModule::GetSelectedEdgeCount() const { return m_selection.GetEdges().GetSize(); }
// Counts navmesh elements only; references selected in the render window are not included.
uint32_t VLTRenderWindowNavMeshEditModule::GetSelectedElementCount() const {
  return GetSelectedVertexCount() + GetSelectedTriangleCount() + GetSelectedEdgeCount();
}
// An index past the end gives null rather than reading outside the array.
NavMeshEditEdge* VLTRenderWindowNavMeshEditModule::GetSelectedEdge(uint32_t index) {
  return index < m_selection.GetEdges().GetSize() ? m_selection.GetEdges()[index] : nullptr;
}

// Chooses the point the camera turns around. With the rotate preference on and an object that has
// a drawing, it is that object's world position; otherwise it is the centre of the whole
// selection. With nothing selected, the second way leaves the anchor as it was.
void VLTRenderWindowNavMeshEditModule::SetCameraAnchorOnSelection(const NavMeshEditObject* object) {
  VLTRenderWindow* window = GetWindow();
  VLTRenderWindowCamera* camera = window != nullptr ? window->GetCameraRig() : nullptr;
  if (camera == nullptr) return;
  if (RotatesAroundLastSelection() && object != nullptr && object->GetDrawing() != nullptr) {
    camera->SetAnchor(object->GetDrawing()->GetWorldTranslate(), 0.0f, false);
    return;
  }
  NiPoint3 centre;
  float radius = 0.0f;
  if (GetSelectionBounds(centre, radius, false)) camera->SetAnchor(centre, 0.0f, false);
}

void VLTRenderWindowNavMeshEditModule::ReleaseCameraAnchor() {
  VLTRenderWindow* window = GetWindow();
  VLTRenderWindowCamera* camera = window != nullptr ? window->GetCameraRig() : nullptr;
  // With the rotate preference on, the anchor outlives the selection, since the last selected
  // object stays the pivot. While the camera is orbiting the anchor also stays, so the pivot is
  // not removed in the middle of the motion.
  if (camera != nullptr && !RotatesAroundLastSelection() && !camera->IsOrbiting()) camera->ReleaseAnchor();
}

void VLTRenderWindowNavMeshEditModule::AddToSelection(NavMeshEditObject* object) {
  if (object == nullptr) return;
  NavMesh* navMesh = object->GetNavMesh();
  // Objects without a navmesh, or whose navmesh someone else has checked out, are silently
  // refused. Callers must not assume the object is selected afterwards. This only tests the
  // checkout state; CanEditNavMesh is what performs a checkout.
  if (navMesh == nullptr || !navMesh->IsNotCheckedOutByOther()) return;
  m_selection.Add(object);
  SetCameraAnchorOnSelection(object);
}

void VLTRenderWindowNavMeshEditModule::RemoveFromSelection(NavMeshEditObject* object) {
  m_selection.Remove(object);
  // The anchor is given up only with the last object; while others remain it stays where it was
  // and is not recomputed.
  if (m_selection.IsEmpty()) ReleaseCameraAnchor();
}

bool VLTRenderWindowNavMeshEditModule::CanSelect(NiAVObject* object) {
  if (object == nullptr) return false;
  // IsSelectable answers false for null, so a node without an edit object falls through to the
  // reference test. A navmesh object or a reference is enough.
  return IsSelectable(NavMeshRender::GetObjectOfNode(object)) || ReferenceOf(object) != nullptr;
}

// Empties the module's own selection in any case. With notify set, the render window's reference
// selection is cleared as well and the scene redrawn; without it, selected references stay.
void VLTRenderWindowNavMeshEditModule::ClearSelection(bool notify) {
  m_selection.Clear(true);
  ReleaseCameraAnchor();
  if (!notify) return;
  if (VLTRenderWindow* window = GetWindow()) {
    window->ClearSelection(true);
    window->UpdateSceneGraph();
  }
}

void VLTRenderWindowNavMeshEditModule::Deselect(NiAVObject* object) {
  // A node is looked up as a navmesh object first and as part of a reference only if that fails.
  // IsSelected and Select use the same order, so the three agree on what a node stands for.
  if (NavMeshEditObject* edit = NavMeshRender::GetObjectOfNode(object)) {
    RemoveFromSelection(edit);
  } else if (QRNObjectREFR* reference = ReferenceOf(object)) {
    if (VLTRenderWindow* window = GetWindow()) window->DeselectReference(HandleOf(reference), true, true);
  }
}

// The drawing of one element stands for the selection: the first triangle, else the first edge,
// else the first vertex. Selected references are not considered, so null does not mean that
// IsSelectionEmpty is true.
NiAVObject* VLTRenderWindowNavMeshEditModule::GetSelectionRoot() {
  if (m_selection.GetTriangles().GetSize() != 0) return m_selection.GetTriangles()[0]->GetDrawing();
  if (m_selection.GetEdges().GetSize() != 0) return m_selection.GetEdges()[0]->GetDrawing();
  if (m_selection.GetVertices().GetSize() != 0) return m_selection.GetVertices()[0]->GetDrawing();
  return nullptr;
}

bool VLTRenderWindowNavMeshEditModule::IsSelected(NiAVObject* object) {
  if (NavMeshEditObject* edit = NavMeshRender::GetObjectOfNode(object)) return m_selection.Contains(edit);
  QRNObjectREFR* reference = ReferenceOf(object);
  VLTRenderWindow* window = GetWindow();
  return reference != nullptr && window != nullptr && window->GetSelection().Contains(HandleOf(reference));
}

bool VLTRenderWindowNavMeshEditModule::IsSelectionEmpty() {
  VLTRenderWindow* window = GetWindow();
  // Both selections must be empty: the module's navmesh objects and the window's references.
  // Without a window there can be no references, so only the first counts.
  return m_selection.IsEmpty() && (window == nullptr || window->IsSelectionEmpty());
}

// The selectable flags are not consulted here; CanSelect is the method that does so.
void VLTRenderWindowNavMeshEditModule::Select(NiAVObject* object) {
  if (NavMeshEditObject* edit = NavMeshRender::GetObjectOfNode(object)) {
    AddToSelection(edit);
  } else if (QRNObjectREFR* reference = ReferenceOf(object)) {
    if (VLTRenderWindow* window = GetWindow()) window->SelectReference(HandleOf(reference), true);
  }
}

bool VLTRenderWindowNavMeshEditModule::GetSelectionBounds(NiPoint3& centre, float& radius, bool) {
  if (m_selection.IsEmpty()) return false;
  VLTRenderWindow* window = GetWindow();
  radius = m_selection.GetCentre(window != nullptr ? window->GetCurrentCell() : nullptr, centre);
  // A selection without extent would give a radius of zero, so 256 stands in. Writing the test as
  // !(radius > 0) also catches a negative value and NaN, which radius <= 0 would miss for NaN.
  if (!(radius > 0.0f)) radius = 256.0f;
  return true;
}

// Works from the rubber band, not from the rectangle passed in. Alt picks references instead of
// navmesh objects. The old selection goes first unless the box is additive, so even a box that
// hits nothing clears it.
void VLTRenderWindowNavMeshEditModule::SelectInBox(const RECT&, bool additive, bool alt) {
  if (!additive) ClearSelection(true);
  RenderWindowRubberBand* band = GetSelectionBand();
  if (alt) {
    SelectReferencesInBox(band, additive);
    return;
  }
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (band == nullptr || editor == nullptr) return;
  // An element is taken only if it lies wholly in the box: a vertex itself, both ends of an edge
  // or all three corners of a triangle.
  const auto inside = [band](const NavMeshEditVertex* vertex) { return vertex != nullptr && band->Contains(vertex->GetPosition()); };
  // Every candidate's navmesh must be editable; the first refusal ends the box.
  const auto take = [this](NavMeshEditObject* object) {
    // A refusal clears the whole selection, including what an additive box had before, and take
    // returns false so that the loop leaves the method. No partly filled selection remains. The
    // message is shown once, since no further navmesh is tried.
    if (!CanEditNavMesh(object->GetNavMesh(), true)) {
      ClearSelection(true);
      return false;
    }
    m_selection.Add(object);
    return true;
  };
  // The three kinds are collected independently. With all flags on, a box around a lone triangle
  // can take its 3 vertices, the triangle and its 3 edges, 7 elements in all.
  if (g_verticesSelectable) {
    for (NavMeshEditVertex* vertex : editor->GetVertices()) {
      if (inside(vertex) && !take(vertex)) return;
    }
  }
  if (g_trianglesSelectable) {
    for (NavMeshEditTriangle* triangle : editor->GetTriangles()) {
      // take stands last in the chain because it checks out the navmesh; the short circuit keeps
      // that from happening for triangles outside the box.
      if (inside(triangle->GetVertex(0)) && inside(triangle->GetVertex(1)) && inside(triangle->GetVertex(2)) &&
          !take(triangle))
        return;
    }
  }
  if (g_edgeSelectMode) {
    for (NavMeshEditEdge* edge : editor->GetEdges()) {
      if (inside(edge->GetVertex(0)) && inside(edge->GetVertex(1)) && !take(edge)) return;
    }
  }
  // The loops add to m_selection directly, not through AddToSelection, so the anchor is set once
  // here. Null asks for the centre of everything selected rather than for one object.
  SetCameraAnchorOnSelection(nullptr);
}

void VLTRenderWindowNavMeshEditModule::SelectReferencesInBox(RenderWindowRubberBand* band, bool additive) {
  VLTRenderWindow* window = GetWindow();
  if (band == nullptr || window == nullptr) return;
  bool selected = false;
  // Passes what the band gathered from one cell on to the window, then empties the band's list so
  // that the next cell does not hand over the same references again. It also records that
  // something was found.
  const auto selectCollected = [&selected, band, window]() {
    band->GetSelection()->Visit([&selected, window](QRNObjectREFR* reference) {
      window->SelectReference(HandleOf(reference), true);
      selected = true;
    });
    band->ClearSelection();
  };
  QRNObjectCELL* shown = window->GetShownCell();
  // An interior is a single cell and is searched alone. An exterior cell, or none at all, leads to
  // the loaded grid, because a box can span several cells.
  if (shown != nullptr && shown->IsInterior()) {
    if (band->SelectInCell(shown)) selectCollected();
  } else if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetGrid() != nullptr) {
    // Every attached cell of the loaded grid.
    GridCellArray* grid = world->GetGrid();
    // The grid is square: a dimension of 5 means 25 slots. GetCellSlot takes the column before the
    // row, and a slot can be missing or hold no cell, so both pointers are tested.
    const uint32_t dimension = grid->GetDimension();
    for (uint32_t row = 0; row < dimension; ++row) {
      for (uint32_t column = 0; column < dimension; ++column) {
        QRNObjectCELL** slot = grid->GetCellSlot(column, row);
        if (slot != nullptr && *slot != nullptr && band->SelectInCell(*slot)) selectCollected();
      }
    }
  }
  // SelectInBox has already cleared the selection for a box that is not additive; this gives the
  // same result to a caller that comes here directly.
  if (!selected && !additive) ClearSelection(true);
}

// ---- Clicks and drags ----

bool VLTRenderWindowNavMeshEditModule::OnLeftButtonDown(int x, int y, NiAVObject* picked) {
  VLTRenderWindowEditModule::OnLeftButtonDown(x, y, picked);
  // In path test mode a click chooses an actor and never reaches the triangle code below.
  if (m_mode == kModePathTest) {
    UsePickedActor(QRNObjectREFR::FindForNode(picked));
    return true;
  }
  NavMeshEditObject* object = GetPickedEditObject(picked);
  if (!IsTriangle(object)) return false;
  // An open Select Triangle dialog shows the clicked triangle.
  if (HWND dialog = SelectTriangleDialog::GetWindow(); dialog != nullptr && object->GetNavMesh() != nullptr) {
    // The message carries the navmesh's form ID in wParam and the triangle's index in lParam. The
    // cast is valid because anything but a triangle has already returned.
    SendMessageA(dialog, SelectTriangleDialog::kShowTriangle, object->GetNavMesh()->GetFormID(),
                 static_cast<NavMeshEditTriangle*>(object)->GetIndex());
  }
  return true;
}

bool VLTRenderWindowNavMeshEditModule::OnLeftButtonDoubleClick(int, int, NiAVObject* picked) {
  NavMeshEditObject* object = GetPickedEditObject(picked);
  if (!IsEdge(object)) return false;
  auto* edge = static_cast<NavMeshEditEdge*>(object);
  // The edge gives way to its two end vertices. Those already selected are skipped, and the rest
  // of the selection stays, which is what the Ctrl cases below build on.
  m_selection.Remove(edge);
  for (uint32_t i = 0; i < 2; ++i) {
    NavMeshEditVertex* vertex = edge->GetVertex(i);
    if (vertex != nullptr && !m_selection.Contains(vertex)) AddToSelection(vertex);
  }
  // Set so that the button release that follows the double click is swallowed instead of being
  // handled as a click of its own.
  SetSwallowNextLeftUp(true);
  // The count includes vertices selected earlier. One other vertex plus the edge's two ends makes
  // 3 and gives a triangle; two others make 4 and give a quad. If the earlier vertex is itself an
  // end of the edge, the count is 2 and nothing is built.
  if (KeyDown(VK_CONTROL) && GetSelectedVertexCount() == 3) {
    AddTriangleFromSelection();
  } else if (KeyDown(VK_CONTROL) && GetSelectedVertexCount() == 4) {
    AddQuadFromSelection(true);
  }
  return true;
}

bool VLTRenderWindowNavMeshEditModule::OnRightButtonDown(int, int, NiAVObject* picked) {
  if (m_mode == kModePathTest) {
    // The stored pick point serves both the path test and the placing of vertices, so it has to be
    // up to date when the click arrives.
    const NiPoint3 point = GetStoredPickPoint();
    QRNObjectCELL* cell = CellAtPoint(point);
    if (cell == nullptr) {
      if (VLTRenderWindow* window = GetWindow()) cell = window->GetCurrentCell();
    }
    return OnPathTestClick(point, cell, KeyDown(VK_CONTROL));
  }
  if (m_mode != kModeEditing && m_mode != kModeObjectNavMesh) {
    QX_ASSERT(false, "Navmesh Edit Module is in an unknown mode.");
    return false;
  }
  NavMeshEditObject* object = GetPickedEditObject(picked);
  const bool ctrl = KeyDown(VK_CONTROL);
  if (object != nullptr) {
    // Clicking an object checks out its navmesh before anything else, even for a plain Ctrl
    // toggle. A triangle, or an edge with Ctrl held, then matches no branch and changes nothing.
    if (CanEditNavMesh(object->GetNavMesh(), true)) {
      if (IsVertex(object) && ctrl) {
        if (m_selection.Contains(object)) {
          RemoveFromSelection(object);
        } else {
          AddToSelection(object);
        }
      } else if (IsVertex(object) && m_mode == kModeObjectNavMesh) {
        ShowVertexPopup(static_cast<NavMeshEditVertex*>(object)->GetFlags());
      } else if (IsEdge(object) && !ctrl) {
        auto* edge = static_cast<NavMeshEditEdge*>(object);
        ClearSelection(true);
        // The hovered object can be the very edge about to be split, so the pointer is dropped
        // before the split.
        m_hoveredObject = nullptr;
        // The point of the edge nearest to the vertical line down from the pick point.
        const NiPoint3 top = GetStoredPickPoint();
        float s = 0.0f, t = 0.0f;
        NiPoint3 onEdge, onLine;
        // The line runs 1000 units down from the pick point. For an edge from (0,0,0) to (100,0,0)
        // and a pick at (30,0,50), it ends at (30,0,-950) and onEdge becomes (30,0,0). The
        // parameters s and t are required outputs that are not used here.
        QXNavmeshMath::ClosestPointsOnSegments(edge->GetVertex(0)->GetPosition(), edge->GetVertex(1)->GetPosition(), top,
                                               top + NiPoint3(0.0f, 0.0f, -1000.0f), s, onEdge, t, onLine);
        // Must come before SplitEdge, so that undo returns to the unsplit edge.
        m_undoStack.PushNavMesh(edge->GetNavMesh());
        SplitEdge(onEdge, edge);
        AddToSelection(m_lastCreatedObject);
      }
    }
  } else {
    // Without Ctrl the new vertex starts a fresh selection. With Ctrl the old one stays, so two
    // selected vertices and the new one can form a triangle at once.
    if (!ctrl) ClearSelection(true);
    NiPoint3 point = GetStoredPickPoint();
    QRN* world = QRN::GetSingletonOrNull();
    const float at[3] = {point.x, point.y, point.z};
    // The order of the tests matters: the point is checked for validity before the world is asked
    // about it, and AddVertexAt comes last because it changes the mesh. With vertices switched
    // off, a click on empty space places nothing.
    if (g_verticesSelectable && IsValidPickPosition(point) && world != nullptr && world->IsPositionInLoadedArea(at) &&
        AddVertexAt(point)) {
      AddToSelection(m_lastCreatedObject);
      if (ctrl) AddTriangleFromSelection();
    }
  }
  // Any earlier drag positions are cleared; OnMoveBegin sets both again when a move starts.
  m_moveStart = NiPoint3(0.0f, 0.0f, 0.0f);
  m_moveLast = NiPoint3(0.0f, 0.0f, 0.0f);
  OnSelectionChanged();
  return false;
}

bool VLTRenderWindowNavMeshEditModule::HandleCommand(uint32_t command) {
  if (command != 40831 && command != 40832) return false;
  // Both commands belong to this module, so true is returned even if no vertex is hovered and
  // nothing changes.
  if (!IsVertex(m_hoveredObject)) return true;
  // The popup can open on a vertex that is not selected, so it joins the selection first and is
  // then changed with the others.
  AddToSelection(m_hoveredObject);
  // Each vertex toggles from its own flags, not to a common value. In a mixed selection, those
  // with the flag lose it and those without gain it.
  for (NavMeshEditVertex* vertex : m_selection.GetVertices()) {
    uint32_t flags = vertex->GetFlags();
    if (command == 40831) {
      // Setting one flag clears the other, so they are never set together by this code. A vertex
      // with kFlagNNAM given 40831 ends with kFlagPNAM alone; a second 40831 leaves it with
      // neither.
      flags = (flags & NavMeshEditVertex::kFlagPNAM) != 0 ? flags & ~NavMeshEditVertex::kFlagPNAM
                                                          : (flags | NavMeshEditVertex::kFlagPNAM) & ~NavMeshEditVertex::kFlagNNAM;
    } else {
      flags = (flags & NavMeshEditVertex::kFlagNNAM) != 0 ? flags & ~NavMeshEditVertex::kFlagNNAM
                                                          : (flags | NavMeshEditVertex::kFlagNNAM) & ~NavMeshEditVertex::kFlagPNAM;
    }
    vertex->SetFlags(flags);
    // The drawing is refreshed after the flags are stored, so that it shows the new ones.
    vertex->Refresh();
  }
  return true;
}

NiPick::Record* VLTRenderWindowNavMeshEditModule::GetPickTarget(const NiPick::Results& results) {
  // A gizmo hit beats everything, even with Alt held, so a handle can be grabbed in front of or
  // behind the mesh.
  if (NiPick::Record* gizmoHit = FindGizmoHit(results)) return gizmoHit;
  if (KeyDown(VK_MENU)) return nullptr;
  for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
    NiPick::Record* record = results.GetAt(i);
    // The first hit that is selectable wins. Objects whose kind is switched off are passed over,
    // so a triangle does not hide a vertex behind it while triangles are off.
    if (record != nullptr && GetPickedEditObject(record->GetAVObject()) != nullptr) return record;
  }
  return nullptr;
}

bool VLTRenderWindowNavMeshEditModule::GetPickOption() { return KeyDown(VK_MENU); }

bool VLTRenderWindowNavMeshEditModule::BeginBoxSelect(int, int, NiAVObject* picked) {
  // A box may start on empty space or on ordinary scene objects, but not on a navmesh object. The
  // selectable flags play no part, so a switched-off triangle still prevents it.
  return picked == nullptr || NavMeshRender::GetObjectOfNode(picked) == nullptr;
}

bool VLTRenderWindowNavMeshEditModule::BeginDrag(int, int, NiAVObject* picked) {
  if (m_mode == kModePathTest) return false;
  NavMeshEditObject* object = NavMeshRender::GetObjectOfNode(picked);
  // Only an object that is already selected can be dragged. Testing that before CanEditNavMesh
  // avoids checking out a navmesh for a drag that will not happen.
  return object != nullptr && m_selection.Contains(object) && CanEditNavMesh(object->GetNavMesh(), true);
}

void VLTRenderWindowNavMeshEditModule::OnMoveBegin(int32_t) {
  m_moveStart = GetStoredPickPoint();
  // Start and last position begin equal, so the first step of the move is measured from the pick
  // point.
  m_moveLast = m_moveStart;
  // Pushed before anything moves, so undo restores the positions from the start of the drag.
  m_undoStack.PushMoveStart(m_selection);
}

void VLTRenderWindowNavMeshEditModule::DeleteSelection() { DeleteNavMeshSelection(); }

// ---- The operations of the editing, generation and finalization work ----

void VLTRenderWindowNavMeshEditModule::StoreSelectionForEdgeProperties() {}
void VLTRenderWindowNavMeshEditModule::RefreshEdgeDisplay(NavMeshEditEdge& edge) { edge.Refresh(); }
// The edges' properties are their cover, edited in the edge-cover dialog;
// a selection of anything but edges has none to show.
void VLTRenderWindowNavMeshEditModule::OpenEdgePropertiesDialog() {
  if (NavMeshCoverSelectionIsEdgesOnly()) EditNavMeshCover();
}
// The leading :: selects the free function of the same name; without it the name would resolve to
// this member, which takes no argument. Without a window the cell passed on is null.
void VLTRenderWindowNavMeshEditModule::FinalizeCell() {
  VLTRenderWindow* window = GetWindow();
  ::FinalizeCell(window != nullptr ? window->GetCurrentCell() : nullptr);
}
