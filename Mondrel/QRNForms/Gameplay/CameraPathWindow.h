#pragma once
// CameraPathWindow: the one editor of the camera path tree (resource 3285,
// modeless, one instance), opened by the main window's command 40586. The
// tree view (2538) lists every path below its parent in order; beside it the
// page of the selected path (VLTCameraPathEditor) edits a working copy that
// goes back into the path when the selection moves on or the window closes
// (1). Cancel (2) drops the page's last edits. Paths are created (40429 a
// first child, 40431 a sibling after), duplicated (Ctrl+D, 248), moved up and
// down (4011, 4012), dragged to another place and deleted with their
// subtrees (Delete, 251), each change after a check-out of the paths whose
// links change. The tree's context menu is 3112. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32User.h"

class VLTCameraPath;

class CameraPathWindow {
 public:
  static constexpr int kResource = 3285;
  static constexpr int kTree = 2538;
  static constexpr int kMoveUpButton = 4011;
  static constexpr int kMoveDownButton = 4012;
  static constexpr uint32_t kMenu = 3112;
  static constexpr int kDuplicateCommand = 248;
  static constexpr int kNewPathCommand = 40431;
  static constexpr int kNewChildCommand = 40429;
  static constexpr int kDeleteCommand = 251;
  // The main window's command that opens the window.
  static constexpr uint32_t kOpenCommand = 40586;
  static constexpr const char* kTitle = "Camera Paths";

  // Opens the window, or brings the open one forward; selects path's item
  // when given. The window (null when it could not be made).
  static HWND Open(VLTCameraPath* path);
  // The open window, or null.
  static HWND GetOpenWindow();
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The tree operations behind the window's buttons, keys and commands,
  // acting on the selected path (exposed for the window's tests).
  static void MoveSelected(HWND window, bool up);
  static void NewChild(HWND window);
  static void NewSibling(HWND window);
  static void DeleteSelected(HWND window);
  static bool DuplicateSelected(HWND window);
  // A drop of dragged at target: position 0 before it, 1 after it, 2 onto it (its last child).
  static void DropPath(HWND tree, HTREEITEM dragged, HTREEITEM target, int position);
  // The path of a tree item (null for none).
  static VLTCameraPath* GetItemPath(HWND tree, HTREEITEM item);
};
