#pragma once
// The editor side of the race's dialog (resource 159): a tab control of up
// to eleven pages copied in when their tab is shown (the face data, tint and
// preset pages only for a race with a FaceGen head), the male and female
// switch that chooses whose per-sex data the pages show, the editor ID and
// keywords. A page is read back into the race when it is left (a tab or sex
// change) and on OK. The dialog's state (shown sex, preview angle) is global:
// one race dialog at a time. The window keeps its first size as its least
// and grows its preview with it. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNObjectREFR;
class QRNRace;

class QRNRaceEditor {
 public:
  static constexpr int kResource = 159;
  static constexpr int kTabs = 1777;
  static constexpr int kPreview = 2175;
  static constexpr int kBodyPreviewBox = 2177;
  static constexpr int kHeadPreviewBox = 1014;
  static constexpr int kStatusText = 2176;
  static constexpr int kMaleRadio = 3014;
  static constexpr int kFemaleRadio = 3015;
  static constexpr int kPageCount = 11;
  // Template of each page index.
  static constexpr int kPageTemplates[kPageCount] = {265, 264, 3254, 266, 3393, 3383, 5499, 5507, 3229, 5529, 5532};
  static constexpr int kFirstFaceGenPage = 8;
  // Message that refreshes the active preview.
  static constexpr UINT kRefreshPreviewMessage = WM_USER + 10;

  // General page (0).
  static constexpr int kFirstSkillCombo = 1125;  // 1125-1131
  static constexpr int kFirstBoostEdit = 1032;   // 1032-1038
  static constexpr int kBoostSum = 1132;
  static constexpr int kSizeCombo = 1133;
  static constexpr int kMorphRaceCombo = 1134;
  static constexpr int kArmorRaceCombo = 1135;
  static constexpr int kFaceGenHeadBox = 5292;
  static constexpr int kImmobileBox = 1221;
  // Body page (1).
  static constexpr int kSexGroup = 5382;
  static constexpr int kHeightEdit = 1133;
  static constexpr int kWeightEdit = 1478;
  static constexpr int kBipedNameList = 5294;
  static constexpr int kShieldBipedCombo = 5486;
  static constexpr int kBodyBipedCombo = 5487;
  static constexpr int kMassEdit = 5468;
  // Movement page (4).
  static constexpr int kMovementOverrideList = 5510;
  static constexpr int kFirstSpeedEdit = 5496;  // 5496-5506, in the order of the eleven speeds
  static constexpr int kBaseMovementList = 5511;
  static constexpr int kBaseMovementCombo = 5640;
  // Combat page (6).
  static constexpr int kEquipSlotList = 5543;
  static constexpr int kEquipTypeList = 5545;
  // Face data page (8).
  static constexpr int kBaseHeadPartList = 1992;
  static constexpr int kHeadPartCombo = 2746;
  static constexpr int kExtraHeadPartList = 1994;
  static constexpr int kMorphPresetList = 5782;
  static constexpr int kHairColorList = 1993;
  static constexpr int kDefaultHairColorCombo = 1085;
  static constexpr int kHeadBipedCombo = 2394;
  static constexpr int kHairBipedCombo = 2395;
  // Tint page (9).
  static constexpr int kTintMaskList = 5747;
  static constexpr int kTintPresetList = 5749;
  static constexpr int kTintTypeCombo = 5757;
  static constexpr int kTintDefaultColorCombo = 5756;
  static constexpr int kTintValueTrackbar = 5765;
  static constexpr int kTintValueEdit = 5753;
  static constexpr int kFaceTextureSetList = 5637;
  static constexpr int kDefaultFaceTextureSetCombo = 5805;
  // Preset page (10).
  static constexpr int kPresetList = 5801;
  // Blood page (2).
  static constexpr int kBloodMaterialCombo = 2593;
  static constexpr int kDecapitationBloodArtCombo = 2594;
  static constexpr int kBloodImpactDataSetCombo = 1094;
  static constexpr int kCorpseOpenSoundButton = 5699;
  static constexpr int kCorpseCloseSoundButton = 5700;
  // The lists' context menu: add (249) and remove (251).
  static constexpr int kListMenu = 248;

  // Makes the race's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  // The page index of a page template (-1 for none).
  static int GetRacePageIndex(int pageTemplate);
  // The sex whose data the pages show (0 male, 1 female).
  static uint32_t GetShownSex();

  static bool HandleMessage(QRNRace* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNRace* form, HWND window);
  static void GetFormDialog(QRNRace* form, HWND window);
  static void CloseFormDialog(QRNRace* form, HWND window);

  // Face, eyes, hair, facial hair and eyebrows: one part of each per sex.
  static bool IsBaseHeadPartType(uint32_t type);
  // Fills the list (a control id of the shown page) again.
  static void RefillList(QRNRace* form, HWND window, int list);

  // ---- lists taking forms (QRNRace_EditorLists.cpp) ----
  // Whether the list takes the form now: head parts valid for the race and
  // the shown sex (base types not marked extra on 1992, other types not yet
  // there on 1994), hair colours of the hair colour list (default object
  // 211, when set), face texture sets, colours as presets of the selected
  // tint mask, NPCs of the shown sex; never one already listed.
  static bool AcceptsForm(QRNRace* form, HWND window, int list, QRNForm* candidate);
  // Adds an accepted form as the list's operations do; false when refused
  // (a preset NPC that cannot be checked out is refused).
  static bool AddFormToList(QRNRace* form, HWND window, int list, QRNForm* candidate);
  // Insert: the form picker over what the list accepts (several at a time
  // for hair colours and preset NPCs), then the list is refilled.
  static void InsertIntoList(QRNRace* form, HWND window, int list);
  // Insert on the lists, their context menu (248) and forms dropped from the Object Window.
  static bool HandleListMessage(QRNRace* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                INT_PTR* result);

  // ---- preview (QRNRace_EditorPreview.cpp) ----
  // Rebuilds the preview the check boxes ask for ("Updating..." in 2176
  // meanwhile) from the dialog read back into the race: the whole body of a
  // temporary NPC of the race and the shown sex, or the race's FaceGen head.
  // With neither box checked the preview is emptied. The camera is fitted
  // to the model on the first show and with resetCamera (a box clicked);
  // otherwise it stays, so that an edit shows as a change.
  static void UpdatePreview(QRNRace* form, HWND window, bool resetCamera = false);
  // Drops the preview's 3D, its temporary reference and NPC.
  static void ReleasePreview(HWND window);
  // The preview's temporary reference (null before the first preview).
  static QRNObjectREFR* GetPreviewReference(HWND window);
};
