#pragma once
// The editor sides of the small character forms' dialogs: association types
// (3377), voice types (344), eyes (3228) and movement types (3395), with the
// movement speed controls the race dialog shares. Installed into the form
// classes at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNEyes;
class VLTAssociationType;
class VLTMovementType;
class VLTVoiceType;
struct MovementTypeSpeeds;

class CharacterFormDialogs {
 public:
  // The sex combo box's texts of a voice type (item data 0 and 1).
  static constexpr const char* kMaleText = "Male";
  static constexpr const char* kFemaleText = "女性";

  // Makes the forms' dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetAssociationTypeDialog(VLTAssociationType* form, HWND window);
  static void GetAssociationTypeDialog(VLTAssociationType* form, HWND window);
  static void SetVoiceTypeDialog(VLTVoiceType* form, HWND window);
  static void GetVoiceTypeDialog(VLTVoiceType* form, HWND window);
  static void SetEyesDialog(QRNEyes* form, HWND window);
  static void GetEyesDialog(QRNEyes* form, HWND window);
  static void SetMovementTypeDialog(VLTMovementType* form, HWND window);
  static void GetMovementTypeDialog(VLTMovementType* form, HWND window);
  // Clicks on the three threshold boxes; nothing else is handled.
  static bool HandleMovementTypeMessage(VLTMovementType* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result);

  // The speed page (edits 5496-5499, 5501-5506, 5510): walk and run speeds with
  // two decimals, the turns in degrees; each edit clamped to 0 ... FLT_MAX.
  static void FillMovementSpeedControls(HWND window, const MovementTypeSpeeds& speeds);
  static void ReadMovementSpeedControls(HWND window, MovementTypeSpeeds& speeds);
  static void EnableMovementSpeedControls(HWND window, bool enabled);
};
