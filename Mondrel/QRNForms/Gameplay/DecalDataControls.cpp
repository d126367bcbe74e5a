/*
 * Moves decal data between a DecalData and the controls of whichever dialog page shows them. Fill
 * writes the values and sets which controls are enabled, HandleMessage keeps the parallax edits
 * and the colour control working meanwhile, and Read takes the values back. The float edits are
 * driven by one table, so Fill and Read can't disagree on which edit belongs to which field. No
 * state is kept here between calls: the window's controls hold the values.
 */
#include "Mondrel/QRNForms/Gameplay/DecalDataControls.h"

#include <algorithm>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Gameplay/DecalData.h"
#include "QXMain/MessageHandler.h"

namespace decal_controls {

using Controls = DecalDataControls;

constexpr int kDecimals = 4;

// The float edits with the field each shows and its range (a zero range: none).
struct FloatEdit {
  int m_id;
  float DecalData::*m_field;
  float m_minimum;
  float m_maximum;
};
constexpr FloatEdit kFloatEdits[] = {
    {Controls::kMinWidthEdit, &DecalData::m_minWidth, 0.01f, 1000.0f},
    {Controls::kMaxWidthEdit, &DecalData::m_maxWidth, 0.01f, 1000.0f},
    {Controls::kMinHeightEdit, &DecalData::m_minHeight, 0.01f, 1000.0f},
    {Controls::kMaxHeightEdit, &DecalData::m_maxHeight, 0.01f, 1000.0f},
    {Controls::kDepthEdit, &DecalData::m_depth, 0.01f, 1000.0f},
    {Controls::kShininessEdit, &DecalData::m_shininess, 0.0f, 0.0f},
    {Controls::kParallaxScaleEdit, &DecalData::m_parallaxScale, 0.1f, 10.0f},
};
// The decal controls, the colour control's (red, green, blue, their up-downs, button, swatch) last.
// clang-format off
constexpr int kDecalControls[] = {
    Controls::kMinWidthEdit, Controls::kMaxWidthEdit, Controls::kMinHeightEdit, Controls::kMaxHeightEdit,
    Controls::kDepthEdit, Controls::kShininessEdit, Controls::kParallaxScaleEdit, Controls::kParallaxPassesEdit,
    Controls::kParallaxBox, Controls::kAlphaBlendingBox, Controls::kAlphaTestingBox, Controls::kSubTexturesBox,
    1109, 1033, 1110, 1123, 1124, 1125, 1122, 1121};
// clang-format on

float Clamp(const FloatEdit& edit, float value) {
  // A width of 0 becomes 0.01 and one of 2000 becomes 1000, while shininess, with its maximum of
  // 0, passes through unchanged. The test comes first because clamping to 0..0 would turn any
  // shininess into 0.
  return edit.m_maximum > 0.0f ? std::clamp(value, edit.m_minimum, edit.m_maximum) : value;
}

void Check(HWND window, int id, bool checked) { CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED); }
bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

// Fill asks with make set, so the control is added when the page has none. Read asks without it,
// and a missing control then gives null with no warning.
QRNColorControl* ColorControl(HWND window, bool make) {
  const ColorControlIDs ids;
  if (!make) return QRNDialog::FindUsableColorControl(window, ids);
  QRNColorControl* colour = QRNDialog::FindOrAddColorControl(window, ids);
  if (colour == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control in NPC face dialog tab.");
  }
  return colour;
}

void EnableParallax(HWND window, bool enabled) {
  EnableWindow(GetDlgItem(window, Controls::kParallaxScaleEdit), enabled ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, Controls::kParallaxPassesEdit), enabled ? TRUE : FALSE);
}

}  // namespace decal_controls

void DecalDataControls::Fill(HWND window, const DecalData& decal, bool enabled) {
  using namespace decal_controls;
  for (const FloatEdit& edit : kFloatEdits) SetDlgItemFloat(window, edit.m_id, decal.*edit.m_field, kDecimals);
  SetDlgItemInt(window, kParallaxPassesEdit, decal.m_parallaxPasses, FALSE);
  Check(window, kParallaxBox, (decal.m_flags & DecalData::kFlagParallax) != 0);
  Check(window, kAlphaBlendingBox, (decal.m_flags & DecalData::kFlagAlphaBlending) != 0);
  Check(window, kAlphaTestingBox, (decal.m_flags & DecalData::kFlagAlphaTesting) != 0);
  // The stored flag has the opposite sense of the box: a ticked box means the flag is clear. Read
  // turns it round in the same way.
  Check(window, kSubTexturesBox, (decal.m_flags & DecalData::kFlagNoSubTextures) == 0);
  if (QRNColorControl* colour = ColorControl(window, true)) colour->SetColor(decal.m_color);
  for (int id : kDecalControls) EnableWindow(GetDlgItem(window, id), enabled ? TRUE : FALSE);
  // Must follow the loop, which has just enabled the parallax edits with the rest; they stay
  // enabled only if the parallax flag is set too.
  EnableParallax(window, enabled && (decal.m_flags & DecalData::kFlagParallax) != 0);
}

void DecalDataControls::Read(HWND window, DecalData& decal) {
  using namespace decal_controls;
  for (const FloatEdit& edit : kFloatEdits) decal.*edit.m_field = Clamp(edit, GetDlgItemFloat(window, edit.m_id));
  BOOL read = FALSE;
  const int passes = int(GetDlgItemInt(window, kParallaxPassesEdit, &read, TRUE));
  // An empty or non-numeric edit leaves read at FALSE, and the stored number of passes is kept.
  if (read) decal.m_parallaxPasses = uint8_t(passes);
  // Clears just the four flags that have a box, so other bits in the byte survive the round trip.
  uint8_t flags = decal.m_flags & ~uint8_t(DecalData::kFlagParallax | DecalData::kFlagAlphaBlending |
                                           DecalData::kFlagAlphaTesting | DecalData::kFlagNoSubTextures);
  if (IsChecked(window, kParallaxBox)) flags |= DecalData::kFlagParallax;
  if (IsChecked(window, kAlphaBlendingBox)) flags |= DecalData::kFlagAlphaBlending;
  if (IsChecked(window, kAlphaTestingBox)) flags |= DecalData::kFlagAlphaTesting;
  if (!IsChecked(window, kSubTexturesBox)) flags |= DecalData::kFlagNoSubTextures;
  decal.m_flags = flags;
  // The control gives 0x00BBGGRR: the byte above it stays as it was.
  if (QRNColorControl* colour = ColorControl(window, false)) {
    // A stored 0x80112233 and a control colour of 0x00445566 give 0x80445566.
    decal.m_color = (decal.m_color & 0xFF000000u) | (colour->GetColor() & 0x00FFFFFFu);
  }
}

bool DecalDataControls::HandleMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result,
                                      bool enabled) {
  using namespace decal_controls;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kParallaxBox) {
    // Ticking the box on a disabled page must not enable the edits, so the caller's enabled state
    // is needed as well.
    EnableParallax(window, enabled && IsChecked(window, kParallaxBox));
    return true;
  }
  QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(ColorControlIDs().m_red));
  // False for a page without a colour control, which tells the caller that the message wasn't
  // handled.
  return colour != nullptr && colour->HandleMessage(window, message, wParam, lParam, result);
}
