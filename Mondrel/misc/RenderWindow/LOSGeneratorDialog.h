#pragma once
// The line-of-sight generator's window (dialog resource 405), opened by the
// World menu's command: buttons run the generator's stages on the render
// window's current cell, save and load its state under "LOS\", roll back
// and clear; push-like boxes show each stage's debug geometry; the status
// box gets the generator's lines. Modeless and single. Opening it creates
// the generator (and its workers), closing it destroys them. UI thread.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class LOSGeneratorDialog {
 public:
  static constexpr int kResourceID = 405;
  static constexpr uint32_t kOpenCommand = 40813;
  static constexpr int kStageButtons[4] = {5393, 3682, 3683, 3684};
  static constexpr int kDisplayBoxes[4] = {1007, 1008, 1009, 1010};
  static constexpr int kClear = 1001, kRollback = 5098, kQuickSave = 1002, kQuickLoad = 5099;
  static constexpr int kSaveAs = 1000, kLoadFrom = 5097, kStatusBox = 5395;

  // Opens the window owned by parent, or raises the open one.
  static HWND Open(HWND parent);
  // The open window, null while closed.
  static HWND GetWindow();
};

INT_PTR CALLBACK LOSGeneratorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
