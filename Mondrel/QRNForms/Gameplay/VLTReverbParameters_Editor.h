#pragma once
// The editor side of the reverb parameters' dialog (resource 5527): the
// presets combo 2086, eleven rows of a trackbar and an edit (one per data
// field), and a test sound heard through the reverb being edited (5760
// choose, 5762 play, 5763 stop). Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTReverbParameters;
class VLTSoundDescriptorForm;

class VLTReverbParametersEditor {
 public:
  static constexpr int kPresetCombo = 2086;
  static constexpr int kChooseTestSoundButton = 5760;
  static constexpr int kPlayButton = 5762;
  static constexpr int kStopButton = 5763;
  static constexpr uint32_t kRowCount = 11;
  // A data field's controls: stored value = position + offset; shown number = value x factor.
  struct Row {
    int m_trackbar;
    int m_edit;
    float m_factor;
    int m_decimals;
    int m_offset;
    int m_minimum;  // trackbar range
    int m_maximum;
  };
  static const Row kRows[kRowCount];

  // Makes the reverb's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTReverbParameters* form, HWND window);
  static void GetFormDialog(VLTReverbParameters* form, HWND window);
  static void CloseFormDialog(VLTReverbParameters* form, HWND window);
  static bool HandleMessage(VLTReverbParameters* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // The test sound all reverb dialogs play (null for none).
  static VLTSoundDescriptorForm* GetTestSound();
  static void SetTestSound(VLTSoundDescriptorForm* sound);
  // The value of data field row (0-10) of form, and its setter.
  static int GetField(const VLTReverbParameters& form, uint32_t row);
  static void SetField(VLTReverbParameters& form, uint32_t row, int value);
};
