/*
 * Fills and serves a three-column report list whose rows hold no text of their own: a row carries
 * an entry number, and the texts are worked out when the list view asks for them. Fill stores the
 * entry's index + 1 as row data, which leaves 0 free to mean no entry, and GetItemText and
 * SelectedEntries take the 1 off again. The vector given to GetItemText must therefore match, in
 * order and size, the count last given to Fill. The form picker and the pop-up menu do not depend
 * on the rows.
 */
#include "Mondrel/QRNForms/Gameplay/MusicTrackListControls.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"

namespace MusicTrackListControls {

constexpr uint32_t kTrackListMenu = 270;

void SetUpColumns(HWND list) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deleting column 0 until the message fails empties the header, so calling this twice does not
  // double the columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // Room for a vertical scroll bar is set aside beforehand. With a client width of 421 and a
  // 17-pixel bar, 400 is left and the first two columns get 160 and 240.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ListViewInsertColumn(list, 0, "EditorID", int(width * 0.4f), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "类型", int(width * 0.6f), LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "NumericID", 4, LVCFMT_LEFT);
}

void Fill(HWND list, size_t count) {
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < count; ++i) ListViewInsertCallbackRow(list, reinterpret_cast<void*>(uintptr_t(i + 1)), 3, -1);
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (top > 0 && top < rows) {
    // LVM_ENSUREVISIBLE scrolls no further than it must. Going to the last row first makes the old
    // top row come in from above, so it stops at the upper edge and not at the lower one.
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(rows - 1), FALSE);
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  }
}

void GetItemText(const std::vector<QRNForm*>& forms, NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const uintptr_t row = uintptr_t(info->item.lParam);
  // Row data 0, a number past the vector's end, a null entry and a form of another type all end as
  // null here and keep the "-".
  const auto* track = row != 0 && row <= forms.size() ? dynamic_cast<VLTMusicTrackFormWrapper*>(forms[row - 1]) : nullptr;
  char text[600] = "-";
  if (track != nullptr) {
    switch (info->item.iSubItem) {
      case 0: std::snprintf(text, sizeof text, "%s", track->GetFormEditorID()); break;
      case 1:
        if (track->GetTrack() != nullptr) std::snprintf(text, sizeof text, "%s", track->GetTrack()->GetKindInfo().m_name);
        break;
      default: std::snprintf(text, sizeof text, "%08X", track->GetFormID()); break;
    }
  }
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}

std::vector<size_t> SelectedEntries(HWND list) {
  std::vector<size_t> selected;
  // The search begins after the given row, so -1 includes row 0, and the answer -1 ends the loop.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    const uintptr_t data = uintptr_t(ListViewGetItemData(list, row));
    if (data != 0) selected.push_back(size_t(data - 1));
  }
  return selected;
}

QRNForm* PickTrack(HWND window, bool withPalettes) {
  QXTArray<QRNForm*> tracks;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  for (uint32_t i = 0; handler != nullptr && i < handler->GetFormCount(kFormTypeMUST); ++i) {
    auto* track = dynamic_cast<VLTMusicTrackFormWrapper*>(handler->GetFormAt(kFormTypeMUST, i));
    if (track == nullptr || track->IsDeleted()) continue;
    // A form that has no track object yet cannot be recognised as a palette and stays in the
    // choice.
    if (!withPalettes && track->GetTrack() != nullptr &&
        track->GetTrack()->GetTypeHash() == VLTMusicTrack::kPaletteTypeID) {
      continue;
    }
    tracks.Add(track);
  }
  if (tracks.GetSize() == 0) return nullptr;
  return QRNDialog::ShowFormSelectionDialog(window, nullptr, &tracks, nullptr, nullptr, false);
}

void ShowMenu(HWND window, int listID) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kTrackListMenu);
  if (menu == nullptr || menu->m_subMenu == nullptr) return;
  // Stored before the menu opens, because the WM_COMMAND that follows a choice carries the menu
  // item's ID and not the list's.
  menu->m_reserved = uint32_t(listID);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackPopupMenu(menu->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
}

}  // namespace MusicTrackListControls
