#pragma once
// ImageSpaceDialog: the editor side of the image space's dialog (resource
// 331): every value of the block in its edit, the tint colour control, the
// depth-of-field no-sky box and blur radius, and Apply. The dialog edits a
// working copy; while it is open the image space manager previews the
// copy's block, refreshed on every text change. Installed into the image
// space class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNImageSpace;

class ImageSpaceDialog {
 public:
  static constexpr int kResource = 331;
  static constexpr int kApplyButton = 314;
  static constexpr int kTintAmountEdit = 5312;
  static constexpr int kTintRedEdit = 2479;
  static constexpr int kNoSkyBox = 5748;
  static constexpr int kBlurRadiusEdit = 5749;
  static constexpr int kDepthOfFieldStrengthEdit = 5320, kDepthOfFieldDistanceEdit = 5323,
                       kDepthOfFieldRangeEdit = 5321;

  // Makes the image space's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNImageSpace* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNImageSpace* form, HWND window);
  static void GetFormDialog(QRNImageSpace* form, HWND window);
  static void CloseFormDialog(QRNImageSpace* form, HWND window);

  // The open image space dialog, or null.
  static HWND GetOpenDialog();
  // The edit of value index (0-18 but 13-15, which the colour control holds); 0 for none.
  static int GetValueEdit(uint32_t index);
};
