// The reference edit module's 25 hotkey rows, registered after the base
// rows; a row with a base row's combination replaces it.

#include <vector>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/EditModuleCommands.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/misc/RenderWindow/RoomPortalLinks.h"
#include "Mondrel/misc/RenderWindow/BatchAction/VLTRefBatchActionDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEnableStateChildren.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// The two button values are command identifiers, as TB_CHECKBUTTON expects, and not positions on
// the toolbar.
constexpr uint32_t kLocationSnapButton = 40134;
constexpr uint32_t kRotationSnapButton = 40135;
constexpr uint32_t kSearchAndReplaceCommand = 40179;

// Hotkey functions receive the base class pointer, so the rows that need this module's own methods
// cast it here. The cast gives null for a null pointer or another kind of module, and the key
// press then does nothing.
VLTRenderWindowReferenceEditModule* AsReferenceModule(VLTRenderWindowEditModule* module) {
  return dynamic_cast<VLTRenderWindowReferenceEditModule*>(module);
}

// The parameter is a plain function pointer, so a lambda passed here must not capture anything.
// CycleEnableStateChildren needs a capture and therefore calls the selection's Visit itself.
void VisitReferenceHotkeySelection(void (*visit)(QRNObjectREFR*)) {
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->GetSelection().Visit(visit);
}

QXPointerHandle<QRNObjectREFR> ReferenceHotkeyHandle(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// Flips a main-toolbar button and gives its "uFlags:Movement" bit the new state.
void ToggleMovementSnap(uint32_t button, uint32_t bit) {
  // The new state comes from the settings and not from the button, so the two agree again after a
  // press even if they had drifted apart. With flags 0x3 and bit 0x1 the bit is set, on becomes
  // false, the button is released and the flags become 0x2.
  MovementSettings& movement = EditorPreferences::Get().movement;
  const bool on = (movement.uFlags.GetUnsigned() & bit) == 0;
  if (HWND toolbar = EditorPreferences::Get().mainToolbar) SendMessageA(toolbar, TB_CHECKBUTTON, button, on ? 1 : 0);
  // The flags are read a second time because SendMessageA returns after the toolbar has handled
  // the message. A change made during that call is thus kept, and just the one bit is replaced.
  const uint32_t flags = movement.uFlags.GetUnsigned();
  movement.uFlags.SetUnsigned(on ? (flags | bit) : (flags & ~bit));
}

// The enable-state children of every selected reference whose opposite flag
// equals opposite cycle their editor visibility.
void CycleEnableStateChildren(bool opposite) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  window->GetSelection().Visit([opposite](QRNObjectREFR* parent) {
    ExtraEnableStateChildren* children = parent->GetExtraDataList().GetEnableStateChildren();
    if (children == nullptr) return;
    // The handles are copied first because Remove below changes the list, which must not happen
    // while it is being walked.
    std::vector<uint32_t> handles;
    for (uint32_t handle : children->GetHandles()) handles.push_back(handle);
    for (uint32_t handle : handles) {
      // The smart pointer holds the child for the rest of this pass. It is empty when the handle
      // no longer leads to a reference.
      QXHandleRefPointer<QRNObjectREFR> child =
          MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(handle));
      if (!child) {
        // A child that is gone leaves the list on the way.
        if (!opposite) children->Remove(handle);
        continue;
      }
      // Ctrl+1 passes false and reaches children whose flag is clear, Shift+1 passes true and
      // reaches those whose flag is set. Children without 3D are left out in both cases.
      if (child->GetExtraDataList().IsEnableStateParentFlag(0) != opposite || child->Get3D() == nullptr) continue;
      CycleReferenceEditorVisibility(ReferenceHotkeyHandle(child.Get()));
    }
  });
  // The cell view's list is repainted once after the whole walk, not per child. InvalidateRect
  // just marks the list, and the drawing follows with its next paint message.
  if (HWND cellView = GetCellViewWindow()) {
    if (HWND list = GetDlgItem(cellView, 1156)) InvalidateRect(list, nullptr, TRUE);
  }
}

// ---- The rows' functions ----

void HKFunc_CreateMultiboundReference(VLTRenderWindowEditModule*) { CreateMultiboundAroundSelection(); }

void HKFunc_CycleSelectedVisibility(VLTRenderWindowEditModule*) {
  VisitReferenceHotkeySelection([](QRNObjectREFR* reference) {
    if (reference->Get3D() != nullptr) CycleReferenceEditorVisibility(ReferenceHotkeyHandle(reference));
  });
}

void HKFunc_DropSelectionToGround(VLTRenderWindowEditModule* module) {
  if (VLTRenderWindowReferenceEditModule* reference = AsReferenceModule(module)) reference->DropSelectionToGround();
}

void HKFunc_FreezeCamera(VLTRenderWindowEditModule*) {
  // The frozen state is static, so it flips even when there is no window whose scene graph could
  // be updated.
  VLTRenderWindow::SetCameraFrozen(!VLTRenderWindow::IsCameraFrozen());
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
}

void HKFunc_LinkOrBreakPlanesOrRooms(VLTRenderWindowEditModule*) { LinkOrBreakPlanesOrRooms(); }

void HKFunc_LoadCellForSelectedObject(VLTRenderWindowEditModule*) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  window->FrameSelection();
  window->SetFlag(VLTRenderWindow::kFlagMemory, true);
}

void HKFunc_MoveClipboardReferences(VLTRenderWindowEditModule* module) {
  if (VLTRenderWindowReferenceEditModule* reference = AsReferenceModule(module)) reference->MoveClipboardReferences(false);
}

void HKFunc_MoveClipboardReferencesInPlace(VLTRenderWindowEditModule* module) {
  if (VLTRenderWindowReferenceEditModule* reference = AsReferenceModule(module)) reference->MoveClipboardReferences(true);
}

void HKFunc_PlaceCameraAboveSelection(VLTRenderWindowEditModule*) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr || window->GetCameraRig() == nullptr) return;
  // The top view is set before FrameSelection, so that the framing runs with that view in force
  // and not with the one the user had.
  window->GetCameraRig()->SetView(VLTRenderWindowCamera::kTopView);
  window->FrameSelection();
}

void HKFunc_RaiseSelection(VLTRenderWindowEditModule* module) {
  if (VLTRenderWindowReferenceEditModule* reference = AsReferenceModule(module)) reference->RaiseSelection();
}

void HKFunc_ResetReferenceRotation(VLTRenderWindowEditModule* module) {
  if (VLTRenderWindowReferenceEditModule* reference = AsReferenceModule(module)) reference->ResetSelectionRotation();
}

void HKFunc_SnapReferences(VLTRenderWindowEditModule* module) {
  if (VLTRenderWindowReferenceEditModule* reference = AsReferenceModule(module)) reference->ResnapSelection();
}

void HKFunc_SearchAndReplace(VLTRenderWindowEditModule*) {
  // A WM_COMMAND with a zero high word and a zero lParam looks like a menu choice, so the key
  // takes the same path as the main window's menu command. The call returns when the command has
  // been handled.
  if (HWND main = EditorStartupState::GetMainWindow()) SendMessageA(main, WM_COMMAND, kSearchAndReplaceCommand, 0);
}

void HKFunc_SwapEditorWater(VLTRenderWindowEditModule*) {
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->SetFlag(VLTRenderWindow::kFlagMemory, true);
}

// Closes the batch action window when it is open, else opens it under the main window.
void HKFunc_ToggleBatchDialog(VLTRenderWindowEditModule*) {
  VLTRefBatchActionDialog::GetInstance().Toggle(EditorStartupState::GetMainWindow());
}

void HKFunc_ToggleDebugGeometry(VLTRenderWindowEditModule*) {
  VLTRenderWindow::SetDebugGeometryShown(!VLTRenderWindow::IsDebugGeometryShown());
}

void HKFunc_ToggleEnableStateOppositeChildrenVisibility(VLTRenderWindowEditModule*) { CycleEnableStateChildren(true); }

void HKFunc_ToggleEnableStateChildrenVisibility(VLTRenderWindowEditModule*) { CycleEnableStateChildren(false); }

void HKFunc_ToggleFlycam(VLTRenderWindowEditModule*) {
  // A value other than 1 becomes 1, and 1 becomes 0. A value of 2 would therefore go to 1 first
  // and to 0 on the next press.
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->SetUserValue(window->GetUserValue() == 1 ? 0 : 1);
}

// Bit 0x1 is the one the transforms test for grid snapping, and 0x2, used for Ctrl+Q below, is the
// one they test for angle snapping. The numbers must match the constants in that file.
void HKFunc_ToggleLocationSnap(VLTRenderWindowEditModule*) { ToggleMovementSnap(kLocationSnapButton, 0x1); }

// Portals picked alone, or normally again; the picking window and the
// portal-mode toolbar button (40645) follow.
void HKFunc_TogglePortalMode(VLTRenderWindowEditModule*) {
  // Leaving the mode sets kNormal and does not bring back an earlier mode. The dialog is refreshed
  // last so that it shows the mode just set.
  const bool pickOnly = PickPreferences::GetMode(PickPreferences::kPortals) == PickPreferences::kPickOnly;
  PickPreferences::SetMode(PickPreferences::kPortals, pickOnly ? PickPreferences::kNormal : PickPreferences::kPickOnly);
  PickPreferences::RefreshDialog();
}

void HKFunc_ToggleReferenceSnap(VLTRenderWindowEditModule* module) {
  // This begins a pick and leaves the present snap reference in place; the following click decides
  // what replaces it.
  if (VLTRenderWindowReferenceEditModule* reference = AsReferenceModule(module)) reference->BeginSnapReferencePick();
}

void HKFunc_ToggleRotationSnap(VLTRenderWindowEditModule*) { ToggleMovementSnap(kRotationSnapButton, 0x2); }

// A light reference's scene light leaves the shadow scene while its 3D is
// culled and comes back when it shows again.
void HKFunc_ToggleSelectionCulling(VLTRenderWindowEditModule*) {
  VisitReferenceHotkeySelection([](QRNObjectREFR* reference) {
    NiAVObject* node = reference->Get3D();
    if (node == nullptr) return;
    // The state flips per reference, so a selection with one hidden and one shown object swaps the
    // two instead of making them alike.
    const bool culled = !node->GetAppCulled();
    node->SetAppCulled(culled);
    auto* light = dynamic_cast<NiLight*>(reference->GetLight());
    ShadowSceneNode* scene = ShadowSceneNode::Get(0);
    if (light == nullptr || scene == nullptr) return;
    // The node is already flipped at this point, so references without a light are culled too.
    // FindLight keeps a light that is still in the scene from being added a second time.
    if (culled)
      scene->RemoveLight(light);
    else if (scene->FindLight(light) == nullptr)
      scene->AddLight(light, false);
  });
}

void HKFunc_UnhideAllObjects(VLTRenderWindowEditModule*) {
  VLTRenderWindow::WalkLoadedReferences([](QRNObjectREFR* reference) -> int32_t {
    // The state is set outright and not cycled, so objects that show already stay as they are and
    // a second press changes nothing.
    SetReferenceEditorVisibility(ReferenceHotkeyHandle(reference), ReferenceEditorVisibility::kShown);
    return 1;
  });
}

// The rows are filled by position, so the order of the fields matters, above all that of the three
// modifiers: 'M', false, true, true means Ctrl+Shift+M.
struct ReferenceHotkeyRow {
  HotkeyFunction function;
  const char* name;
  const char* description;
  uint8_t key;
  bool alt, ctrl, shift;
};

// Expands to two initialisers, the function's address and its name as text, so the registered name
// cannot differ from the function.
#define TARNWICK_REFERENCE_HOTKEY(f) &f, #f
// Keys are virtual key codes, which for letters and digits equal the capital letter's or digit's
// character. The combinations here all differ, and a new row should keep it so, since F, Q, K, L,
// M and 1 already occur with several modifiers.
const ReferenceHotkeyRow kReferenceHotkeyRows[] = {
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_CreateMultiboundReference), "Create a multibound reference", 'B', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_CycleSelectedVisibility), "Cycle the visibility of selected objects", '1', false,
     false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_DropSelectionToGround), "Drop selection to ground", 'F', false, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_FreezeCamera), "Freeze the camera", '3', false, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_LinkOrBreakPlanesOrRooms), "Link/break planes/rooms", 'L', true, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_LoadCellForSelectedObject), "Load selected object's parent cell", 'L', false, true,
     false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_MoveClipboardReferences), "Move clipboard references", 'M', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_MoveClipboardReferencesInPlace), "Move clipboard references in place", 'M', false,
     true, true},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_PlaceCameraAboveSelection), "Place camera above selection", 'T', false, false,
     false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_RaiseSelection), "Raise selection", 'G', true, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ResetReferenceRotation), "Reset rotation", 'K', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_SnapReferences), "Resnap References", 'K', false, false, true},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_SearchAndReplace), "Search and replace", 'F', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_SwapEditorWater), "Swap editor water", 'W', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleBatchDialog), "Toggle batch dialog", VK_INSERT, false, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleDebugGeometry), "Toggle debug geometry", '4', false, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleEnableStateOppositeChildrenVisibility),
     "Toggle visibility of enable state opposite children", '1', false, false, true},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleEnableStateChildrenVisibility), "Toggle visibility of enable state children",
     '1', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleFlycam), "Toggle flycam", VK_NUMPAD0, false, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleLocationSnap), "Toggle location snap", 'Q', false, false, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_TogglePortalMode), "Toggle portal mode", 'P', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleReferenceSnap), "Toggle reference snap", 'Q', false, false, true},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleRotationSnap), "Toggle rotation snap", 'Q', false, true, false},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_ToggleSelectionCulling), "Toggle selection culling", 'C', false, true, true},
    {TARNWICK_REFERENCE_HOTKEY(HKFunc_UnhideAllObjects), "Unhide all hidden objects", '1', true, false, false},
};
#undef TARNWICK_REFERENCE_HOTKEY
// A row added or removed must change this count as well, or the build stops here.
static_assert(sizeof(kReferenceHotkeyRows) / sizeof(kReferenceHotkeyRows[0]) == 25,
              "the reference module registers 25 rows");

}  // namespace

void VLTRenderWindowReferenceEditModule::RegisterHotkeys() {
  // The base rows must go in first, because a later row with the same combination takes the
  // earlier one's place. In the other order the base rows would win.
  VLTRenderWindowEditModule::RegisterHotkeys();
  for (const ReferenceHotkeyRow& row : kReferenceHotkeyRows)
    RegisterHotkey(this, row.function, row.name, row.description, row.key, row.alt, row.ctrl, row.shift);
}
