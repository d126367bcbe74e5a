#pragma once
// ReferenceExtraPage: the "Extra" page of the reference dialog (template
// 260): count, health in percent, enchantment charge, time left, radius,
// the sky-marker box, head-tracking weight, favor cost, the alpha cutoff of
// the loaded 3D and the horse of an NPC, each with its default button. The
// edits store when they lose the focus. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceExtraPage {
 public:
  static constexpr int kCountEdit = 5052, kHealthEdit = 1024, kChargeEdit = 1085, kTimeLeftEdit = 1077,
                       kRadiusEdit = 5058, kSkyMarkerBox = 5390, kHeadTrackingEdit = 5497, kFavorCostEdit = 5498,
                       kAlphaCutoffEdit = 1080, kHorseButton = 1198;
  static constexpr int kCountDefault = 1018, kHealthDefault = 1019, kChargeDefault = 1017, kTimeLeftDefault = 1021,
                       kRadiusDefault = 1022, kHeadTrackingDefault = 1078, kFavorCostDefault = 1079,
                       kAlphaCutoffDefault = 1059;

  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // "Choose Horse", or the horse reference and its base as the button names them.
  static void WriteHorseText(const QRNObjectREFR* reference, HWND window);
};
