/*
 * Runs the door dialog: flag boxes, sound buttons and a sortable list of teleport destinations.
 * Flags and sounds wait in their controls until GetFormDialog stores them, whereas adding or
 * deleting a destination changes the door passed in at once, so GetFormDialog does not read the
 * list. After each such change, and after a header click, FillDestinationRows rebuilds the rows
 * from the door. Rows carry form pointers and get their text through LVN_GETDISPINFOA, and the
 * sort order lives in the list window's user data.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectDOOR_Editor.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"

namespace {

using DoorEditor = QRNObjectDOOREditor;

struct DoorFlagBox {
  int m_control;
  uint8_t m_flag;
};
// SetFormDialog and GetFormDialog both walk this table, so the two directions cannot drift apart.
constexpr DoorFlagBox kDoorFlagBoxes[] = {
    {DoorEditor::kAutomaticCheck, QRNObjectDOOR::kFlagAutomatic},
    {DoorEditor::kHiddenCheck, QRNObjectDOOR::kFlagHiddenFromLocalMap},
    {DoorEditor::kMinimalUseCheck, QRNObjectDOOR::kFlagMinimalUse},
    {DoorEditor::kSlidingCheck, QRNObjectDOOR::kFlagSliding},
    {DoorEditor::kNoCombatOpenCheck, QRNObjectDOOR::kFlagNoCombatSearchOpen},
};
struct DoorSoundButton {
  int m_control;
  QRNObjectDOOR::Sound m_sound;
};
constexpr DoorSoundButton kDoorSoundButtons[] = {
    {DoorEditor::kOpenSoundButton, QRNObjectDOOR::kOpenSound},
    {DoorEditor::kCloseSoundButton, QRNObjectDOOR::kCloseSound},
    {DoorEditor::kLoopSoundButton, QRNObjectDOOR::kLoopSound},
};

// The sort value kept in the list's user data: 1 + column, negative for descending.
int32_t DestinationSortValue(HWND list) {
  // User data that was never set reads as 0, which names no column, so it counts as 1: the first
  // column, ascending.
  const auto value = int32_t(GetWindowLongPtrA(list, GWLP_USERDATA));
  return value != 0 ? value : 1;
}

// Replaces all rows with the door's current destinations in sorted order and puts the scroll
// position back. The door's own order is not touched, because only a local copy of the pointers is
// sorted.
void FillDestinationRows(const QRNObjectDOOR& door, HWND list) {
  std::vector<QRNForm*> rows;
  for (uint32_t i = 0; i < door.GetRandomTeleportCount(); ++i) rows.push_back(door.GetRandomTeleport(i));
  const int32_t sortValue = DestinationSortValue(list);
  // A stable sort keeps destinations that compare equal in the door's order, so they do not swap
  // places from one refill to the next.
  std::stable_sort(rows.begin(), rows.end(), [sortValue](const QRNForm* a, const QRNForm* b) {
    return DoorEditor::CompareDestinations(a, b, sortValue) < 0;
  });
  // Has to be read before the rows are deleted, since that resets the scroll position.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (QRNForm* destination : rows) ListViewInsertCallbackRow(list, destination, 3, -1);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // LVM_ENSUREVISIBLE scrolls no further than it must. Going to the last row first and then back
  // up to the old top row leaves that row at the top of the view; asking for it directly could
  // leave it at the bottom. If the list has become shorter than the old position, nothing is
  // scrolled.
  if (top > 0 && top < count) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(count - 1), FALSE);
  if (top >= 0 && top < count) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void SetupDestinationList(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deletes column 0 until the call fails, so filling the same dialog again does not add a second
  // set of columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // Room for a vertical scroll bar is kept free, so its appearance does not force a horizontal
  // one. With a client width of 400 and a bar of 17, 379 remain: 113 for the type and 265 for the
  // editor ID.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ListViewInsertColumn(list, 0, "ID", 4, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "类型", int(width * 0.3f), LVCFMT_CENTER);
  ListViewInsertColumn(list, 2, "Editor ID", int(width * 0.7f), LVCFMT_CENTER);
  // Each fill of the dialog starts with the first column ascending, whatever order was chosen
  // before.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

// Serves both the Delete key and the menu command. The selected forms are collected before the
// first removal, and the list is refilled once at the end, which also drops the selection.
void DeleteSelectedDestinations(QRNObjectDOOR& door, HWND list) {
  std::vector<QRNForm*> selected;
  // Starting from -1 makes the search begin at the first row; each later call continues after the
  // row just found, until -1 comes back.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    if (auto* destination = static_cast<QRNForm*>(ListViewGetItemData(list, row))) selected.push_back(destination);
  }
  if (selected.empty()) return;
  for (QRNForm* destination : selected) door.RemoveRandomTeleport(destination);
  FillDestinationRows(door, list);
}

// Used only for sorting by type. A type without a factory or a name sorts as "UNKNOWN", so the
// comparison never gets a null string.
const char* DestinationTypeName(const QRNForm* form) {
  const IFormFactory* factory = IFormFactory::GetFormFactory(form->GetFormType());
  const char* name = factory != nullptr ? factory->GetObjectName() : nullptr;
  return name != nullptr ? name : "UNKNOWN";
}

// Returns true only when the notification is finished with here; on false HandleMessage passes it
// on to the base handler.
bool HandleDestinationNotify(QRNObjectDOOR& door, HWND window, const NMHDR* header, INT_PTR& out) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      // The item's lParam is the form pointer given when the row was inserted, so the text shown
      // follows the form and is not a stored copy.
      const auto* destination = reinterpret_cast<const QRNForm*>(info->item.lParam);
      if (destination == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
          info->item.cchTextMax <= 0) {
        return false;
      }
      const size_t size = size_t(info->item.cchTextMax);
      if (info->item.iSubItem == 0) {
        // The control supplies the buffer; snprintf cuts a long text to its size and still ends it
        // with a zero.
        std::snprintf(info->item.pszText, size, "%08X", destination->GetFormID());
      } else if (info->item.iSubItem == 1) {
        std::snprintf(info->item.pszText, size, "%s", destination->GetSignatureText());
      } else {
        std::snprintf(info->item.pszText, size, "%s", destination->GetFormEditorID());
      }
      out = 0;
      return true;
    }
    case LVN_COLUMNCLICK: {
      // The current column again reverses the order.
      const int32_t column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem + 1;
      const int32_t current = DestinationSortValue(list);
      // Clicking the third column gives 3; if 3 is already stored it becomes -3, and a further
      // click gives 3 again. Another column always starts ascending.
      SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(current == column ? -column : column));
      FillDestinationRows(door, list);
      out = 0;
      return true;
    }
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey != VK_DELETE) return false;
      DeleteSelectedDestinations(door, list);
      out = 0;
      return true;
    case NM_RCLICK: {
      if (!QRNDialog::TrackPopupMenuAtCursor(window, DoorEditor::kDestinationMenu)) return false;
      out = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void QRNObjectDOOREditor::Install() {
  QRNObjectDOOR::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectDOOR::SetDialogFunctions(functions);
}

int QRNObjectDOOREditor::CompareDestinations(const QRNForm* a, const QRNForm* b, int32_t sortValue) {
  // The sign carries only the direction: -3 means the third column, descending.
  const int32_t column = sortValue < 0 ? -sortValue : sortValue;
  int order = 0;
  if (column == 2) {
    order = strcasecmp(DestinationTypeName(a), DestinationTypeName(b));
    // Destinations of the same type are ordered by editor ID. In a descending sort this second
    // order is reversed too.
    if (order == 0) order = strcasecmp(a->GetFormEditorID(), b->GetFormEditorID());
  } else if (column == 3) {
    order = strcasecmp(a->GetFormEditorID(), b->GetFormEditorID());
  } else {
    // Compares instead of subtracting, because the difference of two unsigned IDs may not fit a
    // signed int.
    order = a->GetFormID() < b->GetFormID() ? -1 : a->GetFormID() > b->GetFormID() ? 1 : 0;
  }
  return sortValue < 0 ? -order : order;
}

void QRNObjectDOOREditor::SetFormDialog(QRNObjectDOOR* form, HWND window) {
  if (HWND list = GetDlgItem(window, kDestinationList)) {
    SetupDestinationList(list);
    FillDestinationRows(*form, list);
  }
  // The menu is added only if the window does not have it yet, so a second fill does not add it
  // twice.
  if (QRNDialog::FindPopupMenu(window, kDestinationMenu) == nullptr) QRNDialog::AddPopupMenu(window, kDestinationMenu);
  for (const DoorFlagBox& box : kDoorFlagBoxes) {
    CheckDlgButton(window, box.m_control, (form->GetDoorFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  CheckDlgButton(window, kMarkerCheck, (form->GetFlags() & QRNObject::kFlagMarker) != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (const DoorSoundButton& button : kDoorSoundButtons) {
    ShowObjectSoundButton(window, button.m_control, form->GetSound(button.m_sound));
  }
  form->QRNForm::SetFormDialog(window);
}

void QRNObjectDOOREditor::GetFormDialog(QRNObjectDOOR* form, HWND window) {
  // Bits that have no box keep their stored value, since only the table's bits are set or cleared.
  uint8_t flags = form->GetDoorFlags();
  for (const DoorFlagBox& box : kDoorFlagBoxes) {
    flags = IsDlgButtonChecked(window, box.m_control) == BST_CHECKED ? uint8_t(flags | box.m_flag)
                                                                      : uint8_t(flags & ~box.m_flag);
  }
  form->SetDoorFlags(flags);
  const bool marker = IsDlgButtonChecked(window, kMarkerCheck) == BST_CHECKED;
  // The marker is a bit of the form's general flags, not of the door flags, so it is stored
  // separately and leaves the other general flags alone.
  form->SetFlags(marker ? form->GetFlags() | QRNObject::kFlagMarker : form->GetFlags() & ~QRNObject::kFlagMarker);
  for (const DoorSoundButton& button : kDoorSoundButtons) {
    form->SetSound(button.m_sound, ShownObjectSoundButton(window, button.m_control));
  }
  form->QRNForm::GetFormDialog(window);
}

bool QRNObjectDOOREditor::HandleMessage(QRNObjectDOOR* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  INT_PTR ignored = 0;
  INT_PTR& out = result != nullptr ? *result : ignored;
  // May be null in a dialog without the list; the branches that use it check for that.
  HWND list = GetDlgItem(window, kDestinationList);
  switch (message) {
    case WM_COMMAND: {
      const int command = LOWORD(wParam);
      // A high word of 0 stands for a button click and also for a menu choice, so one test admits
      // the sound buttons and the popup's delete command.
      if (HIWORD(wParam) != 0) break;
      for (const DoorSoundButton& button : kDoorSoundButtons) {
        if (command != button.m_control) continue;
        PickObjectSoundButton(window, command);
        out = 0;
        return true;
      }
      if (command == kDeleteCommand && list != nullptr) {
        DeleteSelectedDestinations(*form, list);
        out = 0;
        return true;
      }
      break;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kDestinationList) &&
          HandleDestinationNotify(*form, window, header, out)) {
        return true;
      }
      break;
    }
    case QRNDialog::kAcceptsFormDropMessage:
      // While dragging, only cells and worldspaces are taken, and only by the list.
      if (list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
        const uint8_t type = uint8_t(wParam & 0xFF);
        // The answer travels in the result, 1 to accept and 0 to refuse; returning true only says
        // that the question was answered.
        out = type == kFormTypeCELL || type == kFormTypeWRLD ? 1 : 0;
        return true;
      }
      break;
    case kTakeDragGroupMessage:
      // lParam points to a screen position. A drop anywhere else in the dialog is left to the base
      // handler.
      if (list != nullptr && lParam != 0 && WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) == list) {
        // A copy: the group may change while destinations are added.
        const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
        for (QRNForm* destination : dropped) form->AddRandomTeleport(destination);
        FillDestinationRows(*form, list);
        out = 0;
        return true;
      }
      break;
    default:
      break;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
