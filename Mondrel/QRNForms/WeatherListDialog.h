#pragma once
// WeatherListDialog: the editor side of the weather list component inside
// its owner's dialog (the climate's and the region's weather pages): the
// list view of entries (columns "Chance", "Weather Type", "全局"), the combo
// of weathers not listed yet, the add button, the popup menu's delete
// command, and the check that the chances add up to 100 when the focus
// leaves an entry (message box, or warning dialog 310). Installed into the
// component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/World/QRNWeatherList.h"

class WeatherListDialog {
 public:
  static constexpr int kWarningDialog = 310;
  static constexpr int kScaleButton = 1025;
  static constexpr int kStopWarningButton = 1038;
  static constexpr int kIgnoreButton = 1039;
  static constexpr int kRetryButton = 1041;

  // Makes the weather list's dialog operations use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNWeatherList* list, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // False (DIALOGUE warning) when the list view, combo, add button or popup menu is missing.
  static bool Validate(QRNWeatherList* list, HWND window);
  static void SetupColumns(QRNWeatherList* list, HWND window);
  static void LoadDialog(QRNWeatherList* list, HWND window);
  static void GetDialog(QRNWeatherList* list, HWND window);
  static void ClearDialog(QRNWeatherList* list, HWND window);

  // The sum check run when the focus leaves an entry; false refuses the change.
  static bool CheckChances(QRNWeatherList* list, HWND window);
  // Every listed chance times 100 / sum, rounded half up.
  static void ScaleChances(HWND listView, int32_t sum);
  // The process-wide switch set by "stop warning" (button 1038) until the editor exits.
  static bool IsWarningStopped();
  static void SetWarningStopped(bool stopped);
};
