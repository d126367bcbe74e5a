#pragma once
// ReferenceListPage: the reference list pages of the reference dialog
// (templates 343 and 3333, list view 1156): "Bound Contents" (8), "Linked
// Ref" (12), "Linked From" (13), "Activate Parents" (14), "Reflects" /
// "Reflected by" (17) and "Water Lights" / "Lit Water" (18). Each lists the
// references related to the edited one; Insert, Delete and F7 (edit) on the
// list, the popup menus 248 and 270 and drops of the render window's
// selection change the relations. The rows' texts are supplied on request.
// UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceListPage {
 public:
  static constexpr int kList = 1156, kActivateOnlyBox = 5079;
  // Popup menus: with Edit (pages 12 and 14) and without (pages 8, 17 and 18).
  static constexpr int kMenuWithEdit = 248, kMenuWithoutEdit = 270;
  static constexpr int kNewCommand = 249, kEditCommand = 250, kDeleteCommand = 251;
  // The answer to a menu command that was not chosen from the list's menu.
  static constexpr INT_PTR kNotHandled = 1024;

  // Sets up the list's columns once and lists the page's rows.
  static void Fill(QRNObjectREFR* reference, HWND window, int page);
  // True when the page took the message.
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, int page, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
};
