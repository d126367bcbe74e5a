#pragma once
// Text descriptions of dialogs and menus for tests that compare resources
// compiled from scripts with the same resources built by hand.

#include "Platform/Win32/Win32.h"

#include <string>
#include <utility>
#include <vector>

// What a dialog shows and how it answers: its own window and every child in
// order (class, id, text, styles, rectangle), the default button, the tab
// order and the arrow-key groups.
inline std::vector<std::string> DescribeDialog(HWND dialog, int firstTabItem) {
  auto line = [&](HWND w) {
    char cls[64] = {}, text[128] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    RECT r{};
    GetWindowRect(w, &r);
    POINT origin{r.left, r.top};
    if (w != dialog) ScreenToClient(dialog, &origin);
    return std::string(w == dialog ? "dialog" : cls) + " " + std::to_string(GetDlgCtrlID(w)) + " [" + text + "] " +
           std::to_string((unsigned long)GetWindowLongA(w, GWL_STYLE)) + " " +
           std::to_string((unsigned long)GetWindowLongA(w, GWL_EXSTYLE)) + " " + std::to_string(origin.x) + "," +
           std::to_string(origin.y) + " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
  };
  std::vector<std::string> out{line(dialog)};
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    out.push_back(line(child));
  out.push_back("default " + std::to_string(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0))));
  HWND at = GetDlgItem(dialog, firstTabItem);
  for (int i = 0; i < 8 && at; ++i) {
    at = GetNextDlgTabItem(dialog, at, FALSE);
    out.push_back("tab " + std::to_string(GetDlgCtrlID(at)));
  }
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    out.push_back("group " + std::to_string(GetDlgCtrlID(GetNextDlgGroupItem(dialog, child, FALSE))));
  return out;
}

// Creates the dialogs of two templates (a plain dialog procedure, no owner),
// describes each and destroys them: the descriptions of 'first' and 'second'.
inline std::pair<std::vector<std::string>, std::vector<std::string>> DescribeDialogPair(LPCSTR first, LPCSTR second,
                                                                                        int firstTabItem) {
  struct Plain {
    static INT_PTR CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
  };
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  HWND a = CreateDialogParamA(nullptr, first, nullptr, Plain::Proc, 0);
  HWND b = CreateDialogParamA(nullptr, second, nullptr, Plain::Proc, 0);
  if (a) out.first = DescribeDialog(a, firstTabItem);
  if (b) out.second = DescribeDialog(b, firstTabItem);
  DestroyWindow(a);
  DestroyWindow(b);
  return out;
}

// A menu's items, one line each (text, command, state), submenus indented.
inline std::string DescribeMenu(HMENU menu, int depth = 0) {
  std::string out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    HMENU sub = GetSubMenu(menu, i);
    out += std::string((size_t)depth * 2, ' ') + "[" + text + "] " + std::to_string(sub ? 0 : GetMenuItemID(menu, i)) +
           " " + std::to_string(GetMenuState(menu, (UINT)i, MF_BYPOSITION) & 0xFF) + "\n";
    if (sub) out += DescribeMenu(sub, depth + 1);
  }
  return out;
}
