#pragma once
// The editor side of the animated object's dialog (resource 3251): the idle
// root combo and the unload event combo; the components fill the editor ID
// and the model. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNObjectANIO;

class QRNObjectANIOEditor {
 public:
  static constexpr int kResource = 3251;
  static constexpr int kRootCombo = 2293;
  static constexpr int kEventCombo = 2296;

  // Makes the animated object's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNObjectANIO* form, HWND window);
  // " NONE " clears the unload event; any other entry's text becomes it.
  static void GetFormDialog(QRNObjectANIO* form, HWND window);
  // A new root in 2293 refills 2296.
  static bool HandleMessage(QRNObjectANIO* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
