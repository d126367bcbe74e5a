#pragma once
// The open-windows tool window (dialog resource 307): one row per open form
// dialog, with buttons to refill the list, bring a dialog to the front,
// destroy one or all. A single instance at a time. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class OpenWindowsDialog {
 public:
  static constexpr int kResourceID = 307;
  static constexpr int kList = 1018;
  static constexpr int kRefreshButton = 1016;
  static constexpr int kGoToButton = 1017;
  static constexpr int kCloseWindowButton = 2260;
  static constexpr int kCloseAllButton = 3;

  // Opens the window modeless, owned by parent; an open one is shown and activated instead.
  static HWND Open(HWND parent);
  // The registered window, null while closed.
  static HWND GetWindow();
  // Refills the list from the open form dialogs; the row count.
  static int FillList(HWND dialog);
  // The row text of a form dialog, cut to size (terminator included).
  static void GetItemText(HWND formDialog, char* buffer, uint32_t size);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

// Refills the open-windows list when that window exists.
void RefreshOpenWindowsDialog();
