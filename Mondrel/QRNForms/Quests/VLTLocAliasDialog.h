#pragma once
// VLTLocAliasDialog: the location alias dialog (3364) over an editing copy
// of the alias: name, six flags, the force-into alias, the fill type with
// its fields, the story event and member, and the conditions panel at 5452.
// Every edit changes the copy only. Installed into the location alias kind
// at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNQuest;
class VLTBaseAlias;
class VLTLocAlias;

class VLTLocAliasDialog {
 public:
  static constexpr int kName = 5304;
  static constexpr int kForceInto = 5343;
  static constexpr int kForcedButton = 1033;
  static constexpr int kFromRefAliasButton = 1034;
  static constexpr int kFindMatchingButton = 1035;
  static constexpr int kExternalButton = 1038;
  static constexpr int kFromEventBox = 5457;
  static constexpr int kForcedLocation = 5335;
  static constexpr int kRefAlias = 5336;
  static constexpr int kKeyword = 5340;
  static constexpr int kExternalQuest = 5345;
  static constexpr int kExternalAlias = 5346;
  static constexpr int kEvent = 5338;
  static constexpr int kEventMember = 5339;
  static constexpr int kConditionsPlace = 5452;

  // Makes the location alias kind's dialog slots use this code. Called once at start-up.
  static void Install();

  static void SetDialog(VLTBaseAlias* alias, HWND window, QRNQuest* quest);
  static void GetDialog(VLTBaseAlias* alias, HWND window);
  static void CloseDialog(VLTBaseAlias* alias, HWND window);
  static bool HandleDialogMessage(VLTBaseAlias* alias, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result, QRNQuest* quest);

  // Enables the fields of the fill type (none while another alias forces
  // into this one) and checks its radio button.
  static void UpdateFillControls(VLTLocAlias* alias, HWND window);
  // 5339: " NONE " (-1), then the Location members of the event at index
  // with the alias's member selected; disabled for index -1.
  static void FillEventDataComboBox(VLTLocAlias* alias, HWND window, int32_t eventIndex);
};
