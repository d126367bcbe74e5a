#pragma once
// IdleAnimationsDialog: the one editor of every idle tree (resource 302,
// modeless, one instance). The tree view (2216) lists each behaviour graph's
// root with its actions and their idles and the "LOOSE" idles; beside it the
// pane of the selected idle (QRNIdleFormEditor) edits a working copy that
// goes back into the idle when the selection moves on or the dialog closes
// (1). Cancel (2) drops the pane's last edits. Idles are created, duplicated,
// copied and pasted, moved up and down (4011, 4012), dragged between parents
// and deleted with their subtrees (context menu 3128), each change after a
// check-out of every idle whose links change. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32User.h"

class QRNIdleForm;

class IdleAnimationsDialog {
 public:
  static constexpr int kResource = 302;
  static constexpr int kTree = 2216;
  static constexpr int kMoveUpButton = 4011;
  static constexpr int kMoveDownButton = 4012;
  static constexpr uint32_t kMenu = 3128;
  static constexpr int kDuplicateCommand = 248;
  static constexpr int kInsertSiblingCommand = 40431;
  static constexpr int kInsertChildCommand = 40429;
  static constexpr int kDeleteCommand = 251;
  static constexpr int kCopyCommand = 40410;
  static constexpr int kPasteCommand = 40613;
  // The main window's command that opens the dialog.
  static constexpr int kOpenCommand = 40419;
  static constexpr const char* kTitle = "Idle Animations";

  // Opens the dialog, or brings the open one forward; selects idle's item
  // when given. The dialog's window (null when it could not be made).
  static HWND Open(QRNIdleForm* idle);
  // The open dialog, or null.
  static HWND GetOpenDialog();
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The tree operations behind the dialog's buttons, keys and commands,
  // acting on the selected item (exposed for the dialog's tests).
  static void MoveSelected(HWND window, bool up);
  static void InsertChild(HWND window);
  static void InsertSibling(HWND window);
  static void DeleteSelected(HWND window);
  // A drop of dragged at target: position 0 before it, 1 after it, 2 onto it.
  static void DropIdle(HWND tree, HTREEITEM dragged, HTREEITEM target, int position);
};
