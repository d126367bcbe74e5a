/*
 * Routes the messages of a region data page and runs the controls its kinds have in common.
 * PageDialogProc goes by the current region and the block on show: without a block it loads or
 * creates one through the descriptor's callbacks, otherwise it hands the message to the block's
 * own page handler. That handler can pass messages back to HandleCommonControls for the enable,
 * priority and override controls. The region's data list owns the block, so unticking the enable
 * box deletes it while its handler is still on the call stack.
 */
#include "Mondrel/Regions/QRNRegionDataEditorPage.h"

#include <cstdio>
#include <memory>

#include "Mondrel/Regions/QRNRegionDataPageHandler.h"
#include "Mondrel/Regions/RegionWindowContext.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionData.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"

namespace {

bool IsForwardedKey(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_MOUSEWHEEL;
}

// A click of the enable box of a page that shows no block: the block is made, added and shown.
void CreateBlock(const QRNRegionDataEditorPage::Descriptor& page, HWND window, QRNRegion& region) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNRegionDataManager* manager = handler != nullptr ? handler->GetRegionDataManager() : nullptr;
  std::unique_ptr<QRNRegionData> made = manager != nullptr ? manager->Create(page.dataType) : nullptr;
  if (made == nullptr) return;
  // The list takes ownership here; data only borrows the block until the list removes it.
  QRNRegionData* data = region.GetDataList().Add(std::move(made));
  // The list refuses a second block of a kind; the page shows the one it has on its next creation.
  if (data == nullptr) return;
  if (!page.loadPage(window, data)) {
    DestroyWindow(window);
    return;
  }
  QRNRegionDataEditorPage::CheckOutRegion(true);
}

}  // namespace

// SetAltered follows a successful check-out only, so a region that could not be checked out is not
// marked altered here.
bool QRNRegionDataEditorPage::CheckOutRegion(bool markAltered) {
  QRNRegion* region = RegionWindowContext::GetCurrentRegion();
  if (region == nullptr) return false;
  const bool checkedOut = region->TryCheckOut();
  if (checkedOut && markAltered) region->SetAltered(true);
  return checkedOut;
}

INT_PTR QRNRegionDataEditorPage::PageDialogProc(const Descriptor& page, HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  // 1. The map view keeps the keys and the wheel while a page has the focus.
  if (IsForwardedKey(message) && RegionWindowContext::GetTopLevelWindow() != nullptr) {
    // Returning 0 afterwards lets the dialog's default handling of the key run as well.
    SendMessageA(RegionWindowContext::GetTopLevelWindow(), message, wParam, lParam);
    return 0;
  }
  QRNRegion* region = RegionWindowContext::GetCurrentRegion();
  QRNRegionData* current = page.getCurrent();
  // 2. The first load.
  if (message == WM_INITDIALOG && region != nullptr && current == nullptr) {
    QRNRegionData* data = region->GetDataList().FindByType(page.dataType);
    if (data == nullptr) {
      page.clearPage(window);
      // The 0 returned for WM_INITDIALOG keeps the dialog manager from moving this focus to its
      // default control.
      if (page.focusEnableWhenEmpty) SetFocus(GetDlgItem(window, page.controls.enable));
      return 0;
    }
    if (!page.loadPage(window, data)) {
      page.clearPage(window);
      // A clearPage that forgets the current block, as the grass page's does, keeps the WM_DESTROY
      // sent here from reaching a block.
      DestroyWindow(window);
    }
    return 0;
  }
  // 3. Without data only the enable box counts.
  if (region != nullptr && current == nullptr) {
    if (message == WM_COMMAND && LOWORD(wParam) == page.controls.enable && HIWORD(wParam) == BN_CLICKED) {
      CreateBlock(page, window, *region);
    }
    return 0;
  }
  // 4. The block's own handler, while the data handler holds its region list.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // A null block gets this far only when there is no current region; step 3 took the other case.
  if (current == nullptr || handler == nullptr || handler->GetRegionList() == nullptr) return 0;
  auto* pageHandler = dynamic_cast<QRNRegionDataPageHandler*>(current);
  if (pageHandler == nullptr) return 0;
  // The handler may delete its own block when the enable box is unticked, so neither current nor
  // pageHandler may be used after this call.
  if (!pageHandler->HandlePageMessage(window, message, wParam, lParam)) return FALSE;
  // A colour message answers with the brush the handler left as the result.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return GetWindowLongPtrA(window, DWLP_MSGRESULT);
  // TRUE makes the dialog manager give the sender DWLP_MSGRESULT, which is how a drop query gets
  // its answer.
  return TRUE;
}

bool QRNRegionDataEditorPage::StepPriority(QRNRegionData& data, NMUPDOWN& change) {
  // The byte cast lets one comparison reject both ends: 0 minus 1 becomes 255 and 100 plus 1 gives
  // 101, both above the limit of 100.
  const uint8_t proposed = uint8_t(change.iPos + change.iDelta);
  if (proposed <= QRNRegionData::kMaxPriority && data.SetPriority(proposed)) {
    CheckOutRegion(true);
    return true;
  }
  // A delta of 0 keeps the up-down where it is, in step with the priority still stored.
  change.iDelta = 0;
  return false;
}

bool QRNRegionDataEditorPage::HandleShowAndDestroy(const Descriptor& page, HWND window, UINT message,
                                                   bool focusEnable) {
  if (message == WM_INITDIALOG) {
    if (focusEnable) SetFocus(GetDlgItem(window, page.controls.enable));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return true;
  }
  if (message == WM_DESTROY) {
    // A focused edit loses the focus while the controls still hold their values, before clearPage
    // empties them.
    SetFocus(nullptr);
    page.clearPage(window);
    return true;
  }
  return false;
}

LPARAM QRNRegionDataEditorPage::TreeItemParam(HWND tree, HTREEITEM item) {
  if (tree == nullptr || item == nullptr) return 0;
  TVITEMA query{};
  query.mask = TVIF_PARAM | TVIF_HANDLE;
  query.hItem = item;
  // A failed query also gives 0, so a caller that stores null payloads must check the item itself
  // first.
  if (SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query)) == 0) return 0;
  return query.lParam;
}

HTREEITEM QRNRegionDataEditorPage::AppendTreeItem(HWND tree, HTREEITEM parent, LPARAM payload, const char* text) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent != nullptr ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
  // With a null text the tree asks for it by TVN_GETDISPINFOA, as it does for the children, so the
  // page must answer that notification while the item exists.
  insert.item.pszText = text != nullptr ? const_cast<char*>(text) : LPSTR_TEXTCALLBACKA;
  insert.item.cChildren = I_CHILDRENCALLBACK;
  insert.item.lParam = payload;
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM QRNRegionDataEditorPage::TreeItemAt(HWND tree, const POINT& screen) {
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree, &hit.pt);
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The hit test can also return an item for its indent, its button or the space to its right;
  // only the icon, label and state icon count here.
  return (hit.flags & TVHT_ONITEM) != 0 ? item : nullptr;
}

// A null item removes the highlight; the selected item does not change.
void QRNRegionDataEditorPage::SetTreeDropHighlight(HWND tree, HTREEITEM item) {
  SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
}

void QRNRegionDataEditorPage::SetNumberText(HWND window, int id, const char* format, double value) {
  // The format must take exactly one double, and text past 63 characters is cut off.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  SetDlgItemTextA(window, id, text);
}

POINT QRNRegionDataEditorPage::DropPoint(LPARAM lParam) {
  POINT screen{};
  if (lParam != 0) {
    screen = *reinterpret_cast<const POINT*>(lParam);
  } else {
    GetCursorPos(&screen);
  }
  return screen;
}

bool QRNRegionDataEditorPage::PointOver(HWND window, const POINT& screen) {
  RECT rect{};
  // The right and bottom edges lie outside: a window from 10 to 20 contains 19 but not 20.
  return window != nullptr && GetWindowRect(window, &rect) && screen.x >= rect.left && screen.x < rect.right &&
         screen.y >= rect.top && screen.y < rect.bottom;
}

// After a true return data may already be deleted, so the caller must leave without touching the
// block.
bool QRNRegionDataEditorPage::HandleCommonControls(const Descriptor& page, QRNRegionData& data, HWND window,
                                                   UINT message, WPARAM wParam, LPARAM lParam,
                                                   void (*beforeRemove)(HWND window)) {
  const Controls& controls = page.controls;
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || int(header->idFrom) != controls.priorityUpDown || header->code != UDN_DELTAPOS) {
      return false;
    }
    // The edit shows what was stored (the up-down does not write its buddy).
    if (StepPriority(data, *reinterpret_cast<NMUPDOWN*>(lParam))) {
      SetDlgItemInt(window, controls.priority, data.GetPriority(), FALSE);
    }
    return true;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == controls.priority && code == EN_KILLFOCUS) {
    BOOL read = FALSE;
    const UINT value = GetDlgItemInt(window, controls.priority, &read, FALSE);
    if (read && value <= QRNRegionData::kMaxPriority && data.SetPriority(value)) {
      CheckOutRegion(true);
    } else {
      // An empty, non-numeric or too large entry is not stored: the region is checked out but not
      // marked altered.
      CheckOutRegion(false);
    }
    return true;
  }
  if (id == controls.overrideBox && code == BN_CLICKED) {
    // The new state is toggled in the block and the box is then set from it, so the two agree.
    data.SetOverride(!data.IsOverride());
    CheckDlgButton(window, controls.overrideBox, data.IsOverride() ? BST_CHECKED : BST_UNCHECKED);
    CheckOutRegion(true);
    return true;
  }
  if (id == controls.enable && code == BN_CLICKED) {
    QRNRegion* region = RegionWindowContext::GetCurrentRegion();
    // If the priority edit still has the focus, its EN_KILLFOCUS arrives now, while the block
    // exists and the text is intact.
    SetFocus(nullptr);
    // The page must let go of its pointers into the block, such as tree payloads, before
    // RemoveByType frees it.
    if (beforeRemove != nullptr) beforeRemove(window);
    CheckOutRegion(true);
    page.clearPage(window);
    // The list owns the block and deletes it.
    if (region != nullptr) region->GetDataList().RemoveByType(page.dataType);
    RegionWindowContext::RefreshRegionWindow();
    // With no block on show, the next click of this box goes to CreateBlock.
    SetFocus(GetDlgItem(window, controls.enable));
    return true;
  }
  return false;
}

void QRNRegionDataEditorPage::LoadCommonControls(const Controls& controls, HWND window, const QRNRegionData& data) {
  CheckDlgButton(window, controls.enable, BST_CHECKED);
  SetDlgItemInt(window, controls.priority, data.GetPriority(), FALSE);
  EnableWindow(GetDlgItem(window, controls.priority), TRUE);
  HWND upDown = GetDlgItem(window, controls.priorityUpDown);
  // The low word is the upper limit and the high word the lower one, so the up arrow raises the
  // priority.
  SendMessageA(upDown, UDM_SETRANGE, 0, MAKELPARAM(QRNRegionData::kMaxPriority, 0));
  SendMessageA(upDown, UDM_SETPOS, 0, MAKELPARAM(data.GetPriority(), 0));
  EnableWindow(upDown, TRUE);
  CheckDlgButton(window, controls.overrideBox, data.IsOverride() ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(window, controls.overrideBox), TRUE);
}

void QRNRegionDataEditorPage::ClearCommonControls(const Controls& controls, HWND window) {
  // The box is unticked but not disabled, because clicking it is the way to create a block again.
  CheckDlgButton(window, controls.enable, BST_UNCHECKED);
  SetDlgItemTextA(window, controls.priority, "");
  EnableWindow(GetDlgItem(window, controls.priority), FALSE);
  EnableWindow(GetDlgItem(window, controls.priorityUpDown), FALSE);
  CheckDlgButton(window, controls.overrideBox, BST_UNCHECKED);
  EnableWindow(GetDlgItem(window, controls.overrideBox), FALSE);
}
