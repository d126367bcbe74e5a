#pragma once
// The Select Triangle dialog (resource 346, "选择三角形"): modeless, one at a
// time. Its fields name a navmesh form ID (hexadecimal, 2546) and a triangle
// index (2547); "Go To" (2667) selects that triangle in the navmesh edit
// module, "Check NavMeshes" (2666) checks the current cell's navmeshes and
// offers to delete the triangles with high priority warnings, "Next Warning"
// (1019) goes to the next warned triangle and "Delete Warned Triangle" (1018)
// deletes it. A left click on a triangle fills the fields (kShowTriangle).
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class SelectTriangleDialog {
 public:
  static constexpr int kResource = 346;
  static constexpr int kNavMeshField = 2546;
  static constexpr int kTriangleField = 2547;
  static constexpr int kCheckButton = 2666;
  static constexpr int kNextWarningButton = 1019;
  static constexpr int kDeleteWarningButton = 1018;
  static constexpr int kGoToButton = 2667;
  // wParam the navmesh form ID, lParam the triangle index.
  static constexpr UINT kShowTriangle = WM_USER + 1;

  // Opens the dialog over the main window (or brings the open one forward); its window.
  static HWND Open();
  // The open dialog, or null.
  static HWND GetWindow();
  // Empties one of the two fields (nothing without the dialog).
  static void ClearField(int field);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
