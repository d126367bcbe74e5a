/*
 * Runs the modeless preferences dialog, whose tab control shows one page at a time, built from a
 * dialog template when its tab is chosen. Selecting a tab saves the page being left, destroys it,
 * creates the new one and fills it from the settings, so a save has to happen while the old
 * controls still exist. Plain boxes are described by a table that one pair of functions reads for
 * filling and saving; sliders, combos and boxes with side effects are handled case by case. Some
 * changes reach the sky, shaders or render window at once, others wait for the save on Apply,
 * close or tab change.
 */
#include "Mondrel/misc/MainWindow/PreferencesDialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewSettings.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

using Pref = SettingT<INIPrefSettingCollection>;
using INI = SettingT<INISettingCollection>;

// The settings only this dialog edits; the others are found by name.
Pref fPrimitiveScaleFactor(1.0f, "fPrimitiveScaleFactor:General");
// The space after the colon is part of the name. The row in kBindings finds this setting by that
// string, so both spellings have to stay identical.
Pref fGizmoMoveSpeed(1.0f, "fGizmoMoveSpeed: General");
Pref iGizmoRadius(int32_t(125), "iGizmoRadius:General");
Pref fCellCameraInitialDistance(256.0f, "fCellCameraInitialDistance:General");
Pref bRotateCameraAroundLastSelection(true, "bRotateCameraAroundLastSelection:General");
Pref bInvertCameraRotationX(true, "bInvertCameraRotationX:General");
Pref bInvertCameraRotationY(false, "bInvertCameraRotationY:General");
Pref bInvertCameraPanX(true, "bInvertCameraPanX:General");
Pref bInvertCameraPanY(true, "bInvertCameraPanY:General");
Pref bEnableVKeyZoom(true, "bEnableVKeyZoom:General");
// Settings of the INI type live in the other collection. Apply and close hand only the preference
// collection to WriteSettingCollectionToFile, so this dialog does not write these out itself.
INI bUpdateRenderWindowWater(true, "bUpdateRenderWindowWater:Water");
INI bUpdateMNumberForSelected(false, "bUpdateMNumberForSelected:General");
// "bRenderWindowMemoryUsageFrame:General" is the memory border's own (VLTRenderWindowBorder.cpp): one setting per name.
Pref bPlaceCreatedRefsAtTarget(true, "bPlaceCreatedRefsAtTarget:General");
INI bForceMultiPass(true, "bForceMultiPass:Display");
INI bDoTallGrassEffect(true, "bDoTallGrassEffect:Display");
Pref fLODFadeOutMultActors(6.0f, "fLODFadeOutMultActors:LOD");
Pref fLODFadeOutMultItems(3.0f, "fLODFadeOutMultItems:LOD");
Pref fLODFadeOutMultObjects(5.0f, "fLODFadeOutMultObjects:LOD");
Pref bBackgroundLoading(true, "bBackgroundLoading:General");
Pref bUnhideAllObjectsOnRefresh(true, "bUnhideAllObjectsOnRefresh:General");
Pref bUseMoonSettings(false, "bUseMoonSettings:General");
// The phase is the data value of an entry in kMoonPhases, 0 to 7.
Pref iPellunPhase(int32_t(0), "iPellunPhase:General");
// A fraction from 0 to 1; its slider works in hundredths, so 0.5 is position 50.
Pref fPellunVisibility(0.5f, "fPellunVisibility:General");
Pref iPellunPosition(int32_t(180), "iPellunPosition:General");
Pref iTeviraPhase(int32_t(0), "iTeviraPhase:General");
Pref fTeviraVisibility(0.5f, "fTeviraVisibility:General");
Pref iTeviraPosition(int32_t(180), "iTeviraPosition:General");
Pref iOnScriptDblClk(int32_t(0), "iOnScriptDblClk:Scripts");
Pref sDLCPrefix("", "sDLCPrefix:Ostrel");

struct TabInfo {
  const char* label;
  int templateID;
};
// The index is the tab number used by kBindings, by the switches on tab and by callers of
// OpenPreferencesDialog, so reordering entries means renumbering all of those. Perforce has to
// stay last, since TabCount hides it by counting one entry less.
constexpr TabInfo kTabs[kPreferencesTabCount + 1] = {
    {"动作", 3211}, {"窗口渲染", 3210}, {"着色", 3221}, {"LOD", 3222},   {"杂项", 3212},
    {"预览镜头速度", 3230}, {"Sky", 5535}, {"脚本", 5504}, {"流程", 5510}, {"Perforce", 424},
};

constexpr int kPerforceUser = 5461;
constexpr int kPerforceWorkspace = 5462;

bool HasPerforceTab() {
  const MRPerforce::Perforce* perforce = MRPerforce::Perforce::GetSingletonOrNull();
  return perforce != nullptr && perforce->HasClient();
}
// Worked out anew on each call. Besides filling the tab control it is the upper bound for valid
// tab numbers, so the Perforce index is refused while there is no client.
int TabCount() { return HasPerforceTab() ? kPreferencesTabCount + 1 : kPreferencesTabCount; }

// Only one page exists at a time, so one key serves every tab.
constexpr uint32_t kSubWindowKey = 0;
// The same number as the colour control's red box in PreferencesFillTab; the control is found
// again under it.
constexpr int kColorKey = 1109;

// How a control shows its setting.
// Combo boxes are filled by their tab and keep their data, not their text.
enum class Field { Check, CheckBit, CheckInverted, Float, Int, Unsigned, ClampedInt, Combo };

// One control tied to one setting. What argument means depends on field: the bit for CheckBit, the
// decimals for Float, the upper bound for ClampedInt; the other kinds ignore it.
struct Binding {
  int tab;
  int id;
  Field field;
  const char* name;  // the setting's name; null for the movement flags
  int argument;      // the bit, the decimals or the upper bound
};

// Control ids are unique only within a page: 1009 is a different box on tabs 0, 1 and 4. A row is
// therefore identified by tab and id together. Tabs 3 and 6 have no rows because their controls
// write their settings as they change.
constexpr Binding kBindings[] = {
    {0, 1105, Field::CheckBit, nullptr, 0},
    {0, 1104, Field::Int, "iSnap Grid:Movement", 0},
    {0, 1007, Field::CheckBit, nullptr, 1},
    {0, 1106, Field::Int, "iSnap Angle:Movement", 0},
    {0, 1143, Field::CheckBit, nullptr, 6},
    {0, 1028, Field::Float, "fObj Move:Movement", 2},
    {0, 1027, Field::Float, "fObj Rotate:Movement", 2},
    {0, 1036, Field::Int, "iArrow Snap:Movement", 0},
    {0, 1035, Field::Float, "fPrimitiveScaleFactor:General", 4},
    {0, 1037, Field::Float, "fGizmoMoveSpeed: General", 4},
    {0, 1033, Field::Int, "iGizmoRadius:General", 0},
    {0, 1029, Field::Float, "fCamera Rotate:Movement", 2},
    {0, 1030, Field::Float, "fCamera Zoom:Movement", 2},
    {0, 1034, Field::Float, "fCamera Zoom Ortho:Movement", 4},
    {0, 1031, Field::Float, "fCamera Pan:Movement", 2},
    {0, 1032, Field::Float, "fLand Mult:Movement", 2},
    {0, 1038, Field::Float, "fCellCameraInitialDistance:General", 2},
    {0, 1009, Field::Check, "bRotateCameraAroundLastSelection:General", 0},
    {0, 1299, Field::Check, "bInvertCameraRotationX:General", 0},
    {0, 1300, Field::Check, "bInvertCameraRotationY:General", 0},
    {0, 1301, Field::Check, "bInvertCameraPanX:General", 0},
    {0, 1302, Field::Check, "bInvertCameraPanY:General", 0},
    {0, 1303, Field::Check, "bEnableVKeyZoom:General", 0},
    {1, 1008, Field::CheckBit, nullptr, 2},
    {1, 1009, Field::Check, "bUpdateRenderWindowWater:Water", 0},
    {1, 1011, Field::Check, "bUpdateMNumberForSelected:General", 0},
    {1, 1615, Field::Check, "bRenderWindowMemoryUsageFrame:General", 0},
    {1, 1016, Field::Check, "bPlaceCreatedRefsAtTarget:General", 0},
    {1, 1012, Field::Check, "bUseWaterReflections:Water", 0},
    {1, 1015, Field::Check, "bUseWaterRefractions:Water", 0},
    {1, 5066, Field::Check, "bUseWaterDepth:Water", 0},
    {2, 1015, Field::Check, "bDoAmbientPass:Display", 0},
    {2, 1016, Field::Check, "bDoDiffusePass:Display", 0},
    {2, 1018, Field::Check, "bDoSpecularPass:Display", 0},
    {2, 1017, Field::Check, "bDoTexturePass:Display", 0},
    {2, 1019, Field::Check, "bForceMultiPass:Display", 0},
    {2, 1020, Field::Check, "bDoTallGrassEffect:Display", 0},
    {2, 5386, Field::Check, "bDrawShadows:Display", 0},
    {4, 1009, Field::CheckBit, nullptr, 4},
    {4, 2100, Field::CheckInverted, "bLoadTheUserPlugin:General", 0},
    {4, 1010, Field::Check, "bSpellCheckEnabled:SpellCheck", 0},
    {4, 1011, Field::Check, "bUpdateCellViewToMatchRenderWindow:General", 0},
    {4, 1012, Field::Check, "bBackgroundLoading:General", 0},
    {4, 1013, Field::Check, "bAllowDynamicHavok:General", 0},
    {4, 1014, Field::Check, "bUnhideAllObjectsOnRefresh:General", 0},
    {5, 1029, Field::Float, "fCamera Rotate:PreviewMovement", 2},
    {5, 1030, Field::Float, "fCamera Zoom:PreviewMovement", 2},
    {5, 1034, Field::Float, "fCamera Zoom Ortho:PreviewMovement", 4},
    {5, 1031, Field::Float, "fCamera Pan:PreviewMovement", 2},
    {7, 5604, Field::Combo, "iOnScriptDblClk:Scripts", 0},
    {8, 5617, Field::Check, "bDialogueViewRouteArrows:Flowchart", 0},
    {8, 5616, Field::ClampedInt, "iDialogueViewNodeVicinityCost:Flowchart", 255},
    {8, 1029, Field::ClampedInt, "iDialogueViewArrowSegmentCount:Flowchart", 255},
    {8, 5618, Field::Combo, "iDialogueViewArrowStyle:Flowchart", 0},
};

// The data is the value kept in the setting, so the entries may change places but their numbers
// must keep their meaning for stored preferences.
struct ComboEntry {
  const char* text;
  int data;
};
constexpr ComboEntry kMoonPhases[] = {{"Full", 0},        {"3/4 Waning", 1}, {"Half Waning", 2}, {"1/4 Waning", 3},
                                      {"New", 4},         {"1/4 Waxing", 5}, {"Half Waxing", 6}, {"3/4 Waxing", 7}};
constexpr ComboEntry kScriptDoubleClick[] = {{"Edit properties", 0}, {"Edit script", 1}, {"Edit externally", 2}};
constexpr ComboEntry kArrowStyles[] = {{"Straight", 0}, {"Perpendicular (2)", 1}, {"Perpendicular (3)", 2}, {"Rounded", 3}};

// The single open dialog, null while closed. WM_INITDIALOG sets it and WM_DESTROY clears it.
HWND g_dialog = nullptr;
// The lighting boxes' states before a shader debug display checked them.
bool g_lightingSaved = false;
// Runs parallel to kLightingBoxes and holds meaningful values only while g_lightingSaved is true.
bool g_lightingStates[4] = {};
// The shadows box 5386 is left out, so a debug display neither forces nor locks it.
constexpr int kLightingBoxes[4] = {1015, 1016, 1017, 1018};
constexpr int kDebugBoxes[3] = {1021, 1022, 1023};
// Runs parallel to kDebugBoxes: the box at an index selects the mode at the same index.
constexpr int kDebugModes[3] = {QXShaderManager::kDebugLightCount, QXShaderManager::kDebugPassCount,
                                QXShaderManager::kDebugTextureUse};

// Looks in the preferences first, then in the INI settings, so a name present in both resolves to
// the preference. Null when neither has it; the binding loops then skip the row.
Setting* FindSetting(const char* name) {
  if (Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name)) return setting;
  return INISettingCollection::GetSingleton()->Find(name);
}

// The bright light's red, green or blue preference, registered by the shader
// manager, which lights the scene with it.
Setting& BrightLightColor(int channel) {
  static constexpr const char* kNames[3] = {"fBrightLightColorR:General", "fBrightLightColorG:General",
                                            "fBrightLightColorB:General"};
  // The result is dereferenced directly: the three names must be registered before the render page
  // is filled or saved. The channel is 0 to 2.
  return *INIPrefSettingCollection::GetSingleton()->Find(kNames[channel]);
}

// One unsigned setting holds the movement switches as bits, shared by the CheckBit rows of tabs 0,
// 1 and 4.
Setting& MovementFlags() { return EditorPreferences::Get().movement.uFlags; }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
// Each entry's number is stored as the item data, and the selection is made by that number and not
// by position.
void FillCombo(HWND dialog, int id, const ComboEntry* entries, int count, int selected) {
  HWND combo = GetDlgItem(dialog, id);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    ComboBoxAddItem(combo, entries[i].text, reinterpret_cast<void*>(intptr_t(entries[i].data)), false);
  }
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(selected)));
}

// Without a combo, or with nothing selected (CB_GETCURSEL gives -1), the fallback comes back.
// SaveBindings passes the setting's present value, so an empty selection leaves the setting as it
// was.
int ComboData(HWND dialog, int id, int fallback) {
  HWND combo = GetDlgItem(dialog, id);
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return fallback;
  return int(intptr_t(ComboBoxGetSelectedData(combo)));
}

// The range has to be set before the position: a trackbar clips a position to its current range,
// and with the default 0 to 100 a moon position of 180 would end up at 100. Both limits travel in
// 16-bit halves of one parameter.
void SetSlider(HWND dialog, int id, int low, int high, int position) {
  HWND slider = GetDlgItem(dialog, id);
  if (slider == nullptr) return;
  SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
  SendMessageA(slider, TBM_SETPOS, TRUE, position);
}

int SliderPosition(HWND dialog, int id) { return int(SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0)); }

// The format must take exactly one double.
void ShowFixed(HWND dialog, int id, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  SetDlgItemTextA(dialog, id, text);
}

// Loads a page's table-driven controls from their settings. Rows of other tabs, rows whose control
// is not in the dialog and rows whose setting is not found are skipped.
void FillBindings(HWND dialog, int tab) {
  for (const Binding& binding : kBindings) {
    if (binding.tab != tab || GetDlgItem(dialog, binding.id) == nullptr) continue;
    Setting* setting = binding.name != nullptr ? FindSetting(binding.name) : &MovementFlags();
    if (setting == nullptr) continue;
    switch (binding.field) {
      case Field::Check: Check(dialog, binding.id, setting->GetBool()); break;
      case Field::CheckInverted: Check(dialog, binding.id, !setting->GetBool()); break;
      // With flags 0x45 (bits 0, 2 and 6 set), a row with argument 6 is checked and one with
      // argument 4 is not.
      case Field::CheckBit: Check(dialog, binding.id, ((setting->GetUnsigned() >> binding.argument) & 1u) != 0); break;
      case Field::Float: SetDlgItemFloat(dialog, binding.id, setting->GetFloat(), binding.argument); break;
      case Field::Int:
      // The TRUE makes the number signed again after the cast, so -5 is shown as -5.
      case Field::ClampedInt: SetDlgItemInt(dialog, binding.id, UINT(setting->GetInt()), TRUE); break;
      case Field::Unsigned: SetDlgItemInt(dialog, binding.id, setting->GetUnsigned(), FALSE); break;
      // A combo needs its items before anything can be selected, so PreferencesFillTab fills it
      // and selects the entry.
      case Field::Combo: break;
    }
  }
}

// The reverse of FillBindings, with the same skipping rules. It reads the live controls, so the
// page must still exist. Text that is no number is read by GetDlgItemInt as 0.
void SaveBindings(HWND dialog, int tab) {
  for (const Binding& binding : kBindings) {
    if (binding.tab != tab || GetDlgItem(dialog, binding.id) == nullptr) continue;
    Setting* setting = binding.name != nullptr ? FindSetting(binding.name) : &MovementFlags();
    if (setting == nullptr) continue;
    switch (binding.field) {
      case Field::Check: setting->SetBool(Checked(dialog, binding.id)); break;
      case Field::CheckInverted: setting->SetBool(!Checked(dialog, binding.id)); break;
      case Field::CheckBit: {
        // Changes one bit and keeps the rest, since other rows and other tabs share the value.
        // With argument 6 the mask is 0x40: checked turns 0x05 into 0x45, unchecked turns 0x45
        // back into 0x05.
        const uint32_t bit = 1u << binding.argument;
        setting->SetUnsigned(Checked(dialog, binding.id) ? (setting->GetUnsigned() | bit)
                                                         : (setting->GetUnsigned() & ~bit));
        break;
      }
      case Field::Float: setting->SetFloat(GetDlgItemFloat(dialog, binding.id)); break;
      case Field::Int: setting->SetInt(int32_t(GetDlgItemInt(dialog, binding.id, nullptr, TRUE))); break;
      case Field::ClampedInt: {
        int32_t value = int32_t(GetDlgItemInt(dialog, binding.id, nullptr, TRUE));
        // With the bound 255, an entry of 300 is stored as 255 and -3 as 0.
        if (value < 0) value = 0;
        if (value > binding.argument) value = binding.argument;
        setting->SetInt(value);
        break;
      }
      case Field::Unsigned: setting->SetUnsigned(GetDlgItemInt(dialog, binding.id, nullptr, FALSE)); break;
      case Field::Combo: setting->SetInt(ComboData(dialog, binding.id, setting->GetInt())); break;
    }
  }
}

// Bits 0 and 1 of the movement flags are also shown as pressed buttons on the main toolbar. Saving
// the first tab changes the flags behind the toolbar's back, so the buttons are set again from the
// stored value.
void UpdateToolbarSnapButtons() {
  HWND toolbar = EditorPreferences::Get().mainToolbar;
  if (toolbar == nullptr) return;
  const uint32_t flags = MovementFlags().GetUnsigned();
  SendMessageA(toolbar, TB_CHECKBUTTON, 40134, MAKELPARAM((flags & 1u) != 0, 0));
  SendMessageA(toolbar, TB_CHECKBUTTON, 40135, MAKELPARAM((flags & 2u) != 0, 0));
}

QRNObjectREFR* SnapReference() {
  const uint32_t handle = EditorPreferences::Get().snapReference;
  // Handle 0 means that no snap reference is chosen.
  if (handle == 0) return nullptr;
  return MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(handle)).Get();
}

// The button doubles as display: it shows the reference's editor ID, or the prompt when there is
// no reference or its ID is empty.
void ShowSnapReference(HWND dialog) {
  QRNObjectREFR* reference = SnapReference();
  const char* editorID = reference != nullptr ? reference->GetEditorID().c_str() : nullptr;
  SetDlgItemTextA(dialog, 1001, editorID != nullptr && editorID[0] != '\0' ? editorID : "Select Snap Reference");
}

// The slider counts in percent of 300000, so position 50 reads as [ 150000.00 ]. Within the
// slider's range of 5 to 100 the distance starts at 15000 and the bracketed form is used.
void ShowFarClip(HWND dialog) {
  const double distance = double(SliderPosition(dialog, 1013)) / 100.0 * 300000.0;
  ShowFixed(dialog, 1674, distance >= 2000.0 && distance <= 300000.0 ? "[ %.2f ]" : "%.2f", distance);
}

void ShowTimeOfDay(HWND dialog, float hours) {
  SetDlgItemFloat(dialog, 1000, hours, 2);
  SendDlgItemMessageA(dialog, 1014, TBM_SETPOS, TRUE, LPARAM(hours * 4.0f));
}

// The sky takes the hour (out-of-range hours are ignored) and the render window shows it at once.
void ApplyTimeOfDay(float hours) {
  Sky* sky = Sky::GetSingleton();
  sky->SetCurrentHour(hours);
  sky->Update(0.0f);
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

constexpr int kFadeSliders[3] = {2153, 2154, 2155};
constexpr int kFadeLabels[3] = {2166, 2167, 2168};
// The order matches kFadeSliders and kFadeLabels: actors, items, objects.
Setting* FadeSetting(int index) {
  Setting* settings[3] = {&fLODFadeOutMultActors, &fLODFadeOutMultItems, &fLODFadeOutMultObjects};
  return settings[index];
}

// The moon controls: {phase combo, visibility slider, visibility text, position slider, position text}.
constexpr int kMoonControls[2][5] = {{5827, 5829, 5828, 5835, 5836}, {5830, 5831, 5832, 5833, 5834}};
// The second index is 0 for the phase, 1 for the visibility and 2 for the position. It is not the
// column of kMoonControls, which also counts the text controls.
Setting* MoonSetting(int moon, int which) {
  Setting* settings[2][3] = {{&iPellunPhase, &fPellunVisibility, &iPellunPosition},
                             {&iTeviraPhase, &fTeviraVisibility, &iTeviraPosition}};
  return settings[moon][which];
}

// Built from the boxes and not from the settings, so a click takes effect before anything is
// saved. Call it only while the shading page is up: ids 1015 and 1016 belong to other boxes on the
// render page, and a missing box counts as unchecked.
void RecomputePassMask(HWND dialog) {
  uint32_t mask = 0;
  if (Checked(dialog, 1015)) mask |= QXShaderManager::kPassAmbient;
  if (Checked(dialog, 1016)) mask |= QXShaderManager::kPassDiffuse;
  if (Checked(dialog, 1017)) mask |= QXShaderManager::kPassTexture;
  if (Checked(dialog, 1018)) mask |= QXShaderManager::kPassSpecular;
  if (Checked(dialog, 5386)) mask |= QXShaderManager::kPassShadows;
  QXShaderManager::SetRenderPassMask(mask);
}

int CurrentTab(HWND dialog) { return int(SendDlgItemMessageA(dialog, kPreferencesTabs, TCM_GETCURSEL, 0, 0)); }

// The message goes in as an argument, so a percent sign in a shader error is not taken for a
// format.
void ReportShaderError(const char* message) { ReportWarning(WarningCategory::Shaders, "%s", message); }

// A debug display box changed: one at most stays checked, the lighting boxes
// are held on while one is, and the mode and pass mask follow.
void DebugBoxClicked(HWND dialog, int id) {
  // Checking one debug box clears the others. CheckDlgButton sends no click notification, so this
  // does not come back here.
  if (Checked(dialog, id)) {
    for (int other : kDebugBoxes) {
      if (other != id) Check(dialog, other, false);
    }
  }
  // Mode 0 means no debug display.
  int mode = 0;
  for (int i = 0; i < 3; ++i) {
    if (Checked(dialog, kDebugBoxes[i])) mode = kDebugModes[i];
  }
  if (mode != 0) {
    // The states are saved only when a debug display starts. Going from one debug box straight to
    // another would otherwise save the boxes already forced on, and the user's choice could not be
    // restored.
    if (!g_lightingSaved) {
      for (int i = 0; i < 4; ++i) g_lightingStates[i] = Checked(dialog, kLightingBoxes[i]);
      g_lightingSaved = true;
    }
    for (int box : kLightingBoxes) {
      Check(dialog, box, true);
      EnableDlgItem(dialog, box, false);
    }
  } else if (g_lightingSaved) {
    // The last debug box was cleared: the boxes return to their saved states and can be clicked
    // again.
    for (int i = 0; i < 4; ++i) {
      Check(dialog, kLightingBoxes[i], g_lightingStates[i]);
      EnableDlgItem(dialog, kLightingBoxes[i], true);
    }
    g_lightingSaved = false;
  }
  QXShaderManager::SetDebugDisplayMode(mode);
  // The boxes were set by code and sent no clicks, so the pass mask has to be rebuilt here.
  RecomputePassMask(dialog);
  QRNDialog::RefreshAllPreviews(false);
}

// True means the command was handled. Ids repeat between pages, so the page commands are tested
// together with the current tab.
bool HandleCommand(HWND dialog, int id, int code) {
  const int tab = CurrentTab(dialog);
  // Each change of the user name lists that user's workspaces.
  if (id == kPerforceUser && code == EN_CHANGE && tab == kPreferencesPerforceTab) {
    char user[261] = "";
    GetDlgItemTextA(dialog, kPerforceUser, user, sizeof(user));
    PreferencesFillWorkspaces(user, "", dialog);
    return true;
  }
  switch (id) {
    case kPreferencesApply:
    case IDCANCEL:
      // Closing saves as well as Apply does; there is no way out that drops the changes. The save
      // comes before DestroyWindow because it reads the controls.
      PreferencesSaveTab(dialog, tab);
      QRNDialog::RefreshAllPreviews(false);
      WriteSettingCollectionToFile(INIPrefSettingCollection::GetSingleton());
      if (id == IDCANCEL) DestroyWindow(dialog);
      return true;
    default:
      break;
  }
  // Past this point only button clicks and combo selections count; edit and focus notifications
  // are declined.
  if (code != BN_CLICKED && code != CBN_SELCHANGE) return false;
  if (tab == 0 && id == 1001 && code == BN_CLICKED) {
    uint32_t picked = 0;
    QRNDialog::ShowSelectReferenceDialog(&picked, dialog, EditorPreferences::Get().snapReference, nullptr, nullptr);
    // Takes effect at once; saving the tab does not touch the snap reference.
    EditorPreferences::Get().snapReference = picked;
    ShowSnapReference(dialog);
    return true;
  }
  if (tab == 2) {
    for (int box : kDebugBoxes) {
      if (id == box) {
        DebugBoxClicked(dialog, id);
        return true;
      }
    }
    if (id == 1036) {
      QXShaderManager::ReloadShaders(&ReportShaderError);
      QRNDialog::RefreshAllPreviews(false);
      return true;
    }
    // The four lighting boxes and shadows change the picture at once, while their settings are
    // written only when the tab is saved.
    if (id == 1015 || id == 1016 || id == 1017 || id == 1018 || id == 5386) {
      RecomputePassMask(dialog);
      QRNDialog::RefreshAllPreviews(false);
      return true;
    }
  }
  // These three switches go straight to the tree, shader and terrain code. They have no setting
  // here, and PreferencesSaveTab skips this tab.
  if (tab == 3 && (id == 1063 || id == 4002 || id == 4003)) {
    const bool on = Checked(dialog, id);
    if (id == 1063) {
      if (QXTreeManager* trees = QXTreeManager::GetSingleton()) trees->SetForceFullDetail(on);
    }
    if (id == 4002) QXShaderManager::SetBlendTerrainLODTextures(on);
    if (id == 4003) VLTTerrainManager::SetShowLOD(on);
    QRNDialog::RefreshAllPreviews(true);
    return true;
  }
  if (tab == 4 && id == 1006) {
    const bool on = Checked(dialog, 1006);
    EnableDlgItem(dialog, 1000, on);
    // Switching auto-save off stores 0 minutes at once. Switching it on only unlocks the box; the
    // minutes typed there are stored when the tab is saved.
    if (!on) {
      SetDlgItemInt(dialog, 1000, 0, FALSE);
      EditorPreferences::Get().iAutoSaveTime.SetInt(0);
    }
    return true;
  }
  if (tab == 6) {
    if (id == 5826) {
      bUseMoonSettings.SetBool(Checked(dialog, 5826));
      // Filling the page again enables or disables both moons' controls to match the new state.
      PreferencesFillTab(dialog, 6);
      return true;
    }
    for (int moon = 0; moon < 2; ++moon) {
      if (id == kMoonControls[moon][0] && code == CBN_SELCHANGE) {
        // Only the phase combos are handled here; visibility and position come in through
        // HandleSlider.
        MoonSetting(moon, 0)->SetInt(ComboData(dialog, id, 0));
        Sky::GetSingleton()->RequestMoonUpdate();
        return true;
      }
    }
  }
  return false;
}

// A slider moved (released: the settings it edits take the value).
void HandleSlider(HWND dialog, HWND slider, int code) {
  const int id = GetDlgCtrlID(slider);
  const int tab = CurrentTab(dialog);
  // While a slider is dragged only the texts follow, apart from the time of day. The setting is
  // written on TB_THUMBPOSITION, the mouse release, or on TB_ENDTRACK, which also ends keyboard
  // moves.
  const bool released = code == TB_ENDTRACK || code == TB_THUMBPOSITION;
  const int position = SliderPosition(dialog, id);
  if (tab == 1 && id == 1014) {
    // The time of day applies during the drag too. Position 54 asks for 13.5 hours, and the box
    // then shows the hour the sky really has, which is the old one if it refused the new.
    ApplyTimeOfDay(float(position) / 4.0f);
    SetDlgItemFloat(dialog, 1000, Sky::GetSingleton()->GetCurrentHour(), 2);
    QRNDialog::RefreshAllPreviews(false);
    return;
  }
  if (tab == 1 && id == 1013) {
    ShowFarClip(dialog);
    // Position 50 sets a distance of 150000. It waits for the release, while the label above
    // already follows the drag.
    if (released) VLTRenderWindow::SetFarClipDistance(float(position) / 100.0f * 300000.0f);
    return;
  }
  if (tab == 3) {
    for (int i = 0; i < 3; ++i) {
      if (id != kFadeSliders[i]) continue;
      // The slider counts in tenths: position 60 is a factor of 6.00.
      ShowFixed(dialog, kFadeLabels[i], "%.2f", double(position) * 0.1);
      if (released) {
        FadeSetting(i)->SetFloat(float(position) * 0.1f);
        QRNDialog::RefreshAllPreviews(true);
      }
      return;
    }
  }
  if (tab == 6) {
    for (int moon = 0; moon < 2; ++moon) {
      if (id == kMoonControls[moon][1]) {
        // Position 50 stores a visibility of 0.5.
        if (released) MoonSetting(moon, 1)->SetFloat(float(position) * 0.01f);
        ShowFixed(dialog, kMoonControls[moon][2], "%.2f", double(position) * 0.01);
        return;
      }
      if (id == kMoonControls[moon][3]) {
        if (released) {
          MoonSetting(moon, 2)->SetInt(position);
          // The sky is moved together with the setting, so the moon jumps when the slider is
          // released.
          Sky::GetSingleton()->SetMoonPosition(moon, float(position));
        }
        SetDlgItemInt(dialog, kMoonControls[moon][4], UINT(position), TRUE);
        return;
      }
    }
  }
}

void ShowTab(HWND dialog) {
  // Takes the focus off the old page's controls before they are destroyed.
  SetFocus(nullptr);
  // The list owns the previous page: removing it destroys its controls.
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  // The saved lighting states belonged to the page just destroyed. Kept, they would be put onto
  // the new page's boxes when a debug display ends.
  g_lightingSaved = false;
  HWND tabs = GetDlgItem(dialog, kPreferencesTabs);
  const int tab = CurrentTab(dialog);
  if (tabs == nullptr || tab < 0 || tab >= TabCount()) return;
  // The dialog's extra list takes ownership once AddSubWindow succeeds; on either failure the
  // object is still ours and is deleted below.
  auto* sub = new QRNSubWindow;
  if (sub->CreateInTab(dialog, tabs, kTabs[tab].templateID) && QRNDialog::AddSubWindow(dialog, kSubWindowKey, sub)) {
    // Filling needs the page's controls, so it can only follow the creation.
    PreferencesFillTab(dialog, tab);
    SetFocus(tabs);
    InvalidateRect(dialog, nullptr, TRUE);
  } else {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    delete sub;
  }
}

// Chooses a tab from code. A number out of range, such as the Perforce tab without a client,
// becomes tab 0.
void SelectTab(HWND dialog, int tab) {
  if (tab < 0 || tab >= TabCount()) tab = 0;
  HWND tabs = GetDlgItem(dialog, kPreferencesTabs);
  const int current = CurrentTab(dialog);
  // TCM_SETCURSEL sends no TCN_SELCHANGING, so the page being left is saved here. The sub-window
  // test keeps the first call, when no page exists yet, from saving controls that are not there.
  if (current >= 0 && current != tab && QRNDialog::GetSubWindow(dialog, kSubWindowKey) != nullptr) {
    PreferencesSaveTab(dialog, current);
  }
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
  // For the same reason the change notification is made by hand, which sends code and mouse
  // selections through the same ShowTab path.
  NMHDR header = {tabs, UINT_PTR(kPreferencesTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, kPreferencesTabs, reinterpret_cast<LPARAM>(&header));
}

// Keeps the first four characters, each outside letters, digits and "_"
// replaced by "_"; says whether one was replaced and whether text was longer.
void CleanScriptPrefix(const char* text, char prefix[5], bool* replaced, bool* tooLong) {
  *replaced = false;
  size_t i = 0;
  for (; i < 4 && text[i] != '\0'; ++i) {
    // isalnum is undefined for negative values, which a plain char above 127 can be.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c) != 0 || c == '_') {
      prefix[i] = char(c);
    } else {
      prefix[i] = '_';
      *replaced = true;
    }
  }
  // A result of four characters needs the fifth byte for its terminator. The text "ab-cde" gives
  // "ab_c" with both flags set: the dash was replaced and six characters are more than four.
  prefix[i] = '\0';
  *tooLong = std::strlen(text) > 4;
}

}  // namespace

HWND GetPreferencesDialog() { return g_dialog; }

// -1 while the dialog is closed.
int GetPreferencesTab() { return g_dialog != nullptr ? CurrentTab(g_dialog) : -1; }

HWND OpenPreferencesDialog(HWND parent, int tab) {
  if (g_dialog != nullptr) {
    // An open dialog is reused: it changes to the wanted tab, saving the page it leaves, and comes
    // to the front.
    SelectTab(g_dialog, tab);
    BringWindowForward(g_dialog);
    return g_dialog;
  }
  // The tab travels as the creation parameter and arrives as lParam of WM_INITDIALOG.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPreferencesDialog), parent, &PreferencesDialogProc, tab);
}

// Loads a page from the current state: first its table rows, then whatever needs more than a row.
// It also serves to undo input, since the save refills the page after refusing or correcting an
// entry.
void PreferencesFillTab(HWND dialog, int tab) {
  FillBindings(dialog, tab);
  switch (tab) {
    case 0:
      ShowSnapReference(dialog);
      break;
    case 1: {
      // 24 hours in quarter steps give 96 positions, with a tick and a page step every full hour.
      // ShowTimeOfDay sets the real position below.
      SetSlider(dialog, 1014, 0, 96, 0);
      SendDlgItemMessageA(dialog, 1014, TBM_SETTICFREQ, 4, 0);
      SendDlgItemMessageA(dialog, 1014, TBM_SETLINESIZE, 0, 1);
      SendDlgItemMessageA(dialog, 1014, TBM_SETPAGESIZE, 0, 4);
      if (HWND edit = GetDlgItem(dialog, 1000)) ClampEditControl(edit, 0.0f, 24.0f, false, 4);
      ShowTimeOfDay(dialog, Sky::GetSingleton()->GetCurrentHour());
      // A stored distance of 150000 becomes position 50. The trackbar clips a result below 5 to 5.
      SetSlider(dialog, 1013, 5, 100, int(EditorPreferences::Get().fClipDist.GetFloat() / 300000.0f * 100.0f));
      ShowFarClip(dialog);
      QRNColorControl* colour = QRNDialog::FindColorControl(dialog, kColorKey);
      // Added only when none is registered under the key yet.
      if (colour == nullptr) {
        ColorControlIDs ids;
        ids.m_red = 1109;
        ids.m_green = 1033;
        ids.m_blue = 1110;
        ids.m_redSpin = 1123;
        ids.m_greenSpin = 1124;
        ids.m_blueSpin = 1125;
        ids.m_editButton = 1122;
        ids.m_swatch = 1121;
        colour = QRNDialog::AddColorControl(dialog, &ids);
      }
      if (colour == nullptr || !colour->HasControls()) {
        ReportWarning(WarningCategory::Rendering, "Failed to create valid Ambient color control in preferences dialog.");
      } else {
        colour->SetColor(PackColor(BrightLightColor(0).GetFloat(), BrightLightColor(1).GetFloat(),
                                   BrightLightColor(2).GetFloat()));
      }
      break;
    }
    case 2: {
      const int mode = QXShaderManager::GetDebugDisplayMode();
      // While a debug display is active this box is held on, so it cannot be clicked.
      EnableDlgItem(dialog, 1015, mode == 0);
      Check(dialog, 1021, mode == QXShaderManager::kDebugLightCount);
      Check(dialog, 1022, mode == QXShaderManager::kDebugPassCount);
      break;
    }
    case 3:
      for (int i = 0; i < 3; ++i) {
        // The range 1 to 499 stands for 0.1 to 49.9. Adding 0.5 rounds to the nearest tenth: 6.07
        // gives 61.2 and so position 61, where the label still shows the stored 6.07.
        SetSlider(dialog, kFadeSliders[i], 1, 499, int(FadeSetting(i)->GetFloat() * 10.0f + 0.5f));
        ShowFixed(dialog, kFadeLabels[i], "%.2f", double(FadeSetting(i)->GetFloat()));
      }
      Check(dialog, 1063, QXTreeManager::GetSingleton() != nullptr && QXTreeManager::GetSingleton()->GetForceFullDetail());
      Check(dialog, 4002, QXShaderManager::GetBlendTerrainLODTextures());
      Check(dialog, 4003, VLTTerrainManager::GetShowLOD());
      break;
    case 4: {
      // Not a table row, because a new value has to go through the render window and not just into
      // the setting.
      if (Setting* grids = FindSetting("uGridsToLoad:General")) SetDlgItemInt(dialog, 1001, grids->GetUnsigned(), FALSE);
      const int32_t minutes = EditorPreferences::Get().iAutoSaveTime.GetInt();
      // 0 minutes is the stored form of auto-save being off, so the box needs no setting of its
      // own.
      Check(dialog, 1006, minutes != 0);
      EnableDlgItem(dialog, 1000, minutes != 0);
      SetDlgItemInt(dialog, 1000, UINT(minutes), TRUE);
      break;
    }
    case 6: {
      const bool on = bUseMoonSettings.GetBool();
      Check(dialog, 5826, on);
      for (int moon = 0; moon < 2; ++moon) {
        FillCombo(dialog, kMoonControls[moon][0], kMoonPhases, 8, MoonSetting(moon, 0)->GetInt());
        const float visibility = MoonSetting(moon, 1)->GetFloat();
        SetSlider(dialog, kMoonControls[moon][1], 0, 100, int(visibility * 100.0f + 0.5f));
        // The label is limited to 0 to 1 so that it agrees with the slider, which clips the same
        // way.
        ShowFixed(dialog, kMoonControls[moon][2], "%.2f",
                  double(visibility < 0.0f ? 0.0f : (visibility > 1.0f ? 1.0f : visibility)));
        SetSlider(dialog, kMoonControls[moon][3], 0, 360, MoonSetting(moon, 2)->GetInt());
        SetDlgItemInt(dialog, kMoonControls[moon][4], UINT(MoonSetting(moon, 2)->GetInt()), TRUE);
        // The five controls of each moon are usable only while the moon settings are switched on.
        for (int id : kMoonControls[moon]) EnableDlgItem(dialog, id, on);
      }
      break;
    }
    case 7:
      FillCombo(dialog, 5604, kScriptDoubleClick, 3, iOnScriptDblClk.GetInt());
      SetDlgItemTextA(dialog, 5821, sDLCPrefix.GetString() != nullptr ? sDLCPrefix.GetString() : "");
      break;
    case 8:
      FillCombo(dialog, 5618, kArrowStyles, 4, DialogueViewSettings::iDialogueViewArrowStyle.GetInt());
      break;
    case kPreferencesPerforceTab: {
      MRPerforce::Perforce* perforce = MRPerforce::Perforce::GetSingletonOrNull();
      if (perforce == nullptr) break;
      QXFixedString user;
      QXFixedString workspace;
      perforce->GetUserAndWorkspace(user, workspace);
      SetDlgItemTextA(dialog, kPerforceUser, user.c_str() != nullptr ? user.c_str() : "");
      // Must follow the line that sets the user name: that text change sends EN_CHANGE, which
      // lists the workspaces with none selected. This call lists them again and selects the
      // current one.
      PreferencesFillWorkspaces(user.c_str(), workspace.c_str(), dialog);
      break;
    }
    default:
      break;
  }
}

// Lists a user's workspaces with their index as item data. Without a client or a user name, or
// when the listing fails or is empty, one placeholder with data -1 is shown and the combo is
// disabled. The save recognises a real workspace by data of 0 or more.
void PreferencesFillWorkspaces(const char* user, const char* workspace, HWND dialog) {
  HWND combo = GetDlgItem(dialog, kPerforceWorkspace);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  MRPerforce::Perforce* perforce = MRPerforce::Perforce::GetSingletonOrNull();
  std::vector<QXFixedString> workspaces;
  if (perforce != nullptr && user != nullptr && user[0] != '\0' && perforce->ListWorkspaces(user, workspaces) &&
      !workspaces.empty()) {
    for (size_t i = 0; i < workspaces.size(); ++i) {
      ComboBoxAddItem(combo, workspaces[i].c_str(), reinterpret_cast<void*>(intptr_t(i)), false);
    }
    // An empty workspace, as passed while the user name is being typed, leaves nothing selected.
    if (workspace != nullptr && workspace[0] != '\0') ComboBoxSelectString(combo, workspace);
    EnableWindow(combo, TRUE);
    return;
  }
  const int index = ComboBoxAddItem(combo, "<NO WORKSPACES>", reinterpret_cast<void*>(intptr_t(-1)), false);
  SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
  EnableWindow(combo, FALSE);
}

// Writes a page back and applies what depends on it. The dialog calls it for Apply, close and tab
// changes, before the page is destroyed.
void PreferencesSaveTab(HWND dialog, int tab) {
  // The LOD and sky pages have already applied their changes as they were made.
  if (tab == 3 || tab == 6) return;
  SaveBindings(dialog, tab);
  switch (tab) {
    case 0:
      UpdateToolbarSnapButtons();
      break;
    case 1: {
      Sky* sky = Sky::GetSingleton();
      ApplyTimeOfDay(GetDlgItemFloat(dialog, 1000));
      // The hour is read back from the sky: an entry it ignored as out of range is replaced in the
      // box and on the slider by the hour still in force.
      ShowTimeOfDay(dialog, sky->GetCurrentHour());
      QRNDialog::RefreshAllPreviews(false);
      if (QRNColorControl* colour = QRNDialog::FindColorControl(dialog, kColorKey); colour && colour->HasControls()) {
        float red = 0.0f, green = 0.0f, blue = 0.0f;
        UnpackColor(colour->GetColor(), &red, &green, &blue);
        BrightLightColor(0).SetFloat(red);
        BrightLightColor(1).SetFloat(green);
        BrightLightColor(2).SetFloat(blue);
      }
      break;
    }
    case 2: {
      RecomputePassMask(dialog);
      int mode = 0;
      if (Checked(dialog, 1021)) {
        mode = QXShaderManager::kDebugLightCount;
      } else if (Checked(dialog, 1022)) {
        mode = QXShaderManager::kDebugPassCount;
      }
      QXShaderManager::SetDebugDisplayMode(mode);
      // An active debug display needs this pass, so its box is checked and locked again.
      if (mode != 0) {
        Check(dialog, 1015, true);
        EnableDlgItem(dialog, 1015, false);
      }
      break;
    }
    case 4: {
      Setting* grids = FindSetting("uGridsToLoad:General");
      const uint32_t count = GetDlgItemInt(dialog, 1001, nullptr, FALSE);
      // Passed on only when the number differs, so saving the tab for another reason leaves the
      // loaded grids alone.
      if (grids != nullptr && count != grids->GetUnsigned()) VLTRenderWindow::SetGridsToLoad(count);
      // An unchecked box means 0 whatever the minutes box says, and a negative entry is stored as
      // 0 too.
      const int32_t minutes = Checked(dialog, 1006) ? int32_t(GetDlgItemInt(dialog, 1000, nullptr, TRUE)) : 0;
      EditorPreferences::Get().iAutoSaveTime.SetInt(minutes < 0 ? 0 : minutes);
      SetAutoSaveTimer(false);
      break;
    }
    case 7: {
      char text[260] = "";
      GetDlgItemTextA(dialog, 5821, text, sizeof(text));
      char prefix[5];
      bool replaced = false, tooLong = false;
      CleanScriptPrefix(text, prefix, &replaced, &tooLong);
      // The cleaned prefix is stored before any message, so the warnings only report what has been
      // done.
      sDLCPrefix.SetString(prefix);
      // One message at most: bad characters take precedence over the length. The refill then shows
      // the prefix as stored.
      if (replaced) {
        MessageBoxA(dialog, "Script fragment prefix has invalid characters. Bad characters replaced.",
                    "Script Settings", MB_OK | MB_ICONWARNING);
        PreferencesFillTab(dialog, 7);
      } else if (tooLong) {
        MessageBoxA(dialog, "Script fragment prefix is too long, must be 4 characters or less. Extra characters trimmed.",
                    "Script Settings", MB_OK | MB_ICONWARNING);
        PreferencesFillTab(dialog, 7);
      }
      break;
    }
    case kPreferencesPerforceTab: {
      MRPerforce::Perforce* perforce = MRPerforce::Perforce::GetSingletonOrNull();
      HWND combo = GetDlgItem(dialog, kPerforceWorkspace);
      if (perforce == nullptr || combo == nullptr) break;
      const int selected = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
      // -1 covers both cases without a workspace: nothing selected, and the placeholder row, whose
      // data is -1.
      const intptr_t data = selected < 0 ? -1 : intptr_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(selected), 0));
      if (data < 0) {
        MessageBoxA(dialog, "Invalid Perforce workspace selected. Reverting changes.", "Perforce",
                    MB_OK | MB_ICONERROR);
        // Reverting means reading the user and workspace back from the Perforce interface, which
        // has not been changed at this point.
        PreferencesFillTab(dialog, tab);
        break;
      }
      char user[261] = "";
      char workspace[261] = "";
      GetDlgItemTextA(dialog, kPerforceUser, user, sizeof(user));
      SendMessageA(combo, CB_GETLBTEXT, WPARAM(selected), LPARAM(workspace));
      if (!perforce->SetUserAndWorkspace(user, workspace)) {
        MessageBoxA(dialog, "Perforce workspace and/or username is invalid. Reverting settings.", "Perforce Settings",
                    MB_OK | MB_ICONERROR);
        PreferencesFillTab(dialog, tab);
        break;
      }
      MondrelVM* vm = MondrelVM::GetSingletonOrNull();
      // The new workspace stays in force; a missing script folder only brings a warning.
      if (vm != nullptr && !vm->RefreshScriptSourceFolder()) {
        MessageBoxA(dialog,
                    "Perforce workspace does not contain a script folder, Ostrel scripts will not be checked in or "
                    "out.",
                    "Perforce", MB_OK | MB_ICONWARNING);
      }
      break;
    }
    default:
      break;
  }
}

INT_PTR CALLBACK PreferencesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  // The colour control sees each message after WM_INITDIALOG first. What it handles ends here, and
  // the cases below get only what it declines.
  if (message != WM_INITDIALOG && QRNDialog::HandleColorControls(dialog, message, wParam, lParam, &result)) {
    return result;
  }
  switch (message) {
    case WM_INITDIALOG: {
      if (g_dialog == nullptr) {
        g_dialog = dialog;
        // Has to come before SelectTab: ShowTab hangs the page on this list.
        QRNDialog::CreateExtraList(dialog);
        HWND tabs = GetDlgItem(dialog, kPreferencesTabs);
        // The Perforce tab only when the Perforce interface has a client.
        for (int i = 0; i < TabCount(); ++i) {
          TabControlInsertItem(tabs, i, kTabs[i].label, reinterpret_cast<void*>(intptr_t(i)));
        }
      }
      // The tabs must be inserted by now, because this selects one and builds its page through the
      // notification path.
      SelectTab(dialog, int(lParam));
      ShowWindow(dialog, SW_SHOW);
      UpdateWindow(dialog);
      SetActiveWindow(dialog);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kPreferencesTabs)) break;
      if (header->code == UINT(TCN_SELCHANGING)) {
        // The old page still exists at this point, so its controls can be read. TRUE only says the
        // message was handled; the answer for the tab control would be DWLP_MSGRESULT, which is
        // not set here, so the change goes ahead.
        PreferencesSaveTab(dialog, CurrentTab(dialog));
        return TRUE;
      }
      if (header->code == UINT(TCN_SELCHANGE)) {
        ShowTab(dialog);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (HandleCommand(dialog, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      break;
    case WM_HSCROLL:
      // lParam is the slider's handle; it is null when a window's own scroll bar moved.
      if (lParam != 0) HandleSlider(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      // The list owns the page, so this frees it. Nothing is saved here; the close command has
      // done that before destroying the window.
      QRNDialog::DestroyExtraList(dialog);
      if (g_dialog == dialog) g_dialog = nullptr;
      break;
    default:
      break;
  }
  return FALSE;
}

namespace {

// The sky cell's LOD fade.
SettingT<INIPrefSettingCollection> fLODFadeOutMultSkyCell(1.0f, "fLODFadeOutMultSkyCell:LOD");

}  // namespace
