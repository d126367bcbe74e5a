#pragma once
// Small control helpers the reference dialog and its pages share: the page
// controls live in the main window, so every page addresses them through it.

#include <cstdint>

#include "Platform/Win32/Win32.h"

namespace ReferencePageControls {

inline HWND Item(HWND window, int id) { return GetDlgItem(window, id); }
inline bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
inline void Check(HWND window, int id, bool checked) {
  CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}
inline void Enable(HWND window, int id, bool enable) {
  if (HWND item = Item(window, id)) EnableWindow(item, enable ? TRUE : FALSE);
}
inline void ResetCombo(HWND window, int id) { SendDlgItemMessageA(window, id, CB_SETCURSEL, WPARAM(-1), 0); }
inline void* Data(int value) { return reinterpret_cast<void*>(intptr_t(value)); }
// Whether a WM_COMMAND is the notification code from control id.
inline bool IsCommand(uint32_t message, WPARAM wParam, int id, int code) {
  return message == WM_COMMAND && LOWORD(wParam) == id && HIWORD(wParam) == code;
}
// Sets the form flag bits mask on or off.
template <class Form>
void SetFlag(Form& form, uint32_t mask, bool set) {
  form.SetFlags(set ? (form.GetFlags() | mask) : (form.GetFlags() & ~mask));
}

}  // namespace ReferencePageControls
