#pragma once
// ReferenceMapMarkerPage: the "Marker Data" page of the reference dialog
// (template 3223): box 2153 gives the reference new map-marker data or
// removes it; the data fills, enables, handles and reads its own controls.
// UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceMapMarkerPage {
 public:
  static constexpr int kMarkerBox = 2153;
  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void Read(QRNObjectREFR* reference, HWND window);
};
