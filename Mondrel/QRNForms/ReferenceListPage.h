#pragma once
// ReferenceListPage: the reference list pages of the reference dialog
// (templates 343 and 3333, list view 1156): the rows' texts on request
// (the form a row refers to, the row's editor ID, its form ID) and the
// double click that shows the row's reference in the render window. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceListPage {
 public:
  static constexpr int kList = 1156;
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
