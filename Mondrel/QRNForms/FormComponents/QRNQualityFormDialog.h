#pragma once
// QRNQualityFormDialog: the editor side of an apparatus's quality grade
// (combo box 1227). Installed into the quality component at start-up. UI
// thread only.

#include "Platform/Win32/Win32.h"

class QRNQualityForm;

class QRNQualityFormDialog {
 public:
  // Makes the quality component's dialog slots use this code. Called once at start-up.
  static void Install();

  // 1227 lists the five grade names (item data = grade) with the grade selected.
  static void Load(QRNQualityForm* component, HWND window);
  // The selected grade; 0 without a selection (a grade above 4 that could not
  // be shown is kept).
  static void Get(QRNQualityForm* component, HWND window);
};
