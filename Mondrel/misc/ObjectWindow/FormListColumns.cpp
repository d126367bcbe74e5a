/*
 * Sets up a two-column list view of forms and answers its text requests from the form stored in
 * the row. The two functions depend on the same column order: position 0 is the editor ID and
 * position 1 the form ID.
 */
#include "Mondrel/misc/ObjectWindow/FormListColumns.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXStringUtilities.h"

void FormListSetupColumns(HWND list) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Column 0 is deleted until the message fails, because the remaining columns move down after a
  // deletion.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // A client width of 300 and a scroll bar of 17 give 300 - 17 - 4 = 279.
  const int width = (client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ListViewInsertColumn(list, 0, "Editor ID", width, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "ID", 80, LVCFMT_LEFT);
}

void FormListGetDisplayText(NMLVDISPINFOA* info) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr) return;
  const auto* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
  if (form == nullptr) return;
  char text[32];
  switch (info->item.iSubItem) {
    case 0:
      CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), form->GetFormEditorID());
      break;
    case 1:
      std::snprintf(text, sizeof(text), "(%08X)", form->GetFormID());
      CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), text);
      break;
    default:
      break;
  }
}
