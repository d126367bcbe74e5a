#pragma once
// A component page for dialog tests: a modeless dialog from a template
// registered under a test resource id whose procedure hands every message to
// one component, as a form dialog does; helpers for list-view rows, keys
// and notifications.

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FormComponents/BaseFormComponent.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

#include <string>
#include <vector>

namespace component_page {

inline BaseFormComponent*& PageComponent() {
  static BaseFormComponent* component = nullptr;
  return component;
}

inline INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    return TRUE;
  }
  INT_PTR result = 0;
  BaseFormComponent* component = PageComponent();
  if (component != nullptr && component->HandleComponentDialogMessage(dialog, message, wParam, lParam, &result)) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

// A page with the controls, created for component (which gets its messages).
class Page {
 public:
  Page(int resource, std::vector<Win32DialogItem> items, BaseFormComponent* component) {
    Win32DialogTemplate t;
    t.caption = "Page";
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 400;
    t.cy = 300;
    t.items = std::move(items);
    Win32RegisterDialogTemplate(MAKEINTRESOURCEA(resource), t);
    PageComponent() = component;
    m_window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), nullptr, &PageProc, 0);
  }
  ~Page() {
    if (IsWindow(m_window)) {
      QRNDialog::DestroyExtraList(m_window);
      DestroyWindow(m_window);
    }
    PageComponent() = nullptr;
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  HWND Get() const { return m_window; }
  HWND Item(int id) const { return GetDlgItem(m_window, id); }

 private:
  HWND m_window = nullptr;
};

inline Win32DialogItem ListViewItem(WORD id) {
  return {id, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 5, 5, 200, 120};
}
inline Win32DialogItem EditItem(WORD id) { return {id, "Edit", "", WS_VISIBLE | ES_AUTOHSCROLL, 0, 210, 5, 80, 12}; }
inline Win32DialogItem ButtonItem(WORD id, DWORD style = 0) {
  return {id, "Button", "", DWORD(WS_VISIBLE | style), 0, 210, 20, 80, 12};
}
inline Win32DialogItem ComboItem(WORD id) {
  return {id, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 210, 40, 80, 100};
}

// The text of a row's column as the list shows it (asked from the owner).
inline std::string CellText(HWND list, int row, int column) {
  char text[260] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

inline std::vector<std::string> ColumnTexts(HWND list, int column) {
  std::vector<std::string> texts;
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) texts.push_back(CellText(list, row, column));
  return texts;
}

inline std::string ColumnTitle(HWND list, int column) {
  char text[128] = {};
  LVCOLUMNA entry{};
  entry.mask = LVCF_TEXT;
  entry.pszText = text;
  entry.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&entry));
  return text;
}

// LVN_KEYDOWN of the list with key, sent to the page as the list sends it.
inline LRESULT SendListKey(HWND page, int listID, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(page, listID);
  down.hdr.idFrom = UINT_PTR(listID);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  return SendMessageA(page, WM_NOTIFY, WPARAM(listID), reinterpret_cast<LPARAM>(&down));
}

inline LRESULT SendListNotify(HWND page, int listID, UINT code) {
  NMITEMACTIVATE note{};
  note.hdr.hwndFrom = GetDlgItem(page, listID);
  note.hdr.idFrom = UINT_PTR(listID);
  note.hdr.code = code;
  note.iItem = -1;
  return SendMessageA(page, WM_NOTIFY, WPARAM(listID), reinterpret_cast<LPARAM>(&note));
}

inline void SelectRow(HWND list, int row) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
}

// While it lives, every dialog created on the thread (the modal ones a page
// opens) is answered with the button: the command is posted to it at once.
class ModalDialogAnswer {
 public:
  explicit ModalDialogAnswer(int button) {
    Button() = button;
    Opened() = 0;
    m_hook = SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  }
  ~ModalDialogAnswer() { UnhookWindowsHookEx(m_hook); }
  ModalDialogAnswer(const ModalDialogAnswer&) = delete;
  ModalDialogAnswer& operator=(const ModalDialogAnswer&) = delete;
  // How many dialogs were answered.
  static int& Opened() {
    static int opened = 0;
    return opened;
  }

 private:
  static int& Button() {
    static int button = IDCANCEL;
    return button;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      char name[32] = {};
      GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
      if (std::string(name) == "#32770") {
        ++Opened();
        PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, WPARAM(Button()), 0);
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HHOOK m_hook = nullptr;
};

}  // namespace component_page
