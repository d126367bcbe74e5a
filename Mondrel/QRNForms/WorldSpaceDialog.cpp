/*
 * Shows a QRNWorldSpace in its dialog, reads it back and reacts to the controls in between.
 * SetFormDialog fills the controls and GetFormDialog stores them. When a control decides what
 * others show or allow, HandleMessage reads the whole dialog, applies the one change and fills it
 * again, so that unsaved input survives. Data that comes from the parent worldspace has its
 * controls disabled and is not read back as the form's own. Texture paths and the LOD multiplier
 * are written to the form as soon as the user changes them.
 */
#include "Mondrel/QRNForms/WorldSpaceDialog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

using W = WorldSpaceDialog;

constexpr int kDecimals = 4;
// Map offsets are stored in units but shown in cells: a stored 8192 appears as 2.0000 and is
// multiplied back when read.
constexpr float kCellUnits = 4096.0f;
constexpr uint8_t kTypeLightingTemplate = 108, kTypeEncounterZone = 103, kTypeLocation = 104, kTypeClimate = 55,
                  kTypeWater = 84, kTypeMusic = 109;
// The trackbar works in whole hundredths, so 25 to 100 stand for multipliers from 0.25 to 1.00.
constexpr int kMultiplierLowest = 25, kMultiplierHighest = 100, kMultiplierTick = 5;
// A filter is a list of descriptions and patterns, each ended by a null, with one more null at the
// end. The literal's own terminator supplies that last one.
constexpr char kTextureFilter[] = "Texture Files (*.dds)\0*.dds\0";

// The first dialog to be filled is remembered; others opened meanwhile do not replace it.
HWND g_openDialog = nullptr;

// The data flags and their check boxes (small world and fixed dimensions have their own rules).
struct FlagBox {
  uint8_t m_flag;
  int m_box;
};
// SetFormDialog and GetFormDialog both walk this table, so a plain flag added here is shown and
// stored. Fixed dimensions stays out because its box also depends on the small world flag.
constexpr FlagBox kFlagBoxes[] = {{QRNWorldSpace::kDataNoLODWater, W::kNoLODWaterBox},
                                  {QRNWorldSpace::kDataNoLandscape, W::kNoLandscapeBox},
                                  {QRNWorldSpace::kDataNoSky, W::kNoSkyBox},
                                  {QRNWorldSpace::kDataNoGrass, W::kNoGrassBox},
                                  {QRNWorldSpace::kDataNoFastTravel, W::kNoFastTravelBox},
                                  {QRNWorldSpace::kDataSmallWorld, W::kSmallWorldBox}};

// The controls of each parent-use group.
constexpr int kLandGroup[] = {W::kLandHeightEdit, W::kWaterHeightEdit};
constexpr int kLODGroup[] = {W::kLODWaterCombo, W::kLODWaterHeightEdit};
// These are disabled while the map comes from the parent, including the button that would choose
// another picture.
constexpr int kMapGroup[] = {W::kNorthWestXEdit,   W::kNorthWestYEdit,     W::kSouthEastXEdit, W::kSouthEastYEdit,
                             W::kUsableWidthEdit,  W::kUsableHeightEdit,   W::kMapBrowseButton};
constexpr int kWaterGroup[] = {W::kWaterCombo};
constexpr int kClimateGroup[] = {W::kClimateCombo};

// A texture slot of the dialog: its buttons, edit and the folder its file dialog starts in.
struct TextureSlot {
  int m_choose;
  int m_path;
  int m_clear;
  const char* m_folder;
};
// The position in this table is the slot number that SlotTexture switches on, so both have to keep
// the same order.
constexpr TextureSlot kTextureSlots[] = {
    {W::kCanopyChoose, W::kCanopyPath, W::kCanopyClear, "Data\\Textures\\Trees\\"},
    {W::kEnvironmentChoose, W::kEnvironmentPath, W::kEnvironmentClear, "Data\\Textures\\Cubemaps\\"},
    {W::kLODDiffuseChoose, W::kLODDiffusePath, W::kLODDiffuseClear, "Data\\Textures\\"},
    {W::kLODNormalChoose, W::kLODNormalPath, W::kLODNormalClear, "Data\\Textures\\"}};

QRNTexture& SlotTexture(QRNWorldSpace* form, size_t slot) {
  switch (slot) {
    case 0: return form->GetCanopyShadowTexture();
    case 1: return form->GetWaterEnvironmentMap();
    // Slots 2 and 3 are the LOD pair and become indexes 0 (diffuse) and 1 (normal).
    default: return form->GetHighDetailLODTexture(uint32_t(slot - 2));
  }
}

void Check(HWND window, int id, bool checked) { CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED); }
// Fills a combo with the forms of a type (with " NONE " first when asked) and selects value.
void FillTypeCombo(HWND window, int id, uint8_t formType, bool none, QRNForm* value) {
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, formType, true, false, nullptr, nullptr, nullptr, nullptr);
  if (none) {
    // CB_INSERTSTRING puts the entry at the top even in a sorted combo. It comes after the
    // filling, and its item data of 0 makes SelectedForm return null for it.
    const LRESULT index = SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(" NONE "));
    if (index >= 0) SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), 0);
  }
  ComboBoxSelectByData(combo, value);
}

// The selected entry's form; an empty selection reads no form.
QRNForm* SelectedForm(HWND window, int id) {
  return static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, id)));
}

// GetDlgItemInt returns an unsigned value even when it reads a sign, and the cast restores it:
// "-3" comes back as -3. Empty or unreadable text gives 0, since no success flag is requested.
int32_t SignedItem(HWND window, int id) { return int32_t(GetDlgItemInt(window, id, nullptr, TRUE)); }

void ShowMultiplier(HWND window, float multiplier) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", double(multiplier));
  SetDlgItemTextA(window, W::kLODMultiplierText, text);
}

// The reverse of the position set in SetFormDialog: 75 gives 0.75.
float TrackbarMultiplier(HWND window) {
  return float(SendMessageA(GetDlgItem(window, W::kLODMultiplierTrackbar), TBM_GETPOS, 0, 0)) / 100.0f;
}

// The worldspace whose data group supplies the map data and picture.
QRNWorldSpace* MapWorld(QRNWorldSpace* form) {
  // Without a parent that supplies the map, the worldspace uses its own.
  QRNWorldSpace* parent = form->GetParentForUseFlag(QRNWorldSpace::kUseMap);
  return parent != nullptr ? parent : form;
}

// The parent-use group of a check box, or -1.
int GroupOfBox(int box) {
  switch (box) {
    case W::kUseMapBox: return int(QRNWorldSpace::kUseMap);
    case W::kUseLandBox: return int(QRNWorldSpace::kUseLand);
    case W::kUseWaterBox: return int(QRNWorldSpace::kUseWater);
    case W::kUseClimateBox: return int(QRNWorldSpace::kUseClimate);
    case W::kUseLODBox: return int(QRNWorldSpace::kUseLOD);
    // The sky cell box is left out on purpose of the caller: no other controls depend on it, and
    // HandleMessage treats it separately.
    default: return -1;
  }
}

void ChooseTexture(QRNWorldSpace* form, HWND window, size_t slot) {
  const TextureSlot& row = kTextureSlots[slot];
  char chosen[260] = "";
  if (!QRNDialog::ShowFileDialog(window, row.m_folder, kTextureFilter, "Select Texture File", nullptr, nullptr, 0,
                                 false, chosen, sizeof(chosen), nullptr)) {
    return;
  }
  // The file name is appended to the slot's folder, which already ends in a backslash. A cancelled
  // dialog has returned before this, leaving form and edit as they were.
  const std::string path = std::string(row.m_folder) + chosen;
  SlotTexture(form, slot).SetPath(path.c_str());
  SetDlgItemTextA(window, row.m_path, path.c_str());
}

void ClearTexture(QRNWorldSpace* form, HWND window, size_t slot) {
  SlotTexture(form, slot).SetPath(nullptr);
  SetDlgItemTextA(window, kTextureSlots[slot].m_path, "");
}

}  // namespace

void WorldSpaceDialog::Install() {
  QRNWorldSpace::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNWorldSpace::SetDialogFunctions(functions);
}

HWND WorldSpaceDialog::GetOpenDialog() { return g_openDialog; }

// Maps a use bit to its check box; 0 means that there is none, and SetupParentUseCheckbox then
// does nothing.
int WorldSpaceDialog::GetParentUseCheckbox(uint32_t flag) {
  switch (flag) {
    case QRNWorldSpace::kUseLand: return kUseLandBox;
    case QRNWorldSpace::kUseLOD: return kUseLODBox;
    case QRNWorldSpace::kUseMap: return kUseMapBox;
    case QRNWorldSpace::kUseWater: return kUseWaterBox;
    case QRNWorldSpace::kUseClimate: return kUseClimateBox;
    case QRNWorldSpace::kUseSkyCell: return kUseSkyCellBox;
    default: return 0;
  }
}

void WorldSpaceDialog::EnableParentDataControls(HWND window, uint32_t group, bool enable) {
  // A generic lambda, because the groups are arrays of different lengths and therefore of
  // different types.
  const auto apply = [&](const auto& ids) {
    for (int id : ids) EnableDlgItem(window, id, enable);
  };
  switch (group) {
    case QRNWorldSpace::kUseLand: apply(kLandGroup); break;
    case QRNWorldSpace::kUseLOD: apply(kLODGroup); break;
    case QRNWorldSpace::kUseMap: apply(kMapGroup); break;
    case QRNWorldSpace::kUseWater: apply(kWaterGroup); break;
    case QRNWorldSpace::kUseClimate: apply(kClimateGroup); break;
    // The sky cell bit arrives here too when SetFormDialog walks all the bits; it has no controls
    // to switch.
    default: break;
  }
}

// The flag is a bit number, not a mask: bit 2 is tested as 4. Without a parent the box is disabled
// but still shows the stored bit.
void WorldSpaceDialog::SetupParentUseCheckbox(const QRNWorldSpace* form, HWND window, uint32_t flag) {
  const int box = GetParentUseCheckbox(flag);
  if (box == 0) return;
  EnableDlgItem(window, box, form->GetParent() != nullptr);
  Check(window, box, (form->GetParentUseFlags() & (1u << flag)) != 0);
}

void WorldSpaceDialog::SetFormDialog(QRNWorldSpace* form, HWND window) {
  // This function also runs on every refill, so the handle is set only while none is held.
  if (g_openDialog == nullptr) g_openDialog = window;
  FillTypeCombo(window, kParentCombo, kFormTypeWRLD, true, form->GetParent());
  // Forms that a worldspace may lack show " NONE ", so that reading back an unchanged dialog keeps them unset.
  FillTypeCombo(window, kLightingTemplateCombo, kTypeLightingTemplate, true, form->GetLightingTemplate());
  FillTypeCombo(window, kEncounterZoneCombo, kTypeEncounterZone, true, form->GetEncounterZone());
  FillTypeCombo(window, kLocationCombo, kTypeLocation, true, form->GetOwnLocation());
  FillTypeCombo(window, kClimateCombo, kTypeClimate, true, form->GetClimate());
  FillTypeCombo(window, kWaterCombo, kTypeWater, false, form->GetWater());
  FillTypeCombo(window, kLODWaterCombo, kTypeWater, false, form->GetLODWater());
  FillTypeCombo(window, kMusicCombo, kTypeMusic, true, form->GetMusic());
  SetDlgItemFloat(window, kLODWaterHeightEdit, form->GetLODWaterHeight(), kDecimals);
  SetDlgItemFloat(window, kLandHeightEdit, form->GetDefaultLandHeight(), kDecimals);
  SetDlgItemFloat(window, kWaterHeightEdit, form->GetDefaultWaterHeight(), kDecimals);

  const uint8_t flags = form->GetDataFlags();
  for (const FlagBox& row : kFlagBoxes) Check(window, row.m_box, (flags & row.m_flag) != 0);
  Check(window, kCannotWaitBox, (form->GetFlags() & kFlagCannotWait) != 0);
  const bool smallWorld = (flags & QRNWorldSpace::kDataSmallWorld) != 0;
  const bool fixed = (flags & QRNWorldSpace::kDataFixedDimensions) != 0;
  // Fixed dimensions can be chosen only for a small world. Otherwise the box is shown unchecked,
  // and the next GetFormDialog clears the flag from it.
  EnableDlgItem(window, kFixedDimensionsBox, smallWorld);
  Check(window, kFixedDimensionsBox, smallWorld && fixed);
  EnableDlgItem(window, kCentreXEdit, fixed);
  EnableDlgItem(window, kCentreYEdit, fixed);
  // The cell is widened with its sign before the cast to UINT, so that a negative one is shown as
  // such. Without fixed dimensions 0 is shown, which matches what GetFormDialog stores.
  SetDlgItemInt(window, kCentreXEdit, UINT(fixed ? int32_t(form->GetCentreCellX()) : 0), TRUE);
  SetDlgItemInt(window, kCentreYEdit, UINT(fixed ? int32_t(form->GetCentreCellY()) : 0), TRUE);

  // The qualified name calls the base form's part directly, without virtual dispatch.
  form->QRNForm::SetFormDialog(window);

  for (int id : {kNorthWestXEdit, kNorthWestYEdit, kSouthEastXEdit, kSouthEastYEdit}) {
    // The limits are in place before the values are set, and keep the corners within the grid
    // range before GetFormDialog narrows them to 16 bits.
    ClampEditControl(GetDlgItem(window, id), float(QRNWorldSpace::kMinGrid), float(QRNWorldSpace::kMaxGrid), true, 0);
  }
  for (int id : {kUsableWidthEdit, kUsableHeightEdit}) {
    // The limit is 2 to the power of 32, because a float cannot hold the largest 32-bit number,
    // 4294967295, exactly.
    ClampEditControl(GetDlgItem(window, id), 0.0f, 4294967296.0f, true, 0);
  }
  const QRNWorldSpace::MapData& map = form->GetMapData();
  SetDlgItemInt(window, kUsableWidthEdit, map.usableWidth, FALSE);
  SetDlgItemInt(window, kUsableHeightEdit, map.usableHeight, FALSE);
  SetDlgItemInt(window, kNorthWestXEdit, UINT(int32_t(map.northWestX)), TRUE);
  SetDlgItemInt(window, kNorthWestYEdit, UINT(int32_t(map.northWestY)), TRUE);
  SetDlgItemInt(window, kSouthEastXEdit, UINT(int32_t(map.southEastX)), TRUE);
  SetDlgItemInt(window, kSouthEastYEdit, UINT(int32_t(map.southEastY)), TRUE);
  // The picture is loaded from the worldspace that supplies the map, which is the parent when the
  // map is inherited.
  MapWorld(form)->QRNTexture::LoadDialog(window);

  const QRNWorldSpace::MapOffset& offset = form->GetMapOffset();
  SetDlgItemFloat(window, kOffsetXEdit, offset.x / kCellUnits, kDecimals);
  SetDlgItemFloat(window, kOffsetYEdit, offset.y / kCellUnits, kDecimals);
  SetDlgItemFloat(window, kOffsetZEdit, offset.z / kCellUnits, kDecimals);
  SetDlgItemFloat(window, kScaleEdit, offset.scale, kDecimals);
  const bool hidden = form->AreMapMarkersHidden();
  Check(window, kHideMarkersBox, hidden);
  // Hidden markers have no use for a position or scale, so the edits are locked until the box is
  // cleared.
  for (int id : {kOffsetXEdit, kOffsetYEdit, kOffsetZEdit, kScaleEdit}) EnableDlgItem(window, id, !hidden);

  for (uint32_t flag = 0; flag <= QRNWorldSpace::kLastUseBit; ++flag) {
    SetupParentUseCheckbox(form, window, flag);
    // A group's controls are usable only while its use bit is clear, meaning that the values are
    // the worldspace's own.
    EnableParentDataControls(window, flag, (form->GetParentUseFlags() & (1u << flag)) == 0);
  }

  for (size_t slot = 0; slot < std::size(kTextureSlots); ++slot) {
    SetDlgItemTextA(window, kTextureSlots[slot].m_path, SlotTexture(form, slot).GetPath());
  }
  HWND trackbar = GetDlgItem(window, kLODMultiplierTrackbar);
  // The range comes before the position, because a trackbar keeps its position within the range it
  // has at that moment.
  SendMessageA(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(kMultiplierLowest, kMultiplierHighest));
  SendMessageA(trackbar, TBM_SETTICFREQ, kMultiplierTick, 0);
  // Rounded rather than cut off, since the float product can fall just below the whole number.
  SendMessageA(trackbar, TBM_SETPOS, TRUE, LPARAM(std::lround(form->GetDistantLODMultiplier() * 100.0f)));
  ShowMultiplier(window, form->GetDistantLODMultiplier());
}

void WorldSpaceDialog::GetFormDialog(QRNWorldSpace* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  for (const FlagBox& row : kFlagBoxes) form->SetDataFlag(row.m_flag, IsDlgItemChecked(window, row.m_box));
  // Written before the centre cell, which is read from the edits only if the form has this flag
  // afterwards.
  form->SetDataFlag(QRNWorldSpace::kDataFixedDimensions, IsDlgItemChecked(window, kFixedDimensionsBox));
  const uint32_t recordFlags = form->GetFlags();
  // Changes this one bit and leaves the other record flags alone.
  form->SetFlags(IsDlgItemChecked(window, kCannotWaitBox) ? recordFlags | kFlagCannotWait : recordFlags & ~kFlagCannotWait);
  if ((form->GetDataFlags() & QRNWorldSpace::kDataFixedDimensions) != 0) {
    form->SetCentreCell(int16_t(SignedItem(window, kCentreXEdit)), int16_t(SignedItem(window, kCentreYEdit)));
  } else {
    form->SetCentreCell(0, 0);
  }
  form->SetMusic(SelectedForm(window, kMusicCombo));
  QRNWorldSpace::MapOffset offset;
  offset.x = GetDlgItemFloat(window, kOffsetXEdit) * kCellUnits;
  offset.y = GetDlgItemFloat(window, kOffsetYEdit) * kCellUnits;
  offset.z = GetDlgItemFloat(window, kOffsetZEdit) * kCellUnits;
  // While the markers are hidden the locked edit still holds the form's scale, so reading the
  // dialog does not bring them back.
  offset.scale = GetDlgItemFloat(window, kScaleEdit);
  form->SetMapOffset(offset);
  // Has to come before the group checks below, because GetParentForUseFlag depends on the parent.
  // The cast fits since this combo is filled with worldspaces only.
  form->SetParent(static_cast<QRNWorldSpace*>(SelectedForm(window, kParentCombo)));
  form->SetLightingTemplate(SelectedForm(window, kLightingTemplateCombo));
  form->SetEncounterZone(SelectedForm(window, kEncounterZoneCombo));
  form->SetLocation(SelectedForm(window, kLocationCombo));
  form->SetDistantLODMultiplier(TrackbarMultiplier(window));
  // Only the groups that do not come from the parent are the worldspace's own.
  if (form->GetParentForUseFlag(QRNWorldSpace::kUseClimate) == nullptr) {
    form->SetClimate(SelectedForm(window, kClimateCombo));
  }
  if (form->GetParentForUseFlag(QRNWorldSpace::kUseWater) == nullptr) {
    // With an inherited group the stored value stays untouched, and it is shown again once the use
    // bit is cleared.
    form->SetWater(SelectedForm(window, kWaterCombo));
  }
  if (form->GetParentForUseFlag(QRNWorldSpace::kUseLOD) == nullptr) {
    form->SetLODWater(SelectedForm(window, kLODWaterCombo));
    form->SetLODWaterHeight(GetDlgItemFloat(window, kLODWaterHeightEdit));
  }
  if (form->GetParentForUseFlag(QRNWorldSpace::kUseLand) == nullptr) {
    form->SetDefaultLandHeight(GetDlgItemFloat(window, kLandHeightEdit));
    // The second land value is the default water height: the same edit is filled from
    // GetDefaultWaterHeight.
    form->SetLandDataValue2(GetDlgItemFloat(window, kWaterHeightEdit));
  }
  if (form->GetParentForUseFlag(QRNWorldSpace::kUseMap) != nullptr) {
    // An inherited map leaves no picture path of its own, while the stored map numbers are not
    // changed here.
    form->QRNTexture::SetPath(nullptr);
  } else {
    QRNWorldSpace::MapData map;
    // Sizes are read without a sign, unlike the corners, which may be negative.
    map.usableWidth = GetDlgItemInt(window, kUsableWidthEdit, nullptr, FALSE);
    map.usableHeight = GetDlgItemInt(window, kUsableHeightEdit, nullptr, FALSE);
    map.northWestX = int16_t(SignedItem(window, kNorthWestXEdit));
    map.northWestY = int16_t(SignedItem(window, kNorthWestYEdit));
    map.southEastX = int16_t(SignedItem(window, kSouthEastXEdit));
    map.southEastY = int16_t(SignedItem(window, kSouthEastYEdit));
    form->SetMapData(map);
  }
}

// Applies the worldspace's own reactions first and then still passes the message on, so the map
// picture and the base form see commands that were already acted on here.
bool WorldSpaceDialog::HandleMessage(QRNWorldSpace* form, HWND window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const auto readAndFill = [&] {
      // Reading first keeps what the user typed elsewhere; filling alone would overwrite it with
      // the form's older values.
      form->GetFormDialog(window);
      form->SetFormDialog(window);
    };
    if ((id == kParentCombo || id == kParentComboAlternate) && code == CBN_SELCHANGE) {
      readAndFill();
    } else if (code == BN_CLICKED) {
      if (id == kHideMarkersBox) {
        // The order matters: the read stores all other input, and the new offset then replaces the
        // one just read. A scale of -1 stands for hidden markers and 0 for visible ones. Values
        // typed into the offset edits are replaced in both cases.
        form->GetFormDialog(window);
        QRNWorldSpace::MapOffset offset;
        offset.scale = IsDlgItemChecked(window, kHideMarkersBox) ? -1.0f : 0.0f;
        form->SetMapOffset(offset);
        form->SetFormDialog(window);
      } else if (id == kSmallWorldBox || id == kFixedDimensionsBox) {
        // Both boxes decide whether other controls are enabled, which only a refill updates.
        readAndFill();
      } else if (id == kExportCountsButton) {
        // The form that the dialog is editing is preferred; if the dialog has none, or it is no
        // worldspace, the form at hand is exported.
        auto* edited = dynamic_cast<QRNWorldSpace*>(QRNDialog::GetDialogForm(window));
        (edited != nullptr ? edited : form)->ExportCellReferenceCounts();
      } else if (const int group = GroupOfBox(id); group >= 0) {
        // The read happens under the old use bit. When the box is being ticked, the user's own
        // values are still stored; when it is being cleared, the locked controls are not taken as
        // own values. Only then does the bit change, and the refill shows the right source.
        form->GetFormDialog(window);
        form->SetParentUseFlag(uint32_t(group), IsDlgItemChecked(window, id));
        form->SetFormDialog(window);
      } else if (id == kUseSkyCellBox) {
        // No other control depends on this bit, so the dialog is not filled again.
        form->GetFormDialog(window);
        form->SetParentUseFlag(QRNWorldSpace::kUseSkyCell, IsDlgItemChecked(window, id));
      }
      // Runs for every click; an ID that belongs to no slot passes without effect.
      for (size_t slot = 0; slot < std::size(kTextureSlots); ++slot) {
        if (id == kTextureSlots[slot].m_choose) ChooseTexture(form, window, slot);
        if (id == kTextureSlots[slot].m_clear) ClearTexture(form, window, slot);
      }
    }
  } else if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kLODMultiplierTrackbar)) {
    // The multiplier is stored on every scroll message, so form and text follow the slider while
    // it is being dragged.
    const float multiplier = TrackbarMultiplier(window);
    form->SetDistantLODMultiplier(multiplier);
    ShowMultiplier(window, multiplier);
  }
  // MapWorld is evaluated after the changes above, so a new parent or use bit already decides
  // which worldspace's picture gets the message. If the picture handles it, the base form does not
  // see it.
  if (MapWorld(form)->QRNTexture::HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void WorldSpaceDialog::CloseFormDialog(QRNWorldSpace* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  // Closing a different dialog leaves the remembered one in place. Once it is cleared, the next
  // dialog to be filled takes its place.
  if (window == g_openDialog) g_openDialog = nullptr;
}
