/*
 * Translates one 8-bit value between the trackbar's raw position, its mirrored reading on inverted
 * sliders and the text of the display field. An Init call must come first, since it stores the
 * dialog and control IDs by which the other methods find the trackbar. The trackbar itself holds
 * position and range, which are read back by message when needed. Scrolling flows from trackbar to
 * text through UpdateDisplay; typing flows back through HandleEditChange.
 */
#include "Mondrel/misc/DialogFramework/DialogSlider.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "QXCore/QXStringUtilities.h"

HWND DialogSlider::Slider() const { return m_dialog != nullptr ? GetDlgItem(m_dialog, m_sliderID) : nullptr; }

uint8_t DialogSlider::Lowest() const { return uint8_t(SendMessageA(Slider(), TBM_GETRANGEMIN, 0, 0)); }

uint8_t DialogSlider::Highest() const { return uint8_t(SendMessageA(Slider(), TBM_GETRANGEMAX, 0, 0)); }

void DialogSlider::SetRange(HWND dialog, int sliderID, int displayID, int furtherID, uint8_t lowest, uint8_t highest,
                            bool inverted) {
  m_dialog = dialog;
  m_sliderID = sliderID;
  m_displayID = displayID;
  m_furtherID = furtherID;
  m_inverted = inverted;
  SendMessageA(Slider(), TBM_SETRANGE, TRUE, MAKELPARAM(lowest, highest));
}

void DialogSlider::InitLabels(HWND dialog, int sliderID, int displayID, int furtherID, uint8_t lowest,
                              uint8_t highest, bool inverted, const char* const* labels) {
  SetRange(dialog, sliderID, displayID, furtherID, lowest, highest, inverted);
  if (labels == nullptr) {
    m_displayKind = kDisplayPosition;
    return;
  }
  m_displayKind = kDisplayLabel;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop when
  // highest is 255.
  for (int position = lowest; position <= highest; ++position) {
    CopyString(m_labels[position], kLabelLength, labels[position] != nullptr ? labels[position] : "");
  }
}

void DialogSlider::InitFloat(HWND dialog, int sliderID, int displayID, int furtherID, float lowestFloat,
                             float highestFloat, int decimals, uint8_t lowest, uint8_t highest, bool inverted) {
  SetRange(dialog, sliderID, displayID, furtherID, lowest, highest, inverted);
  m_lowestFloat = lowestFloat;
  m_highestFloat = highestFloat;
  m_decimals = decimals;
  m_displayKind = lowestFloat < highestFloat ? kDisplayDecimal : kDisplayPosition;
}

// Mirroring subtracts from the sum of the range's ends: for 10 to 30, raw 12 reads as 10 + 30 - 12
// = 28. SetPosition applies the same sum, so a value set there reads back unchanged.
uint8_t DialogSlider::GetPosition() const {
  const int position = int(SendMessageA(Slider(), TBM_GETPOS, 0, 0));
  return uint8_t(m_inverted ? int(Lowest()) + int(Highest()) - position : position);
}

void DialogSlider::SetPosition(uint8_t value) {
  const uint8_t lowest = Lowest();
  const uint8_t highest = Highest();
  if (value < lowest || value > highest) return;
  const int position = m_inverted ? int(lowest) + int(highest) - int(value) : int(value);
  // TBM_SETPOS sends the dialog no scroll message, so the display has to be refreshed explicitly.
  SendMessageA(Slider(), TBM_SETPOS, TRUE, position);
  UpdateDisplay();
}

void DialogSlider::UpdateDisplay() const {
  if (m_dialog == nullptr) return;
  const uint8_t position = GetPosition();
  switch (m_displayKind) {
    case kDisplayDecimal: {
      // A range ending at position 0 has no scale: it shows the lowest value.
      const uint8_t highest = Highest();
      const float share = highest != 0 ? float(position) / float(highest) : 0.0f;
      SetDlgItemFloat(m_dialog, m_displayID, m_lowestFloat + (m_highestFloat - m_lowestFloat) * share, m_decimals);
      break;
    }
    case kDisplayLabel:
      SetDlgItemTextA(m_dialog, m_displayID, m_labels[position]);
      break;
    default: {
      char text[8];
      std::snprintf(text, sizeof(text), "%u", unsigned(position));
      SetDlgItemTextA(m_dialog, m_displayID, text);
      break;
    }
  }
}

bool DialogSlider::HandleMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_HSCROLL && message != WM_VSCROLL) return false;
  // A window's own scroll bar sends a null lParam, which would equal a missing slider; the last
  // test rules that match out.
  if (dialog != m_dialog || reinterpret_cast<HWND>(lParam) != Slider() || Slider() == nullptr) return false;
  UpdateDisplay();
  return true;
}

bool DialogSlider::HandleEditChange(HWND dialog, UINT message, WPARAM wParam) {
  if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE || int(LOWORD(wParam)) != m_displayID) return false;
  if (dialog != m_dialog || m_dialog == nullptr || m_displayKind != kDisplayDecimal || Slider() == nullptr) return false;
  const uint8_t lowest = Lowest();
  const uint8_t highest = Highest();
  if (highest == 0 || !(m_lowestFloat < m_highestFloat)) return true;
  char typed[64] = "";
  GetDlgItemTextA(m_dialog, m_displayID, typed, sizeof(typed));
  char shown[64];
  std::snprintf(shown, sizeof(shown), "%.*f", m_decimals,
                double(m_lowestFloat + (m_highestFloat - m_lowestFloat) * float(GetPosition()) / float(highest)));
  // Setting an edit's text from code also raises EN_CHANGE, and rounded text would move the
  // slider: with floats 0 to 1, highest 255 and one decimal, position 100 shows 0.4, which
  // converts back to 102.
  if (std::strcmp(typed, shown) == 0) return true;
  const float share = (GetDlgItemFloat(m_dialog, m_displayID) - m_lowestFloat) / (m_highestFloat - m_lowestFloat);
  // With floats 0 to 2 over positions 0 to 200, typing 0.5 gives share 0.25 and value 50, or
  // trackbar position 150 when inverted.
  const long value = std::lround(double(share) * double(highest));
  const int held = int(value < long(lowest) ? lowest : value > long(highest) ? highest : value);
  const int position = m_inverted ? int(lowest) + int(highest) - held : held;
  // UpdateDisplay is not called here, so the text stays as typed while the user is still editing.
  SendMessageA(Slider(), TBM_SETPOS, TRUE, position);
  return true;
}
