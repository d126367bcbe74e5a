#pragma once
// ImageSpaceModifierDialog: the editor side of the image space modifier's
// list window (resource 339). The designer scrubs the modifier clock, reads
// every track at the current time, sets keys by typing values, deletes or
// resets keys with the X buttons, jumps between keys and plays the modifier
// once in the render window. One preview instance, created at the first
// opening and handed to the world manager, plays the working copy live.
// One modifier dialog is open at a time; installed into the modifier class at
// start-up. UI thread only (the 50 ms timer runs on it too).

#include <cstdint>

#include "Platform/Win32/Win32.h"

class ImageSpaceModifierInstanceForm;
class QRNImageSpaceModifier;

class ImageSpaceModifierDialog {
 public:
  static constexpr int kResource = 339;
  static constexpr int kApplyButton = 314;
  static constexpr int kTimeTrackbar = 2487;
  static constexpr int kTimeEdit = 2492;
  static constexpr int kDurationEdit = 1524;
  static constexpr int kAnimatableBox = 1006;
  static constexpr int kShownBox = 1007;
  static constexpr int kRadialUseTargetBox = 1008;
  static constexpr int kDepthOfFieldUseTargetBox = 1017;
  static constexpr int kNoSkyBox = 1019;
  static constexpr int kModeCombo = 2617;
  static constexpr int kDepthOfFieldBlurEdit = 2512;
  static constexpr int kRadialCentreXEdit = 2496, kRadialCentreYEdit = 2497;
  static constexpr int kTestButton = 1018, kNextKeyButton = 1027, kPreviousKeyButton = 2362;
  static constexpr int kTintRedEdit = 2479, kTintAlphaEdit = 2402, kTintChooser = 2485, kTintX = 2427;
  static constexpr int kFadeRedEdit = 2503, kFadeAlphaEdit = 2438, kFadeChooser = 2510, kFadeX = 2439;
  // The text of an edit whose track gives no value at the current time.
  static constexpr const char* kNoValueText = "ERR";
  // The text colour (0x00BBGGRR) of an edit whose track is keyed at the current time.
  static constexpr uint32_t kKeyedTextColor = 0x000000FF;

  // Makes the modifier's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNImageSpaceModifier* form, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  static void SetFormDialog(QRNImageSpaceModifier* form, HWND window);
  static void CloseFormDialog(QRNImageSpaceModifier* form, HWND window);
  // Writes every control from the tracks at the modifier clock, then asks the render window to redraw.
  static void FillDialog(QRNImageSpaceModifier* form, HWND window);

  // The open modifier dialog, or null.
  static HWND GetOpenDialog();
  // The instance that previews the dialog's modifier, or null while no dialog is open.
  static ImageSpaceModifierInstanceForm* GetPreviewInstance();
  // Whether a test playback runs.
  static bool IsPlaying();
  // The value edit of a float track (the multiply and add parameter tracks and
  // the effect tracks); 0 for a track without one.
  static int GetTrackEdit(uint32_t track);
  // The X button of a float track; 0 for none.
  static int GetTrackXButton(uint32_t track);
};
