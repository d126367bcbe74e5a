/*
 * Keeps a cell combo box and a reference combo box in step and turns choices, drops and picks in
 * the render window into one selected reference. A newly picked, dropped or chosen reference goes
 * through SetReferences, which finds its cell, lists that cell through FillReferences and then
 * selects the entry. The selection lives in the combo boxes: the entry data is a cell pointer in
 * the cell list and a handle value in the reference list. SetPicking keeps m_picking, the mouse
 * capture, the cursor and the button's check mark together, and the mouse messages are acted on
 * only while m_picking is set.
 */
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"

#include <cstdio>

#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

constexpr uint8_t kFormTypeReference = 61;

// The smart pointer made here is gone on return, so the raw pointer holds no reference of its own.
// Keep the handle, and resolve it again for each message.
QRNObjectREFR* Resolve(const QRNRefSelectControl::Handle& handle) {
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

}  // namespace

QRNRefSelectControl::QRNRefSelectControl(HWND dialog, const int ids[3], Filter filter, void* userData,
                                         bool cellListOption)
    : m_dialog(dialog), m_ids{ids[0], ids[1], ids[2]}, m_cellListOption(cellListOption), m_filter(filter),
      m_userData(userData) {
  if (HasControls()) Reset();
}

bool QRNRefSelectControl::HasControls() const { return Item(0) != nullptr && Item(1) != nullptr && Item(2) != nullptr; }

void QRNRefSelectControl::SetFilter(Filter filter, void* userData) {
  m_filter = filter;
  m_userData = userData;
}

void QRNRefSelectControl::Reset() {
  // A list that already has cells is kept, so repeated resets don't fill it again.
  if (SendMessageA(Item(1), CB_GETCOUNT, 0, 0) <= 0) QRNDialog::FillCellComboBox(Item(1), false, m_cellListOption);
  FillReferences(nullptr);
  ComboBoxSetCurSel(Item(2), 0);
}

void QRNRefSelectControl::FillReferences(QRNObjectCELL* cell) {
  HWND references = Item(2);
  // A null cell and a cell missing from the list both end as a negative index, and both leave the
  // reference list empty and disabled.
  const int index = cell != nullptr ? ComboBoxSelectByData(Item(1), cell) : -1;
  if (index < 0) {
    SendMessageA(references, CB_RESETCONTENT, 0, 0);
    EnableWindow(references, FALSE);
    return;
  }
  QRNDialog::FillReferenceComboBox(references, cell, nullptr, nullptr, false, true);
  // The filter takes the picker's own user data, so it is applied to the filled entries.
  for (int i = int(SendMessageA(references, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    // The loop runs from the last entry down because a deletion moves later entries up by one:
    // deleting entry 3 of 0 to 4 leaves 0 to 2 in place for the next passes.
    const Handle handle(uint32_t(uintptr_t(ComboBoxGetItemData(references, i))));
    // A handle that no longer resolves gives null, which AcceptsReference refuses, so stale
    // entries are removed too.
    if (!AcceptsReference(Resolve(handle))) SendMessageA(references, CB_DELETESTRING, WPARAM(i), 0);
  }
  const bool any = SendMessageA(references, CB_GETCOUNT, 0, 0) > 0;
  EnableWindow(references, any ? TRUE : FALSE);
  if (any) ComboBoxSetCurSel(references, 0);
}

void QRNRefSelectControl::SetReferences(const Handle& reference, const Handle& other) {
  QRNObjectREFR* first = Resolve(reference);
  QRNObjectREFR* second = Resolve(other);
  QRNObjectCELL* cell = first != nullptr ? first->GetParentCell() : nullptr;
  if (cell == nullptr && second != nullptr) cell = second->GetParentCell();
  if (first == nullptr && second == nullptr) {
    Reset();
    return;
  }
  if (cell == nullptr) {
    SendMessageA(Item(2), CB_RESETCONTENT, 0, 0);
    return;
  }
  // FillReferences can only list a cell it finds in the combo box, so a missing one is added
  // first.
  if (ComboBoxFindData(Item(1), cell) < 0) {
    const char* editorID = cell->GetFormEditorID();
    char name[300];
    if (cell->IsInterior()) {
      std::snprintf(name, sizeof(name), "%s", editorID);
    } else {
      // The grid position tells exterior cells apart: editor ID "Farm" at 3, -4 gives "Farm (03,
      // -4)". Names too long for the buffer are cut.
      std::snprintf(name, sizeof(name), "%s (%02i, %02i)", editorID, int(cell->GetGridX()), int(cell->GetGridY()));
    }
    ComboBoxAddItem(Item(1), name, cell, false);
  }
  FillReferences(cell);
  // The entry may be missing because the filter removed it, or because only other was given. Entry
  // 0 is selected then.
  const int index = ComboBoxFindData(Item(2), reinterpret_cast<void*>(uintptr_t(reference.GetValue())));
  ComboBoxSetCurSel(Item(2), index >= 0 && !reference.IsNull() ? index : 0);
}

void QRNRefSelectControl::ResetAndSetReferences(const Handle& reference, const Handle& other) {
  Reset();
  SetReferences(reference, other);
}

uint32_t QRNRefSelectControl::GetSelectedItemData() const {
  return uint32_t(uintptr_t(ComboBoxGetSelectedData(Item(2))));
}

void QRNRefSelectControl::Enable(bool enable) {
  if (enable && SendMessageA(Item(1), CB_GETCOUNT, 0, 0) <= 0) QRNDialog::FillCellComboBox(Item(1), false, m_cellListOption);
  for (int i = 0; i < 3; ++i) EnableWindow(Item(i), enable ? TRUE : FALSE);
}

bool QRNRefSelectControl::AcceptsReference(QRNObjectREFR* reference) const {
  // These tests come before the filter, so a filter is never called with null.
  if (reference == nullptr || reference->IsDeleted() || reference->IsTemporary()) return false;
  return m_filter == nullptr || m_filter(reference, m_userData);
}

// The union is one rectangle, so gaps between the items count as inside: with items spanning x 10
// to 30 and 50 to 200 on one row, x 40 is a hit. Missing items are skipped.
bool QRNRefSelectControl::ContainsPoint(POINT screenPoint) const {
  bool any = false;
  RECT all = {};
  for (int i = 0; i < 3; ++i) {
    RECT r;
    if (Item(i) == nullptr || !GetWindowRect(Item(i), &r)) continue;
    if (!any) {
      all = r;
      any = true;
    } else {
      UnionRect(&all, &all, &r);
    }
  }
  return any && PtInRect(&all, screenPoint);
}

void QRNRefSelectControl::SetPicking(bool picking) {
  if (picking == m_picking) return;
  m_picking = picking;
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (picking) {
    SetCursor(LoadEditorCursor(kPickCursor));
    // Starts as not accepted, so the first move over an acceptable reference changes the cursor.
    m_overValidTarget = false;
    // With the capture, mouse messages reach the dialog even while the cursor is over the render
    // window.
    SetCapture(m_dialog);
    if (renderWindow != nullptr && renderWindow->GetWindow() != nullptr) BringWindowToTop(renderWindow->GetWindow());
    CheckDlgButton(m_dialog, m_ids[0], BST_CHECKED);
  } else {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ReleaseCapture();
    BringWindowToTop(m_dialog);
    CheckDlgButton(m_dialog, m_ids[0], BST_UNCHECKED);
  }
}

QRNRefSelectControl::Handle QRNRefSelectControl::PickReferenceAt(POINT clientPoint) const {
  // The nearest hit of a reference the picking preferences let through,
  // whatever module is active.
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  NiPick pick(0, 8);
  // A pick that finds nothing returns the null handle, which resolves to null and is then refused
  // like any unsuitable target.
  if (renderWindow == nullptr || !renderWindow->PickAll(clientPoint, pick)) return Handle();
  const int32_t index = PickPreferences::FirstPickableHit(pick.GetResults(), 0, false);
  NiPick::Record* record = index >= 0 ? pick.GetResults().GetAt(static_cast<uint32_t>(index)) : nullptr;
  QRNObjectREFR* reference = record != nullptr ? QRNObjectREFR::FindForNode(record->GetAVObject()) : nullptr;
  Handle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// With the client area's corner at screen 400, 100, a cursor at 450, 130 gives client point 50,
// 30.
bool QRNRefSelectControl::CursorOverRenderWindow(POINT screenPoint, POINT& clientPoint) const {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  HWND window = renderWindow != nullptr ? renderWindow->GetWindow() : nullptr;
  if (window == nullptr) return false;
  RECT client;
  GetClientRect(window, &client);
  clientPoint = screenPoint;
  ScreenToClient(window, &clientPoint);
  return PtInRect(&client, clientPoint) != FALSE;
}

// True means the message was handled here. Combo box choices are acted on but return false, so the
// dialog can still react to them. result may be null.
bool QRNRefSelectControl::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (dialog != m_dialog) return false;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == m_ids[1] && code == CBN_SELCHANGE) {
        FillReferences(static_cast<QRNObjectCELL*>(ComboBoxGetSelectedData(Item(1))));
        return false;
      }
      if (id == m_ids[2] && code == CBN_SELCHANGE) {
        // The chosen reference's cell is listed again, which drops entries that no longer pass the
        // filter.
        SetReferences(Handle(GetSelectedItemData()), Handle());
        return false;
      }
      if (id == m_ids[0] && code == BN_CLICKED) {
        SetPicking(IsDlgButtonChecked(m_dialog, m_ids[0]) == BST_CHECKED);
        if (result != nullptr) *result = code;
        return true;
      }
      return false;
    }
    case WM_MOUSEMOVE: {
      if (!m_picking || VLTRenderWindow::Get() == nullptr) return false;
      // The coordinates are signed, since captured points can lie left of or above the dialog: a
      // low word of 0xFFF6 means x = -10.
      POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(m_dialog, &screen);
      POINT client;
      if (!CursorOverRenderWindow(screen, client)) return false;
      const bool accepted = AcceptsReference(Resolve(PickReferenceAt(client)));
      // The cursor is changed only when acceptance changes. Other moves return false.
      if (accepted && !m_overValidTarget) {
        SetCursor(LoadEditorCursor(kAcceptCursor));
        m_overValidTarget = true;
        return true;
      }
      if (!accepted && m_overValidTarget) {
        SetCursor(LoadEditorCursor(kRejectCursor));
        m_overValidTarget = false;
        return true;
      }
      return false;
    }
    case WM_LBUTTONDBLCLK: {
      if (!m_picking) return false;
      VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
      if (renderWindow != nullptr) renderWindow->SetIgnoreNextClick(true);
      POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(m_dialog, &screen);
      POINT client;
      const Handle picked = CursorOverRenderWindow(screen, client) ? PickReferenceAt(client) : Handle();
      if (AcceptsReference(Resolve(picked))) {
        SetReferences(picked, Handle());
      } else {
        // Two null handles lead to Reset, so a double click on nothing acceptable clears the
        // earlier choice. Picking ends either way.
        SetReferences(Handle(), Handle());
      }
      SetPicking(false);
      return true;
    }
    case WM_RBUTTONDOWN:
      if (!m_picking) return false;
      SetPicking(false);
      return true;
    case kDropQueryMessage: {
      POINT cursor;
      GetCursorPos(&cursor);
      if (!ContainsPoint(cursor)) return false;
      if (result != nullptr) *result = wParam == kFormTypeReference ? TRUE : FALSE;
      return true;
    }
    case kDropMessage: {
      POINT cursor;
      GetCursorPos(&cursor);
      VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
      if (!ContainsPoint(cursor) || renderWindow == nullptr) return false;
      // The dropped reference is read from the render window's selection, not from the message.
      // With nothing selected the lists stay as they are, yet the message counts as handled.
      if (QRNObjectREFR* reference = renderWindow->GetSelection().GetFirstReference()) {
        Handle handle;
        reference->GetHandle(handle);
        SetReferences(handle, Handle());
      }
      if (result != nullptr) *result = 0;
      return true;
    }
    default:
      return false;
  }
}

bool QRNRefSelectControl::HandleMessageReportingChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                                       INT_PTR* result, bool* changed, uint32_t* picked) {
  const uint32_t before = GetSelectedItemData();
  const bool command = dialog == m_dialog && message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE;
  // The combo box notifies with the user's choice selected; listing the
  // cell again may select another entry, so the choice is read first.
  const bool chosen = command && LOWORD(wParam) == m_ids[2];
  const bool taken = HandleMessage(dialog, message, wParam, lParam, result);
  // If the user chooses handle 7 and the new listing selects entry 0 instead, 7 is still reported.
  const uint32_t after = chosen ? before : GetSelectedItemData();
  // A cell choice only lists that cell's references.
  const bool cellChosen = command && LOWORD(wParam) == m_ids[1];
  // Choosing the selected entry again also counts as a change. After a cell choice changed is
  // false, though picked may hold a new value.
  if (changed != nullptr) *changed = !cellChosen && (chosen || after != before);
  if (picked != nullptr) *picked = after;
  return taken;
}
