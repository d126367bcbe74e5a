#pragma once
// ReferenceRoomPage: the "Bound Data" page of a room marker (template
// 3397): its image space (1230) and lighting template (5515), and the
// "(Master room)" label 5713 shown only for a master room. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceRoomPage {
 public:
  static constexpr int kImageSpaceCombo = 1230, kLightingTemplateCombo = 5515, kMasterRoomLabel = 5713;
  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
