#pragma once
// The editor side of the sound output model's dialog (resource 451): HRTF
// or defined speaker output (5413, 5604) with the eight speaker levels of the
// row the source channels (5658/5659) and input channel (5657/5656) select,
// the distance attenuation box 5647 with its distances and curve, the reverb
// send and the rumble box. Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTSoundOutput;

class VLTSoundOutputEditor {
 public:
  static constexpr int kHRTFRadio = 5413;
  static constexpr int kSpeakersRadio = 5604;
  static constexpr int kChannelsUpDown = 5658;
  static constexpr int kChannelsEdit = 5659;
  static constexpr int kInputUpDown = 5657;
  static constexpr int kInputEdit = 5656;
  static constexpr int kFirstSpeakerEdit = 5648;  // to 5655
  static constexpr int kAttenuatesBox = 5647;
  static constexpr int kMinimumBar = 2196;
  static constexpr int kMaximumBar = 2197;
  static constexpr int kMinimumEdit = 2198;
  static constexpr int kMaximumEdit = 2199;
  static constexpr int kFirstCurveBar = 5034;  // to 5038
  static constexpr int kReverbBar = 5039;
  static constexpr int kReverbEdit = 5741;
  static constexpr int kRumbleBox = 5775;
  static const int kCurveEdits[5];

  // Makes the output model's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTSoundOutput* form, HWND window);
  static void GetFormDialog(VLTSoundOutput* form, HWND window);
  static void CloseFormDialog(VLTSoundOutput* form, HWND window);
  static bool HandleMessage(VLTSoundOutput* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
