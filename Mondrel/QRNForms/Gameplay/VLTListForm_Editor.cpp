/*
 * Shows the members of a form list in a sortable list control and turns buttons, keys, menu
 * commands and drops into changes of the form. The form's member order is the real data; the rows
 * are a sorted view of it, and the sort state lives in the control's user data. Moves, deletions
 * and drops change the form first, then RefreshListView rebuilds the rows. Because a row can
 * outlast its member's place in the form, row pointers are checked against the form before most
 * uses.
 */
#include "Mondrel/QRNForms/Gameplay/VLTListForm_Editor.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

// The sort state kept in the list's user data.
int32_t SortState(HWND list) {
  // The state is the column number plus one, negative for descending order, so that column 0 can
  // carry a sign as well: 3 sorts by editor ID and -3 reverses that. User data that was never set
  // is 0 and counts as 1, member order.
  const auto value = int32_t(GetWindowLongPtrA(list, GWLP_USERDATA));
  return value != 0 ? value : 1;
}

// Gives an empty string, not null, for a type outside the table or without a name, as the result
// goes straight to strcasecmp and snprintf.
const char* Signature(const QRNForm* form) {
  const uint8_t type = form->GetFormType();
  const char* text = type < kFormTypeCount ? formEnumString[type].pFormString : nullptr;
  return text != nullptr ? text : "";
}

// Refills the rows in the list's sort order and scrolls back to the top row shown before.
void RefreshListView(const VLTListForm& form, HWND list) {
  // Sorting works on a copy, so it changes only the view and not the member order in the form.
  std::vector<QRNForm*> rows;
  for (uint32_t i = 0; i < form.GetCount(); ++i) rows.push_back(form.GetAt(i));
  const int32_t state = SortState(list);
  // Members that compare equal, such as two of the same type, keep their member order in both
  // directions, because the sort is stable.
  std::stable_sort(rows.begin(), rows.end(), [&form, state](const QRNForm* a, const QRNForm* b) {
    return VLTListFormEditor::CompareRows(form, a, b, state) < 0;
  });
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (QRNForm* member : rows) ListViewInsertCallbackRow(list, member, 4, 0);
  ListViewScrollToItem(list, top);
}

void SetupMemberList(HWND list) {
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  // Drops the columns of an earlier fill before new ones are added.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // The 4 pixels are the NumericID column. A client width of 421 with a scroll bar of 17 leaves
  // 400, which gives columns of 40, 100 and 260.
  const double width = double(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ListViewInsertColumn(list, 0, "Index", int(width * 0.1), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "类型", int(width * 0.25), LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "EditorID", int(width * 0.65), LVCFMT_LEFT);
  ListViewInsertColumn(list, 3, "NumericID", 4, LVCFMT_LEFT);
  // Each fill of the dialog starts in ascending member order again.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

// The row's member when it still is one.
QRNForm* MemberOfRow(const VLTListForm& form, HWND list, int row) {
  // The pointer in the row is looked up in the form before a caller may use it, so a row whose
  // member has been removed gives null.
  auto* member = static_cast<QRNForm*>(ListViewGetItemData(list, row));
  return member != nullptr && form.IndexOf(member) >= 0 ? member : nullptr;
}

int FirstSelectedRow(HWND list) { return int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }

// Moves the selected row's member one place and follows it with the selection.
void MoveSelected(VLTListForm& form, HWND list, bool down) {
  const int row = FirstSelectedRow(list);
  // Nothing is selected, or the top row is asked to go up.
  if (row < 0 || (!down && row < 1)) return;
  QRNForm* member = MemberOfRow(form, list, row);
  // When MoveForm returns false, the rows and the selection stay as they are.
  if (member == nullptr || !form.MoveForm(member, down)) return;
  RefreshListView(form, list);
  ListViewClickItem(list, down ? row + 1 : row - 1);
}

// Removes the members of every selected row, keeping the order of the rest.
void DeleteSelected(VLTListForm& form, HWND list) {
  int last = -1;
  // Each deleted row pulls the next one up into its index, so the search resumes from row - 1 to
  // look at that index again. With rows 1 and 2 selected, row 1 goes, the old row 2 becomes row 1,
  // and the search from 0 finds it. For row 0 the start is -1, the beginning of the list.
  for (int row = FirstSelectedRow(list); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED))) {
    // The index is asked for anew each time, since earlier removals shift the members behind them.
    if (QRNForm* member = MemberOfRow(form, list, row)) form.RemoveAt(uint32_t(form.IndexOf(member)));
    SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
    last = row;
  }
  if (last < 0) return;
  RefreshListView(form, list);
  // last is where the final deletion took place, so the selection goes to the row that followed
  // it, if there is one.
  ListViewClickItem(list, last);
}

// Returns true with out filled in when the notification is dealt with; false lets HandleMessage
// pass it on to QRNForm.
bool HandleMemberListNotify(VLTListForm& form, HWND window, const NMHDR* header, INT_PTR& out) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      auto* member = reinterpret_cast<const QRNForm*>(info->item.lParam);
      // The list can ask for text whenever it paints, so membership is checked before anything is
      // read from the member.
      if (member == nullptr || form.IndexOf(member) < 0) return false;
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        const size_t size = size_t(info->item.cchTextMax);
        switch (info->item.iSubItem) {
          // This is the member's place in the form, not the row number, so under another sort
          // order the column does not count upwards.
          case 0: std::snprintf(info->item.pszText, size, "%i", int(form.IndexOf(member))); break;
          case 1: std::snprintf(info->item.pszText, size, "%s", Signature(member)); break;
          case 2: std::snprintf(info->item.pszText, size, "%s", member->GetFormEditorID()); break;
          default: std::snprintf(info->item.pszText, size, "%08X", member->GetFormID()); break;
        }
      }
      out = 0;
      return true;
    }
    case LVN_COLUMNCLICK: {
      const int32_t column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem + 1;
      const int32_t state = SortState(list);
      // A click on the sorted column flips the direction, and another column starts ascending.
      // From state 1, clicking column 2 gives 3, a second click -3 and a third 3.
      SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(state == column || state == -column ? -state : column));
      RefreshListView(form, list);
      out = 0;
      return true;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_LEFT || key == VK_RIGHT) {
        // The arrow keys take the same path as the move buttons, through HandleMessage to
        // MoveSelected.
        SendMessageA(window, WM_COMMAND,
                     MAKEWPARAM(key == VK_LEFT ? VLTListForm::kMoveUpButton : VLTListForm::kMoveDownButton, BN_CLICKED),
                     0);
      } else if (key == VK_DELETE) {
        DeleteSelected(form, list);
      } else {
        return false;
      }
      out = 0;
      return true;
    }
    case NM_RCLICK:
      if (DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, VLTListForm::kPopupMenu)) {
        if (menu->m_subMenu == nullptr) return false;
        // The menu's source: its form-list commands run on the selected members.
        menu->m_reserved = uint32_t(VLTListForm::kMemberList);
        POINT cursor{};
        GetCursorPos(&cursor);
        QRNDialog::TrackSelectedFormPopupMenu(menu->m_subMenu, cursor, window, list);
        out = 0;
        return true;
      }
      return false;
    case NM_CUSTOMDRAW:
      // The answer must reach the control, which decides by it which further drawing stages to
      // report.
      out = QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
      return true;
    case NM_DBLCLK:
      // The row comes from the selection, not from the notification; with several rows selected,
      // the topmost one opens.
      if (QRNForm* member = MemberOfRow(form, list, FirstSelectedRow(list))) {
        member->OpenDialog(QRNDialog::GetMainWindow(), false, 0);
      }
      out = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only two slots are set: the members change in the form at once, so there is nothing to read back
// from the dialog.
void VLTListFormEditor::Install() {
  VLTListForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  VLTListForm::SetDialogFunctions(functions);
}

// The result is negative when a belongs before b. The size of state picks the column and its sign
// the direction.
int VLTListFormEditor::CompareRows(const VLTListForm& list, const QRNForm* a, const QRNForm* b, int32_t state) {
  const int32_t key = state < 0 ? -state : state;
  // Names compare by sign only, so that reversing any difference reverses the order.
  const auto sign = [](int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
  int order = 0;
  switch (key) {
    case 2: order = sign(strcasecmp(Signature(a), Signature(b))); break;
    case 3: order = sign(strcasecmp(a->GetFormEditorID(), b->GetFormEditorID())); break;
    case 4: order = a->GetFormID() < b->GetFormID() ? -1 : 1; break;
    // State 1 and any number without a column sort by place in the form.
    default: order = list.IndexOf(a) < list.IndexOf(b) ? -1 : 1; break;
  }
  // For members at places 0 and 5, state 1 gives -1 and state -1 gives 1, so the later one is
  // shown first.
  return state < 0 ? -order : order;
}

void VLTListFormEditor::SetFormDialog(VLTListForm* form, HWND window) {
  if (HWND list = GetDlgItem(window, VLTListForm::kMemberList)) {
    SetupMemberList(list);
    // Needs the columns and the sort state that SetupMemberList has just set.
    RefreshListView(*form, list);
  }
  if (QRNDialog::FindPopupMenu(window, VLTListForm::kPopupMenu) == nullptr) {
    QRNDialog::AddPopupMenu(window, VLTListForm::kPopupMenu);
  }
  form->QRNForm::SetFormDialog(window);
}

bool VLTListFormEditor::HandleMessage(VLTListForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                      INT_PTR* result) {
  INT_PTR ignored = 0;
  INT_PTR& out = result != nullptr ? *result : ignored;
  HWND list = GetDlgItem(window, VLTListForm::kMemberList);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && list != nullptr && header->hwndFrom == list &&
          HandleMemberListNotify(*form, window, header, out)) {
        return true;
      }
      break;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (list != nullptr && (id == VLTListForm::kMoveUpButton || id == VLTListForm::kMoveDownButton)) {
        MoveSelected(*form, list, id == VLTListForm::kMoveDownButton);
        out = 0;
        return true;
      }
      DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, VLTListForm::kPopupMenu);
      if (list != nullptr && QRNDialog::IsFormListMenuCommand(uint32_t(id)) && menu != nullptr &&
          menu->m_reserved == uint32_t(VLTListForm::kMemberList)) {
        // The mark holds for one command; the next one needs another right click on the list.
        menu->m_reserved = 0;
        QRNDialog::HandleFormListMenuCommandForSelection(list, uint32_t(id));
        out = 0;
        return true;
      }
      break;
    }
    case QRNDialog::kAcceptsFormDropMessage:
      // The member list takes forms of every type.
      if (list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
        // The 1 is the yes to whether the window in lParam takes the dragged form. Other windows
        // are left to QRNForm.
        out = 1;
        return true;
      }
      break;
    case kTakeDragGroupMessage:
      if (list != nullptr && lParam != 0) {
        RECT rect{};
        GetWindowRect(list, &rect);
        // The point is compared in screen coordinates, which GetWindowRect returns. A drop outside
        // the list is left to QRNForm.
        if (!PtInRect(&rect, *reinterpret_cast<const POINT*>(lParam))) break;
        // A copy: the group may change while members are added.
        const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
        ObjectWindow::GetDragGroup().Clear(false);
        for (QRNForm* member : dropped) form->AddForm(member);
        // One rebuild after the loop covers all the dropped forms.
        RefreshListView(*form, list);
        out = 0;
        return true;
      }
      break;
    default:
      break;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
