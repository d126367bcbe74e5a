/*
 * Fills and reads back the tab pages of the cell dialog and answers their messages, working on the
 * dialog's local copy of the cell. Install hands QRNObjectCELL the entry points; SetFormDialog has
 * the current tab built, FillTab puts the cell's values into its controls and ReadTab stores them
 * again. In between, HandleMessage routes commands to the page on show, and some changes go into
 * the copy at once instead of waiting for ReadTab. Control ids repeat between pages, so an id
 * means something only together with the current tab. The code shares two globals, the cells
 * window and a flag that mutes edit notifications while the Lighting page is refilled.
 */
#include "Mondrel/QRNForms/CellDialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Mondrel/QRNForms/DirectionalAmbientPage.h"
#include "Mondrel/QRNForms/LightingColorControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QXMain/MessageHandler.h"

namespace {

using Inherit = InteriorLightingData;

// ---- Control ids ----
// Common data (284).
constexpr int kMusicCombo = 2084, kAcousticCombo = 2086, kLocationCombo = 2087, kWaterCombo = 1229;
constexpr int kNoLODWaterBox = 2390, kImageSpaceCombo = 1230, kWaterHeightEdit = 2085;
constexpr int kLinearEdits[3] = {5759, 5760, 5761};
// These ids come again on the Lighting page: 1115 is also the fog near edit and 1117 the
// directional fade edit. Code that acts on them has to know which tab is current.
constexpr int kAngularEdits[3] = {1113, 1115, 1117};
constexpr int kHasWaterBox = 1006, kHandChangedBox = 1583, kFastTravelBox = 1582;
// 2388 and 2389 are the off-limits and cannot-wait boxes on Interior Data, so reading the wrong
// page would mix up their states.
constexpr int kLandHideBoxes[4] = {2386, 2387, 2388, 2389};
constexpr int kZeroLinearButton = 5088, kZeroAngularButton = 5762;
// Lighting (283).
constexpr int kSkyRegionCombo = 5486, kRotationXYEdit = 1036, kRotationZEdit = 1116;
constexpr int kRotationXYSpin = 1136, kRotationZSpin = 1137;
constexpr int kFogNearEdit = 1115, kFogFarEdit = 1118, kFogPowerEdit = 1120, kFogMaxEdit = 1121;
constexpr int kClipDistanceEdit = 1119, kLightFadeStartEdit = 1124, kLightFadeEndEdit = 1139;
constexpr int kDirectionalFadeEdit = 1117, kShowSkyBox = 1583, kUseSkyLightingBox = 1584, kTemplateCombo = 5113;
// The position in this array is the inherit bit, not the id: entry 2 is 1354 and stands for flag 1
// << 2 = 4. Keep the order when ids are added or moved.
constexpr int kInheritBoxes[11] = {1350, 1351, 1354, 1355, 1356, 1352, 1353, 1357, 1358, 1359, 1360};
// Interior Data (3244).
constexpr int kNameEdit = 1060, kPublicAreaBox = 2249, kOffLimitsBox = 2388, kCannotWaitBox = 2389;
constexpr int kEncounterZoneCombo = 2086, kOwnerNPCCombo = 1021, kOwnerGlobalCombo = 1022;
constexpr int kOwnerFactionCombo = 1023, kRankCombo = 1169, kLockListCombo = 1033;
constexpr int kEnvironmentMapEdit = 5143, kChooseEnvironmentMapButton = 5144, kClearEnvironmentMapButton = 5145;

// Indexed by tab number, so the order has to match the tab constants that FillTab and ReadTab
// switch on.
constexpr int kTabResources[CellDialog::kTabCount] = {284, 283, 3244, 5520};
constexpr uint32_t kSubWindowKey = 0;
constexpr uint32_t kNameLimit = 33;
// Upper limit of the distance edits; its negative is the lower limit for the fields that may go
// below zero.
constexpr float kMaxDistance = 163840.0f;
// 2 to the power 31, the first float too large for an int32_t. FillCommon shows heights strictly
// between minus and plus this value.
constexpr float kWaterHeightNotSet = 2147483648.0f;

// Cell flags the pages edit.
constexpr uint16_t kCellNoLODWater = 0x8;
constexpr uint16_t kCellPublicArea = 0x20;
constexpr uint16_t kCellHandChanged = 0x40;
constexpr uint16_t kCellShowSky = 0x80;
// Form flags of "Interior Data".
constexpr uint32_t kFormOffLimits = 0x20000;

// These values index kColorIDs and kColorInherit and are passed to GetLightingColor and
// SetLightingColor, so the enum and both tables must stay in step.
enum ColorIndex {
  kAmbient = kLightingAmbientColor,
  kFogNear = kLightingFogNearColor,
  kFogFar = kLightingFogFarColor,
  kDirectional = kLightingDirectionalColor,
  kColorCount = kLightingColorCount
};
const ColorControlIDs kColorIDs[kColorCount] = {
    ColorControlIDs(1210, 1211, 1212, 1125, 1126, 1127, 1129, 1128),
    ColorControlIDs(1113, 1035, 1114, 1208, 1209, 1135, 1214, 1213),
    ColorControlIDs(1122, 1037, 1123, 1215, 1216, 1138, 1218, 1217),
    ColorControlIDs(1111, 1034, 1112, 1130, 1131, 1132, 1134, 1133),
};
// Both fog colours hang on one inherit bit, so they are inherited or edited together.
constexpr uint32_t kColorInherit[kColorCount] = {Inherit::kInheritAmbient, Inherit::kInheritFogColor,
                                                 Inherit::kInheritFogColor, Inherit::kInheritDirectional};

// The float fields of "Lighting" stored on read-back (the light fade pair is
// stored by its change notifications only).
struct FloatField {
  int m_edit;
  // Lower limit of the edit. The upper one is not in the table; FillLighting chooses it.
  float m_minimum;
  // While this bit applies, ReadLighting does not store the field.
  uint32_t m_inherit;
  // Getter and setter are member pointers, so one loop can show or store any field without a
  // switch on the control id.
  float (QRNObjectCELL::*m_get)() const;
  void (QRNObjectCELL::*m_set)(float);
};
// Drives both directions: FillLighting clamps and shows each row, ReadLighting stores it. A new
// plain float field needs a row here, and also a rule in EnableLightingControls if it can be
// inherited.
const FloatField kFloatFields[] = {
    {kFogNearEdit, -kMaxDistance, Inherit::kInheritFogNear, &QRNObjectCELL::GetFogNear, &QRNObjectCELL::SetFogNear},
    {kFogFarEdit, -kMaxDistance, Inherit::kInheritFogFar, &QRNObjectCELL::GetFogFar, &QRNObjectCELL::SetFogFar},
    {kFogPowerEdit, -kMaxDistance, Inherit::kInheritFogPower, &QRNObjectCELL::GetFogPower,
     &QRNObjectCELL::SetFogPower},
    {kFogMaxEdit, -kMaxDistance, Inherit::kInheritFogMax, &QRNObjectCELL::GetFogMax, &QRNObjectCELL::SetFogMax},
    {kClipDistanceEdit, 0.0f, Inherit::kInheritClipDistance, &QRNObjectCELL::GetFogClipDistance,
     &QRNObjectCELL::SetFogClipDistance},
    {kDirectionalFadeEdit, 0.0f, Inherit::kInheritDirectionalFade, &QRNObjectCELL::GetDirectionalFade,
     &QRNObjectCELL::SetDirectionalFade},
};

// The first window to reach SetFormDialog. Later windows do not replace it, and it is cleared when
// that same window closes.
HWND g_cellsWindow = nullptr;
// Writing to an edit control raises EN_CHANGE just as typing does. While this is true
// HandleLightingEdit ignores such notifications, so a refill does not store its own output.
bool g_refilling = false;

// The copy the pages change. Null when the window has no local copy or the copy is not a cell, so
// callers test it first.
QRNObjectCELL* LocalCopy(HWND window) { return dynamic_cast<QRNObjectCELL*>(QRNDialog::GetLocalCopyForm(window)); }
// The form the dialog was opened for, needed here for its worldspace. It may be null too.
QRNObjectCELL* EditedCell(HWND window) { return dynamic_cast<QRNObjectCELL*>(QRNDialog::GetDialogForm(window)); }

HWND Item(HWND window, int id) { return GetDlgItem(window, id); }
void Check(HWND window, int id, bool checked) { CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED); }
void* Selected(HWND window, int id) { return ComboBoxGetSelectedData(Item(window, id)); }
QRNForm* SelectedForm(HWND window, int id) { return static_cast<QRNForm*>(Selected(window, id)); }
// Row -1 clears the selection, so Selected no longer finds a chosen entry.
void ResetCombo(HWND window, int id) { ComboBoxSetCurSel(Item(window, id), -1); }
// Selects form in the combo, adding it first when the filler left it out,
// so that reading the page back never drops a value the page cannot list;
// without a form the leading entry, or nothing in a combo without one.
void SelectKeeping(HWND window, int id, QRNForm* form) {
  HWND combo = Item(window, id);
  if (combo == nullptr) return;
  if (form == nullptr) {
    ComboBoxSetCurSel(combo, ComboBoxFindData(combo, nullptr));
    return;
  }
  // A negative row means the form is not listed. It is added under its editor ID, and the
  // selection below then succeeds.
  if (ComboBoxFindData(combo, form) < 0) ComboBoxAddItem(combo, form->GetFormEditorID(), form, false);
  ComboBoxSelectByData(combo, form);
}
// Does nothing on a page without the control. With leading set the list also gets an entry for no
// form, which SelectKeeping picks when selected is null.
void FillCombo(HWND window, int id, uint8_t formType, bool leading, QRNForm* selected) {
  HWND combo = Item(window, id);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, formType, true, leading, nullptr, nullptr, nullptr, nullptr);
  SelectKeeping(window, id, selected);
}

bool InheritApplies(const QRNObjectCELL& cell, uint32_t bit) {
  // Both parts are needed: an inherit bit left set on a cell without a template has no effect, and
  // the cell's own value stays editable and is stored.
  return cell.GetLightingTemplate() != nullptr && cell.IsLightingInherited(bit);
}

QRNColorControl* UsableColorControl(HWND window, int index) { return QRNDialog::FindUsableColorControl(window, kColorIDs[index]); }

void ReportColorControlFailure(int index) {
  switch (index) {
    case kAmbient:
      ReportWarning(WarningCategory::Cells, "Failed to create valid Ambient color control in Cell dialog.");
      break;
    case kFogNear:
    case kFogFar:
      ReportWarning(WarningCategory::Cells, "Failed to create valid Fog color control in Cell dialog.");
      break;
    default:
      ReportWarning(WarningCategory::Dialogue, "Failed to create valid Directional color control in Cell dialog.");
      break;
  }
}

// ---- Common data ----

void FillCommon(HWND window, QRNObjectCELL& cell) {
  ExtraDataList& extra = cell.GetExtraDataList();
  FillCombo(window, kMusicCombo, kFormTypeMUSC, true, extra.GetCellMusicType());
  FillCombo(window, kAcousticCombo, kFormTypeASPC, true, extra.GetCellAcousticSpace());
  FillCombo(window, kLocationCombo, kFormTypeLCTN, true, extra.GetLocation());
  // Water is the one combo here filled without a leading entry, so a cell without a water type
  // shows no selection.
  FillCombo(window, kWaterCombo, kFormTypeWATR, false, extra.GetCellWaterType());
  Check(window, kNoLODWaterBox, (cell.GetCellFlags() & kCellNoLODWater) != 0);
  FillCombo(window, kImageSpaceCombo, kFormTypeIMGS, true, extra.GetCellImageSpace());
  // A height that is not set shows an empty edit (truncating it would store a real height).
  const float height = cell.GetWaterHeightValue();
  if (height < kWaterHeightNotSet && height > -kWaterHeightNotSet) {
    // The edit holds whole units: -512.75 is truncated to -512. The step through int32_t keeps the
    // negative value well defined before the cast to UINT, and TRUE makes Windows print it as
    // signed.
    SetDlgItemInt(window, kWaterHeightEdit, UINT(int32_t(std::trunc(height))), TRUE);
  } else {
    SetDlgItemTextA(window, kWaterHeightEdit, "");
  }
  QRNPoint3 linear, angular;
  extra.GetCurrentLinearVelocity(linear);
  extra.GetCurrentAngularVelocity(angular);
  const float linearValues[3] = {linear.x, linear.y, linear.z};
  const float angularValues[3] = {angular.x, angular.y, angular.z};
  for (int i = 0; i < 3; ++i) {
    SetDlgItemFloat(window, kLinearEdits[i], linearValues[i], 4);
    SetDlgItemFloat(window, kAngularEdits[i], angularValues[i], 4);
  }
  const bool hasWater = (cell.GetCellFlags() & QRNObjectCELL::kCellFlagHasWater) != 0;
  Check(window, kHasWaterBox, hasWater);
  // The water flag can be changed by hand for interiors only; for exteriors the box just shows it.
  EnableDlgItem(window, kHasWaterBox, cell.IsInterior());
  Check(window, kHandChangedBox, (cell.GetCellFlags() & kCellHandChanged) != 0);
  for (uint32_t quad = 0; quad < 4; ++quad) Check(window, kLandHideBoxes[quad], cell.IsLandHideBitSet(quad));
  // The worldspace of the edited cell: the local copy is in none.
  QRNObjectCELL* edited = EditedCell(window);
  // An edited cell outside any worldspace gives null here, and the fast travel box then depends on
  // the cell alone.
  const QRNWorldSpace* world = edited != nullptr ? edited->GetWorldSpace() : nullptr;
  const bool worldForbids = world != nullptr && (world->GetDataFlags() & QRNWorldSpace::kDataNoFastTravel) != 0;
  // In a worldspace that forbids fast travel an exterior shows the box checked and greyed, even if
  // its own flag allows it. ReadCommon skips a disabled box, so the worldspace's rule is not
  // copied into the cell.
  Check(window, kFastTravelBox, cell.CannotFastTravel() || (!cell.IsInterior() && worldForbids));
  EnableDlgItem(window, kFastTravelBox, !worldForbids);
  CellDialog::EnableWaterControls(window, hasWater);
}

// Must run while the Common data page is in the window, because it reads whatever controls carry
// these ids. Counterpart of FillCommon.
void ReadCommon(HWND window, QRNObjectCELL& cell) {
  ExtraDataList& extra = cell.GetExtraDataList();
  extra.SetCellMusicType(SelectedForm(window, kMusicCombo));
  extra.SetCellAcousticSpace(SelectedForm(window, kAcousticCombo));
  extra.SetLocation(SelectedForm(window, kLocationCombo));
  extra.SetCellWaterType(SelectedForm(window, kWaterCombo));
  cell.SetCellFlag(kCellNoLODWater, IsDlgItemChecked(window, kNoLODWaterBox));
  extra.SetCellImageSpace(SelectedForm(window, kImageSpaceCombo));
  char text[32] = "";
  GetDlgItemTextA(window, kWaterHeightEdit, text, sizeof(text));
  // An empty edit leaves the stored height as it is. FillCommon shows an unset height as empty, so
  // without this test reading the page back would turn it into 0.
  if (text[0] != '\0') {
    // The worldspace's default typed in stores "not set", so the cell keeps following it.
    cell.SetWaterHeight(float(int32_t(GetDlgItemInt(window, kWaterHeightEdit, nullptr, TRUE))));
  }
  const bool hasWater = IsDlgItemChecked(window, kHasWaterBox);
  cell.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, hasWater);
  cell.SetCellFlag(kCellHandChanged, IsDlgItemChecked(window, kHandChangedBox));
  // The four land quads are stored for exteriors only; on an interior the boxes are ignored.
  if (!cell.IsInterior()) {
    for (uint32_t quad = 0; quad < 4; ++quad) cell.SetLandHideBit(quad, IsDlgItemChecked(window, kLandHideBoxes[quad]));
  }
  HWND fastTravel = Item(window, kFastTravelBox);
  // A disabled box shows the worldspace's rule rather than the cell's own, so it must not be
  // stored.
  if (fastTravel != nullptr && IsWindowEnabled(fastTravel)) {
    // Exteriors forbid with the flag, interiors allow with it.
    const bool forbid = IsDlgItemChecked(window, kFastTravelBox);
    // A checked box therefore clears the flag on an interior and sets it on an exterior.
    cell.SetCellFlag(QRNObjectCELL::kCellFlagFastTravel, cell.IsInterior() ? !forbid : forbid);
  }
  QRNPoint3 linear, angular;
  // Without water the edits are not read, and the default-constructed points are stored in place
  // of the earlier velocities.
  if (hasWater) {
    linear = QRNPoint3{GetDlgItemFloat(window, kLinearEdits[0]), GetDlgItemFloat(window, kLinearEdits[1]),
                       GetDlgItemFloat(window, kLinearEdits[2])};
    angular = QRNPoint3{GetDlgItemFloat(window, kAngularEdits[0]), GetDlgItemFloat(window, kAngularEdits[1]),
                        GetDlgItemFloat(window, kAngularEdits[2])};
  }
  extra.SetCurrentLinearVelocity(linear);
  extra.SetCurrentAngularVelocity(angular);
}

// ---- Lighting ----

void FillLighting(HWND window, QRNObjectCELL& cell) {
  FillCombo(window, kSkyRegionCombo, kFormTypeREGN, true, cell.GetExtraDataList().GetCellSkyRegion());
  for (int i = 0; i < kColorCount; ++i) {
    // Creates the control on the first fill and finds it again on later ones. A failure is
    // reported and the loop goes on, so the other colours still work.
    QRNColorControl* control = QRNDialog::FindOrAddColorControl(window, kColorIDs[i]);
    if (control == nullptr) {
      ReportColorControlFailure(i);
    } else {
      control->SetColor(GetLightingColor(cell, i));
    }
  }
  for (int edit : {kRotationXYEdit, kRotationZEdit}) ClampEditControl(Item(window, edit), 0.0f, 360.0f, true, 0);
  SetDlgItemInt(window, kRotationXYEdit, UINT(cell.GetDirectionalRotationXY()), FALSE);
  SetDlgItemInt(window, kRotationZEdit, UINT(cell.GetDirectionalRotationZ()), FALSE);
  for (const FloatField& field : kFloatFields) {
    // Directional fade has a much smaller range than the distances: 0 to 10.
    const float maximum = field.m_edit == kDirectionalFadeEdit ? 10.0f : kMaxDistance;
    ClampEditControl(Item(window, field.m_edit), field.m_minimum, maximum, false, 4);
    // Calls the row's getter through its member pointer; for the fog near row this is
    // cell.GetFogNear().
    SetDlgItemFloat(window, field.m_edit, (cell.*field.m_get)(), 4);
  }
  for (int edit : {kLightFadeStartEdit, kLightFadeEndEdit}) {
    ClampEditControl(Item(window, edit), 0.0f, kMaxDistance, false, 4);
  }
  // The light fade pair is not in kFloatFields, so it is clamped and shown on its own.
  SetDlgItemFloat(window, kLightFadeStartEdit, cell.GetLightFadeBegin(), 4);
  SetDlgItemFloat(window, kLightFadeEndEdit, cell.GetLightFadeEnd(), 4);
  const uint16_t flags = cell.GetCellFlags();
  Check(window, kShowSkyBox, (flags & kCellShowSky) != 0);
  Check(window, kUseSkyLightingBox, (flags & QRNObjectCELL::kCellFlagUseSkyLighting) != 0);
  // The template has to be selected before EnableLightingControls runs, since that method looks at
  // this combo to decide whether the inherit boxes are usable.
  FillCombo(window, kTemplateCombo, kFormTypeLGTM, true, cell.GetLightingTemplate());
  for (uint32_t bit = 0; bit < 11; ++bit) Check(window, kInheritBoxes[bit], cell.IsLightingInherited(1u << bit));
  CellDialog::EnableLightingControls(window, (flags & QRNObjectCELL::kCellFlagUseSkyLighting) == 0);
  // Set after EnableLightingControls. The sky region and the sky lighting box depend on the
  // show-sky flag alone, so they stay usable when sky lighting has greyed the rest.
  EnableDlgItem(window, kSkyRegionCombo, (flags & kCellShowSky) != 0);
  EnableDlgItem(window, kUseSkyLightingBox, (flags & kCellShowSky) != 0);
}

void ReadLighting(HWND window, QRNObjectCELL& cell) {
  // Sky lighting and the sky region make sense only with a visible sky. Unchecking the box drops
  // both from the cell, whatever their controls still show.
  if (IsDlgItemChecked(window, kShowSkyBox)) {
    cell.SetCellFlag(kCellShowSky, true);
    cell.SetCellFlag(QRNObjectCELL::kCellFlagUseSkyLighting, IsDlgItemChecked(window, kUseSkyLightingBox));
    cell.GetExtraDataList().SetCellSkyRegion(SelectedForm(window, kSkyRegionCombo));
  } else {
    cell.SetCellFlag(kCellShowSky, false);
    cell.SetCellFlag(QRNObjectCELL::kCellFlagUseSkyLighting, false);
    cell.GetExtraDataList().SetCellSkyRegion(nullptr);
  }
  // With sky lighting on, the remaining fields are not read, so the cell keeps its own colours,
  // rotation and distances for when it is turned off again.
  if ((cell.GetCellFlags() & QRNObjectCELL::kCellFlagUseSkyLighting) != 0) return;
  for (int i = 0; i < kColorCount; ++i) {
    // An inherited colour is not taken from the page, so the cell's own colour stays unchanged
    // underneath.
    if (InheritApplies(cell, kColorInherit[i])) continue;
    if (QRNColorControl* control = UsableColorControl(window, i)) SetLightingColor(cell, i, control->GetColor());
  }
  if (!InheritApplies(cell, Inherit::kInheritRotation)) {
    cell.SetDirectionalRotationXY(int32_t(GetDlgItemInt(window, kRotationXYEdit, nullptr, FALSE)));
    cell.SetDirectionalRotationZ(int32_t(GetDlgItemInt(window, kRotationZEdit, nullptr, FALSE)));
  }
  for (const FloatField& field : kFloatFields) {
    // The template and the inherit bits themselves are not read in this function; HandleCommand
    // stores them when they change.
    if (!InheritApplies(cell, field.m_inherit)) (cell.*field.m_set)(GetDlgItemFloat(window, field.m_edit));
  }
}

// ---- Interior Data ----

void SetFormFlag(QRNForm& form, uint32_t flag, bool set) {
  // Touches only the given bits; the other form flags stay as they are.
  form.SetFlags(set ? (form.GetFlags() | flag) : (form.GetFlags() & ~flag));
}

bool IsOwnerNPC(const QRNForm* owner) { return owner != nullptr && owner->GetFormType() == kFormTypeNPC_; }

// The rank list: " NONE " (-1) and the owner faction's ranks by their male
// titles; a stored rank the faction does not have is listed by its number.
void FillRanks(HWND window, QRNForm* owner, int32_t rank) {
  HWND combo = Item(window, kRankCombo);
  if (combo == nullptr) return;
  // Null both for no owner and for an owner that is not a faction. In either case the list gets
  // just the " NONE " row.
  const auto* faction = dynamic_cast<const QRNFaction*>(owner);
  if (faction != nullptr) {
    faction->FillRankComboBox(window, kRankCombo, true, 0);
  } else {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // The item data is the rank itself, not a pointer. Going through intptr_t keeps -1 intact, so
    // ReadInterior gets -1 back.
    ComboBoxAddItem(combo, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
  }
  // The sign is tested before the unsigned compare, because -1 would turn into a huge number. With
  // three ranks (0 to 2) and a stored rank of 5, a row "5" is added and selected, so reading back
  // keeps 5.
  if (rank >= 0 && (faction == nullptr || uint32_t(rank) >= faction->GetRankCount())) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", rank);
    ComboBoxAddItem(combo, text, reinterpret_cast<void*>(intptr_t(rank)), false);
  }
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(rank >= 0 ? rank : -1)));
}

// Adapts QRNFaction::CanBeOwner to the filter signature of FillFormComboBox; the second argument
// is not used.
bool CanOwnCells(QRNForm* faction, void*) { return QRNFaction::CanBeOwner(faction); }

void FillInterior(HWND window, QRNObjectCELL& cell) {
  ExtraDataList& extra = cell.GetExtraDataList();
  Check(window, kPublicAreaBox, (cell.GetCellFlags() & kCellPublicArea) != 0);
  // Off limits is a form flag while public area is a cell flag, hence the different getters.
  Check(window, kOffLimitsBox, (cell.GetFlags() & kFormOffLimits) != 0);
  // An interior has its own cannot-wait flag; an exterior shows that of its worldspace.
  // ReadInterior stores the box for interiors only, so the displayed worldspace value does not end
  // up in the cell.
  if (cell.IsInterior()) {
    Check(window, kCannotWaitBox, (cell.GetFlags() & QRNObjectCELL::kFlagCannotWait) != 0);
  } else {
    QRNObjectCELL* edited = EditedCell(window);
    const QRNWorldSpace* world = edited != nullptr ? edited->GetWorldSpace() : nullptr;
    Check(window, kCannotWaitBox, world != nullptr && (world->GetFlags() & QRNObjectCELL::kFlagCannotWait) != 0);
  }
  HWND zones = Item(window, kEncounterZoneCombo);
  QRNDialog::FillFormComboBox(zones, kFormTypeECZN, true, true, nullptr, nullptr, nullptr, nullptr);
  SelectKeeping(window, kEncounterZoneCombo, extra.GetEncounterZone());

  FillCombo(window, kOwnerNPCCombo, kFormTypeNPC_, true, nullptr);
  FillCombo(window, kOwnerGlobalCombo, kFormTypeGLOB, true, nullptr);
  // Only factions whose flag 0x8000 admits them may own cells (a stored owner stays selectable).
  HWND factions = Item(window, kOwnerFactionCombo);
  if (factions != nullptr) {
    QRNDialog::FillFormComboBox(factions, kFormTypeFACT, true, true, &CanOwnCells, nullptr, nullptr, nullptr);
  }
  // The owner decides which side is open: an NPC goes with the global, any other owner with the
  // faction and rank combos. The side not in use is both cleared and disabled, since ReadInterior
  // looks at selections and not at enabled states.
  QRNForm* owner = extra.GetOwner();
  if (IsOwnerNPC(owner)) {
    SelectKeeping(window, kOwnerNPCCombo, owner);
    SelectKeeping(window, kOwnerGlobalCombo, extra.GetGlobal());
    EnableDlgItem(window, kOwnerNPCCombo, true);
    EnableDlgItem(window, kOwnerGlobalCombo, true);
    ResetCombo(window, kOwnerFactionCombo);
    EnableDlgItem(window, kOwnerFactionCombo, false);
    FillRanks(window, nullptr, -1);
    // FillRanks selects " NONE "; this leaves the disabled combo blank. ReadInterior takes a
    // missing selection as rank -1.
    ResetCombo(window, kRankCombo);
    EnableDlgItem(window, kRankCombo, false);
  } else if (owner != nullptr) {
    SelectKeeping(window, kOwnerFactionCombo, owner);
    FillRanks(window, owner, extra.GetRank());
    EnableDlgItem(window, kOwnerFactionCombo, true);
    EnableDlgItem(window, kRankCombo, true);
    ResetCombo(window, kOwnerNPCCombo);
    EnableDlgItem(window, kOwnerNPCCombo, false);
    ResetCombo(window, kOwnerGlobalCombo);
    EnableDlgItem(window, kOwnerGlobalCombo, false);
  } else {
    EnableDlgItem(window, kOwnerNPCCombo, true);
    EnableDlgItem(window, kOwnerFactionCombo, true);
    ResetCombo(window, kOwnerGlobalCombo);
    EnableDlgItem(window, kOwnerGlobalCombo, false);
    FillRanks(window, nullptr, -1);
    ResetCombo(window, kRankCombo);
    EnableDlgItem(window, kRankCombo, false);
  }
  HWND locks = Item(window, kLockListCombo);
  QRNDialog::FillFormComboBox(locks, kFormTypeNPC_, true, true, nullptr, nullptr, nullptr, nullptr);
  // NPCs and form lists share this combo. The second fill asks for no leading entry because the
  // first has added it.
  QRNDialog::FillFormComboBox(locks, kFormTypeFLST, false, false, nullptr, nullptr, nullptr, nullptr);
  SelectKeeping(window, kLockListCombo, extra.GetLockList());

  // An empty list supplies the default map path. A cell whose path equals it shows an empty edit,
  // so the text appears only when the cell differs from the default.
  const ExtraDataList none;
  const char* path = extra.GetCellWaterEnvMap();
  SetDlgItemTextA(window, kEnvironmentMapEdit, std::strcmp(path, none.GetCellWaterEnvMap()) == 0 ? "" : path);
  // Runs after both boxes are set, because it works from their checked states.
  CellDialog::UpdateExclusiveFlags(window);
}

void ReadInterior(HWND window, QRNObjectCELL& cell) {
  ExtraDataList& extra = cell.GetExtraDataList();
  cell.SetCellFlag(kCellPublicArea, IsDlgItemChecked(window, kPublicAreaBox));
  SetFormFlag(cell, kFormOffLimits, IsDlgItemChecked(window, kOffLimitsBox));
  if (cell.IsInterior()) SetFormFlag(cell, QRNObjectCELL::kFlagCannotWait, IsDlgItemChecked(window, kCannotWaitBox));
  extra.SetEncounterZone(SelectedForm(window, kEncounterZoneCombo));
  QRNForm* npc = SelectedForm(window, kOwnerNPCCombo);
  // An NPC takes precedence over a faction. Ranks belong to factions, so the rank is reset to -1
  // here, and the global is dropped in the other branch.
  if (npc != nullptr) {
    extra.SetOwner(npc);
    extra.SetGlobal(SelectedForm(window, kOwnerGlobalCombo));
    extra.SetRank(-1);
  } else {
    QRNForm* faction = SelectedForm(window, kOwnerFactionCombo);
    extra.SetOwner(faction);
    HWND ranks = Item(window, kRankCombo);
    const int row = ranks != nullptr ? int(SendMessageA(ranks, CB_GETCURSEL, 0, 0)) : -1;
    // The rank is the row's item data, not the row number: the " NONE " row carries -1. No
    // faction, no combo or no selection also gives -1.
    extra.SetRank(faction != nullptr && row >= 0 ? int32_t(intptr_t(ComboBoxGetItemData(ranks, row))) : -1);
    extra.SetGlobal(nullptr);
  }
  // The environment map is not read here; the choose and clear methods store it as soon as it
  // changes.
  extra.SetLockList(SelectedForm(window, kLockListCombo));
}

// ---- Directional Ambient Lighting ----

void FillDirectionalAmbient(HWND window, QRNObjectCELL& cell) {
  InteriorLightingData* lighting = cell.GetLightingData();
  // A cell without lighting data has nothing to show, so the page is left untouched.
  if (lighting == nullptr) return;
  // InheritApplies is true only with a template, which is why the template can be used below
  // without another test. The directional ambient colours follow the ambient inherit bit.
  const bool inherited = InheritApplies(cell, Inherit::kInheritAmbient);
  DirectionalAmbientPage::Fill(
      inherited ? cell.GetLightingTemplate()->GetDirectionalAmbientColors() : lighting->m_directionalAmbient, window);
  if (inherited || (cell.GetCellFlags() & QRNObjectCELL::kCellFlagUseSkyLighting) != 0) {
    if (QRNSubWindow* page = QRNDialog::GetSubWindow(window, kSubWindowKey)) page->EnableControls(false);
  }
}

void ReadDirectionalAmbient(HWND window, QRNObjectCELL& cell) {
  if (InteriorLightingData* lighting = cell.GetLightingData()) {
    DirectionalAmbientPage::Read(lighting->m_directionalAmbient, window);
  }
}

// ---- Messages of the pages ----

float EditFloat(HWND window, int id) { return GetDlgItemFloat(window, id); }

// The Lighting page's edit notifications; true when handled.
bool HandleLightingEdit(QRNObjectCELL& cell, HWND window, int id, bool* passOn) {
  *passOn = false;
  // False with passOn false: the change is not stored and the message continues through
  // HandleCommand.
  if (g_refilling) return false;
  switch (id) {
    case kRotationXYEdit:
    case kRotationZEdit:
      if (!InheritApplies(cell, Inherit::kInheritRotation)) {
        const int32_t value = int32_t(GetDlgItemInt(window, id, nullptr, FALSE));
        if (id == kRotationXYEdit) {
          cell.SetDirectionalRotationXY(value);
        } else {
          cell.SetDirectionalRotationZ(value);
        }
      }
      // The edit counts as handled even when the value is inherited and was not stored, so the
      // message goes no further.
      return true;
    case kFogNearEdit:
      if (!InheritApplies(cell, Inherit::kInheritFogNear)) cell.SetFogNear(EditFloat(window, id));
      return true;
    case kDirectionalFadeEdit:
      if (!InheritApplies(cell, Inherit::kInheritDirectionalFade)) cell.SetDirectionalFade(EditFloat(window, id));
      return true;
    case kFogFarEdit:
      if (!InheritApplies(cell, Inherit::kInheritFogFar)) cell.SetFogFar(EditFloat(window, id));
      *passOn = true;
      // Stored here, but reported as not handled: passOn makes HandleCommand leave early, and the
      // message still reaches the form's own handling.
      return false;
    case kClipDistanceEdit:
      if (!InheritApplies(cell, Inherit::kInheritClipDistance)) cell.SetFogClipDistance(EditFloat(window, id));
      *passOn = true;
      return false;
    case kLightFadeStartEdit:
    case kLightFadeEndEdit:
      // One setter takes start and end together, so both edits are read whichever of them changed.
      if (!InheritApplies(cell, Inherit::kInheritLightFade)) {
        cell.SetLightFade(EditFloat(window, kLightFadeStartEdit), EditFloat(window, kLightFadeEndEdit));
      }
      return true;
    default:
      return false;
  }
}

// Reads the Lighting page back and fills it again (the values follow the template).
void RefillLighting(HWND window, QRNObjectCELL& cell) {
  // The old value is restored instead of false, because the inherit-box branch of HandleCommand
  // has already set the flag and still needs it after this call.
  const bool was = g_refilling;
  g_refilling = true;
  // Reading first keeps what the page holds for the fields still editable. The caller has already
  // set the new template or inherit bit, so a field that has just become inherited is skipped and
  // then shown afresh.
  ReadLighting(window, cell);
  FillLighting(window, cell);
  g_refilling = was;
}

// True ends the message; false lets HandleMessage offer it to the colour controls and the base
// form.
bool HandleCommand(QRNObjectCELL& cell, HWND window, int id, int code, INT_PTR* result) {
  const int tab = CellDialog::GetCurrentTab(window);
  if (tab == CellDialog::kCommonTab) {
    if (id == kHasWaterBox && code == BN_CLICKED) {
      const bool hasWater = IsDlgItemChecked(window, kHasWaterBox);
      // Stored at once, without waiting for the page to be read, so that the flag and the enabled
      // controls agree.
      cell.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, hasWater);
      CellDialog::EnableWaterControls(window, hasWater);
      *result = 0;
      return true;
    }
    if (id == kZeroLinearButton) {
      // Only the edits are zeroed here; the velocity enters the cell when ReadCommon runs.
      for (int edit : kLinearEdits) SetDlgItemFloat(window, edit, 0.0f, 4);
      return false;
    }
    if (id == kZeroAngularButton) {
      // The angular velocity is reset in the cell as well as in the edits.
      cell.GetExtraDataList().SetCurrentAngularVelocity(QRNPoint3());
      for (int edit : kAngularEdits) SetDlgItemFloat(window, edit, 0.0f, 4);
      return false;
    }
  }
  if (tab == CellDialog::kLightingTab) {
    if (code == EN_CHANGE) {
      bool passOn = false;
      if (HandleLightingEdit(cell, window, id, &passOn)) return true;
      if (passOn) return false;
    }
    for (uint32_t bit = 0; bit < 11; ++bit) {
      // The box's position gives the bit: id 1354 is entry 2, so flag 4 is set or cleared.
      if (id != kInheritBoxes[bit] || code != BN_CLICKED) continue;
      const bool checked = IsDlgItemChecked(window, id);
      cell.SetLightingInheritFlags(1u << bit, checked);
      g_refilling = true;
      // Turning inheritance on changes which values are shown, so the page is refilled. Turning it
      // off only needs the controls opened; the shown values stay as a starting point.
      if (checked) {
        RefillLighting(window, cell);
      } else {
        CellDialog::EnableLightingControls(window, (cell.GetCellFlags() & QRNObjectCELL::kCellFlagUseSkyLighting) == 0);
      }
      g_refilling = false;
      return true;
    }
    if (id == kTemplateCombo && code == CBN_SELCHANGE) {
      // The leading entry has no form, so the cast gives null and the template is removed from the
      // cell.
      auto* chosen = dynamic_cast<VLTLightingTemplate*>(SelectedForm(window, kTemplateCombo));
      cell.SetLightingTemplate(chosen);
      if (chosen != nullptr) {
        RefillLighting(window, cell);
      } else {
        CellDialog::EnableLightingControls(window, (cell.GetCellFlags() & QRNObjectCELL::kCellFlagUseSkyLighting) == 0);
      }
      return true;
    }
  }
  // The tab test matters: 1583 is also the hand-changed box of Common data. The page is read
  // before it is set up again, so the new box state is in the cell when the dependent controls are
  // enabled or greyed.
  if ((id == kShowSkyBox || id == kUseSkyLightingBox) && code == BN_CLICKED && tab == CellDialog::kLightingTab) {
    cell.GetFormDialog(window);
    cell.SetFormDialog(window);
    *result = 0;
    return true;
  }
  return false;
}

}  // namespace

// Any tab number outside the table gives 0 instead of reading past its end.
int CellDialog::GetTabResource(int tab) { return tab >= 0 && tab < kTabCount ? kTabResources[tab] : 0; }

int CellDialog::GetCurrentTab(HWND window) {
  HWND tabs = window != nullptr ? GetDlgItem(window, kTabControl) : nullptr;
  // -1 stands for no window or no tab control and matches no page, so callers can compare the
  // result directly.
  return tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
}

// QRNObjectCELL reaches this dialog code through these function pointers.
void CellDialog::Install() {
  QRNObjectCELL::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNObjectCELL::SetDialogFunctions(functions);
}

HWND CellDialog::GetCellsWindow() { return g_cellsWindow; }

bool CellDialog::IsRefilling() { return g_refilling; }

void CellDialog::SetFormDialog(QRNObjectCELL*, HWND window) {
  if (g_cellsWindow == nullptr) g_cellsWindow = window;
  HWND tabs = GetDlgItem(window, kTabControl);
  // Sends the window the notice that the tab control gives on a page change. The current page is
  // thus set up the same way as after a click on its tab.
  NMHDR header = {tabs, UINT_PTR(kTabControl), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, kTabControl, reinterpret_cast<LPARAM>(&header));
}

void CellDialog::GetFormDialog(QRNObjectCELL*, HWND window) {
  const int tab = GetCurrentTab(window);
  // Only the page on show is read, and nothing when no tab is selected.
  if (tab >= 0) ReadTab(window, tab);
}

void CellDialog::CloseFormDialog(QRNObjectCELL* cell, HWND window) {
  // The qualified call runs the base class version without virtual dispatch. The remembered window
  // is forgotten afterwards, and only if it is the one closing.
  cell->QRNForm::CloseFormDialog(window);
  if (g_cellsWindow == window) g_cellsWindow = nullptr;
}

void CellDialog::FillTab(HWND window, int tab) {
  QRNObjectCELL* cell = LocalCopy(window);
  if (cell == nullptr) return;
  switch (tab) {
    case kCommonTab: FillCommon(window, *cell); break;
    case kLightingTab: FillLighting(window, *cell); break;
    case kInteriorTab: FillInterior(window, *cell); break;
    case kDirectionalAmbientTab: FillDirectionalAmbient(window, *cell); break;
    default: break;
  }
  // The base form adds its part after the page, again by a qualified call so that a cell override
  // is not entered.
  cell->QRNForm::SetFormDialog(window);
  // Only a page that has the name edit gets the limit of 33 characters.
  if (HWND name = GetDlgItem(window, kNameEdit)) SendMessageA(name, EM_LIMITTEXT, kNameLimit, 0);
  InvalidateRect(window, nullptr, TRUE);
}

// The tab must be the page whose controls are in the window, as ids repeat between pages. Page
// fields are stored first, then the base form reads its own.
void CellDialog::ReadTab(HWND window, int tab) {
  QRNObjectCELL* cell = LocalCopy(window);
  if (cell == nullptr) return;
  switch (tab) {
    case kCommonTab: ReadCommon(window, *cell); break;
    case kLightingTab: ReadLighting(window, *cell); break;
    case kInteriorTab: ReadInterior(window, *cell); break;
    case kDirectionalAmbientTab: ReadDirectionalAmbient(window, *cell); break;
    default: break;
  }
  cell->QRNForm::GetFormDialog(window);
}

void CellDialog::EnableWaterControls(HWND window, bool hasWater) {
  for (int id : {kWaterHeightEdit, kWaterCombo, kZeroLinearButton, kZeroAngularButton}) EnableDlgItem(window, id, hasWater);
  for (int i = 0; i < 3; ++i) {
    EnableDlgItem(window, kLinearEdits[i], hasWater);
    EnableDlgItem(window, kAngularEdits[i], hasWater);
  }
}

// Works in two passes: the first opens or closes the page as a whole, the second closes again
// whatever is inherited. The template combo must already show the current template.
void CellDialog::EnableLightingControls(HWND window, bool enable) {
  QRNObjectCELL* cell = LocalCopy(window);
  for (int i = 0; i < kColorCount; ++i) {
    if (QRNColorControl* control = UsableColorControl(window, i)) control->EnableControls(enable);
  }
  for (int id : {kRotationXYEdit, kRotationZEdit, kFogNearEdit}) EnableDlgItem(window, id, enable);
  EnableDlgItem(window, kTemplateCombo, enable);
  const bool withTemplate = Selected(window, kTemplateCombo) != nullptr;
  // Inheriting needs a source, so the inherit boxes stay grey while no template is selected.
  for (int box : kInheritBoxes) EnableDlgItem(window, box, enable && withTemplate);
  // The second pass enables every control that is not inherited, so it must not run when the page
  // is to be closed.
  if (!enable || cell == nullptr) return;
  for (int i = 0; i < kColorCount; ++i) {
    if (QRNColorControl* control = UsableColorControl(window, i)) {
      control->EnableControls(!InheritApplies(*cell, kColorInherit[i]));
    }
  }
  struct Rule {
    int m_id;
    uint32_t m_bit;
  };
  const Rule rules[] = {
      {kFogNearEdit, Inherit::kInheritFogNear},           {kFogFarEdit, Inherit::kInheritFogFar},
      {kRotationXYEdit, Inherit::kInheritRotation},       {kRotationZEdit, Inherit::kInheritRotation},
      {kDirectionalFadeEdit, Inherit::kInheritDirectionalFade}, {kClipDistanceEdit, Inherit::kInheritClipDistance},
      {kFogPowerEdit, Inherit::kInheritFogPower},         {kFogMaxEdit, Inherit::kInheritFogMax},
      {kLightFadeStartEdit, Inherit::kInheritLightFade},  {kLightFadeEndEdit, Inherit::kInheritLightFade},
  };
  // Example: with a template and only the fog near bit set, the fog near edit is greyed and the
  // others open. Without a template all of them open, whatever the bits say.
  for (const Rule& rule : rules) EnableDlgItem(window, rule.m_id, !InheritApplies(*cell, rule.m_bit));
}

// Public area and off limits exclude each other: the checked one greys the other until it is
// unchecked. If both are checked, public area wins.
void CellDialog::UpdateExclusiveFlags(HWND window) {
  const bool publicArea = IsDlgItemChecked(window, kPublicAreaBox);
  const bool offLimits = IsDlgItemChecked(window, kOffLimitsBox);
  if (publicArea) Check(window, kOffLimitsBox, false);
  if (offLimits && !publicArea) Check(window, kPublicAreaBox, false);
  EnableDlgItem(window, kOffLimitsBox, !publicArea);
  // offLimits was read before the boxes changed. With both checked at the start it is still true,
  // and the publicArea term keeps the winning box enabled so it can be unchecked.
  EnableDlgItem(window, kPublicAreaBox, publicArea || !offLimits);
}

void CellDialog::HandleRotationSpin(HWND window, const NMUPDOWN* change) {
  QRNObjectCELL* cell = LocalCopy(window);
  if (cell == nullptr || change == nullptr) return;
  const bool xy = change->hdr.idFrom == UINT_PTR(kRotationXYSpin);
  if (!xy && change->hdr.idFrom != UINT_PTR(kRotationZSpin)) return;
  // Counts from the cell's value, not from the text in the edit.
  const int32_t current = xy ? cell->GetDirectionalRotationXY() : cell->GetDirectionalRotationZ();
  // The delta is subtracted: from 90 a delta of 1 gives 89 and -1 gives 91. From 0 a delta of 1
  // would give -1, which the next line holds at 0.
  const int32_t wanted = current - change->iDelta;
  const int32_t value = wanted < 0 ? 0 : wanted;
  if (xy) {
    cell->SetDirectionalRotationXY(value);
  } else {
    cell->SetDirectionalRotationZ(value);
  }
  // Read back from the cell so that the edit shows the value it actually kept.
  const int32_t stored = xy ? cell->GetDirectionalRotationXY() : cell->GetDirectionalRotationZ();
  SetDlgItemInt(window, xy ? kRotationXYEdit : kRotationZEdit, UINT(stored), FALSE);
}

// Takes the id of the combo that changed and applies the same pairing as FillInterior: NPC with
// global, faction with rank. It alters controls only; ReadInterior stores the result.
void CellDialog::UpdateOwnershipCombos(HWND window, int combo) {
  if (combo == kOwnerNPCCombo) {
    if (SelectedForm(window, kOwnerNPCCombo) != nullptr) {
      // A global chosen for the previous NPC is not carried over to the new one.
      ResetCombo(window, kOwnerGlobalCombo);
      EnableDlgItem(window, kOwnerGlobalCombo, true);
      // If the faction combo is already disabled, its side was closed earlier and needs no reset.
      if (IsWindowEnabled(Item(window, kOwnerFactionCombo))) {
        ResetCombo(window, kOwnerFactionCombo);
        EnableDlgItem(window, kOwnerFactionCombo, false);
        ResetCombo(window, kRankCombo);
        EnableDlgItem(window, kRankCombo, false);
      }
    } else {
      ResetCombo(window, kOwnerGlobalCombo);
      EnableDlgItem(window, kOwnerGlobalCombo, false);
      EnableDlgItem(window, kOwnerFactionCombo, true);
    }
  } else if (combo == kOwnerFactionCombo) {
    if (QRNForm* faction = SelectedForm(window, kOwnerFactionCombo)) {
      // A newly chosen faction starts at " NONE ", since a rank of the former faction need not
      // exist in this one.
      FillRanks(window, faction, -1);
      EnableDlgItem(window, kRankCombo, true);
      if (IsWindowEnabled(Item(window, kOwnerNPCCombo))) {
        ResetCombo(window, kOwnerNPCCombo);
        EnableDlgItem(window, kOwnerNPCCombo, false);
        ResetCombo(window, kOwnerGlobalCombo);
        EnableDlgItem(window, kOwnerGlobalCombo, false);
      }
    } else {
      ResetCombo(window, kRankCombo);
      EnableDlgItem(window, kRankCombo, false);
      EnableDlgItem(window, kOwnerNPCCombo, true);
    }
  }
}

void CellDialog::ChooseWaterEnvironmentMap(HWND window) {
  QRNObjectCELL* cell = LocalCopy(window);
  if (cell == nullptr) return;
  char path[260] = "";
  // The filter is a list of null-separated pairs. The literal's own terminator after the last \0
  // gives the double null that ends it. When no file is chosen, edit and cell stay as they were.
  if (!QRNDialog::ShowFileDialog(window, "Data\\Textures\\Cubemaps\\", "Texture Files (*.dds)\0*.dds\0",
                                 "Select Texture File", nullptr, nullptr, 0, false, path, sizeof(path), nullptr)) {
    return;
  }
  // Kept as texture paths are (the default map is "Cubemaps\...").
  char relative[300];
  // A result of "x.dds" becomes "Cubemaps\x.dds". The path has at most 259 characters and the
  // prefix 9, so 300 bytes hold it with its terminator.
  std::snprintf(relative, sizeof(relative), "Cubemaps\\%s", path);
  SetDlgItemTextA(window, kEnvironmentMapEdit, relative);
  // The old entry is removed before the new path is set, and both happen at once in the local
  // copy.
  cell->GetExtraDataList().RemoveCellWaterEnvMap();
  cell->GetExtraDataList().SetCellWaterEnvMap(relative);
}

void CellDialog::ClearWaterEnvironmentMap(HWND window) {
  QRNObjectCELL* cell = LocalCopy(window);
  if (cell == nullptr) return;
  SetDlgItemTextA(window, kEnvironmentMapEdit, "");
  // With the entry gone the cell is back to the default path, which FillInterior also shows as an
  // empty edit.
  cell->GetExtraDataList().RemoveCellWaterEnvMap();
}

void CellDialog::SetDirectionalAmbientFromAmbient(HWND window) {
  QRNObjectCELL* cell = LocalCopy(window);
  // Null for a missing copy, an exterior or a cell without lighting data, so one test covers all
  // three.
  InteriorLightingData* lighting = cell != nullptr && cell->IsInterior() ? cell->GetLightingData() : nullptr;
  if (lighting == nullptr) return;
  const NiColor color = cell->GetAmbientColorVector();
  DirectionalAmbientColors::SetFromAmbient(lighting->m_directionalAmbient, color.r, color.g, color.b);
  // Shows the new colours on the page; the cell's copy has already been changed above.
  FillDirectionalAmbient(window, *cell);
}

// Order matters: page commands first, then the colour controls, then the base form. The first to
// handle the message ends it. The cell must not be null.
bool CellDialog::HandleMessage(QRNObjectCELL* cell, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                               INT_PTR* result) {
  if (message == WM_COMMAND && HandleCommand(*cell, window, LOWORD(wParam), HIWORD(wParam), result)) return true;
  // The colour controls are asked on the Lighting page only, because some of their ids belong to
  // other controls elsewhere; 1113, for one, is an angular velocity edit on Common data.
  if (GetCurrentTab(window) == kLightingTab) {
    for (int i = 0; i < kColorCount; ++i) {
      QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(kColorIDs[i].m_red));
      if (control != nullptr && control->HandleMessage(window, message, wParam, lParam, result)) return true;
    }
  }
  return cell->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
