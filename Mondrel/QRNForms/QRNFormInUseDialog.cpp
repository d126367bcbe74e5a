/*
 * Asks the user to confirm a deletion and returns the answer to the deleting code. Install puts
 * Show into the editor hooks; Show packs the form and its users into a Parameter on its stack and
 * runs the modal dialog, whose procedure hands the parameter to InitDialog once. Afterwards the
 * procedure only sorts the cell list and turns the buttons into the result. The lists hold plain
 * form pointers as item data and own none of them.
 */
#include "Mondrel/QRNForms/QRNFormInUseDialog.h"

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>

namespace {

// The cell list's sort: the order kept in the list's window data as column
// + 1, negated for the reverse order.
int CALLBACK CompareCells(LPARAM first, LPARAM second, LPARAM order) {
  auto* a = reinterpret_cast<QRNForm*>(first);
  auto* b = reinterpret_cast<QRNForm*>(second);
  // A row without a form counts as equal to any other, so the comparison never follows a null
  // pointer.
  if (a == nullptr || b == nullptr) {
    return 0;
  }
  const int32_t key = int32_t(order);
  // The key is passed without its sign and the result turned round afterwards: orders 3 and -3
  // both compare by key 3, with opposite results.
  const int32_t result = a->CompareForSort(b, key < 0 ? -key : key);
  return key < 0 ? -result : result;
}

void InitDialog(HWND window, const QRNFormInUseDialog::Parameter* parameter) {
  char description[512];
  parameter->m_form->GetDescription(description, sizeof(description));
  // The text is 512 characters at most.
  char text[700];
  std::snprintf(text, sizeof(text),
                "%s is in use by the following forms. If you delete this form, they will be checked out and their use "
                "of it will be removed.",
                description);
  // A description of 511 characters and the sentence of about 120 fit the buffer together; this
  // line then cuts the text to 511 characters and the terminator.
  text[511] = '\0';
  SetDlgItemTextA(window, QRNFormInUseDialog::kTextControl, text);

  HWND users = GetDlgItem(window, QRNFormInUseDialog::kUserList);
  if (users != nullptr) {
    RECT client = {};
    GetClientRect(users, &client);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
    column.pszText = const_cast<char*>("User Form");
    SendMessageA(users, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    if (parameter->m_users != nullptr) {
      for (QRNForm* user : *parameter->m_users) {
        if (user == nullptr) {
          continue;
        }
        // The description buffer is used again for each user. That works because the list view
        // copies the text when the item is inserted.
        user->GetDescription(description, sizeof(description));
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // The current item count is the index after the last row, so each user is added at the end
        // and skipped nulls leave no gaps.
        item.iItem = int(SendMessageA(users, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = description;
        item.lParam = reinterpret_cast<LPARAM>(user);
        SendMessageA(users, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
    }
  }

  HWND cells = GetDlgItem(window, QRNFormInUseDialog::kCellList);
  if (cells != nullptr) {
    // The hook may be unset, and it may answer that the form has no such list; in both cases the
    // cell list is greyed.
    const auto fill = QRNFormEditorHooks::Get().m_fillInUseCellList;
    const bool listed = fill != nullptr && fill(cells, parameter->m_form);
    EnableWindow(cells, listed ? TRUE : FALSE);
  }
}

void SortCellList(HWND cells, int column) {
  const LONG_PTR previous = GetWindowLongPtrA(cells, GWLP_USERDATA);
  // Adding 1 gives column 0 an order that can be negated. Clicking column 2 stores 3, a second
  // click stores -3, and a third finds -3 unequal to 3 and sorts forward again. Another column
  // starts forward.
  LONG_PTR order = column + 1;
  if (previous == order) {
    order = -order;
  }
  SetWindowLongPtrA(cells, GWLP_USERDATA, order);
  SendMessageA(cells, LVM_SORTITEMS, WPARAM(order), reinterpret_cast<LPARAM>(&CompareCells));
}

}  // namespace

void QRNFormInUseDialog::Install() { QRNFormEditorHooks::Get().m_confirmUsedFormDeletion = &Show; }

bool QRNFormInUseDialog::Show(QRNForm* form, const QRNFormList& users) {
  if (form == nullptr) {
    return false;
  }
  Parameter parameter;
  parameter.m_form = form;
  parameter.m_users = &users;
  // The procedure refuses a count of 0, so an empty user list is passed as 1 and the question is
  // still asked.
  parameter.m_count = users.GetSize() > 0 ? users.GetSize() : 1;
  const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kResource), GetActiveWindow(), &DialogProc,
                                         reinterpret_cast<LPARAM>(&parameter));
  // Only 1 means yes: a cancel gives 0, and a dialog that can't be created gives another value, so
  // neither lets the deletion go on.
  return result == 1;
}

INT_PTR CALLBACK QRNFormInUseDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* parameter = reinterpret_cast<const Parameter*>(lParam);
      if (parameter == nullptr || parameter->m_form == nullptr || parameter->m_count == 0) {
        EndDialog(window, 0);
        return TRUE;
      }
      InitDialog(window, parameter);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (header != nullptr && header->hdr.idFrom == UINT_PTR(kCellList) && header->hdr.code == LVN_COLUMNCLICK) {
        SortCellList(header->hdr.hwndFrom, header->iSubItem);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        EndDialog(window, 1);
        return TRUE;
      }
      // Escape and the window's close button arrive as IDCANCEL too.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}
