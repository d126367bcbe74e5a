#pragma once
// The editor side of the furniture dialog (resource 3239): the activator's
// part (Part of the activator's editor), the marker model, the marker list
// (a double click turns a marker on or off), the entry points of the
// selected marker (a double click turns one on or off, the last enabled one
// stays), the selected marker's keyword, the bench type and skill, the
// associated spell and the three furniture flag boxes (2300 shows only the
// "must exit to talk" flag here). The markers come from the furniture's
// model; message 1034 rebuilds the 3D preview (2175, a temporary working
// reference whose base is the furniture, markers drawn) and refreshes the
// lists and the marker type flags from it.
// Installed into the furniture class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNFurniture;

class QRNFurnitureEditor {
 public:
  static constexpr int kResource = 3239;
  static constexpr int kMarkerList = 2223;
  static constexpr int kEntryPointList = 2224;
  static constexpr int kMarkerKeywordCombo = 1229;
  static constexpr int kBenchTypeCombo = 1227;
  static constexpr int kBenchSkillCombo = 1228;
  static constexpr int kSpellCombo = 2412;
  static constexpr int kMustExitToTalkBox = 2300;
  static constexpr int kIsPerchBox = 2301;
  static constexpr int kActivationDisabledBox = 5133;
  static constexpr int kPreviewControl = 2175;  // the furniture with its markers, turned to face the camera
  static constexpr int kPreviewStatus = 2176;   // "Updating..." while the preview is rebuilt
  static constexpr uint32_t kRefreshMessage = WM_USER + 10;  // 1034

  // Makes the furniture's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNFurniture* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNFurniture* form, HWND window);
  static void GetFormDialog(QRNFurniture* form, HWND window);
  static void CloseFormDialog(QRNFurniture* form, HWND window);
};
