#pragma once
// The editor side of the load screen dialog (resource 3246): the main-menu
// box (form flag 0x400), the description, the conditions panel at the
// placeholder, and the model shown: the static (none removes the model
// data), its initial scale, rotation, rotation offset limits and
// translation, and the camera path. The model controls are enabled only
// while a static is chosen. Installed into the load screen class at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNLoadScreen;

class QRNLoadScreenEditor {
 public:
  static constexpr int kResource = 3246;
  static constexpr int kMainMenuCheck = 1015;
  static constexpr int kConditionsGroup = 5303;
  static constexpr int kConditionsPlaceholder = 5452;
  static constexpr int kStaticCombo = 5815;
  static constexpr int kScaleEdit = 1025;
  static constexpr int kRotationEdits[3] = {1113, 1115, 1117};
  static constexpr int kRotationMinimumEdit = 1114;
  static constexpr int kRotationMaximumEdit = 1116;
  static constexpr int kTranslationEdits[3] = {1095, 1096, 1097};
  static constexpr int kCameraPathEdit = 5823;
  static constexpr int kCameraPathButton = 5824;

  // Makes the load screen's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNLoadScreen* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNLoadScreen* form, HWND window);
  static void GetFormDialog(QRNLoadScreen* form, HWND window);
  static void CloseFormDialog(QRNLoadScreen* form, HWND window);
};
