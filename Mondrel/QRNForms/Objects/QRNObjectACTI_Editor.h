#pragma once
// The editor side of the activator's dialog (resource 147) and the talking
// activator's (3272): the flag boxes, the two sound buttons, the water form
// and interaction keyword lists, the activate text, the marker colour and
// (3272) the voice type. Each value is read back only from a control the
// dialog has; the others keep their values. The form part fills the rest.
// Installed into both classes at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectACTI;
class VLTTalkingActivator;

class QRNObjectACTIEditor {
 public:
  static constexpr int kResource = 147;
  static constexpr int kTalkingResource = 3272;
  static constexpr int kDangerousCheck = 2293;  // the talking activator's radio flag
  static constexpr int kMarkerCheck = 2299;
  static constexpr int kNoDisplacementCheck = 1686;
  static constexpr int kMustUpdateAnimationsCheck = 1687;
  static constexpr int kIgnoredBySandboxCheck = 5132;
  static constexpr int kCheck5067 = 5067;
  static constexpr int kIgnoreObjectInteractionCheck = 2298;
  static constexpr int kLoopingSoundButton = 1451;
  static constexpr int kActivationSoundButton = 2608;
  static constexpr int kWaterCombo = 2538;
  static constexpr int kKeywordCombo = 2539;
  static constexpr int kActivateTextEdit = 5776;
  static constexpr int kVoiceTypeCombo = 2545;

  // Makes both classes' dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectACTI* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectACTI* form, HWND window);
  static void GetFormDialog(QRNObjectACTI* form, HWND window);
  static void SetTalkingFormDialog(VLTTalkingActivator* form, HWND window);
  static void GetTalkingFormDialog(VLTTalkingActivator* form, HWND window);
};
