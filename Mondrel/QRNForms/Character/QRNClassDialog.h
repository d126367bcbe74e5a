#pragma once
// QRNClassDialog: the editor side of the class dialog (160): skill labels
// and clamps, the weights, the teaching skill (enabled only while "Trains"
// is ticked), bleedout and voice points. Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNClass;

class QRNClassDialog {
 public:
  // Makes the class's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  // Every class dialog gets its skill labels and clamps, the second one open too.
  static void SetFormDialog(QRNClass* form, HWND window);
  static void GetFormDialog(QRNClass* form, HWND window);
  // "Trains" (1542) enables the teaching controls; cleared, they reset to OneHanded and 0.
  static bool HandleMessage(QRNClass* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
