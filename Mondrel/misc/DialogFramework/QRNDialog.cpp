// Dialog extra-data lists and the open form dialogs (see QRNDialog.h).

#include "Mondrel/misc/DialogFramework/QRNDialog.h"

#include <new>

#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"

namespace {

QXSimpleList<HWND> g_openFormDialogs;
// Form dialogs inside their OK now.
int g_formDialogsInsideOK = 0;
HWND g_mainWindow = nullptr;

}  // namespace

namespace QRNDialog {

BaseExtraList* CreateExtraList(HWND window) {
  // A second list would overwrite the only pointer to the first one, so an occupied slot is
  // refused.
  if (window == nullptr || GetExtraList(window) != nullptr) return nullptr;
  // A failed allocation stores null, which reads the same as a window that never had a list.
  auto* list = new (std::nothrow) BaseExtraList;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(list));
  return list;
}

BaseExtraList* GetExtraList(HWND window) {
  if (window == nullptr) return nullptr;
  // The slot's value is taken as a list pointer unchecked, so no other code may keep its own data
  // in GWLP_USERDATA of these windows.
  return reinterpret_cast<BaseExtraList*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

QXExtraData* GetExtraData(HWND window, uint8_t type) {
  BaseExtraList* list = GetExtraList(window);
  return list != nullptr ? list->GetExtraData(type) : nullptr;
}

DialogExtraWorkingData* FindOrAddWorkingData(HWND window) {
  // The cast rests on the type number alone: an element filed under this type must be a
  // DialogExtraWorkingData.
  auto* data = static_cast<DialogExtraWorkingData*>(GetExtraData(window, kDialogExtraWorkingData));
  if (data != nullptr) return data;
  BaseExtraList* list = GetExtraList(window);
  if (list == nullptr) return nullptr;
  data = new DialogExtraWorkingData();
  list->AddExtra(data);
  return data;
}

void DestroyExtraList(HWND window) {
  BaseExtraList* list = GetExtraList(window);
  if (list == nullptr) return;
  // The slot is cleared first: element destructors may send messages to the window.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  delete list;
}

QRNForm* GetDialogForm(HWND window) {
  auto* param = static_cast<DialogExtraParam*>(GetExtraData(window, kDialogExtraParam));
  return param != nullptr ? param->m_form : nullptr;
}

QRNForm* GetLocalCopyForm(HWND window) {
  auto* copy = static_cast<DialogExtraLocalCopy*>(GetExtraData(window, kDialogExtraLocalCopy));
  return copy != nullptr ? copy->GetForm() : nullptr;
}

QRNSubWindow* GetSubWindow(HWND window, uint32_t key) {
  for (QXExtraData* extra = GetExtraData(window, kDialogExtraSubWindow); extra != nullptr; extra = extra->GetNext()) {
    // The walk starts at the first element of the type but then passes elements of other types, so
    // the type is tested again before the cast.
    if (extra->GetType() == kDialogExtraSubWindow && static_cast<DialogExtraSubWindow*>(extra)->m_key == key) {
      return static_cast<DialogExtraSubWindow*>(extra)->m_subWindow;
    }
  }
  return nullptr;
}

DialogExtraPopupMenu* FindPopupMenu(HWND window, uint32_t menuID) {
  for (QXExtraData* extra = GetExtraData(window, kDialogExtraPopupMenu); extra != nullptr; extra = extra->GetNext()) {
    if (extra->GetType() == kDialogExtraPopupMenu && static_cast<DialogExtraPopupMenu*>(extra)->m_menuID == menuID) {
      return static_cast<DialogExtraPopupMenu*>(extra);
    }
  }
  return nullptr;
}

bool TrackPopupMenuAtCursor(HWND window, uint32_t menuID) {
  DialogExtraPopupMenu* menu = FindPopupMenu(window, menuID);
  if (menu == nullptr || menu->m_subMenu == nullptr) return false;
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without TPM_RETURNCMD the choice arrives later as a WM_COMMAND to window. The true below
  // therefore means that the menu was found, not that something was picked.
  TrackPopupMenu(menu->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
  return true;
}

DialogExtraRects* GetRects(HWND window) {
  return static_cast<DialogExtraRects*>(GetExtraData(window, kDialogExtraRects));
}

DialogExtraTimer* FindTimer(HWND window, UINT_PTR timerID) {
  BaseExtraList* list = GetExtraList(window);
  for (QXExtraData* extra = list != nullptr ? list->GetHead() : nullptr; extra != nullptr; extra = extra->GetNext()) {
    auto* timer = dynamic_cast<DialogExtraTimer*>(extra);
    if (extra->GetType() == kDialogExtraTimer && timer != nullptr && timer->m_timerID == timerID) return timer;
  }
  return nullptr;
}

UINT_PTR AddTimer(HWND window, UINT periodMilliseconds) {
  BaseExtraList* list = GetExtraList(window);
  if (window == nullptr || list == nullptr) return 0;
  // With timers 1 and 3 recorded the search stops at 2. An id in use must be skipped, because
  // SetTimer would replace the running timer of that id.
  UINT_PTR id = 1;
  while (FindTimer(window, id) != nullptr) ++id;
  // The timer is started before it is recorded, so a failed start leaves no element behind. The
  // null procedure makes it arrive as WM_TIMER with the id in wParam.
  if (SetTimer(window, id, periodMilliseconds, nullptr) == 0) return 0;
  list->AddExtra(new DialogExtraTimer(window, id));
  return id;
}

QXSimpleList<HWND>& GetOpenFormDialogs() { return g_openFormDialogs; }

bool IsFormDialogInsideOK() { return g_formDialogsInsideOK > 0; }

void SetFormDialogInsideOK(bool inside) {
  // A count rather than a flag, since one OK can run while another is still open: after two
  // entries and one exit it is 1 and the answer is still true. A surplus exit stays at 0.
  if (inside) {
    ++g_formDialogsInsideOK;
  } else if (g_formDialogsInsideOK > 0) {
    --g_formDialogsInsideOK;
  }
}

void AddOpenFormDialog(HWND window) {
  if (window != nullptr) g_openFormDialogs.PushFront(window);
}

void RemoveOpenFormDialog(HWND window) {
  if (window != nullptr) g_openFormDialogs.Remove(window);
}

HWND FindFormDialog(QRNForm* form) {
  if (form == nullptr) return nullptr;
  for (HWND window : g_openFormDialogs) {
    if (window == nullptr) continue;
    // Both forms of one window are tested before the next window, so a newer dialog's working copy
    // wins over an older dialog's stored form.
    if (GetDialogForm(window) == form || GetLocalCopyForm(window) == form) return window;
  }
  return nullptr;
}

void CloseAllFormDialogs() {
  // Each destroyed dialog also removes itself; taking it out first keeps the walk simple.
  for (auto first = g_openFormDialogs.begin(); first != g_openFormDialogs.end(); first = g_openFormDialogs.begin()) {
    HWND window = *first;
    // Removing before destroying shortens the list even when the handle is stale and no window is
    // left to remove itself.
    g_openFormDialogs.Remove(window);
    if (IsWindow(window)) DestroyWindow(window);
  }
  g_openFormDialogs.RemoveAll();
}

HWND GetMainWindow() { return g_mainWindow; }

void SetMainWindow(HWND window) { g_mainWindow = window; }

}  // namespace QRNDialog
