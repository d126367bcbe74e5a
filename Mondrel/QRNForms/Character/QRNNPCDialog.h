#pragma once
// QRNNPCDialog: the editor side of the NPC's dialog (3202, class
// "NPCClass") on the framework's working copy. A fixed left block
// (identity, flags, scripts, template and its use bits), a tab control of
// up to 15 pages copied in from their templates while shown (pages 12 to 14
// only for a race with the FaceGen head flag), and a preview of the NPC's
// body or FaceGen head. A page is read back into the working copy when it
// is left and on OK; pages whose data the template gives are disabled.
// The main block and tabs are in QRNNPCDialog.cpp, pages 0 to 11 in
// QRNNPCDialogPages.cpp, the face pages 12 to 14 in QRNNPCDialogFace.cpp
// and the preview in QRNNPCDialogPreview.cpp. Installed at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class NiNode;
class QRNForm;
class QRNNPC;
class QRNObjectREFR;

class QRNNPCDialog {
 public:
  static constexpr int kDialog = 3202;
  static constexpr int kTabs = 1777;
  static constexpr int kPageCount = 15;
  static constexpr int kFixedPageCount = 12;
  // Template of each page (tab index = page number).
  static constexpr int kPageTemplates[kPageCount] = {3320, 288, 3203, 3382, 3360, 3321, 3322, 3204,
                                                     3205, 3242, 3215, 415,  3265, 5525, 5526};
  enum Page : int {
    kTraitsPage = 0,
    kStatsPage = 1,
    kFactionsPage = 2,
    kRelationshipsPage = 3,
    kKeywordsPage = 4,
    kAIDataPage = 5,
    kPackagesPage = 6,
    kInventoryPage = 7,
    kSpellsPage = 8,
    kSoundsPage = 9,
    kAnimationPage = 10,
    kAttackDataPage = 11,
    kFacePage = 12,
    kMorphPage = 13,
    kFaceAnimationPage = 14,
  };

  // Left block.
  static constexpr int kEditorIDEdit = 5500;
  static constexpr int kFullNameEdit = 1060;
  static constexpr int kShortNameEdit = 1061;
  static constexpr int kPresetBox = 1224;         // actor-base flag 0x4
  static constexpr int kChargenPresetBox = 1184;  // 0x8000
  static constexpr int kFlag10000Box = 5241;      // 0x10000
  static constexpr int kDestructionButton = 2034;
  static constexpr int kTemplateCombo = 1052;
  static constexpr int kBodyPreviewRadio = 2177;
  static constexpr int kHeadPreviewRadio = 1014;
  static constexpr int kPreview = 2175;
  static constexpr int kPreviewStatus = 2176;

  // Page 0.
  static constexpr int kRaceCombo = 1083;
  static constexpr int kFemaleBox = 1086;
  static constexpr int kHeightEdit = 1133;
  static constexpr int kWeightEdit = 1478;
  static constexpr int kFarAwayEdit = 5544;
  static constexpr int kFlag80000Box = 5242;
  static constexpr int kVoiceTypeCombo = 2545;
  static constexpr int kFarAwaySkinCombo = 1089;
  // Page 1.
  static constexpr int kClassCombo = 1158;
  static constexpr int kSkillList = 1087;
  static constexpr int kCalcStatsBox = 1215;
  static constexpr int kOffsetEdits[3] = {1024, 5305, 5304};      // health, thaumis, stamina offsets
  static constexpr int kCalculatedEdits[3] = {2577, 2579, 2599};  // GetActorValue 24, 25, 26
  static constexpr int kRaceValueEdits[3] = {2578, 2580, 2600};
  // Page 2.
  static constexpr int kCrimeFactionCombo = 5456;
  // Page 3.
  static constexpr int kRelationshipList = 5412;
  // Page 5.
  static constexpr int kCombatStyleCombo = 1084;
  static constexpr int kGiftFilterCombo = 1085;
  // Page 6.
  static constexpr int kPackageList = 1977;
  static constexpr int kDefaultPackageListCombo = 5415;
  static constexpr int kOverridePackageListCombos[4] = {5416, 5417, 5418, 5419};
  // Page 7.
  static constexpr int kDefaultOutfitCombo = 2041;
  static constexpr int kSleepOutfitCombo = 2042;
  static constexpr int kOutfitItemList = 2043;
  static constexpr int kGearCountEdit = 5053;
  // Page 9.
  static constexpr int kSoundLevelCombo = 1039;
  static constexpr int kSoundTemplateCombo = 2220;
  static constexpr int kCreatureSoundList = 2221;
  // Page 10: the animation preview of the NPC's behaviour project (list,
  // spinner, speed edit, play button, can-move box).
  static constexpr int kAnimationList = 2418;
  static constexpr int kAnimationSpeedSpin = 5495;
  static constexpr int kAnimationSpeedEdit = 1118;
  static constexpr int kAnimationPlayButton = 5136;
  static constexpr int kAnimationMoveBox = 5137;
  // Page 12.
  static constexpr int kFaceDetailsCombo = 2396;
  static constexpr int kHairColorCombo = 5699;
  static constexpr int kNPCHeadPartList = 1992;
  static constexpr int kRaceHeadPartList = 1994;
  static constexpr int kTintLayerList = 5747;
  static constexpr int kTintPresetCombo = 5757;
  static constexpr int kTintColorRed = 1109;
  static constexpr int kTintValueSlider = 5765;
  static constexpr int kTintValueEdit = 5753;
  static constexpr int kImportButton = 1592;
  // Page 13.
  static constexpr int kResetFaceButton = 5730;
  // Page 14.
  static constexpr int kKeyframeCombo = 5736;
  static constexpr int kPhonemeList = 5734;
  static constexpr int kModifierList = 2420;
  static constexpr int kPhonemeSlider = 1016;
  static constexpr int kModifierSlider = 5735;
  static constexpr int kFaceAnimationPreview = 5737;  // the freeform face control

  // Makes the NPC's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNNPC* form, HWND window);
  // The shown page, then the left block, back into the working copy.
  static void GetFormDialog(QRNNPC* form, HWND window);
  // Releases the preview and the dialog's data, then the base close.
  static void CloseFormDialog(QRNNPC* form, HWND window);
  static bool HandleMessage(QRNNPC* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // The page shown now (-1 while none).
  static int GetShownPage(HWND window);
  // Whether the race has the FaceGen head flag (0x2).
  static bool IsFaceGenRace(const QRNForm* race);
  // Disables the left block's and the shown page's controls whose data the
  // template gives (the working copy's template-use bits).
  static void ApplyTemplateEnabling(QRNNPC* form, HWND window);

  // ---- pages 0 to 11 (QRNNPCDialogPages.cpp) ----
  static void FillPage(QRNNPC* form, HWND window, int page);
  static void ReadPage(QRNNPC* form, HWND window, int page);
  static bool HandlePageMessage(QRNNPC* form, HWND window, int page, uint32_t message, WPARAM wParam, LPARAM lParam,
                                INT_PTR* result);
  // The voice type combo: " DEFAULT (%s) " naming the race's voice type for
  // the NPC's sex (no data), then every voice type.
  static void FillVoiceTypeCombo(QRNNPC* form, HWND window);
  // The calculated health, thaumis and stamina of page 1.
  static void ShowCalculatedValues(QRNNPC* form, HWND window);

  // ---- pages 12 to 14 (QRNNPCDialogFace.cpp) ----
  static void FillFacePage(QRNNPC* form, HWND window, int page);
  static void ReadFacePage(QRNNPC* form, HWND window, int page);
  static bool HandleFacePageMessage(QRNNPC* form, HWND window, int page, uint32_t message, WPARAM wParam,
                                    LPARAM lParam, INT_PTR* result);
  // A morph value as its slider's position (0 to 100) and back.
  static int MorphToSliderPosition(uint32_t slider, float value);
  static float SliderPositionToMorph(uint32_t slider, int position);
  // Button 1592: asks for a ".NPC" file and imports it into the working copy.
  static void ImportFaceFile(QRNNPC* form, HWND window);

  // ---- preview (QRNNPCDialogPreview.cpp) ----
  // Rebuilds the body or head preview ("Updating..." in 2176 meanwhile).
  // The camera is fitted to the model on the first show and with
  // resetCamera; otherwise it stays, so that an edit shows as a change.
  static void UpdatePreview(QRNNPC* form, HWND window, bool resetCamera = false);
  // The preview's reference (null while none) and its face node (head preview only).
  static QRNObjectREFR* GetPreviewReference(HWND window);
  static NiNode* GetPreviewFace(HWND window);
  // Recomposes the preview face's tint from the working copy's tint layers.
  static void UpdatePreviewTint(QRNNPC* form, HWND window);
  static void ReleasePreview(HWND window);
};
