/*
 * Runs the editor dialog of a weather form: one tab page of controls exists at a time, is filled
 * from the form when shown and is read back when it is left, on close and on GetFormDialog. A
 * per-window PageState holds the page's sliders, sound copies and list sorts, while the dialog
 * record keeps the chosen colour type and time across pages. Messages go through HandleMessage,
 * which tries the page's own handlers before the base form's. When the preview box is on, handled
 * edits on the first two pages are written to the form at once and the render window is updated.
 */
#include "Mondrel/QRNForms/WeatherDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Mondrel/QRNForms/DirectionalAmbientPage.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraWeather.h"
#include "Mondrel/misc/DialogFramework/DialogSlider.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/SkyObject.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

// Indexed by fog value number, and the ids are not in rising order: value 1 belongs to edit 2296
// and value 2 to edit 2295. Filling and reading use the same table, so a reordering moves values
// between the edits.
const int WeatherDialog::kFogEdits[8] = {2294, 2296, 2295, 2297, 2298, 2299, 2300, 2301};

namespace {

// Indexed by tab number, in step with kTabNames; ShowTab uses the tab control's selection directly
// as the index here.
constexpr int kTabTemplates[WeatherDialog::kTabCount] = {311, 5519, 312, 313, 5511};
const char* const kTabNames[WeatherDialog::kTabCount] = {"常规", "环境方向", "降水", "音效", "效果"};
// The position in this table is the colour type number itself: the combo is filled in this order
// and its selected index is stored as the type, so entries must not be sorted or moved.
const char* const kColorTypeNames[QRNWeather::kColorTypeCount] = {
    "Sky-Upper", "Fog Near", "Cloud Layer", "Ambient", "Sunlight", "Sun", "Stars", "Sky-Lower", "Horizon",
    "Effect Lighting", "Cloud LOD Diffuse", "Cloud LOD Ambient", "Fog Far", "Sky Statics", "Water Multiplier",
    "Sun Glare", "Moon Glare"};
// As with the colour types, the combo index is used as the time index, so Sunrise is 0 and Night
// is 3.
const char* const kTimeNames[QRNWeather::kTimeCount] = {"Sunrise", "Day", "Sunset", "Night"};
// Indexed by a sound's m_type; the double-click cycle in HandleListNotify counts modulo 4 to match
// the four entries.
const char* const kSoundTypeNames[4] = {"Default", "Precip", "Wind", "Thunder"};
constexpr uint32_t kSubWindowKey = 308;
// The interior cell flag that shows the sky.
constexpr uint16_t kCellFlagShowSky = 0x80;
// Data byte 11: the classification bits and the aurora's always-visible bit.
constexpr uint32_t kFlagsByte = 11;
// The low four bits hold the classification and bit 4 the aurora box, and two different pages edit
// them. Each page clears only its own mask before setting bits, so 0x12 with the aurora box
// cleared becomes 0x02 and the classification survives.
constexpr uint8_t kClassificationBits = 0x0F;
constexpr uint8_t kAuroraAlwaysVisible = 0x10;
// First of three bytes, 12 to 14, that hold the lightning colour with the lowest byte of the
// packed value first.
constexpr uint32_t kLightningColorByte = 12;
// The classification radios and their bits (the last, none, has no bit).
constexpr int kClassificationRadios[5] = {1036, 1035, 1034, 1037, 1038};
// In step with kClassificationRadios, so index 2 pairs radio 1034 with bit 0x04.
constexpr uint8_t kClassificationFlags[5] = {0x01, 0x02, 0x04, 0x08, 0x00};
const ColorControlIDs kGeneralColorIDs(1109, 1033, 1110, 1123, 1124, 1133, 1134, 1122);
const ColorControlIDs kLightningColorIDs(2395, 2396, 2397, 2400, 2401, 2402, 2399, 2398);
// Cloud speed sliders are bound to the selected layer, not to a data byte.
constexpr int kCloudSpeedYByte = -1;
// Both speed markers are negative so that they cannot equal a data byte index; the slider code
// tests m_byte >= 0 to tell the two kinds apart.
constexpr int kCloudSpeedXByte = -2;
// Marks a slider row without an edit, for which CreateSliders sets up a label slider instead of a
// number slider.
constexpr int kNoEdit = 0;

// One byte slider of a page: trackbar, edit, the byte it edits, the value
// range shown, decimals and the byte range.
struct SliderRow {
  int m_tab;
  int m_trackbar;
  int m_edit;
  // Index into the weather's data bytes, or one of the negative cloud speed markers.
  int m_byte;
  // The numbers shown for the two ends of the byte range, not limits on the stored byte.
  float m_lowest, m_highest;
  int m_decimals;
  uint8_t m_lowestByte, m_highestByte;
};

// The table is rebuilt on every call, so the cloud speed and transition limits are those in force
// when the page is made. The speed rows end at 254 rather than 255, which gives the range a whole
// middle step, 127, halfway between -speed and speed. Tabs without rows, the ambient and sounds
// tabs, get an empty list.
std::vector<SliderRow> SliderRows(int tab) {
  const float speed = WeatherDialog::GetCloudSpeedMax();
  const SliderRow rows[] = {
      {WeatherDialog::kGeneralTab, WeatherDialog::kCloudSpeedYSlider, WeatherDialog::kCloudSpeedYEdit,
       kCloudSpeedYByte, -speed, speed, 3, 0, 254},
      {WeatherDialog::kGeneralTab, WeatherDialog::kCloudSpeedXSlider, WeatherDialog::kCloudSpeedXEdit,
       kCloudSpeedXByte, -speed, speed, 3, 0, 254},
      {WeatherDialog::kGeneralTab, 2274, 1117, 0, 0.0f, 1.0f, 2, 0, 255},
      {WeatherDialog::kGeneralTab, 2277, 1125, 3, WeatherDialog::GetTransitionDeltaMin(),
       WeatherDialog::GetTransitionDeltaMax(), 3, 0, 255},
      {WeatherDialog::kGeneralTab, 2280, 1128, 4, 0.0f, 1.0f, 2, 0, 255},
      {WeatherDialog::kGeneralTab, 2281, 1129, 5, 0.0f, 1.0f, 2, 0, 255},
      {WeatherDialog::kGeneralTab, 5734, 1111, 17, 0.0f, 360.0f, 1, 0, 255},
      {WeatherDialog::kGeneralTab, 5735, 1112, 18, 0.0f, 180.0f, 1, 0, 255},
      {WeatherDialog::kPrecipitationTab, 2244, 2297, 6, 0.0f, 0.999f, 2, 0, 255},
      {WeatherDialog::kPrecipitationTab, 2296, 2298, 7, 0.001f, 1.0f, 2, 0, 255},
      {WeatherDialog::kPrecipitationTab, 2245, 2299, 8, 0.0f, 0.999f, 2, 0, 255},
      {WeatherDialog::kPrecipitationTab, 2300, 2301, 9, 0.001f, 1.0f, 2, 0, 255},
      {WeatherDialog::kPrecipitationTab, WeatherDialog::kThunderFrequencySlider, kNoEdit, 10, 0.0f, 0.0f, 0, 15, 255},
      {WeatherDialog::kEffectsTab, 5616, 5618, 15, 0.0f, 1.0f, 2, 0, 255},
      {WeatherDialog::kEffectsTab, 5617, 5619, 16, 0.0f, 1.0f, 2, 0, 255},
  };
  std::vector<SliderRow> found;
  for (const SliderRow& row : rows) {
    if (row.m_tab == tab) found.push_back(row);
  }
  return found;
}

// Ties a live slider to the place its value is stored. The slider is owned here, so clearing the
// vector of bindings destroys the sliders.
struct Binding {
  std::unique_ptr<DialogSlider> m_slider;
  int m_byte;
};

// A list's column sort: the column last clicked (-1: none) and its direction.
struct ListSort {
  int m_column = -1;
  bool m_descending = false;
};

// The shown page of each open weather dialog.
struct PageState {
  // The tab whose page exists, or -1 while there is none; with -1 nothing is read back.
  int m_tab = -1;
  std::vector<Binding> m_sliders;
  // The entries the sounds list shows (its items point at them).
  std::vector<std::unique_ptr<QRNWeather::Sound>> m_sounds;
  // Both sort states are reset when the page is released, so a list shown again starts without a
  // remembered column.
  ListSort m_soundSort;
  ListSort m_staticSort;
  // Raised while a page is filled: its own control changes are no edits.
  bool m_filling = false;
};
// Made on first use.
std::map<HWND, PageState>& States() {
  // A std::map keeps references to its entries valid while others are added, so a PageState
  // reference stays good through nested messages until its own window's entry is erased.
  static std::map<HWND, PageState> s_states;
  return s_states;
}
// The weather dialog opened last, which is the one the sky preview asks. Closing it resets this to
// null, while closing another dialog leaves it alone.
HWND g_openDialog = nullptr;
// The colour clipboard of the copy and paste buttons, shared by every weather dialog.
bool g_hasCopiedColor = false;
// Has a meaning only while g_hasCopiedColor is set.
uint32_t g_copiedColor = 0;

// The lookup adds an entry when the window has none, and HandleMessage takes an entry as the sign
// of an open dialog. Use it for windows known to be open, and States().find where that is in
// doubt.
PageState& StateOf(HWND window) { return States()[window]; }

// Lets callers use the record without a null test. Windows without a record share the one static
// fallback, so a type or time written there is seen by the others too.
DialogExtraWeather& RecordOf(HWND window) {
  static DialogExtraWeather s_fallback;
  DialogExtraWeather* record = WeatherDialog::GetDialogRecord(window);
  return record != nullptr ? *record : s_fallback;
}

// The selected cloud layer when the weather has it, else -1.
int CurrentLayer(const QRNWeather* form) {
  // The count is tested for being positive before the cast, since a negative count would turn into
  // a huge unsigned number and let any layer through. The second bound keeps the index inside the
  // weather's fixed number of layers even if the count is larger.
  const uint32_t layer = form->GetCurrentCloudLayer();
  return form->GetCloudLayerCount() > 0 && layer < uint32_t(form->GetCloudLayerCount()) &&
                 layer < QRNWeather::kCloudLayerCount
             ? int(layer)
             : -1;
}

// The edit's number, or current when the edit still shows current (so a
// value with more places than the edit shows is not cut by a read-back).
float ReadEdited(HWND window, int id, float current, int decimals) {
  // With current 0.12345 and 2 decimals the comparison text is "0.12"; an edit still holding
  // "0.12" returns 0.12345, while "0.13" is parsed. The decimals must be the number used when the
  // edit was filled, or an untouched value would be taken for an edit.
  char shown[64];
  char typed[64] = "";
  std::snprintf(shown, sizeof(shown), "%.*f", decimals, double(current));
  GetDlgItemTextA(window, id, typed, sizeof(typed));
  return std::strcmp(shown, typed) == 0 ? current : GetDlgItemFloat(window, id);
}

// Gives -1 when nothing is selected, which callers check before using it as a type, time or layer.
int SelectedIndex(HWND window, int combo) { return int(SendDlgItemMessageA(window, combo, CB_GETCURSEL, 0, 0)); }

// An item's data is its table index, but selections are read back by position, so the two must
// agree. A selected value past the end falls back to the first item.
void FillNameCombo(HWND combo, const char* const* names, uint32_t count, uint32_t selected) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < count; ++i) ComboBoxAddItem(combo, names[i], reinterpret_cast<void*>(uintptr_t(i)), false);
  ComboBoxSetCurSel(combo, selected < count ? int(selected) : 0);
}

// Finds an existing colour control without creating one. Null means the caller skips the colour,
// so the stored value stays as it was when the control could not be set up.
QRNColorControl* UsableColorControl(HWND window, const ColorControlIDs& ids) {
  QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(ids.m_red));
  return control != nullptr && control->HasControls() ? control : nullptr;
}

// ---- General page ----

uint32_t ColorOf(const QRNWeather* form, uint32_t type, uint32_t time) {
  // The cloud layer type has no colour of its own: it stands for the colour of the selected layer,
  // and gives 0 when there is no usable layer.
  if (type == QRNWeather::kCloudLayer) {
    const int layer = CurrentLayer(form);
    return layer >= 0 ? form->GetCloudLayerColor(uint32_t(layer), time) : 0;
  }
  return form->GetColor(type, time);
}

// Mirrors ColorOf, and drops the colour for the cloud layer type when no layer is usable, rather
// than writing to a wrong index.
void StoreColor(QRNWeather* form, uint32_t type, uint32_t time, uint32_t color) {
  if (type == QRNWeather::kCloudLayer) {
    const int layer = CurrentLayer(form);
    if (layer >= 0) form->SetCloudLayerColor(uint32_t(layer), time, color);
    return;
  }
  form->SetColor(type, time, color);
}

// The shown colour, alpha and image space into a type and time.
void StoreSelection(QRNWeather* form, HWND window, uint32_t type, uint32_t time) {
  // The type and time must be those the controls show now, not the ones just picked, because the
  // controls' values are stored under them. Callers therefore run this before changing the record.
  if (QRNColorControl* control = UsableColorControl(window, kGeneralColorIDs)) {
    StoreColor(form, type, time, control->GetColor());
  }
  const int layer = CurrentLayer(form);
  if (layer >= 0) {
    // The alpha belongs to the layer and time, whatever colour type is shown, so it is stored here
    // for other colour types as well.
    const float alpha = form->GetCloudLayerAlpha(uint32_t(layer), time);
    form->SetCloudLayerAlpha(uint32_t(layer), time, ReadEdited(window, WeatherDialog::kLayerAlphaEdit, alpha, 2));
  }
  // An empty slot shows the default image space; left so, it stays empty.
  auto* imageSpace = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, WeatherDialog::kImageSpaceCombo)));
  if (form->GetOwnImageSpace(time) == nullptr && imageSpace == form->GetImageSpace(time)) return;
  form->SetImageSpace(time, imageSpace);
}

// The colour, alpha and image space of a type and time.
void ShowSelection(const QRNWeather* form, HWND window, uint32_t type, uint32_t time) {
  // Counterpart of StoreSelection, run after the record holds the new type and time.
  if (QRNColorControl* control = UsableColorControl(window, kGeneralColorIDs)) control->SetColor(ColorOf(form, type, time));
  const int layer = CurrentLayer(form);
  if (layer >= 0) {
    SetDlgItemFloat(window, WeatherDialog::kLayerAlphaEdit, form->GetCloudLayerAlpha(uint32_t(layer), time), 2);
  } else {
    SetDlgItemTextA(window, WeatherDialog::kLayerAlphaEdit, "");
  }
  // Selects the image space in effect, which for an empty slot is the default; StoreSelection
  // relies on this to recognise an untouched combo.
  ComboBoxSelectByData(GetDlgItem(window, WeatherDialog::kImageSpaceCombo), form->GetImageSpace(time));
}

// The pointer leads into the page's vector and is good until the sliders are cleared or made anew.
// Null is normal on pages without that slider.
Binding* FindBinding(PageState& state, int byte) {
  for (Binding& binding : state.m_sliders) {
    if (binding.m_byte == byte) return &binding;
  }
  return nullptr;
}

void SetSliderFromWeather(const QRNWeather* form, Binding& binding) {
  const int layer = CurrentLayer(form);
  // This value is kept for a speed slider when no layer is usable; StoreSlider then writes
  // nothing, so it does not reach the weather.
  uint8_t value = QRNWeather::kCloudSpeedStill;
  if (binding.m_byte >= 0) {
    value = form->GetData()[binding.m_byte];
  } else if (layer >= 0) {
    value = binding.m_byte == kCloudSpeedYByte ? form->GetCloudSpeedY(uint32_t(layer)) : form->GetCloudSpeedX(uint32_t(layer));
  }
  binding.m_slider->SetPosition(value);
  binding.m_slider->UpdateDisplay();
}

// Writes a data byte straight into the weather's data, or a speed into the layer selected at the
// moment of the call. A speed must therefore be stored before the selected layer changes.
void StoreSlider(QRNWeather* form, const Binding& binding) {
  const uint8_t value = binding.m_slider->GetPosition();
  if (binding.m_byte >= 0) {
    form->GetData()[binding.m_byte] = value;
    return;
  }
  const int layer = CurrentLayer(form);
  if (layer < 0) return;
  if (binding.m_byte == kCloudSpeedYByte) {
    form->SetCloudSpeedY(uint32_t(layer), value);
  } else {
    form->SetCloudSpeedX(uint32_t(layer), value);
  }
}

// The selected layer's alpha, disabled state and texture.
void ShowLayer(QRNWeather* form, HWND window) {
  const int layer = CurrentLayer(form);
  const DialogExtraWeather& record = RecordOf(window);
  // Without a usable layer the controls are emptied, so values of a layer shown before cannot be
  // mistaken for current ones.
  if (layer < 0) {
    SetDlgItemTextA(window, WeatherDialog::kLayerAlphaEdit, "");
    CheckDlgButton(window, WeatherDialog::kLayerDisabledBox, BST_UNCHECKED);
    SetDlgItemTextA(window, int(QRNWeather::kCloudTexturePathControl), "");
    return;
  }
  SetDlgItemFloat(window, WeatherDialog::kLayerAlphaEdit, form->GetCloudLayerAlpha(uint32_t(layer), record.m_time), 2);
  CheckDlgButton(window, WeatherDialog::kLayerDisabledBox,
                 form->IsCloudLayerEnabled(uint32_t(layer)) ? BST_UNCHECKED : BST_CHECKED);
  form->GetCloudTexture(uint32_t(layer))->LoadDialog(window);
}

// The shown layer's speeds, alpha, colour (for "Cloud Layer"), disabled state and texture into the weather.
void StoreLayer(QRNWeather* form, HWND window) {
  // The target is the layer the form has selected now, so this must run before
  // SetCurrentCloudLayer. Run afterwards, it would write the old layer's control values into the
  // new layer.
  const int layer = CurrentLayer(form);
  if (layer < 0) return;
  PageState& state = StateOf(window);
  for (int byte : {kCloudSpeedYByte, kCloudSpeedXByte}) {
    if (const Binding* binding = FindBinding(state, byte)) StoreSlider(form, *binding);
  }
  const DialogExtraWeather& record = RecordOf(window);
  const float alpha = form->GetCloudLayerAlpha(uint32_t(layer), record.m_time);
  form->SetCloudLayerAlpha(uint32_t(layer), record.m_time, ReadEdited(window, WeatherDialog::kLayerAlphaEdit, alpha, 2));
  // With another colour type chosen the control shows that type's colour, and storing it here
  // would overwrite the layer's own.
  if (record.m_colorType == QRNWeather::kCloudLayer) {
    if (QRNColorControl* control = UsableColorControl(window, kGeneralColorIDs)) {
      form->SetCloudLayerColor(uint32_t(layer), record.m_time, control->GetColor());
    }
  }
  // The box means disabled while the form keeps enabled, hence the reversed test; ShowLayer
  // reverses it the same way.
  form->SetCloudLayerEnabled(uint32_t(layer), IsDlgButtonChecked(window, WeatherDialog::kLayerDisabledBox) != BST_CHECKED);
  form->GetCloudTexture(uint32_t(layer))->GetComponentDialog(window);
}

// The order matters: the colour control is created before ShowSelection looks it up, the layer is
// settled before the speed sliders and layer controls are set, and the image space combo is filled
// before an entry is selected in it.
void FillGeneralPage(QRNWeather* form, HWND window) {
  const DialogExtraWeather& record = RecordOf(window);
  FillNameCombo(GetDlgItem(window, WeatherDialog::kColorTypeCombo), kColorTypeNames, QRNWeather::kColorTypeCount,
                record.m_colorType);
  FillNameCombo(GetDlgItem(window, WeatherDialog::kTimeCombo), kTimeNames, QRNWeather::kTimeCount, record.m_time);
  if (QRNDialog::FindOrAddColorControl(window, kGeneralColorIDs) == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control in Weather dialog.");
  }
  // A selected layer outside the weather's range is moved to 0. If the weather has no layers this
  // does not help: CurrentLayer stays -1, the combo stays empty and the layer controls are
  // cleared.
  if (CurrentLayer(form) < 0) form->SetCurrentCloudLayer(0);
  HWND layers = GetDlgItem(window, WeatherDialog::kLayerCombo);
  SendMessageA(layers, CB_RESETCONTENT, 0, 0);
  for (int32_t i = 0; i < form->GetCloudLayerCount() && i < int32_t(QRNWeather::kCloudLayerCount); ++i) {
    char name[8];
    std::snprintf(name, sizeof(name), "%d", int(i));
    ComboBoxAddItem(layers, name, reinterpret_cast<void*>(intptr_t(i)), false);
  }
  if (CurrentLayer(form) >= 0) ComboBoxSetCurSel(layers, CurrentLayer(form));
  for (Binding& binding : StateOf(window).m_sliders) SetSliderFromWeather(form, binding);
  ShowLayer(form, window);
  for (uint32_t i = 0; i < QRNWeather::kFogCount; ++i) {
    SetDlgItemFloat(window, WeatherDialog::kFogEdits[i], form->GetFog(i), 4);
  }
  QRNDialog::FillFormComboBox(GetDlgItem(window, WeatherDialog::kImageSpaceCombo), kFormTypeIMGS, true, true, nullptr,
                              nullptr, nullptr, nullptr);
  ShowSelection(form, window, record.m_colorType, record.m_time);
  form->GetAuroraModel().LoadDialog(window);
  CheckDlgButton(window, WeatherDialog::kAuroraAlwaysVisibleBox,
                 (form->GetData()[kFlagsByte] & kAuroraAlwaysVisible) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// The record still names the type and time on show, so the controls' values go back to the slots
// they came from. The data byte sliders are not read here; ReadPage stores them afterwards.
void ReadGeneralPage(QRNWeather* form, HWND window) {
  const DialogExtraWeather& record = RecordOf(window);
  StoreSelection(form, window, record.m_colorType, record.m_time);
  StoreLayer(form, window);
  for (uint32_t i = 0; i < QRNWeather::kFogCount; ++i) {
    form->SetFog(i, ReadEdited(window, WeatherDialog::kFogEdits[i], form->GetFog(i), 4));
  }
  form->GetAuroraModel().GetComponentDialog(window);
  // A reference into the weather's data, so the assignments below change the form directly. The
  // aurora bit is cleared first and set again if the box is checked, leaving the classification
  // bits alone.
  uint8_t& flags = form->GetData()[kFlagsByte];
  flags = uint8_t(flags & ~kAuroraAlwaysVisible);
  if (IsDlgButtonChecked(window, WeatherDialog::kAuroraAlwaysVisibleBox) == BST_CHECKED) flags |= kAuroraAlwaysVisible;
}

// ---- Directional ambient page ----

void FillAmbientPage(QRNWeather* form, HWND window) {
  DialogExtraWeather& record = RecordOf(window);
  FillNameCombo(GetDlgItem(window, WeatherDialog::kTimeCombo), kTimeNames, QRNWeather::kTimeCount, record.m_time);
  // ReadAmbientPage returns at once while this is up, so a read-back set off by the filling cannot
  // store a half-filled page.
  record.m_holdDirectionalAmbient = true;
  DirectionalAmbientPage::Fill(form->GetDirectionalAmbient(record.m_time), window);
  record.m_holdDirectionalAmbient = false;
}

void ReadAmbientPage(QRNWeather* form, HWND window) {
  const DialogExtraWeather& record = RecordOf(window);
  if (record.m_holdDirectionalAmbient) return;
  // Works on a copy that starts from the stored block, so a value that Read does not touch goes
  // back unchanged.
  DirectionalAmbientColors block = form->GetDirectionalAmbient(record.m_time);
  DirectionalAmbientPage::Read(block, window);
  form->SetDirectionalAmbient(record.m_time, block);
}

// ---- Precipitation page ----

void FillPrecipitationPage(QRNWeather* form, HWND window) {
  HWND precipitation = GetDlgItem(window, WeatherDialog::kPrecipitationCombo);
  QRNDialog::FillFormComboBox(precipitation, kFormTypeSPGD, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(precipitation, form->GetPrecipitation());
  for (Binding& binding : StateOf(window).m_sliders) SetSliderFromWeather(form, binding);
  const uint8_t flags = form->GetData()[kFlagsByte];
  // Starts at the radio without a bit and takes the first set bit in table order. Flags 0x06
  // select radio 1035 through bit 0x02, and reading the page back then stores 0x02 alone.
  int radio = kClassificationRadios[4];
  for (int i = 0; i < 4; ++i) {
    if ((flags & kClassificationFlags[i]) != 0) {
      radio = kClassificationRadios[i];
      break;
    }
  }
  // The range 1034 to 1038 takes in the five radios, so the others are cleared along with checking
  // this one.
  CheckRadioButton(window, 1034, 1038, radio);
  QRNColorControl* lightning = QRNDialog::FindOrAddColorControl(window, kLightningColorIDs);
  if (lightning == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control for lightning color in Weather dialog.");
  } else {
    const uint8_t* data = form->GetData();
    // The first byte goes lowest: data bytes 0x10, 0x20, 0x30 become 0x302010.
    // ReadPrecipitationPage splits the number in the same order.
    lightning->SetColor(uint32_t(data[kLightningColorByte]) | uint32_t(data[kLightningColorByte + 1]) << 8 |
                        uint32_t(data[kLightningColorByte + 2]) << 16);
  }
}

void ReadPrecipitationPage(QRNWeather* form, HWND window) {
  form->SetPrecipitation(
      static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, WeatherDialog::kPrecipitationCombo))));
  uint8_t* data = form->GetData();
  // Only the classification bits are cleared; the aurora bit in the same byte belongs to the
  // General page and must pass through. If none of the four radios is checked, the bits stay 0.
  uint8_t flags = uint8_t(data[kFlagsByte] & ~kClassificationBits);
  for (int i = 0; i < 4; ++i) {
    if (IsDlgButtonChecked(window, kClassificationRadios[i]) == BST_CHECKED) flags |= kClassificationFlags[i];
  }
  data[kFlagsByte] = flags;
  if (QRNColorControl* lightning = UsableColorControl(window, kLightningColorIDs)) {
    const uint32_t color = lightning->GetColor();
    // Takes the packed colour apart again, lowest byte first, so 0x302010 is stored as 0x10, 0x20,
    // 0x30.
    for (uint32_t i = 0; i < 3; ++i) data[kLightningColorByte + i] = uint8_t(color >> (8 * i));
  }
}

// ---- Sounds and sky statics lists ----

QRNForm* SoundForm(const QRNWeather::Sound* sound) {
  // A sound entry holds a form ID rather than a pointer, so the form is looked up whenever a row's
  // text or sort key needs it.
  return sound != nullptr ? QRNForm::LookupByID(sound->m_soundID) : nullptr;
}

// Turns a missing form or a missing ID into an empty string, so the result can go straight to
// _stricmp and %s, which do not accept null.
const char* EditorIDOf(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

// The column numbers 0, 1 and 2 are the sub-items ShowRowText answers for; change both together.
void SetUpList(HWND list, const char* third, int firstWidth, int thirdWidth) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  ListViewInsertColumn(list, 0, "Editor ID", firstWidth, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Form ID", 64, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, third, thirdWidth, LVCFMT_LEFT);
}

void FillSoundsPage(QRNWeather* form, HWND window) {
  HWND list = GetDlgItem(window, WeatherDialog::kSoundsList);
  SetUpList(list, "Type", 80, 64);
  PageState& state = StateOf(window);
  state.m_sounds.clear();
  for (const QRNWeather::Sound& sound : form->GetSounds()) {
    // The list works on copies, so type changes, drops and deletions reach the weather only when
    // the page is read. The rows keep the raw pointers, and holding the copies by unique_ptr keeps
    // their addresses fixed while the vector grows.
    state.m_sounds.push_back(std::make_unique<QRNWeather::Sound>(sound));
    ListViewInsertCallbackRow(list, state.m_sounds.back().get(), 3, -1);
  }
}

// Reads the rows rather than m_sounds, so the weather gets the sounds in the order of the list,
// including an order made by clicking a column header.
void ReadSoundsPage(QRNWeather* form, HWND window) {
  HWND list = GetDlgItem(window, WeatherDialog::kSoundsList);
  std::vector<QRNWeather::Sound> sounds;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int item = 0; item < count; ++item) {
    if (const auto* sound = static_cast<const QRNWeather::Sound*>(ListViewGetItemData(list, item))) sounds.push_back(*sound);
  }
  form->SetSounds(sounds);
}

void FillEffectsPage(QRNWeather* form, HWND window) {
  HWND effect = GetDlgItem(window, WeatherDialog::kVisualEffectCombo);
  QRNDialog::FillFormComboBox(effect, kFormTypeRFCT, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(effect, form->GetVisualEffect());
  for (Binding& binding : StateOf(window).m_sliders) SetSliderFromWeather(form, binding);
  HWND list = GetDlgItem(window, WeatherDialog::kSkyStaticsList);
  SetUpList(list, "Model", 160, 160);
  for (QRNForm* skyStatic : form->GetSkyStatics()) {
    // These rows point at the static forms themselves, not at copies, so removing a row frees
    // nothing.
    if (skyStatic != nullptr) ListViewInsertCallbackRow(list, skyStatic, 3, -1);
  }
}

// As with the sounds, the rows are read from top to bottom, so the list's current order is the
// order stored.
void ReadEffectsPage(QRNWeather* form, HWND window) {
  form->SetVisualEffect(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, WeatherDialog::kVisualEffectCombo))));
  HWND list = GetDlgItem(window, WeatherDialog::kSkyStaticsList);
  std::vector<QRNForm*> statics;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int item = 0; item < count; ++item) {
    if (auto* skyStatic = static_cast<QRNForm*>(ListViewGetItemData(list, item))) statics.push_back(skyStatic);
  }
  form->SetSkyStatics(statics);
}

// The form a row of either list stands for.
QRNForm* RowForm(int listID, LPARAM data) {
  // The row data differs by list: a Sound entry for the sounds list, a form for the statics list.
  // Passing the wrong list ID would reinterpret the pointer as the other type.
  if (listID == WeatherDialog::kSoundsList) return SoundForm(reinterpret_cast<const QRNWeather::Sound*>(data));
  return reinterpret_cast<QRNForm*>(data);
}

// Sort key: the list id, the column and the direction packed into lParamSort.
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM sort) {
  // Takes apart the key built in SortList: bits 0 to 6 are the column, bit 7 the direction, and
  // the rest the list ID. The first two arguments are the row data of the two items.
  const int listID = int(sort >> 8);
  const int column = int(sort & 0x7F);
  const bool descending = (sort & 0x80) != 0;
  const QRNForm* a = RowForm(listID, first);
  const QRNForm* b = RowForm(listID, second);
  int order = 0;
  if (column == 0) {
    order = _stricmp(EditorIDOf(a), EditorIDOf(b));
  } else {
    // Uses the ID in the sound entry itself, so a sound whose form is not found still sorts by the
    // number its row shows.
    const uint32_t idA = listID == WeatherDialog::kSoundsList
                             ? reinterpret_cast<const QRNWeather::Sound*>(first)->m_soundID
                             : (a != nullptr ? a->GetFormID() : 0);
    const uint32_t idB = listID == WeatherDialog::kSoundsList
                             ? reinterpret_cast<const QRNWeather::Sound*>(second)->m_soundID
                             : (b != nullptr ? b->GetFormID() : 0);
    // Compared rather than subtracted, because the difference of two 32-bit unsigned IDs need not
    // fit an int.
    order = idA < idB ? -1 : idA > idB ? 1 : 0;
  }
  return descending ? -order : order;
}

void SortList(HWND list, int listID, ListSort& sort, int column) {
  // The third column, the type or model, has no sorting; a click there leaves order and direction
  // as they are.
  if (column != 0 && column != 1) return;
  // A second click on the same column turns the direction round, and another column starts
  // ascending. The starting column of -1 makes the first click ascending too.
  sort.m_descending = sort.m_column == column ? !sort.m_descending : false;
  sort.m_column = column;
  // For list 100, column 1, descending, the key is 100 * 256 + 1 + 128 = 25729. LVM_SORTITEMS
  // hands this number on to CompareRows as its third argument.
  const LPARAM key = LPARAM(listID) << 8 | LPARAM(column) | (sort.m_descending ? 0x80 : 0);
  SendMessageA(list, LVM_SORTITEMS, WPARAM(key), reinterpret_cast<LPARAM>(&CompareRows));
}

void DeleteSelectedRow(HWND window, int listID) {
  HWND list = GetDlgItem(window, listID);
  const int item = ListViewGetSelectedIndex(list);
  if (item < 0) return;
  // The row data is fetched before the row goes, as it is the only link to the sound entry. The
  // entry is freed after the row is deleted, so no row is left pointing at freed memory.
  void* data = ListViewGetItemData(list, item);
  SendMessageA(list, LVM_DELETEITEM, WPARAM(item), 0);
  if (listID == WeatherDialog::kSoundsList) {
    auto& sounds = StateOf(window).m_sounds;
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                                [data](const std::unique_ptr<QRNWeather::Sound>& entry) { return entry.get() == data; }),
                 sounds.end());
  }
}

void ShowRowText(int listID, NMLVDISPINFOA* info) {
  // The list may ask for other things than text, and without a buffer there is nowhere to write.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const QRNForm* form = RowForm(listID, info->item.lParam);
  // Left empty for a row whose form is missing, so the cell shows blank instead of old text.
  char text[260] = "";
  switch (info->item.iSubItem) {
    case 0: std::snprintf(text, sizeof(text), "%s", EditorIDOf(form)); break;
    case 1: {
      const uint32_t id = listID == WeatherDialog::kSoundsList
                              ? reinterpret_cast<const QRNWeather::Sound*>(info->item.lParam)->m_soundID
                              : (form != nullptr ? form->GetFormID() : 0);
      std::snprintf(text, sizeof(text), "%08X", id);
      break;
    }
    default:
      if (listID == WeatherDialog::kSoundsList) {
        const uint32_t type = reinterpret_cast<const QRNWeather::Sound*>(info->item.lParam)->m_type;
        // A type past the table shows as blank instead of reading beyond kSoundTypeNames.
        std::snprintf(text, sizeof(text), "%s", type < 4 ? kSoundTypeNames[type] : "");
      } else if (form != nullptr) {
        QXString model;
        form->GetModelPath(model);
        std::snprintf(text, sizeof(text), "%s", model.c_str() != nullptr ? model.c_str() : "");
      }
      break;
  }
  // Cuts the text to the list's buffer, closing zero included.
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}

// Serves both lists and returns true when the notification is used up; false lets it go on to the
// base form's handler.
bool HandleListNotify(HWND window, const NMHDR* header) {
  const int listID = int(header->idFrom);
  HWND list = GetDlgItem(window, listID);
  PageState& state = StateOf(window);
  switch (header->code) {
    case LVN_GETDISPINFOA: ShowRowText(listID, reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header))); return true;
    case NM_DBLCLK:
      if (listID == WeatherDialog::kSoundsList) {
        if (auto* sound = static_cast<QRNWeather::Sound*>(ListViewGetSelectedData(list))) {
          // Steps through the types in table order and wraps round: Thunder, 3, becomes (3 + 1) %
          // 4 = 0, Default. This changes the page's copy, not yet the weather.
          sound->m_type = (sound->m_type + 1) % 4;
          // The rows supply their text on request, so a repaint is enough to show the new type.
          InvalidateRect(list, nullptr, TRUE);
        }
      }
      return true;
    // The menu is opened with the list's ID, which HandleCommand asks for again when the delete
    // command arrives.
    case NM_RCLICK: ShowComponentPopupMenu(window, WeatherDialog::kListPopupMenu, listID); return true;
    case LVN_KEYDOWN: {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
      // The Delete key works only while the list's popup menu is attached to the dialog; otherwise
      // the key is passed on.
      if (key->wVKey != VK_DELETE || QRNDialog::FindPopupMenu(window, WeatherDialog::kListPopupMenu) == nullptr) {
        return false;
      }
      DeleteSelectedRow(window, listID);
      return true;
    }
    case LVN_COLUMNCLICK: {
      const auto* click = reinterpret_cast<const NMLISTVIEW*>(header);
      SortList(list, listID, listID == WeatherDialog::kSoundsList ? state.m_soundSort : state.m_staticSort,
               click->iSubItem);
      return true;
    }
    default: return false;
  }
}

// Object Window drops: sound descriptors onto the sounds list, statics onto the sky statics list.
bool AcceptsDrop(HWND window, uint8_t formType, HWND target) {
  // Only the shown page's controls exist, so GetDlgItem gives null for a list on another tab.
  // Without this test a null target would equal that null and the drop would be accepted.
  if (target == nullptr) return false;
  if (formType == kFormTypeSNDR) return target == GetDlgItem(window, WeatherDialog::kSoundsList);
  if (formType == kFormTypeSTAT) return target == GetDlgItem(window, WeatherDialog::kSkyStaticsList);
  return false;
}

bool TakeDrop(HWND window, const POINT& point) {
  // WindowFromPoint expects screen coordinates, so the caller must pass the point in those.
  HWND target = WindowFromPoint(point);
  HWND sounds = GetDlgItem(window, WeatherDialog::kSoundsList);
  HWND statics = GetDlgItem(window, WeatherDialog::kSkyStaticsList);
  if (target == nullptr || (target != sounds && target != statics)) return false;
  // A copy: the group may change while the lists grow.
  const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
  PageState& state = StateOf(window);
  // A mixed group is taken in part: forms that do not suit the list under the mouse are skipped,
  // and the drop still counts as handled.
  for (QRNForm* form : dropped) {
    if (form == nullptr) continue;
    if (target == sounds && form->GetFormType() == kFormTypeSNDR) {
      // The new entry gets its ID from the dropped form and keeps the Sound type's starting values
      // for the rest. As in FillSoundsPage, m_sounds owns it and the row points at it.
      auto sound = std::make_unique<QRNWeather::Sound>();
      sound->m_soundID = form->GetFormID();
      state.m_sounds.push_back(std::move(sound));
      ListViewInsertCallbackRow(sounds, state.m_sounds.back().get(), 3, -1);
    } else if (target == statics && form->GetFormType() == kFormTypeSTAT) {
      ListViewInsertCallbackRow(statics, form, 3, -1);
    }
  }
  return true;
}

// ---- Pages ----

void CreateSliders(HWND window, int tab) {
  // The controls of the page must already exist, since the sliders attach to them by ID. Older
  // sliders are dropped first, so a second call does not bind a control twice.
  PageState& state = StateOf(window);
  state.m_sliders.clear();
  for (const SliderRow& row : SliderRows(tab)) {
    Binding binding{std::make_unique<DialogSlider>(), row.m_byte};
    if (row.m_edit == kNoEdit) {
      binding.m_slider->InitLabels(window, row.m_trackbar, 0, 0, row.m_lowestByte, row.m_highestByte, false, nullptr);
    } else {
      binding.m_slider->InitFloat(window, row.m_trackbar, row.m_edit, 0, row.m_lowest, row.m_highest, row.m_decimals,
                                  row.m_lowestByte, row.m_highestByte, false);
    }
    state.m_sliders.push_back(std::move(binding));
  }
}

// Releases the shown page: its sliders, colour controls and controls.
void ReleasePage(HWND window) {
  // The sliders go before the sub-window whose controls they are bound to, and the sound entries
  // after it, since the list's rows point at them. This does not read the page, so unsaved control
  // values are lost unless ReadShownPage ran before.
  PageState& state = StateOf(window);
  state.m_sliders.clear();
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    while (list->HasType(uint8_t(kDialogExtraColorControl))) list->RemoveExtra(uint8_t(kDialogExtraColorControl));
    list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  }
  state.m_sounds.clear();
  state.m_soundSort = ListSort();
  state.m_staticSort = ListSort();
  // Marks the dialog as having no page, so a read-back before the next page is made does nothing.
  state.m_tab = -1;
}

void ReadShownPage(QRNWeather* form, HWND window) {
  // Uses find so that asking about an unknown window does not create an entry for it.
  auto found = States().find(window);
  if (found != States().end() && found->second.m_tab >= 0) WeatherDialog::ReadPage(form, window, found->second.m_tab);
}

void ShowTab(QRNWeather* form, HWND window) {
  // Takes the focus off the old page's controls while they still exist.
  SetFocus(nullptr);
  // A user's tab change has already released the page at TCN_SELCHANGING, but this also serves
  // notifications that come without that step, such as the one SetFormDialog sends.
  ReleasePage(window);
  HWND tabs = GetDlgItem(window, WeatherDialog::kTabs);
  const int tab = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
  // The handle is tested as well as the index, because SendMessageA on a null window gives 0,
  // which would pass for the first tab.
  if (tabs == nullptr || tab < 0 || tab >= WeatherDialog::kTabCount) return;
  auto* sub = new QRNSubWindow;
  // If either step fails, the sub-window is still this function's to delete and m_tab stays -1.
  // After AddSubWindow succeeds it is left to the dialog's extra list, from which ReleasePage
  // removes it.
  if (!sub->CreateInTab(window, tabs, kTabTemplates[tab]) || !QRNDialog::AddSubWindow(window, kSubWindowKey, sub)) {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    delete sub;
    return;
  }
  PageState& state = StateOf(window);
  state.m_tab = tab;
  WeatherDialog::FillPage(form, window, tab);
  InvalidateRect(window, nullptr, TRUE);
}

// 2292 is usable unless the current interior cell does not show the sky; then it is also cleared.
void UpdatePreviewBox(HWND window) {
  // With no world, or outside interior cells, the box stays usable. Clearing it when it is not
  // also ends the preview, because IsPreviewOn reads the box itself.
  QRN* world = QRN::GetSingletonOrNull();
  const QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  const bool usable = interior == nullptr || (interior->GetCellFlags() & kCellFlagShowSky) != 0;
  if (!usable) CheckDlgButton(window, WeatherDialog::kPreviewBox, BST_UNCHECKED);
  EnableWindow(GetDlgItem(window, WeatherDialog::kPreviewBox), usable);
}

bool IsPreviewOn(HWND window) { return IsDlgButtonChecked(window, WeatherDialog::kPreviewBox) == BST_CHECKED; }

bool HandleCommand(QRNWeather* form, HWND window, int id, int code) {
  PageState& state = StateOf(window);
  DialogExtraWeather& record = RecordOf(window);
  // The tab is tested along with the ID because pages reuse IDs: 2297 is a fog edit on the General
  // page and a slider's edit on the Precipitation page, and the time combo is on two pages.
  if (code == CBN_SELCHANGE && state.m_tab == WeatherDialog::kGeneralTab &&
      (id == WeatherDialog::kColorTypeCombo || id == WeatherDialog::kTimeCombo)) {
    // Going from Day to Night, the shown values are first stored under time 1, then the record
    // moves to 3 and the values of time 3 are shown. Changing the record first would store Day's
    // values as Night's.
    StoreSelection(form, window, record.m_colorType, record.m_time);
    const int type = SelectedIndex(window, WeatherDialog::kColorTypeCombo);
    const int time = SelectedIndex(window, WeatherDialog::kTimeCombo);
    // A combo without a selection gives -1, and the record then keeps its former choice.
    if (type >= 0 && type < int(QRNWeather::kColorTypeCount)) record.m_colorType = uint32_t(type);
    if (time >= 0 && time < int(QRNWeather::kTimeCount)) record.m_time = uint32_t(time);
    ShowSelection(form, window, record.m_colorType, record.m_time);
    return true;
  }
  if (code == CBN_SELCHANGE && state.m_tab == WeatherDialog::kAmbientTab && id == WeatherDialog::kTimeCombo) {
    // The same order as above: the page is stored under the old time before the record takes the
    // new one.
    ReadAmbientPage(form, window);
    const int time = SelectedIndex(window, WeatherDialog::kTimeCombo);
    if (time >= 0 && time < int(QRNWeather::kTimeCount)) record.m_time = uint32_t(time);
    FillAmbientPage(form, window);
    return true;
  }
  if (code == CBN_SELCHANGE && state.m_tab == WeatherDialog::kGeneralTab && id == WeatherDialog::kLayerCombo) {
    // Saves the controls into the layer being left, before the selection moves on.
    StoreLayer(form, window);
    const int layer = SelectedIndex(window, WeatherDialog::kLayerCombo);
    if (layer >= 0) form->SetCurrentCloudLayer(uint32_t(layer));
    // The alpha edit is rewritten below and sends EN_CHANGE. The flag keeps that from being stored
    // as typing, and from setting off a preview update in HandleMessage.
    state.m_filling = true;
    for (int byte : {kCloudSpeedYByte, kCloudSpeedXByte}) {
      if (Binding* binding = FindBinding(state, byte)) SetSliderFromWeather(form, *binding);
    }
    ShowLayer(form, window);
    // Only the cloud layer type has a colour that depends on the layer, so for other types the
    // colour control is left alone.
    if (record.m_colorType == QRNWeather::kCloudLayer) ShowSelection(form, window, record.m_colorType, record.m_time);
    state.m_filling = false;
    return true;
  }
  if (code == EN_CHANGE && state.m_tab == WeatherDialog::kGeneralTab && id == WeatherDialog::kLayerAlphaEdit) {
    const int layer = CurrentLayer(form);
    if (!state.m_filling && layer >= 0) {
      // The alpha is stored as it is typed, without waiting for the page to be left.
      const float alpha = form->GetCloudLayerAlpha(uint32_t(layer), record.m_time);
      form->SetCloudLayerAlpha(uint32_t(layer), record.m_time, ReadEdited(window, id, alpha, 2));
    }
    return true;
  }
  if (code == BN_CLICKED && state.m_tab == WeatherDialog::kGeneralTab && id == WeatherDialog::kCopyColorButton) {
    if (QRNColorControl* control = UsableColorControl(window, kGeneralColorIDs)) {
      g_copiedColor = control->GetColor();
      g_hasCopiedColor = true;
      // Enables the button on the page already shown; pages made later get its state from
      // FillPage.
      EnableWindow(GetDlgItem(window, WeatherDialog::kPasteColorButton), TRUE);
    }
    return true;
  }
  if (code == BN_CLICKED && state.m_tab == WeatherDialog::kGeneralTab && id == WeatherDialog::kPasteColorButton) {
    QRNColorControl* control = UsableColorControl(window, kGeneralColorIDs);
    // Only the control is set here. The weather takes the colour when the page is read, which
    // follows at once if the preview is on.
    if (control != nullptr && g_hasCopiedColor) control->SetColor(g_copiedColor);
    return true;
  }
  // Menu commands arrive with a notification code of 0. The popup's list must also belong to the
  // shown page, so a leftover choice cannot act on a list that no longer exists.
  if (id == WeatherDialog::kDeleteCommand && code == 0) {
    const int listID = GetComponentPopupMenuControl(window, WeatherDialog::kListPopupMenu);
    if ((listID == WeatherDialog::kSoundsList && state.m_tab == WeatherDialog::kSoundsTab) ||
        (listID == WeatherDialog::kSkyStaticsList && state.m_tab == WeatherDialog::kEffectsTab)) {
      DeleteSelectedRow(window, listID);
      return true;
    }
    return false;
  }
  // Reported as handled so that HandleMessage goes on to its preview update, which shows the
  // edited weather as soon as the box is checked.
  if (id == WeatherDialog::kPreviewBox && code == BN_CLICKED) return true;
  return false;
}

bool HandleDialogMessageFirst(QRNWeather* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                              INT_PTR* result) {
  // The order of handlers decides who gets a message: tab changes, sliders, colour controls or the
  // ambient page, texture and aurora parts, this dialog's commands and lists, drops, and last the
  // base form.
  PageState& state = StateOf(window);
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(WeatherDialog::kTabs)) {
      if (header->code == UINT(TCN_SELCHANGING)) {
        // This notification comes before the selection moves, so the old page's controls can still
        // be read; they must be read before the release destroys them.
        ReadShownPage(form, window);
        ReleasePage(window);
        *result = FALSE;
        // A dialog procedure answers WM_NOTIFY through DWLP_MSGRESULT, and FALSE lets the tab
        // change go ahead.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, FALSE);
        return true;
      }
      if (header->code == UINT(TCN_SELCHANGE)) {
        ShowTab(form, window);
        return true;
      }
    }
  }
  // The byte sliders, the colour controls and the directional-ambient page see their messages first.
  for (Binding& binding : state.m_sliders) {
    if (binding.m_slider->HandleMessage(window, message, wParam, lParam) ||
        binding.m_slider->HandleEditChange(window, message, wParam)) {
      return true;
    }
  }
  if (state.m_tab == WeatherDialog::kAmbientTab) {
    if (DirectionalAmbientPage::HandleMessage(window, message, wParam, lParam, result)) return true;
  } else if (QRNDialog::HandleColorControls(window, message, wParam, lParam, result)) {
    return true;
  }
  if (state.m_tab == WeatherDialog::kGeneralTab) {
    // The texture part is asked only for the selected layer, as the page has one set of texture
    // controls for the layers to share.
    const int layer = CurrentLayer(form);
    if (layer >= 0 &&
        form->GetCloudTexture(uint32_t(layer))->HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
      return true;
    }
    if (form->GetAuroraModel().HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  }
  if (message == WM_COMMAND && HandleCommand(form, window, LOWORD(wParam), HIWORD(wParam))) return true;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const bool soundsList = header->idFrom == UINT_PTR(WeatherDialog::kSoundsList) && state.m_tab == WeatherDialog::kSoundsTab;
    const bool staticsList =
        header->idFrom == UINT_PTR(WeatherDialog::kSkyStaticsList) && state.m_tab == WeatherDialog::kEffectsTab;
    if ((soundsList || staticsList) && HandleListNotify(window, header)) return true;
  }
  if (message == QRNDialog::kAcceptsFormDropMessage) {
    *result = AcceptsDrop(window, uint8_t(wParam & 0xFF), reinterpret_cast<HWND>(lParam)) ? 1 : 0;
    return true;
  }
  if (message == kTakeDragGroupMessage && lParam != 0) {
    return TakeDrop(window, *reinterpret_cast<const POINT*>(lParam));
  }
  // The qualified name runs the base form's handler itself instead of an override.
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

}  // namespace

void WeatherDialog::Install() {
  // The four functions are handed over together, so that opening, reading, messages and closing
  // work on the same PageState map.
  QRNWeather::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNWeather::SetDialogFunctions(functions);
  // With 2292 checked the sky shows the weather being edited.
  Sky::SetPreviewWeatherSource([]() -> QRNWeather* {
    // Evaluated anew whenever the sky asks, so clearing the box or closing the dialog ends the
    // preview without further calls. The weather returned is the dialog's local copy, not the
    // stored form.
    if (g_openDialog == nullptr || !IsPreviewOn(g_openDialog)) return nullptr;
    return dynamic_cast<QRNWeather*>(QRNDialog::GetLocalCopyForm(g_openDialog));
  });
}

HWND WeatherDialog::GetOpenDialog() { return g_openDialog; }

DialogExtraWeather* WeatherDialog::GetDialogRecord(HWND window) {
  // Null for a window that has not been given a record; RecordOf covers that case for the page
  // code.
  return static_cast<DialogExtraWeather*>(QRNDialog::GetExtraData(window, kDialogExtraWeather));
}

int WeatherDialog::GetShownTab(HWND window) {
  auto found = States().find(window);
  // Gives -1 both for a window without an entry and for an open dialog without a page.
  return found != States().end() ? found->second.m_tab : -1;
}

int WeatherDialog::GetTabTemplate(int tab) { return tab >= 0 && tab < kTabCount ? kTabTemplates[tab] : 0; }

float WeatherDialog::GetCloudSpeedMax() { return Clouds::GetSpeedMax(); }
float WeatherDialog::GetTransitionDeltaMin() { return SkyObject::GameSettingFloat("fWeatherTransMin"); }
float WeatherDialog::GetTransitionDeltaMax() { return SkyObject::GameSettingFloat("fWeatherTransMax"); }

void WeatherDialog::FillPage(QRNWeather* form, HWND window, int tab) {
  PageState& state = StateOf(window);
  // Held up during the whole filling, since setting controls sends the same change messages as
  // typing does.
  state.m_filling = true;
  // The sliders are made before the switch because the page fillers only set the positions of
  // those already in m_sliders.
  CreateSliders(window, tab);
  switch (tab) {
    case kGeneralTab: FillGeneralPage(form, window); break;
    case kAmbientTab: FillAmbientPage(form, window); break;
    case kPrecipitationTab: FillPrecipitationPage(form, window); break;
    case kSoundsTab: FillSoundsPage(form, window); break;
    case kEffectsTab: FillEffectsPage(form, window); break;
    default: break;
  }
  // The copied colour outlives the page, so the button's state is restored here. On a page without
  // the button the handle is null and the call has no effect.
  EnableWindow(GetDlgItem(window, kPasteColorButton), g_hasCopiedColor);
  state.m_filling = false;
}

void WeatherDialog::ReadPage(QRNWeather* form, HWND window, int tab) {
  switch (tab) {
    case kGeneralTab: ReadGeneralPage(form, window); break;
    case kAmbientTab: ReadAmbientPage(form, window); break;
    case kPrecipitationTab: ReadPrecipitationPage(form, window); break;
    case kSoundsTab: ReadSoundsPage(form, window); break;
    case kEffectsTab: ReadEffectsPage(form, window); break;
    default: break;
  }
  // The sliders go with the page, so their bytes are stored with it.
  for (const Binding& binding : StateOf(window).m_sliders) StoreSlider(form, binding);
}

void WeatherDialog::SetFormDialog(QRNWeather* form, HWND window) {
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    // The record is added only if missing, so a type and time already chosen for this window are
    // kept.
    if (GetDialogRecord(window) == nullptr) list->AddExtra(new DialogExtraWeather);
  }
  Sky* sky = Sky::GetSingletonOrNull();
  const Clouds* clouds = sky != nullptr ? sky->GetClouds() : nullptr;
  if (clouds != nullptr && clouds->GetLayerCount() > 0) {
    // Takes the layer count of the loaded clouds model, capped at the number the weather can
    // store.
    form->SetCloudLayerCount(std::min<int32_t>(clouds->GetLayerCount(), int32_t(QRNWeather::kCloudLayerCount)));
  } else {
    // The weather keeps its own layer count (also when the clouds model had
    // no layers): taking 0 would drop every cloud texture when it is saved.
    ReportWarning(WarningCategory::Default, "Could not get number of layers from the clouds .nif");
  }
  g_openDialog = window;
  // The entry must exist before the notification below is sent, because HandleMessage passes
  // messages of unknown windows straight to the base form and no page would be made.
  States()[window] = PageState();
  AttachComponentPopupMenu(window, kListPopupMenu);
  HWND tabs = GetDlgItem(window, kTabs);
  for (int tab = 0; tab < kTabCount; ++tab) TabControlInsertItem(tabs, tab, kTabNames[tab], nullptr);
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification is built by hand; it makes the
  // first page by the same path as a user's click.
  NMHDR header = {tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
  UpdatePreviewBox(window);
  form->QRNForm::SetFormDialog(window);
}

void WeatherDialog::GetFormDialog(QRNWeather* form, HWND window) {
  // Reading the shown page is enough, because the other pages were stored when they were left.
  ReadShownPage(form, window);
  form->QRNForm::GetFormDialog(window);
}

bool WeatherDialog::HandleMessage(QRNWeather* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result) {
  INT_PTR ignored = 0;
  // Lets callers pass no result, while the handlers below can write through the pointer without a
  // test.
  if (result == nullptr) result = &ignored;
  if (States().find(window) == States().end()) return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  const bool handled = HandleDialogMessageFirst(form, window, message, wParam, lParam, result);
  // The live preview follows the user's edits of the first two pages.
  const bool edit = message == WM_COMMAND || message == WM_NOTIFY || message == WM_HSCROLL || message == WM_VSCROLL;
  // The entry is looked up again because handling the message may have closed the dialog and
  // erased it; StateOf would then create a new one.
  if (handled && edit && States().count(window) != 0) {
    UpdatePreviewBox(window);
    const PageState& state = StateOf(window);
    VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
    if (!state.m_filling && IsPreviewOn(window) && renderWindow != nullptr &&
        (state.m_tab == kGeneralTab || state.m_tab == kAmbientTab)) {
      // The controls must be in the form before the scene is updated, because the preview draws
      // from the form's data and not from the controls.
      GetFormDialog(form, window);
      renderWindow->UpdateSceneGraph();
    }
  }
  return handled;
}

void WeatherDialog::CloseFormDialog(QRNWeather* form, HWND window) {
  auto found = States().find(window);
  if (found == States().end()) {
    form->QRNForm::CloseFormDialog(window);
    return;
  }
  // The last page is read while its controls still exist, before ReleasePage removes them.
  ReadShownPage(form, window);
  const int layer = CurrentLayer(form);
  if (layer >= 0) form->GetCloudTexture(uint32_t(layer))->CloseComponentDialog(window);
  ReleasePage(window);
  // Read now, because the box may be gone once the base form has closed the dialog.
  const bool preview = IsPreviewOn(window);
  form->QRNForm::CloseFormDialog(window);
  // Erased after the base close, so messages sent during it still find their state; later ones go
  // straight to the base form.
  States().erase(window);
  if (g_openDialog == window) g_openDialog = nullptr;
  if (preview) {
    // By now g_openDialog no longer names this window, so the preview source stops supplying its
    // weather and the update draws the scene without it.
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
  }
}

void WeatherDialog::ClearCopiedColor() {
  // A paste button that is still enabled does nothing after this, since the paste command checks
  // the flag again.
  g_hasCopiedColor = false;
  g_copiedColor = 0;
}
