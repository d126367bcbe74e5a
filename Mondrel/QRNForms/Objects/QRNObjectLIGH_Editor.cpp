// The light form's dialog (resource 156) on the working copy: the type, its
// field of view, falloff and near clip, the radius, colour and fade, the
// flicker or pulse effect with its amplitudes and period, portal-strict, the
// carried light's fields and the sound; then the components' controls.

#include "Mondrel/QRNForms/Objects/QRNObjectLIGH_Editor.h"

#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

// The dialog's helpers sit in a namespace of their own: the object forms'
// editor halves share a compile batch.
namespace LightDialogHelpers {
namespace {

using Light = QRNObjectLIGH;

constexpr int kSoundButton = 1451;
constexpr int kTypeCombo = 1050;
constexpr int kFovEdit = 1032;
constexpr int kFalloffEdit = 1031;
constexpr int kRadiusEdit = 5058;
constexpr int kNearClipEdit = 5384;
constexpr int kFadeEdit = 1117;
constexpr int kFlickerRadio = 1036;
constexpr int kFlickerSlowBox = 1038;
constexpr int kPulseRadio = 1039;
constexpr int kPulseSlowBox = 1040;
constexpr int kNoEffectRadio = 1041;
constexpr int kIntensityEdit = 1034;
constexpr int kMovementEdit = 1037;
constexpr int kPeriodEdit = 1042;
constexpr int kPortalStrictBox = 2298;
constexpr int kCarriedBox = 1578;
constexpr int kNegativeBox = 1401;
constexpr int kOffByDefaultBox = 1402;
constexpr int kTimeEdit = 1035;
constexpr int kWeightEdit = 1478;
constexpr int kValueEdit = 1029;
constexpr int kNameEdit = 1060;
// Red, green, blue, their spinners, the chooser and the swatch.
const ColorControlIDs kLightColorIDs(1109, 1033, 1110, 1123, 1124, 1125, 1122, 1121);

// Covers the bits of every shadow type. An omnidirectional light without shadows has none of them
// set, which is why its table entry holds 0.
constexpr uint32_t kTypeBits = Light::kShadowLightTypeFlags;
constexpr uint32_t kNoneClears = 0x1C8;
// Lower bound for the period, which is stored as its reciprocal: it keeps the division away from
// zero and the frequency at 10 or less.
constexpr float kMinimumPeriod = 0.1f;

// One row of the type combo; the bits become the row's item data, so code reading the selection
// does not depend on the row order.
struct LightTypeEntry {
  const char* m_name;
  uint32_t m_bits;
};
const LightTypeEntry kLightTypes[] = {{"Omnidirectional", 0},
                                      {"Shadow Spotlight", Light::kFlagShadowSpotlight},
                                      {"Shadow Hemisphere", Light::kFlagShadowHemisphere},
                                      {"Shadow Omnidirectional", Light::kFlagShadowOmnidirectional}};

bool HasItem(HWND window, int id) { return GetDlgItem(window, id) != nullptr; }

// A check box's bit: a box the dialog lacks leaves the bit as it is.
uint32_t ReadBit(HWND window, int id, uint32_t bit, uint32_t flags) {
  if (!HasItem(window, id)) return flags;
  return IsDlgItemChecked(window, id) ? flags | bit : flags & ~bit;
}

// Ignores a box that the dialog lacks, the counterpart of ReadBit when filling.
void SetCheck(HWND window, int id, bool checked) {
  if (HasItem(window, id)) CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// A whole number of the field within [minimum, maximum]: the field itself
// clamps in float, which cannot hold 4294967295, so the read is bounded again.
uint32_t ReadUnsigned(HWND window, int id, uint32_t minimum, uint32_t maximum) {
  char text[64] = "";
  GetDlgItemTextA(window, id, text, sizeof text);
  // A double holds every 32-bit whole number exactly, so large radii pass through without
  // rounding. Text that is no number reads as 0.
  const double value = std::strtod(text, nullptr);
  // Written as a negated comparison so that a NaN also ends up at the minimum.
  if (!(value >= double(minimum))) return minimum;
  if (value >= double(maximum)) return maximum;
  // Reached only for values inside the range, so the conversion cannot overflow; 20.9 becomes 20.
  return uint32_t(value);
}

int32_t ReadSigned(HWND window, int id) {
  char text[64] = "";
  GetDlgItemTextA(window, id, text, sizeof text);
  // Parses in 64 bits so that a number too large for the result can still be recognised:
  // "3000000000" becomes 2147483647. An empty field gives 0.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return int32_t(value);
}

void ShowUnsigned(HWND window, int id, uint32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%u", value);
  SetDlgItemTextA(window, id, text);
}

void ShowSigned(HWND window, int id, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  SetDlgItemTextA(window, id, text);
}

bool HasEffect(uint32_t flags) { return (flags & Light::kEffectFlags) != 0; }

// The enabled states that follow the type: FOV for spot lights, falloff for
// spot and hemisphere lights, near clip for spot lights.
void EnableTypeFields(HWND window, uint32_t flags) {
  // A light without either bit gets all three fields disabled. The disabled near clip field also
  // matters on saving, because GetLightDialog skips it in that state.
  const bool spot = (flags & Light::kFlagShadowSpotlight) != 0;
  const bool hemisphere = (flags & Light::kFlagShadowHemisphere) != 0;
  EnableDlgItem(window, kFovEdit, spot);
  EnableDlgItem(window, kFalloffEdit, spot || hemisphere);
  EnableDlgItem(window, kNearClipEdit, spot);
}

// Changes only which controls can be used. The flag itself is read from the box when the dialog is
// saved.
void EnableCarriedFields(HWND window, bool carried) {
  for (int id : {kWeightEdit, kTimeEdit, kValueEdit, kOffByDefaultBox, kNameEdit}) EnableDlgItem(window, id, carried);
}

// The effect buttons and the three fields of an effect (0 without one).
void ShowEffect(const Light& light, HWND window) {
  const uint32_t flags = light.GetLightFlagWord();
  SetCheck(window, kFlickerRadio, (flags & Light::kFlagFlicker) != 0);
  SetCheck(window, kFlickerSlowBox, (flags & Light::kFlagFlickerSlow) != 0);
  SetCheck(window, kPulseRadio, (flags & Light::kFlagPulse) != 0);
  SetCheck(window, kPulseSlowBox, (flags & Light::kFlagPulseSlow) != 0);
  // The "no effect" button is derived from the other bits, since there is no flag of its own for
  // it.
  SetCheck(window, kNoEffectRadio, !HasEffect(flags));
  const bool effect = HasEffect(flags);
  const float frequency = light.GetFlickerFrequency();
  SetDlgItemFloat(window, kIntensityEdit, effect ? light.GetFlickerIntensityAmplitude() : 0.0f, 4);
  SetDlgItemFloat(window, kMovementEdit, effect ? light.GetFlickerMovementAmplitude() : 0.0f, 4);
  // The light stores a frequency but the dialog shows a period: 4 appears as 0.25. A frequency of
  // 0 is shown as 0 and not divided.
  SetDlgItemFloat(window, kPeriodEdit, effect && frequency != 0.0f ? 1.0f / frequency : 0.0f, 4);
  for (int id : {kIntensityEdit, kMovementEdit, kPeriodEdit}) EnableDlgItem(window, id, effect);
}

// The effect bits from the buttons; none clears the flicker and pulse bits and both slow ones.
uint32_t ReadEffectBits(HWND window, uint32_t flags) {
  flags = ReadBit(window, kFlickerRadio, Light::kFlagFlicker, flags);
  flags = ReadBit(window, kFlickerSlowBox, Light::kFlagFlickerSlow, flags);
  flags = ReadBit(window, kPulseRadio, Light::kFlagPulse, flags);
  flags = ReadBit(window, kPulseSlowBox, Light::kFlagPulseSlow, flags);
  // Has to come after the four reads, because a slow box may still be checked when "no effect" is
  // chosen and would otherwise put its bit back.
  if (HasItem(window, kNoEffectRadio) && IsDlgItemChecked(window, kNoEffectRadio)) flags &= ~kNoneClears;
  return flags;
}

// Returns the flag word with only its type bits replaced by those of the selected row. Without a
// combo or a selection the word comes back unchanged.
uint32_t SelectedTypeBits(HWND window, uint32_t flags) {
  HWND combo = GetDlgItem(window, kTypeCombo);
  if (combo == nullptr) return flags;
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return flags;
  const uint32_t bits = uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(index), 0));
  // All type bits are cleared first, so a light stored with several of them keeps only those of
  // the row shown once it is saved.
  return (flags & ~kTypeBits) | (bits & kTypeBits);
}

void ShowSound(const Light& light, HWND window) {
  SetDlgItemToForm(light.GetSound(), window, kSoundButton);
}

// Fills the dialog from the light. The flag word is read once at the top and drives the type, the
// enabled fields and the check boxes.
void SetLightDialog(Light* light, HWND window) {
  const uint32_t flags = light->GetLightFlagWord();
  ShowSound(*light, window);
  if (HWND combo = GetDlgItem(window, kTypeCombo)) {
    // The type shown is the first of the type bits set, as the type's name is.
    const uint32_t shown = (flags & Light::kFlagShadowSpotlight) != 0     ? Light::kFlagShadowSpotlight
                           : (flags & Light::kFlagShadowHemisphere) != 0 ? Light::kFlagShadowHemisphere
                                                                          : flags & Light::kFlagShadowOmnidirectional;
    // Emptied first, so that filling the dialog again does not list the types twice.
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const LightTypeEntry& entry : kLightTypes) {
      const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.m_name));
      // Uses the index returned by CB_ADDSTRING, since a sorting combo may insert a row somewhere
      // other than at the end.
      SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(entry.m_bits));
      if (entry.m_bits == shown) SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    }
  }
  // The limits are attached before the values are written into the fields.
  ClampEditControl(GetDlgItem(window, kFovEdit), 0.001f, 160.0f, false, 4);
  ClampEditControl(GetDlgItem(window, kRadiusEdit), 16.0f, 4294967295.0f, true, 0);
  ClampEditControl(GetDlgItem(window, kNearClipEdit), 1.0f, 4294967296.0f, false, 4);
  ClampEditControl(GetDlgItem(window, kFadeEdit), 0.0f, 10.0f, false, 4);
  SetDlgItemFloat(window, kFovEdit, light->GetFOV(), 4);
  SetDlgItemFloat(window, kFalloffEdit, light->GetFalloffExponent(), 4);
  // Shown as a whole number, not through the float helper: a float cannot hold every whole number
  // above 16,777,216.
  ShowUnsigned(window, kRadiusEdit, light->GetRadius());
  SetDlgItemFloat(window, kNearClipEdit, light->GetNearClip(), 4);
  SetDlgItemFloat(window, kFadeEdit, light->GetFade(), 4);
  ShowSigned(window, kTimeEdit, light->GetTime());
  EnableTypeFields(window, flags);
  if (QRNColorControl* colour = QRNDialog::FindOrAddColorControl(window, kLightColorIDs)) {
    const uint8_t* rgb = light->GetColor();
    // Red goes into the lowest byte, then green, then blue: the bytes 0x10, 0x20, 0x30 become
    // 0x302010. GetLightDialog takes them apart in the same order.
    colour->SetColor(uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16);
  } else {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control in Light dialog.");
  }
  ShowEffect(*light, window);
  SetCheck(window, kPortalStrictBox, (flags & Light::kFlagPortalStrict) != 0);
  SetCheck(window, kCarriedBox, (flags & Light::kFlagCanBeCarried) != 0);
  SetCheck(window, kNegativeBox, (flags & Light::kFlagNegative) != 0);
  SetCheck(window, kOffByDefaultBox, (flags & Light::kFlagOffByDefault) != 0);
  // The components, the form's own fields among them.
  light->QRNBoundObject::SetFormDialog(window);
  // Runs after the base class has filled its controls, so this has the last word on whether the
  // weight, value and name fields are enabled.
  EnableCarriedFields(window, (flags & Light::kFlagCanBeCarried) != 0);
}

// Stores the controls in the light. The flag bits are gathered in a local word and written once,
// and the effect values follow because they depend on the final flags.
void GetLightDialog(Light* light, HWND window) {
  light->SetTime(ReadSigned(window, kTimeEdit));
  // The minimum of 16 matches the limit set on the field in SetLightDialog; change both together.
  // An empty field therefore stores 16.
  light->SetRadius(ReadUnsigned(window, kRadiusEdit, 16, UINT32_MAX));
  // Only spot lights edit the near clip; the clamped field of any other
  // light would give its smallest value in place of the stored one.
  if (IsWindowEnabled(GetDlgItem(window, kNearClipEdit))) light->SetNearClip(GetDlgItemFloat(window, kNearClipEdit));
  light->SetFade(GetDlgItemFloat(window, kFadeEdit));
  light->SetFOV(GetDlgItemFloat(window, kFovEdit));
  light->SetFalloffExponent(GetDlgItemFloat(window, kFalloffEdit));
  // Starting from the stored word keeps the bits that no control of this dialog shows.
  uint32_t flags = light->GetLightFlagWord();
  flags = ReadBit(window, kCarriedBox, Light::kFlagCanBeCarried, flags);
  flags = ReadBit(window, kNegativeBox, Light::kFlagNegative, flags);
  flags = ReadBit(window, kOffByDefaultBox, Light::kFlagOffByDefault, flags);
  flags = ReadEffectBits(window, flags);
  flags = ReadBit(window, kPortalStrictBox, Light::kFlagPortalStrict, flags);
  flags = SelectedTypeBits(window, flags);
  light->SetLightFlagWord(flags);
  // Without an effect the three fields show 0. Reading them would replace the stored amplitudes
  // and frequency with values nobody entered, so they are left alone.
  if (HasEffect(flags)) {
    float period = GetDlgItemFloat(window, kPeriodEdit);
    // An entered 0 becomes 0.1 and is stored as frequency 10, while 0.5 is stored as 2. The
    // negated test catches a NaN as well.
    if (!(period > kMinimumPeriod)) period = kMinimumPeriod;
    light->SetFlickerFrequency(1.0f / period);
    light->SetFlickerIntensityAmplitude(GetDlgItemFloat(window, kIntensityEdit));
    light->SetFlickerMovementAmplitude(GetDlgItemFloat(window, kMovementEdit));
  }
  // Without a usable colour control the light keeps its stored colour.
  if (QRNColorControl* colour = QRNDialog::FindUsableColorControl(window, kLightColorIDs)) {
    const uint32_t rgb = colour->GetColor();
    light->SetColor(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16));
  }
  light->QRNBoundObject::GetFormDialog(window);
}

// The form picker over the data handler's sounds; the choice becomes the
// light's sound (a cancelled pick keeps the one it has).
void PickSound(Light* light, HWND window) {
  QXTArray<QRNForm*> sounds;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeSNDR, [&sounds](QRNForm* form) -> uint32_t {
      sounds.Add(form);
      return 1;
    });
  }
  // With no sounds to offer and none set there is nothing to pick, so the dialog is not opened. A
  // light that has a sound still gets it.
  if (sounds.GetSize() == 0 && light->GetSound() == nullptr) return;
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, light->GetSound(), &sounds, nullptr, nullptr, false);
  if (chosen == nullptr) return;
  // Goes straight into the light, so GetLightDialog has no sound to read.
  light->SetSound(chosen);
  ShowSound(*light, window);
}

bool HandleLightMessage(Light* light, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  // The colour control sees every message first and ends the handling if it takes one. It is
  // looked up by the ID of its red field, and a window without one simply goes on.
  if (QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(kLightColorIDs.m_red))) {
    if (colour->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == kFlickerRadio || id == kPulseRadio || id == kNoEffectRadio)) {
      // Stores the bits before ShowEffect runs, because that function shows the light's state and
      // not the buttons'. It also refills the amplitude and period fields from the light.
      light->SetLightFlagWord(ReadEffectBits(window, light->GetLightFlagWord()));
      ShowEffect(*light, window);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (id == kTypeCombo && code == CBN_SELCHANGE) {
      const uint32_t flags = SelectedTypeBits(window, light->GetLightFlagWord());
      // The type is stored on selection, so a later ShowEffect or save starts from the new flag
      // word.
      light->SetLightFlagWord(flags);
      EnableTypeFields(window, flags);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (id == kSoundButton && code == BN_CLICKED) {
      PickSound(light, window);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (id == kCarriedBox && code == BN_CLICKED) {
      // Only the enabled states follow the click; ReadBit picks up the flag in GetLightDialog.
      EnableCarriedFields(window, IsDlgItemChecked(window, kCarriedBox));
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  return light->QRNBoundObject::HandleDialogMessage(window, message, wParam, lParam, result);
}

bool IsLightRadiusToggleOn() { return EditorPreferences::Get().bLightRadius.GetBool(); }

}  // namespace
}  // namespace LightDialogHelpers

void QRNObjectLIGHEditor::Install() {
  using namespace LightDialogHelpers;
  Light::DialogFunctions functions;
  functions.m_handleMessage = &HandleLightMessage;
  functions.m_setFormDialog = &SetLightDialog;
  functions.m_getFormDialog = &GetLightDialog;
  Light::SetDialogFunctions(functions);
  // Besides the dialog callbacks the light class gets a function that looks up the editor's radius
  // preference on each call, so a changed setting is seen without installing again.
  Light::SetRadiusToggleFunction(&IsLightRadiusToggleOn);
}
