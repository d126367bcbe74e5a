/*
 * Edits a water type in a tabbed dialog that holds one page window at a time. Most values are rows
 * of kRows, and shared row functions fill the controls, follow the trackbars and read back edits.
 * A tab change runs SwitchPage, which reads the old page into the form, destroys it, then builds
 * and fills the next. Pages() records the page each dialog shows, and PageProc uses it to pass
 * control messages on with the dialog's local copy. Typed values stay in the controls until
 * ReadPage runs, while trackbar moves and sound picks are stored at once.
 */
#include "Mondrel/QRNForms/WaterTypeDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>

#include "Mondrel/QRNForms/FormComponents/QRNTextureDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/DialogFramework/SoundDescriptorFields.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

using V = WaterVisualData;

// The tabs in order: name and page number.
struct TabEntry {
  const char* m_name;
  uint32_t m_page;
};
// Tab order and page numbers differ: the first tab shows page 1, the third page 5 and the last
// page 0. A tab index has to go through GetTabPage before it is used as a page number.
constexpr TabEntry kTabEntries[WaterTypeDialog::kPageCount] = {
    {"颜色属性", 1}, {"水质属性", 2}, {"反射属性", 5}, {"噪声属性", 3}, {"雾气属性", 4}, {"深度属性", 0},
};
// Page dialogs by page number.
constexpr int kPageResources[WaterTypeDialog::kPageCount] = {325, 3263, 326, 3273, 3332, 5534};
enum PageNumber : uint32_t { kDepthPage = 0, kColorPage = 1, kWaterPage = 2, kNoisePage = 3, kFogPage = 4, kReflectionPage = 5 };

// Where a value lives: a word of the block, the word of the noise layer
// chosen on the page (offset + 4 x layer), or the word of the chosen fog set.
enum class Target { kBlock, kNoiseLayer, kFogSet };
// How a trackbar position follows from the value.
enum class Mapping { kScaled, kFogDistance, kOpacity };

// One value of a page: its trackbar (0: none) and edit, where it lives, the
// trackbar's scale and range, the edit's clamp range and its decimals.
struct ValueRow {
  uint32_t m_page;
  // Control ids are unique within a page only: 2426 is an edit on the depth page and a trackbar on
  // the water, fog and reflection pages. A search by id has to compare m_page too.
  int m_trackbar;
  int m_edit;
  uint32_t m_offset;
  uint32_t m_underWaterOffset;  // the fog set's under-water word
  Target m_target;
  Mapping m_mapping;
  // Trackbar steps per unit of the value in a kScaled row: with 100, a value of 0.25 stands at
  // position 25 and position 40 gives 0.4. The other mappings ignore it.
  float m_scale;
  int m_lowestPosition, m_highestPosition;
  // When false, m_lowest and m_highest are ignored and the edit may hold a value beyond the ends
  // of the trackbar.
  bool m_clamped;
  float m_lowest, m_highest;
  int m_decimals;  // 0: a whole number
  // The trackbar instead of the edit decides whether the row was edited and what is stored, so
  // such a row needs a trackbar. The noise falloff is the one row that sets it.
  bool m_readFromPosition;
};

// Builds a row for a fixed word of the block. The under-water offset is 0 because OffsetOf looks
// at it for fog rows alone.
constexpr ValueRow Row(uint32_t page, int trackbar, int edit, uint32_t offset, float scale, int lowestPosition,
                       int highestPosition, bool clamped, float lowest, float highest, int decimals = 4) {
  return {page, trackbar, edit, offset, 0, Target::kBlock, Mapping::kScaled, scale, lowestPosition, highestPosition,
          clamped, lowest, highest, decimals, false};
}
// The offset given is that of the first layer; OffsetOf adds the chosen one. Positions and the
// clamp range both start at 0.
constexpr ValueRow LayerRow(int trackbar, int edit, uint32_t offset, float scale, int highestPosition, bool clamped,
                            float highest) {
  return {kNoisePage, trackbar, edit, offset, 0, Target::kNoiseLayer, Mapping::kScaled, scale, 0, highestPosition,
          clamped, 0.0f, highest, 4, false};
}
// The clamp range is fixed at 0 to 1, which suits the fog amount; the two distance rows pass
// clamped as false and do not use it.
constexpr ValueRow FogRow(int trackbar, int edit, uint32_t above, uint32_t under, Mapping mapping, float scale,
                          int highestPosition, bool clamped) {
  return {kFogPage, trackbar, edit, above, under, Target::kFogSet, mapping, scale, 0, highestPosition, clamped,
          0.0f, 1.0f, 4, false};
}

const ValueRow kRows[] = {
    // Depth.
    Row(kDepthPage, 2428, 5696, V::kDepthReflections, 100.0f, 0, 100, true, 0.0f, 1.0f),
    Row(kDepthPage, 5697, 5698, V::kDepthRefraction, 100.0f, 0, 100, true, 0.0f, 1.0f),
    Row(kDepthPage, 2425, 2426, V::kDepthNormals, 100.0f, 0, 100, true, 0.0f, 1.0f),
    Row(kDepthPage, 2423, 5699, V::kDepthSpecular, 100.0f, 0, 100, true, 0.0f, 1.0f),
    // Water: the opacity is the form's byte, not a word of the block.
    {kWaterPage, 2420, 1029, 0, 0, Target::kBlock, Mapping::kOpacity, 1.0f, 0, 100, true, 0.0f, 100.0f, 0, false},
    Row(kWaterPage, 2421, 2360, V::kReflectionAmount, 100.0f, 0, 100, true, 0.0f, 1.0f),
    Row(kWaterPage, 2426, 2364, V::kSpecularAmount, 100.0f, 0, 100, true, 0.0f, 1.0f),
    Row(kWaterPage, 2423, 2363, V::kRefractionMagnitude, 1.0f, 4, 100, true, 4.0f, 100.0f),
    Row(kWaterPage, 2422, 2361, V::kFresnelAmount, 100.0f, 0, 100, true, 0.0f, 1.0f),
    Row(kWaterPage, 0, 2374, V::kSimulatorStartingSize, 1.0f, 0, 0, true, 0.0f, 1.0f),
    Row(kWaterPage, 0, 2370, V::kSimulatorForce, 1.0f, 0, 0, true, 0.0f, 1.0f),
    Row(kWaterPage, 0, 2371, V::kSimulatorVelocity, 1.0f, 0, 0, true, 0.0f, 1.0f),
    Row(kWaterPage, 0, 2372, V::kSimulatorFalloff, 1.0f, 0, 0, true, 0.0f, 1.0f),
    Row(kWaterPage, 0, 2373, V::kSimulatorDampener, 1.0f, 0, 0, true, 0.0f, 20.0f),
    // Noise: the chosen layer's values, then the falloff common to all layers.
    LayerRow(2422, 2357, V::kWindDirection, 1.0f, 360, true, 360.0f),
    LayerRow(2433, 2434, V::kWindSpeed, 1000.0f, 1000, false, 0.0f),
    LayerRow(2431, 2440, V::kAmplitudeScale, 10000.0f, 10000, false, 0.0f),
    LayerRow(2437, 2438, V::kUVScale, 1.0f, 10000, false, 0.0f),
    {kNoisePage, WaterTypeDialog::kNoiseFalloffSlider, WaterTypeDialog::kNoiseFalloffEdit, V::kNoiseFalloff, 0,
     Target::kBlock, Mapping::kScaled, 1.0f, 0, 8192, true, 0.0f, 8192.0f, 4, true},
    // Fog: the chosen set.
    FogRow(2423, 2745, V::kAboveFogAmount, V::kUnderFogAmount, Mapping::kScaled, 100.0f, 100, true),
    FogRow(2426, 2385, V::kAboveFogNear, V::kUnderFogNear, Mapping::kFogDistance, 1.0f, 2000, false),
    FogRow(2427, 1030, V::kAboveFogFar, V::kUnderFogFar, Mapping::kFogDistance, 1.0f, 2000, false),
    // Reflection.
    Row(kReflectionPage, 2424, 2359, V::kSunSpecularPower, 1.0f, 0, 10000, false, 0.0f, 0.0f, 0),
    Row(kReflectionPage, 2430, 2364, V::kSunSpecularMagnitude, 100.0f, 0, 1000, false, 0.0f, 0.0f, 2),
    Row(kReflectionPage, 2426, 2363, V::kSunSparklePower, 1.0f, 0, 10000, false, 0.0f, 0.0f, 0),
    Row(kReflectionPage, 2425, 2362, V::kSunSparkleMagnitude, 100.0f, 0, 1000, false, 0.0f, 0.0f, 2),
    Row(kReflectionPage, 2427, 2365, V::kReflectionRadius, 1.0f, 0, 10000, true, 0.0f, 10000.0f, 0),
    Row(kReflectionPage, 2428, 2366, V::kReflectionBrightness, 10.0f, 0, 1000, true, 0.0f, 1000.0f),
    Row(kReflectionPage, 2429, 2367, V::kReflectionMagnitude, 1.0f, 0, 10000, true, 0.0f, 10000.0f),
};

const ColorControlIDs kColorIDs[3] = {
    ColorControlIDs(2341, 1039, 2345, 2342, 2344, 2346, 2347, 2343),  // shallow
    ColorControlIDs(2329, 1038, 2338, 2332, 2337, 2339, 2340, 2333),  // deep
    ColorControlIDs(2350, 2351, 2352, 2353, 2354, 2355, 2348, 2349),  // reflection
};
// In the same order as kColorIDs, because FillPage and ReadPage use one index for both.
constexpr uint32_t kColorOffsets[3] = {V::kShallowColor, V::kDeepColor, V::kReflectionColor};

const char* const kNoiseLayerNames[QRNWaterForm::kNoiseLayerCount] = {"Noise Layer One", "Noise Layer Two",
                                                                     "Noise Layer Three"};
const char* const kFogSetNames[2] = {"Above Water", "Under Water"};
constexpr int kLinearVelocityEdits[3] = {5759, 5760, 5761};
constexpr int kAngularVelocityEdits[3] = {1113, 1115, 1117};
constexpr char kNoiseTextureFolder[] = "Data\\Textures\\Water\\";
// Label and pattern each end in a null, and the literal's own terminator adds the second null that
// ends the list.
constexpr char kTextureFilter[] = "Texture Files (*.dds)\0*.dds\0";

// The shown page of each open water type dialog.
struct PageRecord {
  // Null, with number -1, while no page is shown: before the first one is built, while the old one
  // is being destroyed, and after a page could not be created.
  HWND m_window = nullptr;
  int m_number = -1;
};
// Made on first use.
std::map<HWND, PageRecord>& Pages() {
  static std::map<HWND, PageRecord> s_pages;
  return s_pages;
}
// One flag for all open dialogs. It is set by a left press over any control, which WM_SETCURSOR
// reports in the high word of lParam, and cleared when the mouse capture changes.
bool g_sliderHeld = false;

// The fraction of value between y1 and y2.
float FLerp(float value, float y1, float y2) {
  QX_ASSERT(y1 != y2, "FLerp: y1 must not equal y2");
  // Keeps the division below from running with a zero divisor if execution goes on past the
  // assertion.
  if (y1 == y2) return 0.0f;
  return (value - y1) / (y2 - y1);
}

// With nothing selected the combo answers -1, and this falls back to 0, so callers get an index
// they can use for a layer or fog set.
int SelectedIndex(HWND page, int combo, int count) {
  const int index = int(SendDlgItemMessageA(page, combo, CB_GETCURSEL, 0, 0));
  return index >= 0 && index < count ? index : 0;
}

// The combo selection at the moment of the call decides the word, so one row reads and writes
// different words as the user switches. For a layer row with the third layer chosen the result is
// m_offset + 8.
uint32_t OffsetOf(const ValueRow& row, HWND page) {
  switch (row.m_target) {
    case Target::kNoiseLayer:
      return row.m_offset + 4u * uint32_t(SelectedIndex(page, WaterTypeDialog::kNoiseLayerCombo,
                                                        int(QRNWaterForm::kNoiseLayerCount)));
    case Target::kFogSet:
      return SelectedIndex(page, WaterTypeDialog::kFogSetCombo, 2) == 1 ? row.m_underWaterOffset : row.m_offset;
    default: return row.m_offset;
  }
}

float GetValue(const QRNWaterForm* form, const ValueRow& row, HWND page) {
  if (row.m_mapping == Mapping::kOpacity) return float(form->GetOpacity());
  return form->GetVisualData().GetFloat(OffsetOf(row, page));
}

void SetValue(QRNWaterForm* form, const ValueRow& row, HWND page, float value) {
  if (row.m_mapping == Mapping::kOpacity) {
    // Held to 0 to 100 before the cast, which would otherwise wrap: 250 becomes 100 and 49.6
    // becomes 50. A NaN ends up as 0, because fmax returns its other argument.
    form->SetOpacity(uint8_t(std::lround(std::fmin(std::fmax(value, 0.0f), 100.0f))));
    return;
  }
  form->GetVisualData().SetFloat(OffsetOf(row, page), value);
}

// Rounds to the nearest step and does not hold the result to the trackbar's range; 0.256 at scale
// 100 gives 26.
int PositionOf(const ValueRow& row, float value) {
  switch (row.m_mapping) {
    case Mapping::kFogDistance: return WaterTypeDialog::FogDistanceToPosition(value);
    case Mapping::kOpacity: return int(std::lround(value));
    default: return int(std::lround(value * row.m_scale));
  }
}

// The inverse of PositionOf, up to the rounding there. The two switches have to cover the same
// mappings.
float ValueOf(const ValueRow& row, int position) {
  switch (row.m_mapping) {
    case Mapping::kFogDistance: return WaterTypeDialog::FogPositionToDistance(position);
    case Mapping::kOpacity: return float(position);
    default: return float(position) / row.m_scale;
  }
}

int TrackbarPosition(HWND page, int trackbar) { return int(SendDlgItemMessageA(page, trackbar, TBM_GETPOS, 0, 0)); }

// The position the row's trackbar takes for value (held within its range).
int ShownPosition(const ValueRow& row, float value) {
  // A trackbar stops at the ends of its range, so the position expected of it has to be clamped
  // alike. A stored falloff of 9000 stands at 8192; compared without the clamp it would look
  // edited and be overwritten.
  return std::clamp(PositionOf(row, value), row.m_lowestPosition, row.m_highestPosition);
}

// The row's trackbar and edit show value.
void ShowRow(const ValueRow& row, HWND page, float value) {
  if (row.m_trackbar != 0) {
    SendDlgItemMessageA(page, row.m_trackbar, TBM_SETPOS, TRUE, PositionOf(row, value));
  }
  // The falloff is read back from its trackbar, so its edit shows what the trackbar holds.
  if (row.m_readFromPosition) value = float(TrackbarPosition(page, row.m_trackbar));
  SetDlgItemFloat(page, row.m_edit, value, row.m_decimals);
}

// Whether the row's control holds something else than the fill showed for
// the stored value. An untouched control is not read back, so a value
// outside the range a control shows, or with more places than it shows, is
// not changed by merely looking at its page.
bool IsRowEdited(const QRNWaterForm* form, const ValueRow& row, HWND page) {
  const float current = GetValue(form, row, page);
  if (row.m_readFromPosition) return TrackbarPosition(page, row.m_trackbar) != ShownPosition(row, current);
  double shown = current;
  // The edit of a clamped row shows the value held to its range: a stored 1.5 in a 0 to 1 row is
  // expected as "1.0000", and stays 1.5 while that text is untouched.
  if (row.m_clamped) shown = std::fmin(std::fmax(shown, double(row.m_lowest)), double(row.m_highest));
  char expected[64];
  char typed[64] = "";
  // Has to match the text SetDlgItemFloat writes for the same value and decimals, or untouched
  // rows would count as edited. A stored 0.123456 is expected as "0.1235"; while the edit says so,
  // the full value is kept.
  std::snprintf(expected, sizeof(expected), "%.*f", row.m_decimals, shown);
  GetDlgItemTextA(page, row.m_edit, typed, sizeof(typed));
  return std::strcmp(expected, typed) != 0;
}

void SetUpRow(const ValueRow& row, HWND page) {
  if (row.m_trackbar != 0) {
    // The first call does not redraw and the second does, so the trackbar is painted once with
    // both ends set.
    SendDlgItemMessageA(page, row.m_trackbar, TBM_SETRANGEMIN, FALSE, row.m_lowestPosition);
    SendDlgItemMessageA(page, row.m_trackbar, TBM_SETRANGEMAX, TRUE, row.m_highestPosition);
  }
  if (row.m_clamped) {
    ClampEditControl(GetDlgItem(page, row.m_edit), row.m_lowest, row.m_highest, row.m_decimals == 0, row.m_decimals);
  }
}

// Shows the values of the page's rows of one target (the chosen layer or fog set).
void ShowRows(const QRNWaterForm* form, HWND page, uint32_t pageNumber, Target target) {
  for (const ValueRow& row : kRows) {
    if (row.m_page == pageNumber && row.m_target == target) ShowRow(row, page, GetValue(form, row, page));
  }
}

void ShowNoiseTexture(QRNWaterForm* form, HWND page) {
  const uint32_t layer = uint32_t(SelectedIndex(page, WaterTypeDialog::kNoiseLayerCombo,
                                                int(QRNWaterForm::kNoiseLayerCount)));
  const char* path = form->GetNoiseTexturePath(layer);
  SetDlgItemTextA(page, WaterTypeDialog::kNoiseTextureEdit, path != nullptr ? path : "");
}

void ShowSoundName(const QRNWaterForm* form, HWND page) {
  const QRNForm* sound = form->GetSound();
  const char* placeholder = GetSoundDescriptorPlaceholder();
  const char* name = sound != nullptr ? sound->GetFormEditorID() : placeholder;
  SetDlgItemTextA(page, WaterTypeDialog::kSoundButton, name != nullptr ? name : "");
}

void ShowVelocity(HWND page, const int (&edits)[3], const float* vector) {
  for (int i = 0; i < 3; ++i) SetDlgItemFloat(page, edits[i], vector[i], 4);
}

// Leaves the first entry selected, so a noise page opens on layer one and a fog page on the set
// above water.
void FillCombo(HWND combo, const char* const* names, int count) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) ComboBoxAddItem(combo, names[i], reinterpret_cast<void*>(intptr_t(i)), false);
  ComboBoxSetCurSel(combo, 0);
}

// The row of a page's trackbar, or null.
const ValueRow* FindTrackbarRow(uint32_t pageNumber, int trackbar) {
  for (const ValueRow& row : kRows) {
    if (row.m_page == pageNumber && row.m_trackbar == trackbar) return &row;
  }
  return nullptr;
}

bool IsSpellForWater(QRNForm* form, void*) {
  // A spell whose record is kept as read cannot be judged yet and is offered.
  const auto* spell = dynamic_cast<const SpellItem*>(form);
  return spell == nullptr || !spell->TargetsMoreThanSelf();
}

void PickSound(QRNWaterForm* form, HWND page) {
  QXTArray<QRNForm*> sounds;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeSNDR); ++i) {
      if (QRNForm* sound = handler->GetFormAt(kFormTypeSNDR, i)) sounds.Add(sound);
    }
  }
  // A null answer changes nothing, so the sound cannot be cleared by this route.
  if (QRNForm* picked = QRNDialog::ShowFormSelectionDialog(page, form->GetSound(), &sounds, nullptr, nullptr, false)) {
    form->SetSound(picked);
    ShowSoundName(form, page);
  }
}

void ChooseNoiseTexture(QRNWaterForm* form, HWND page) {
  char chosen[MAX_PATH] = "";
  if (!QRNDialog::ShowFileDialog(page, kNoiseTextureFolder, kTextureFilter, "Select Texture File", "dds", nullptr, 0,
                                 false, chosen, sizeof(chosen), nullptr)) {
    return;
  }
  char path[MAX_PATH * 2];
  // The chosen name is taken as one below the noise folder: "waves.dds" becomes
  // "Data\Textures\Water\waves.dds". The buffer is twice MAX_PATH to leave room for the folder in
  // front of a full-length name.
  std::snprintf(path, sizeof(path), "%s%s", kNoiseTextureFolder, chosen);
  const uint32_t layer = uint32_t(SelectedIndex(page, WaterTypeDialog::kNoiseLayerCombo,
                                                int(QRNWaterForm::kNoiseLayerCount)));
  if (QRNTexture* texture = form->GetNoiseTexture(layer)) texture->SetPath(path);
  SetDlgItemTextA(page, WaterTypeDialog::kNoiseTextureEdit, path);
  form->SetNoiseTexturesChanged(1);
}

// Messages of a page's controls; true when handled.
bool HandlePageMessage(QRNWaterForm* form, HWND page, uint32_t pageNumber, UINT message, WPARAM wParam, LPARAM lParam,
                       INT_PTR* result) {
  if (message == WM_SETCURSOR && HIWORD(lParam) == WM_LBUTTONDOWN) g_sliderHeld = true;
  if (message == WM_CAPTURECHANGED) g_sliderHeld = false;
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    HWND trackbar = reinterpret_cast<HWND>(lParam);
    // For a trackbar lParam is its window; it is null when the scroll comes from the window's own
    // scroll bar, which belongs to no row.
    const ValueRow* row = trackbar != nullptr ? FindTrackbarRow(pageNumber, GetDlgCtrlID(trackbar)) : nullptr;
    if (row == nullptr) return false;
    const float value = ValueOf(*row, TrackbarPosition(page, row->m_trackbar));
    // Stored at once and then shown in the edit, so a later ReadPage finds the edit equal to the
    // stored value and leaves it alone.
    SetValue(form, *row, page, value);
    SetDlgItemFloat(page, row->m_edit, value, row->m_decimals);
    return true;
  }
  // Placed ahead of the WM_COMMAND test so that the colour controls see other kinds of message as
  // well.
  if (pageNumber == kColorPage && QRNDialog::HandleColorControls(page, message, wParam, lParam, result)) return true;
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && pageNumber == kWaterPage && id == WaterTypeDialog::kSoundButton) {
    PickSound(form, page);
    return true;
  }
  if (code == BN_CLICKED && pageNumber == kWaterPage && (id == WaterTypeDialog::kLinearVelocityResetButton ||
                                                         id == WaterTypeDialog::kAngularVelocityResetButton)) {
    // The edits and the form are both zeroed. ReadPage takes the velocities from the edits without
    // checking for a change, so the old text would undo a reset of the form alone.
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    if (id == WaterTypeDialog::kLinearVelocityResetButton) {
      ShowVelocity(page, kLinearVelocityEdits, zero);
      form->SetLinearVelocity(0.0f, 0.0f, 0.0f);
    } else {
      ShowVelocity(page, kAngularVelocityEdits, zero);
      form->SetAngularVelocity(0.0f, 0.0f, 0.0f);
    }
    return true;
  }
  if (code == BN_CLICKED && pageNumber == kNoisePage && id == WaterTypeDialog::kNoiseTextureButton) {
    ChooseNoiseTexture(form, page);
    return true;
  }
  if (code == CBN_SELCHANGE && pageNumber == kNoisePage && id == WaterTypeDialog::kNoiseLayerCombo) {
    // Just the layer rows follow the combo. The falloff is a kBlock row on the same page and keeps
    // what it shows.
    ShowRows(form, page, kNoisePage, Target::kNoiseLayer);
    ShowNoiseTexture(form, page);
    return true;
  }
  if (code == CBN_SELCHANGE && pageNumber == kFogPage && id == WaterTypeDialog::kFogSetCombo) {
    ShowRows(form, page, kFogPage, Target::kFogSet);
    return true;
  }
  return false;
}

// The procedure of every page dialog: the page keeps its own extra list (its
// colour controls) and hands its messages to the water type being edited.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    QRNDialog::CreateExtraList(page);
    // FALSE tells Windows not to set the focus itself; SwitchPage puts it on the tabs.
    return FALSE;
  }
  if (message == WM_DESTROY) {
    QRNDialog::DestroyExtraList(page);
    return TRUE;
  }
  HWND dialog = GetParent(page);
  auto* form = dynamic_cast<QRNWaterForm*>(QRNDialog::GetLocalCopyForm(dialog));
  const int pageNumber = WaterTypeDialog::GetPageNumber(dialog);
  // SwitchPage records a page after creating it and clears the record before destroying it, so
  // messages sent during either fail this test and do not touch the form.
  if (form == nullptr || pageNumber < 0 || WaterTypeDialog::GetPageWindow(dialog) != page) return FALSE;
  INT_PTR result = 1;
  if (!HandlePageMessage(form, page, uint32_t(pageNumber), message, wParam, lParam, &result)) return FALSE;
  // Most dialog messages take their answer from DWLP_MSGRESULT, but some, such as the WM_CTLCOLOR
  // family, take the returned value itself, so the result goes out both ways. A result of 0 is
  // returned as TRUE, since FALSE would mean the message was not handled.
  SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
  return result != 0 ? result : TRUE;
}

// Leaves the shown page (read back, destroyed) and builds the page of the selected tab.
void SwitchPage(QRNWaterForm* form, HWND window) {
  PageRecord& record = Pages()[window];
  if (record.m_window != nullptr) {
    // The page has to be read while its controls still exist; from here on its values live in the
    // form alone.
    WaterTypeDialog::ReadPage(form, record.m_window, uint32_t(record.m_number));
    HWND old = record.m_window;
    // Cleared ahead of DestroyWindow, with the handle kept in old, so that PageProc ignores what
    // the dying page sends.
    record = PageRecord();
    DestroyWindow(old);
  }
  HWND tabs = GetDlgItem(window, WaterTypeDialog::kTabs);
  const int pageNumber = WaterTypeDialog::GetTabPage(int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)));
  if (tabs == nullptr || pageNumber < 0) return;
  RECT rect;
  TabControlGetDisplayRect(window, tabs, &rect);
  // The dialog is passed as the parent because PageProc finds it, and through it the form, with
  // GetParent.
  HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(WaterTypeDialog::GetPageResource(uint32_t(pageNumber))),
                                 window, &PageProc, 0);
  if (page == nullptr) {
    // The record stays empty here, so later reads have no page to go to and skip it.
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    return;
  }
  SetWindowPos(page, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0);
  // Recorded before the fill, so that PageProc accepts messages the controls send while they are
  // filled.
  record.m_window = page;
  record.m_number = pageNumber;
  WaterTypeDialog::FillPage(form, page, uint32_t(pageNumber));
  ShowWindow(page, SW_SHOW);
  SetFocus(tabs);
}

void ReadShownPage(QRNWaterForm* form, HWND window) {
  // Looked up with find, since indexing the map would create a record for a window that has none.
  // The page itself stays open.
  auto found = Pages().find(window);
  if (found != Pages().end() && found->second.m_window != nullptr) {
    WaterTypeDialog::ReadPage(form, found->second.m_window, uint32_t(found->second.m_number));
  }
}

}  // namespace

void WaterTypeDialog::Install() {
  QRNWaterForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNWaterForm::SetDialogFunctions(functions);
}

int WaterTypeDialog::GetPageResource(uint32_t pageNumber) {
  return pageNumber < kPageCount ? kPageResources[pageNumber] : 0;
}

// Gives -1 for a tab out of range, including the -1 a tab control answers when no tab is selected.
int WaterTypeDialog::GetTabPage(int tab) {
  return tab >= 0 && tab < int(kPageCount) ? int(kTabEntries[tab].m_page) : -1;
}

HWND WaterTypeDialog::GetPageWindow(HWND dialog) {
  auto found = Pages().find(dialog);
  return found != Pages().end() ? found->second.m_window : nullptr;
}

int WaterTypeDialog::GetPageNumber(HWND dialog) {
  auto found = Pages().find(dialog);
  return found != Pages().end() ? found->second.m_number : -1;
}

// Spreads -10000 to 10000 over 2000 steps of 10 units: 0 stands at 1000 and 5000 at 1500. A
// distance outside gives a position outside, such as 4000 for 30000. Steps lose detail, as 5004
// also gives 1500, so an untouched distance is judged by its edit text and not by its position.
int WaterTypeDialog::FogDistanceToPosition(float distance) {
  return int(std::lround(FLerp(distance, -10000.0f, 10000.0f) * 2000.0f));
}

// The inverse for whole steps: position 1500 gives 0.75 * 20000 - 10000 = 5000.
float WaterTypeDialog::FogPositionToDistance(int position) {
  return float(position) / 2000.0f * 20000.0f - 10000.0f;
}

bool WaterTypeDialog::IsSliderHeld() { return g_sliderHeld; }

void WaterTypeDialog::FillPage(QRNWaterForm* form, HWND page, uint32_t pageNumber) {
  if (pageNumber == kNoisePage) {
    // The combos are filled before the rows, because GetValue asks them which layer or fog set to
    // show.
    FillCombo(GetDlgItem(page, kNoiseLayerCombo), kNoiseLayerNames, int(QRNWaterForm::kNoiseLayerCount));
  }
  if (pageNumber == kFogPage) FillCombo(GetDlgItem(page, kFogSetCombo), kFogSetNames, 2);
  for (const ValueRow& row : kRows) {
    if (row.m_page != pageNumber) continue;
    // The range has to come before the position. A trackbar starts with 0 to 100 and stops at its
    // ends, so a fog distance of 0, which belongs at 1000, would land at 100.
    SetUpRow(row, page);
    ShowRow(row, page, GetValue(form, row, page));
  }
  switch (pageNumber) {
    case kColorPage:
      for (uint32_t i = 0; i < 3; ++i) {
        QRNColorControl* control = QRNDialog::FindOrAddColorControl(page, kColorIDs[i]);
        if (control == nullptr) {
          ReportWarning(WarningCategory::Dialogue, "Failed to create valid Fill color control in WaterForm dialog.");
        } else {
          control->SetColor(form->GetVisualData().GetWord(kColorOffsets[i]));
        }
      }
      break;
    case kWaterPage: {
      ShowSoundName(form, page);
      CheckDlgButton(page, kDirectionalSoundBox,
                     (form->GetWaterFlags() & QRNWaterForm::kFlagDirectionalSound) != 0 ? BST_CHECKED : BST_UNCHECKED);
      HWND material = GetDlgItem(page, kMaterialCombo);
      QRNDialog::FillFormComboBox(material, kFormTypeMATT, true, true, nullptr, nullptr, nullptr, nullptr);
      // The selection goes by form pointer and needs the entries, so the combo is filled first.
      ComboBoxSelectByData(material, form->GetMaterialType());
      ShowVelocity(page, kLinearVelocityEdits, form->GetLinearVelocity());
      ShowVelocity(page, kAngularVelocityEdits, form->GetAngularVelocity());
      break;
    }
    case kNoisePage: ShowNoiseTexture(form, page); break;
    default: break;
  }
}

void WaterTypeDialog::ReadPage(QRNWaterForm* form, HWND page, uint32_t pageNumber) {
  for (const ValueRow& row : kRows) {
    // Layer and fog rows are compared with, and stored to, the layer or set the combo selects now.
    if (row.m_page != pageNumber || !IsRowEdited(form, row, page)) continue;
    const float value = row.m_readFromPosition ? ValueOf(row, TrackbarPosition(page, row.m_trackbar))
                                               : GetDlgItemFloat(page, row.m_edit);
    SetValue(form, row, page, value);
  }
  switch (pageNumber) {
    case kColorPage:
      for (uint32_t i = 0; i < 3; ++i) {
        QRNColorControl* control = QRNDialog::FindColorControl(page, uint32_t(kColorIDs[i].m_red));
        // A colour control that is absent or has no controls leaves the stored colour as it is.
        if (control != nullptr && control->HasControls()) {
          form->GetVisualData().SetWord(kColorOffsets[i], control->GetColor());
        }
      }
      break;
    case kWaterPage: {
      // Only the directional sound bit is replaced; the damage bit belongs to the main dialog and
      // is written by GetFormDialog.
      uint8_t flags = form->GetWaterFlags() & uint8_t(~QRNWaterForm::kFlagDirectionalSound);
      if (IsDlgButtonChecked(page, kDirectionalSoundBox) == BST_CHECKED) flags |= QRNWaterForm::kFlagDirectionalSound;
      form->SetWaterFlags(flags);
      form->SetMaterialType(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(page, kMaterialCombo))));
      float linear[3];
      float angular[3];
      for (int i = 0; i < 3; ++i) {
        // Velocities are not rows: they are parsed and stored at each read, changed or not, so
        // what the edits show is what the form gets.
        linear[i] = GetDlgItemFloat(page, kLinearVelocityEdits[i]);
        angular[i] = GetDlgItemFloat(page, kAngularVelocityEdits[i]);
      }
      form->SetLinearVelocity(linear[0], linear[1], linear[2]);
      form->SetAngularVelocity(angular[0], angular[1], angular[2]);
      break;
    }
    case kNoisePage: {
      const uint32_t layer = uint32_t(SelectedIndex(page, kNoiseLayerCombo, int(QRNWaterForm::kNoiseLayerCount)));
      // The path goes to the layer selected now, the one whose path the edit was last filled with.
      if (QRNTexture* texture = form->GetNoiseTexture(layer)) QRNTextureDialog::SetPathFromControl(texture, page, kNoiseTextureEdit);
      break;
    }
    default: break;
  }
}

void WaterTypeDialog::SetFormDialog(QRNWaterForm* form, HWND window) {
  // Replaces a record left under the same handle, so SwitchPage does not try to read back a page
  // that is gone.
  Pages()[window] = PageRecord();
  HWND tabs = GetDlgItem(window, kTabs);
  for (uint32_t tab = 0; tab < kPageCount; ++tab) {
    TabControlInsertItem(tabs, int(tab), kTabEntries[tab].m_name, reinterpret_cast<void*>(uintptr_t(kTabEntries[tab].m_page)));
  }
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  // TCM_SETCURSEL does not notify the parent, so the selection change is sent by hand. It arrives
  // in HandleMessage and makes SwitchPage build the first page.
  NMHDR header = {tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
  HWND spells = GetDlgItem(window, kDamageSpellCombo);
  QRNDialog::FillFormComboBox(spells, kFormTypeSPEL, true, true, &IsSpellForWater, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(spells, form->GetDamageSpell());
  HWND modifiers = GetDlgItem(window, kImageSpaceModifierCombo);
  QRNDialog::FillFormComboBox(modifiers, kFormTypeIMAD, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(modifiers, form->GetImageSpaceModifier());
  const bool damages = (form->GetWaterFlags() & QRNWaterForm::kFlagCausesDamage) != 0;
  CheckDlgButton(window, kCausesDamageBox, damages ? BST_CHECKED : BST_UNCHECKED);
  form->QRNForm::SetFormDialog(window);
  // The damage edit is enabled while the box is checked; HandleMessage keeps this up when the box
  // is clicked.
  EnableWindow(GetDlgItem(window, kDamageEdit), damages);
}

void WaterTypeDialog::GetFormDialog(QRNWaterForm* form, HWND window) {
  // Clears the damage bit alone, so the directional sound bit survives whichever page is shown.
  uint8_t flags = form->GetWaterFlags() & uint8_t(~QRNWaterForm::kFlagCausesDamage);
  if (IsDlgButtonChecked(window, kCausesDamageBox) == BST_CHECKED) flags |= QRNWaterForm::kFlagCausesDamage;
  form->SetWaterFlags(flags);
  form->SetDamageSpell(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kDamageSpellCombo))));
  form->SetImageSpaceModifier(
      static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kImageSpaceModifierCombo))));
  // The shown page is enough, because SwitchPage read the others when they were left. It has to
  // come before the material update below, which would otherwise miss the page's last edits.
  ReadShownPage(form, window);
  form->QRNForm::GetFormDialog(window);
  // The material is shared with the stored water type, so the water the render window draws shows the edit.
  form->UpdateMaterialData(dynamic_cast<QRNWaterForm*>(QRNDialog::GetDialogForm(window)));
}

bool WaterTypeDialog::HandleMessage(QRNWaterForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) {
  // The same two tests as in HandlePageMessage, since a press can reach the dialog's own controls
  // as well as those of a page.
  if (message == WM_SETCURSOR && HIWORD(lParam) == WM_LBUTTONDOWN) g_sliderHeld = true;
  if (message == WM_CAPTURECHANGED) g_sliderHeld = false;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      SwitchPage(form, window);
      return true;
    }
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == kCausesDamageBox) {
      const bool checked = IsDlgButtonChecked(window, kCausesDamageBox) == BST_CHECKED;
      EnableWindow(GetDlgItem(window, kDamageEdit), checked);
      // Unchecking also puts 0 in the edit, so checking the box again starts from 0 and not from
      // the former damage.
      if (!checked) SetDlgItemInt(window, kDamageEdit, 0, FALSE);
      return true;
    }
    if (id == kApplyButton) {
      ReadShownPage(form, window);
      form->GetFormDialog(window);
      *result = 0;
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void WaterTypeDialog::CloseFormDialog(QRNWaterForm* form, HWND window) {
  // The record goes first: the page still exists at this point, and without a record PageProc no
  // longer passes its messages to the form.
  Pages().erase(window);
  form->QRNForm::CloseFormDialog(window);
  // The shared material shows the stored water type again (a cancelled edit leaves no trace in it).
  auto* stored = dynamic_cast<QRNWaterForm*>(QRNDialog::GetDialogForm(window));
  // Skipped when the window has no stored water type or that one has no material data to refresh.
  if (stored != nullptr && stored->GetMaterialData() != nullptr) stored->UpdateMaterialData();
}
