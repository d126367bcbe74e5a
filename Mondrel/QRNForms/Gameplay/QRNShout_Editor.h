#pragma once
// The editor side of the shout dialog (resource 3371): the powers box
// (form flag 0x80) and, per stage, the word of power, the spell (the voice
// powers, spell type 11) and the recovery time in seconds; then the base
// page (editor ID, name, menu display object, description). Installed into
// the shout class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNShout;

class QRNShoutEditor {
 public:
  static constexpr int kResource = 3371;
  static constexpr int kPowersCheck = 5732;
  // Per stage: word combo, spell combo, recovery time edit.
  static constexpr int kStageControls[3][3] = {{5387, 2171, 1061}, {5388, 2172, 1062}, {5389, 2173, 1063}};
  // The spell type the spell combos offer.
  static constexpr uint32_t kVoicePowerSpellType = 11;

  // Makes the shout's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNShout* form, HWND window);
  static void GetFormDialog(QRNShout* form, HWND window);
};
