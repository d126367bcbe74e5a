/*
 * Lists the forms of this object's own type in a Win32 list view and can rebuild that list in
 * place. Each row carries its form's pointer as item data, which the sort later compares, and
 * leaves its texts to callbacks. A refresh takes the scroll position and sort key from the window,
 * runs the fill, then sorts before it scrolls.
 */
#include "QRNShared/QRNForms/QRNFormIDListView.h"

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXResource/FilePathUtilities.h"

#include "Platform/Win32/Win32.h"

namespace {

// The sort of the list window: its rows' forms compared by the column key
// (negative: reversed), as the list window keeps it.
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM key) {
  auto* a = reinterpret_cast<QRNForm*>(first);
  auto* b = reinterpret_cast<QRNForm*>(second);
  if (a == nullptr || b == nullptr) {
    return 0;
  }
  const int32_t result = a->CompareForSort(b, int32_t(key));
  // The sign only flips the result: a comparison of 1 under key -3 gives -1.
  return key < 0 ? -result : result;
}

}  // namespace

void QRNFormIDListView::FillListView(HWND listView, const char* filter) {
  if (listView == nullptr) {
    return;
  }
  SendMessageA(listView, LVM_DELETEALLITEMS, 0, 0);
  const bool filtered = filter != nullptr && filter[0] != '\0';
  // Every column of a row asks the form for its text (a cell never set has none).
  HWND header = reinterpret_cast<HWND>(SendMessageA(listView, LVM_GETHEADER, 0, 0));
  // Without a header control only column 0 is filled, and the cell loop below does not run.
  const int columns = header != nullptr ? int(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  const auto insert = [listView, columns](QRNForm* form) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // The current row count is the index just past the last row, so forms are added in the order
    // they are visited.
    item.iItem = int(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(form);
    const int row = int(SendMessageA(listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // A failed insertion returns -1 and skips the cells. Column 0 already got its callback from
    // the insertion itself.
    for (int column = 1; row >= 0 && column < columns; ++column) {
      LVITEMA cell = {};
      cell.mask = LVIF_TEXT;
      cell.iItem = row;
      cell.iSubItem = column;
      cell.pszText = LPSTR_TEXTCALLBACKA;
      SendMessageA(listView, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&cell));
    }
  };
  const auto matches = [filtered, filter](QRNForm* form) {
    return !filtered || WildcardMatch(form->GetFormEditorID(), filter);
  };
  const uint8_t type = GetFormType();
  if (type == kFormTypeGMST) {
    GameSettingCollection::GetSingleton()->ForEachSetting([&](Setting* setting) {
      // A setting that is not also a form casts to null and gets no row.
      auto* form = dynamic_cast<QRNForm*>(setting);
      if (form != nullptr && matches(form)) insert(form);
    });
  } else if (type == kFormTypeAVIF) {
    for (uint32_t index = 0; index < ActorValueInfo::kValueCount; ++index) {
      ActorValueInfo* info = GetActorValueInfo(index);
      if (info != nullptr && (info->GetFlags() & ActorValueInfo::kFlagHiddenFromLists) == 0 && matches(info)) {
        insert(info);
      }
    }
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) {
    return;
  }
  handler->ForEachFormOfType(type, [&](QRNForm* form) -> uint32_t {
    if (form == nullptr) return 1;
    const char* id = form->GetFormEditorID();
    // The empty test comes first, so a null editor ID never reaches the wildcard match from here.
    if (id == nullptr || id[0] == '\0' || matches(form)) insert(form);
    return 1;
  });
}

void QRNFormIDListView::RefreshListView(HWND listView) {
  if (listView == nullptr) {
    return;
  }
  // Read before the fill, because emptying the list loses the scroll position.
  const int top = int(SendMessageA(listView, LVM_GETTOPINDEX, 0, 0));
  // The window keeps its sort key in its user data (column key, negative reversed; 0 unsorted).
  const LONG_PTR key = GetWindowLongPtrA(listView, GWLP_USERDATA);
  FillListView(listView, nullptr);
  if (key != 0) {
    SendMessageA(listView, LVM_SORTITEMS, WPARAM(key), reinterpret_cast<LPARAM>(&CompareRows));
  }
  const int count = int(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
  // A list that was at its top needs no scrolling, and an old top row past the end of a shorter
  // list is dropped.
  if (top > 0 && top < count) {
    RECT row = {};
    row.left = LVIR_BOUNDS;
    SendMessageA(listView, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // In report view LVM_SCROLL counts pixels, so the row index is multiplied by the height of row
    // 0: row 40 at 17 pixels scrolls by 680.
    SendMessageA(listView, LVM_SCROLL, 0, LPARAM(top * (row.bottom - row.top)));
  }
}
