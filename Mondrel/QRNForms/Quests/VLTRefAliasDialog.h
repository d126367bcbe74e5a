#pragma once
// VLTRefAliasDialog: the reference alias dialog (3363) over an editing copy
// of the alias: name and flags, display name, force-into alias, voice
// types, the fill type with its fields (the forced reference through the
// reference picker), the package, spell and faction lists with their keys
// and menu 3131, the keyword, item and override package components, the
// conditions panel at 5452 and the attached-scripts pane at 5646. Every
// edit changes the copy only. Installed into the reference alias kind at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNQuest;
class VLTBaseAlias;
class VLTRefAlias;
namespace MRScript {
class ListDlg;
}

class VLTRefAliasDialog {
 public:
  static constexpr int kName = 5304;
  static constexpr int kDisplayName = 5344;
  static constexpr int kForceInto = 5343;
  static constexpr int kVoiceTypes = 5342;
  static constexpr int kForcedButton = 1033;
  static constexpr int kUniqueActorButton = 1037;
  static constexpr int kFromLocAliasButton = 1034;
  static constexpr int kExternalButton = 1038;
  static constexpr int kCreateButton = 1039;
  static constexpr int kFindMatchingButton = 1035;
  static constexpr int kFromEventBox = 5457;
  static constexpr int kNearAliasBox = 5460;
  static constexpr int kInLoadedAreaBox = 5458;
  static constexpr int kClosestBox = 5459;
  static constexpr int kUsesStoredTextBox = 5392;
  static constexpr int kEssentialBox = 1180;
  static constexpr int kProtectedBox = 1182;
  static constexpr int kInitiallyDisabledBox = 5461;
  static constexpr int kForcedReference = 1001;
  static constexpr int kUniqueActor = 5348;
  static constexpr int kLocAlias = 5336;
  static constexpr int kLocRefType = 5337;
  static constexpr int kExternalQuest = 5345;
  static constexpr int kExternalAlias = 5346;
  static constexpr int kCreatedObject = 5340;
  static constexpr int kCreateLevel = 5347;
  static constexpr int kCreateAtAlias = 5341;
  static constexpr int kCreateAt = 5395;
  static constexpr int kCreateIn = 5396;
  static constexpr int kEvent = 5338;
  static constexpr int kEventMember = 5339;
  static constexpr int kNearAlias = 5349;
  static constexpr int kNearType = 5350;
  static constexpr int kPackageList = 5300;
  static constexpr int kSpellList = 5301;
  static constexpr int kFactionList = 5302;
  static constexpr int kPackageUp = 4008;
  static constexpr int kPackageDown = 4009;
  static constexpr int kScriptsPlace = 5646;
  static constexpr int kConditionsPlace = 5452;
  static constexpr uint32_t kListMenu = 3131;
  static constexpr int kNewCommand = 249;
  static constexpr int kDeleteCommand = 251;
  static constexpr int kAddCommand = 40660;
  static constexpr int kCopyStackCommand = 40915;
  static constexpr int kPasteStackCommand = 40917;
  static constexpr const char* kSelectForcedText = "Select Forced Reference";

  // Makes the reference alias kind's dialog slots and the alias list's
  // script names use this code. Called once at start-up.
  static void Install();

  static void SetDialog(VLTBaseAlias* alias, HWND window, QRNQuest* quest);
  static void GetDialog(VLTBaseAlias* alias, HWND window);
  static void CloseDialog(VLTBaseAlias* alias, HWND window);
  static bool HandleDialogMessage(VLTBaseAlias* alias, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result, QRNQuest* quest);

  // The panels and list views before any field is shown.
  static void PrepareDialog(VLTRefAlias* alias, HWND window);
  // Enables the fields of the fill type (none while another alias forces
  // into this one) and checks its radio button.
  static void UpdateFillControls(VLTRefAlias* alias, HWND window);
  // 1001: "Select Forced Reference", or the forced reference and its base object.
  static void UpdateForcedRefButton(VLTRefAlias* alias, HWND window);
  // 5339: " NONE " (-1), then the Reference members of the event at index;
  // the alias's member is selected for an event fill; disabled for index -1.
  static void FillEventDataComboBox(VLTRefAlias* alias, HWND window, int32_t eventIndex);
  // Builds the alias's attached-scripts pane in the place of 5646.
  static void ShowScriptListPane(VLTRefAlias* alias, HWND window);

  // The alias's attached-scripts pane, made on first use with the scripts
  // bound to the alias (its quest's form ID and its alias ID).
  static MRScript::ListDlg* GetScriptListPane(VLTRefAlias* alias);
  // The copy's pane becomes a pane of its own holding the source's entries
  // (the copy edits them without touching the source's).
  static void CopyScriptListPane(VLTRefAlias* copy, VLTRefAlias* source);
  // The names of the alias's attached scripts joined by ", ", cut to size bytes.
  static void GetAliasScriptNames(const VLTRefAlias* alias, char* buffer, size_t size);
};
