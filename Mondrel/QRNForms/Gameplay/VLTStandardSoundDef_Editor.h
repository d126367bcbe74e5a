#pragma once
// The editor side of the standard sound definition's two tab pages in the
// sound descriptor dialog: the sound page (5513: files, category, output
// model, loop mode, conditions box, attenuation, priority, variation, rumble,
// alternate) and the conditions panel (263). UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32.h"

class VLTStandardSoundDef;

class VLTStandardSoundDefEditor {
 public:
  static constexpr int kSoundPage = 5513;
  static constexpr int kFileList = 5633;
  static constexpr int kFilePopupMenu = 270;
  static constexpr int kNewFileCommand = 249;
  static constexpr int kDeleteFileCommand = 251;
  static constexpr int kCategoryCombo = 5599;
  static constexpr int kOutputModelCombo = 1674;
  static constexpr int kNoLoopRadio = 1034;
  static constexpr int kLoopRadio = 1043;
  static constexpr int kEnvelopeFastRadio = 1044;
  static constexpr int kEnvelopeSlowRadio = 1081;
  static constexpr int kConditionsBox = 5372;
  static constexpr int kAttenuationBar = 2363;
  static constexpr int kAttenuationLabel = 2364;
  static constexpr int kPriorityBar = 5260;
  static constexpr int kPriorityLabel = 5261;
  static constexpr int kShiftUpDown = 2201;
  static constexpr int kVarianceUpDown = 2202;
  static constexpr int kDBVarianceUpDown = 2203;
  static constexpr int kShiftEdit = 5552;
  static constexpr int kVarianceEdit = 5553;
  static constexpr int kDBVarianceEdit = 5554;
  static constexpr int kSmallRumbleBar = 5759;
  static constexpr int kLargeRumbleBar = 5760;
  static constexpr int kSmallRumbleLabel = 5762;
  static constexpr int kLargeRumbleLabel = 5761;
  static constexpr int kAlternateLabel = 5825;

  // Makes the definition's page calls use this code (from the descriptor dialog's Install).
  static void Install();

  static bool HandleMessage(VLTStandardSoundDef* def, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Reads the shown page back into the definition.
  static void GetDialog(VLTStandardSoundDef* def, HWND window);
  // Destroys the shown page's controls (read back first when readBack is set).
  static void ReleaseShownPage(VLTStandardSoundDef* def, HWND window, bool readBack);

  // The priority label: "Highest" (1), "Default" (128), "Lowest" (255), else the number.
  static void FormatPriority(uint8_t priority, char* buffer, uint32_t size);
  // A rumble trackbar's label: min(7 x value, 100).
  static uint32_t RumblePercent(uint32_t value);
  // A dropped file's path from "Data\Sound\FX" on ('\' separators), for a
  // .wav file below that folder (either separator, any case); "" otherwise.
  static std::string DroppedSoundPath(const char* path);
};
