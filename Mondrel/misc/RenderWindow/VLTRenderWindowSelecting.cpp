// The render window's selection of references and the route of its mouse
// and key messages (and its context menu's commands) to the active edit module.

#include "Mondrel/Regions/RegionWindow.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/PreferencesDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Win32/Win32Menu.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Looks the name up in the preference settings first and falls back to the general settings only
// when it is not there, so a preference overrides a general setting of the same name. A name found
// in neither reads as false.
bool RenderWindowPreference(const char* name) {
  const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name);
  if (setting == nullptr) setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr && setting->GetBool();
}

}  // namespace

// Nothing changes for a handle that no longer resolves or a reference that is not editable. For a
// reference already in the selection the add is skipped, but the cell view and the camera anchor
// still move to it, so selecting it again brings the anchor back.
void VLTRenderWindow::SelectReference(const QXPointerHandle<QRNObjectREFR>& handle, bool updateCaption) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!reference || !reference->IsEditableReference()) return;
  if (!m_selection.Contains(handle)) m_selection.Add(handle);
  SelectCellViewReference(reference.Get());
  const QRNPoint3& position = reference->GetPosition();
  if (m_cameraRig != nullptr) m_cameraRig->SetAnchor(NiPoint3(position.x, position.y, position.z), 0.0f, false);
  if (updateCaption) UpdateSelectionCaption();
}

void VLTRenderWindow::UpdateSelectionCaption() {
  // The selection's memory share, kept against the last measured total.
  if (RenderWindowPreference("bUpdateMNumberForSelected:General"))
    UpdateMemoryStats(true);
  else
    UpdateCaption();
}

// Takes one reference out of the selection and the cell view, then moves the camera's anchor to
// what is left. ClearSelection calls it once per handle with both switches off and does the
// caption and the bounds itself at the end.
void VLTRenderWindow::DeselectReference(const QXPointerHandle<QRNObjectREFR>& handle, bool updateCaption,
                                        bool recomputeBounds) {
  // The value is stored in the selection and outlasts this call: Remove below reads it to decide
  // whether to measure again, and so do later adds and removals until it is set anew.
  m_selection.SetAutoUpdateBounds(recomputeBounds);
  if (recomputeBounds) m_selection.RecomputeBounds();
  m_selection.Remove(handle);
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  // A deleted reference no longer resolves, so the cell view step is skipped for it; Remove has by
  // then dropped its stale entry.
  if (reference) DeselectCellViewReference(reference.Get());
  // The anchor stays where it is while the camera orbits, or when the preference asks to keep
  // turning around the last selection, even though that reference may be the one just removed.
  if (m_cameraRig != nullptr && !RenderWindowPreference("bRotateCameraAroundLastSelection:General") &&
      !m_cameraRig->IsOrbiting()) {
    QRNObjectREFR* first = m_selection.GetFirstReference();
    // The anchor goes to the earliest entry left, not to the one selected just before. With A, B
    // and C selected, removing C anchors the camera at A; removing the last entry releases the
    // anchor.
    if (first == nullptr) {
      m_cameraRig->ReleaseAnchor();
    } else {
      const QRNPoint3& position = first->GetPosition();
      m_cameraRig->SetAnchor(NiPoint3(position.x, position.y, position.z), 0.0f, false);
    }
  }
  if (updateCaption) UpdateSelectionCaption();
}

// Deselects through DeselectReference, so that every reference gets its own cell view and link
// line handling, but holds back the bounds and the caption so that each is worked out once at the
// end and not once per reference.
void VLTRenderWindow::ClearSelection(bool updateCaption) {
  m_selection.SetAutoUpdateBounds(false);
  uint32_t iterator = m_selection.Begin();
  QXPointerHandle<QRNObjectREFR> handle;
  // The handles are copied before anything is removed, because Next walks by index. With A, B and
  // C, Next returns A and moves to index 1; removing A at that point would shift B to index 0, and
  // the walk would go on with C.
  std::vector<QXPointerHandle<QRNObjectREFR>> handles;
  while (m_selection.Next(iterator, handle)) handles.push_back(handle);
  for (const QXPointerHandle<QRNObjectREFR>& each : handles) DeselectReference(each, false, false);
  m_selection.Clear(false);
  // Automatic updating must be on again before returning, since the deselect calls left it off and
  // later adds would not refresh the centre and radius. The measure that follows sees an empty
  // list and gives centre (0, 0, 0) and radius 0.
  m_selection.SetAutoUpdateBounds(true);
  m_selection.RecomputeBounds();
  if (updateCaption) UpdateSelectionCaption();
  UpdateSceneGraph();
}

// Points the camera at the active module's selection, from a distance of the module's factor times
// the radius: factor 3 and radius 200 give 600. The centre starts as the camera's own position and
// the radius as 0, which are the values used when no module is active.
void VLTRenderWindow::FrameSelection() {
  if (m_cameraRig == nullptr) return;
  NiPoint3 centre = m_cameraRig->GetPosition();
  float radius = 0.0f;
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  float factor = 0.0f;
  if (module != nullptr) {
    module->GetSelectionBounds(centre, radius, false);
    factor = module->GetFramingDistanceFactor();
  }
  m_cameraRig->LookAt(centre, factor * radius);
  // The window's copy of the camera, the status bar and the caption's cell follow.
  OnCameraPlaced();
}

QXPointerHandle<QRNObjectREFR> VLTRenderWindow::GetFirstSelected() {
  uint32_t iterator = m_selection.Begin();
  QXPointerHandle<QRNObjectREFR> handle;
  // The result needs no check: at the end of the list Next writes a null handle, which is then the
  // answer for an empty selection. Stale entries in front of the first live one are erased on the
  // way.
  m_selection.Next(iterator, handle);
  return handle;
}

void VLTRenderWindow::ShowContextMenu(VLTRenderWindowEditModule* module, NiAVObject* picked) {
  // Kept in a member because HandleCommand needs it later: the region command opens at this
  // object's reference.
  m_rightClicked = picked;
  // An object outside the selection is selected before the menu is built, so the module adds its
  // items with the clicked object already selected.
  if (!module->IsSelected(picked) && module->CanSelect(picked)) module->Select(picked);
  HMENU menu = LoadMenuA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kContextMenu));
  // TrackPopupMenu needs a popup, while the loaded resource is a menu bar, so its first submenu is
  // shown.
  HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  if (popup != nullptr) {
    // The region editor works on an exterior of a worldspace.
    QRN* world = QRN::GetSingletonOrNull();
    const bool exterior = world != nullptr && world->GetCurrentCell() != nullptr &&
                          world->GetWorldSpace() != nullptr && world->GetCurrentInterior() == nullptr;
    EnableMenuItem(popup, kRegionEditorCommand, MF_BYCOMMAND | (exterior ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(popup, kPreferencesCommand,
                   MF_BYCOMMAND | (GetPreferencesDialog() != nullptr ? MF_GRAYED : MF_ENABLED));
    module->AddContextMenuItems(popup, m_rightClicked);
    // Set before the menu shows, because TrackPopupMenu does not return until the menu is closed.
    m_flags |= kFlagMenuOpened;
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without TPM_RETURNCMD the choice reaches m_window as a WM_COMMAND message and not as this
    // call's result.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr);
  }
  // Destroying the bar also destroys its submenu with the items the module added, so popup must
  // not be used after this or destroyed separately. It runs even when the bar had no submenu.
  if (menu != nullptr) DestroyMenu(menu);
}

// The region editor and preferences commands belong to the window and work without an active
// module. Other commands go to the module, and the frame is redrawn only when the module reports
// that it handled one.
void VLTRenderWindow::HandleCommand(WPARAM wParam) {
  const int command = LOWORD(wParam);
  if (command == kRegionEditorCommand) {
    // The region window at the picked reference, on the shown worldspace.
    QRNObjectREFR* picked = m_rightClicked != nullptr ? QRNObjectREFR::FindForNode(m_rightClicked) : nullptr;
    // With nothing picked, or a node that belongs to no reference, the region window opens at (0,
    // 0, 0).
    const QRNPoint3 at = picked != nullptr ? picked->GetPosition() : QRNPoint3{};
    QRN* world = QRN::GetSingletonOrNull();
    OpenRegionWindow(at.x, at.y, at.z, world != nullptr ? world->GetWorldSpace() : nullptr);
    if (RegionWindow* window = RegionWindow::Get()) SetFocus(window->GetWindow());
    return;
  }
  if (command == kPreferencesCommand) {
    OpenPreferencesDialog(m_window, 1);
    return;
  }
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  if (module != nullptr && module->HandleCommand(LOWORD(wParam))) UpdateFrame();
}

// Turns a window message into the matching call on the active edit module. False leaves the
// message to the caller: there is no active module, the message is not one listed here, or the
// module declined it.
bool VLTRenderWindow::RouteToEditModule(UINT message, WPARAM wParam, LPARAM lParam) {
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  if (module == nullptr) return false;
  // The casts keep the sign, since the mouse can be left of or above the client area during a
  // captured drag: a low word of 0xFFF6 must read as -10, not 65526. For key and command messages
  // the point means nothing and is not used.
  const POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  NiPoint3 hit(0.0f, 0.0f, 0.0f);
  switch (message) {
    case WM_KEYUP:
      module->OnKeyUp(static_cast<uint32_t>(wParam));
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The arrows and Page Up/Down go to the module, never to a hotkey.
      switch (wParam) {
        case VK_UP: return module->OnArrowUp();
        case VK_DOWN: return module->OnArrowDown();
        case VK_LEFT: return module->OnArrowLeft();
        case VK_RIGHT: return module->OnArrowRight();
        case VK_PRIOR: return module->OnPageUp();
        case VK_NEXT: return module->OnPageDown();
        default: return false;
      }
    case WM_COMMAND:
      return module->HandleCommand(LOWORD(wParam));
    case WM_LBUTTONDOWN:
      return module->OnLeftButtonDown(point.x, point.y, PickAt(point, hit));
    case WM_LBUTTONUP:
      return module->OnLeftButtonUp(point.x, point.y, PickAt(point, hit));
    case WM_LBUTTONDBLCLK:
      return module->OnLeftButtonDoubleClick(point.x, point.y, PickAt(point, hit));
    case WM_RBUTTONDOWN:
      return module->OnRightButtonDown(point.x, point.y, PickAt(point, hit));
    case WM_RBUTTONUP: {
      // The module's handler stands first in the condition below, so it runs even with Ctrl held
      // and can end a drag it began. Swapping the two tests would skip it. The bit 0x8000 is set
      // while the key is down.
      NiAVObject* picked = PickAt(point, hit);
      // A right drag, or Ctrl held: no menu.
      if (module->OnRightButtonUp(point.x, point.y, picked) || (GetKeyState(VK_CONTROL) & 0x8000) != 0) return true;
      ShowContextMenu(module, picked);
      return true;
    }
    case WM_MOUSEMOVE: {
      // The window picked for its cursor already when it handled the move.
      NiAVObject* picked = nullptr;
      if (m_movePick.m_valid) {
        hit = m_movePick.m_hit;
        picked = m_movePick.m_picked;
      } else {
        hit = NiPoint3(m_camera[0], m_camera[1], m_camera[2]);
        picked = PickAt(point, hit);
      }
      // The movement is measured from m_previousMouse, so that member must still hold the previous
      // position here: from (100, 50) to (97, 54) gives -3 and 4. For this message wParam carries
      // the state of the mouse buttons, Ctrl and Shift.
      module->OnMouseMove(point.x, point.y, point.x - m_previousMouse.x, point.y - m_previousMouse.y, hit, picked,
                          static_cast<uint32_t>(wParam));
      return true;
    }
    default:
      return false;
  }
}
