#pragma once
// The editor side of the word of power dialog (resource 404): the
// translation in edit 1061 (at most 255 characters), then the base page
// (editor ID, name). Installed into the word of power class at start-up.
// UI thread only.

#include "Platform/Win32/Win32.h"

class QRNWordOfPower;

class QRNWordOfPowerEditor {
 public:
  static constexpr int kResource = 404;

  // Makes the word of power's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNWordOfPower* form, HWND window);
  static void GetFormDialog(QRNWordOfPower* form, HWND window);
};
