#pragma once
// The editor side of the sound marker's dialog (resource 190): the sound
// descriptor combo 5601. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNSound;

class QRNSoundEditor {
 public:
  static constexpr int kDescriptorCombo = 5601;

  // Makes the sound marker's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNSound* form, HWND window);
  static void GetFormDialog(QRNSound* form, HWND window);
};
