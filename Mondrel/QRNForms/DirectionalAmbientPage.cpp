/*
 * Moves the directional ambient colours and the Fresnel power between a lighting block and a
 * dialog's controls. One table of control IDs drives all of it: Fill creates or finds a colour
 * control per entry, Read and HandleMessage look the same controls up again. No state is kept
 * here, so the window and the caller's block hold everything.
 */
#include "Mondrel/QRNForms/DirectionalAmbientPage.h"

#include "Mondrel/QRNForms/LightingColorControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/World/DirectionalAmbientColors.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kAxisCount = 6;
// Equal to kAxisCount on purpose: the reflection entry sits right behind the axes, so a loop up to
// and including this index covers the whole table.
constexpr uint32_t kReflection = 6;

// The order must match m_colors, because the same index picks the IDs here and the colour in the
// block.
const ColorControlIDs kColorIDs[kAxisCount + 1] = {
    ColorControlIDs(3804, 3805, 3806, 3807, 3808, 3809, 3810, 3811),  // X+
    ColorControlIDs(2427, 2429, 2431, 2428, 2430, 2432, 2434, 2433),  // X-
    ColorControlIDs(2411, 2413, 2415, 2412, 2414, 2416, 2418, 2417),  // Y+
    ColorControlIDs(2419, 2421, 2423, 2420, 2422, 2424, 2426, 2425),  // Y-
    ColorControlIDs(2435, 2437, 2439, 2436, 2438, 2440, 2442, 2441),  // Z+
    ColorControlIDs(2443, 2445, 2447, 2444, 2446, 2448, 2450, 2449),  // Z-
    ColorControlIDs(5767, 5769, 5771, 5768, 5770, 5772, 5774, 5773),  // reflection
};

QRNColorControl* FindUsable(HWND window, uint32_t index) {
  return QRNDialog::FindUsableColorControl(window, kColorIDs[index]);
}

}  // namespace

const ColorControlIDs& DirectionalAmbientPage::GetColorIDs(uint32_t index) {
  // Any index past the table ends at the reflection colour, so 9 gives entry 6 and the access
  // stays in range.
  return kColorIDs[index < kReflection ? index : kReflection];
}

void DirectionalAmbientPage::Fill(const DirectionalAmbientColors& block, HWND window) {
  for (uint32_t i = 0; i < kAxisCount; ++i) {
    QRNColorControl* control = QRNDialog::FindOrAddColorControl(window, kColorIDs[i]);
    if (control == nullptr) {
      ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control.");
    } else {
      control->SetColor(block.m_colors[i]);
    }
  }
  if (QRNColorControl* reflection = QRNDialog::FindOrAddColorControl(window, kColorIDs[kReflection])) {
    reflection->SetColor(block.m_reflectionColor);
  }
  SetDlgItemFloat(window, kFresnelPowerEdit, block.m_fresnelPower, 2);
}

void DirectionalAmbientPage::Read(DirectionalAmbientColors& block, HWND window) {
  for (uint32_t i = 0; i < kAxisCount; ++i) {
    // Without a usable control the block keeps the colour it had.
    if (QRNColorControl* control = FindUsable(window, i)) block.m_colors[i] = control->GetColor();
  }
  if (QRNColorControl* reflection = FindUsable(window, kReflection)) block.m_reflectionColor = reflection->GetColor();
  // An entry of 0.4 is stored as 1.0 and one of 2.5 stays 2.5.
  const float power = GetDlgItemFloat(window, kFresnelPowerEdit);
  // Below 1.0 (or unreadable, which reads as 0) the power is 1.0.
  block.m_fresnelPower = power >= 1.0f ? power : 1.0f;
}

bool DirectionalAmbientPage::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  for (uint32_t i = 0; i <= kReflection; ++i) {
    QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(kColorIDs[i].m_red));
    // The first control that takes the message ends the search.
    if (control != nullptr && control->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  return message == WM_COMMAND && LOWORD(wParam) == kFresnelPowerEdit;
}
