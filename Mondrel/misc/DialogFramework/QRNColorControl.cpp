/*
 * Keeps a colour in three number fields and mirrors it in a painted swatch. The fields are the
 * only store: reads go through ColorFromFields and writes through WriteFields, and both convert
 * when the HSV setting is on. HandleMessage ignores everything until the first SetColor has filled
 * the fields. After that the up-down buttons and the colour chooser only rewrite fields, and the
 * WM_COMMAND an edit field sends on a change brings the swatch up to date.
 */
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"

#include <cmath>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// ChooseColorA writes the user's custom colours back into this array, so they last from one
// opening of the chooser to the next while the process runs.
COLORREF g_customColors[16] = {};

// wParam names the swatch item and lParam carries the colour. Only the swatch is painted; the
// fields, and so GetColor, stay as they were.
constexpr UINT kSetSwatchColour = WM_USER + 11;

// Red goes into the lowest byte, as in a COLORREF: 255, 128, 0 gives 0x000080FF. The masks keep an
// oversized channel from spilling into its neighbour.
uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

}  // namespace

ColorControlIDs::ColorControlIDs()
    : m_red(1109), m_green(1033), m_blue(1110), m_redSpin(1123), m_greenSpin(1124), m_blueSpin(1125),
      m_editButton(1122), m_swatch(1121) {}

QRNColorControl::QRNColorControl(HWND window, const ColorControlIDs* ids) : m_window(window) {
  if (ids != nullptr) m_ids = *ids;
  if (HasControls()) {
    for (int i = 0; i < 3; ++i) ClampEditControl(GetDlgItem(m_window, FieldID(i)), 0.0f, 255.0f, true, 4);
  }
}

COLORREF* QRNColorControl::GetCustomColors() { return g_customColors; }

int32_t QRNColorControl::FieldID(int index) const {
  return index == 0 ? m_ids.m_red : index == 1 ? m_ids.m_green : m_ids.m_blue;
}

bool QRNColorControl::HasControls() const {
  const int32_t ids[8] = {m_ids.m_red,     m_ids.m_green,    m_ids.m_blue,       m_ids.m_redSpin,
                          m_ids.m_greenSpin, m_ids.m_blueSpin, m_ids.m_editButton, m_ids.m_swatch};
  for (int32_t id : ids) {
    if (GetDlgItem(m_window, id) == nullptr) return false;
  }
  return true;
}

void QRNColorControl::RGBToHSV(uint32_t red, uint32_t green, uint32_t blue, uint32_t hsv[3]) {
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double maximum = std::fmax(r, std::fmax(g, b));
  const double minimum = std::fmin(r, std::fmin(g, b));
  hsv[2] = uint32_t(maximum * 255.0);
  // A grey has no hue, and leaving here also avoids the divisions by d and by maximum, which is 0
  // for black.
  if (maximum == minimum) {
    hsv[0] = hsv[1] = 0;
    return;
  }
  const double d = maximum - minimum;
  double x, k;
  // The smallest channel picks the third of the colour circle, with k as its centre in sixths.
  // Pure red has green as a minimum, so x = 0 - 1 and k = 5, and the hue is (5 + 1) / 6 * 255 =
  // 255.
  if (r == minimum) {
    x = g - b;
    k = 3.0;
  } else if (g == minimum) {
    x = b - r;
    k = 5.0;
  } else {
    x = r - g;
    k = 1.0;
  }
  hsv[0] = uint32_t((k - x / d) / 6.0 * 255.0);
  hsv[1] = uint32_t(d / maximum * 255.0);
}

void QRNColorControl::HSVToRGB(uint32_t hue, uint32_t saturation, uint32_t value, uint32_t rgb[3]) {
  if (saturation == 0) {
    rgb[0] = rgb[1] = rgb[2] = value;
    return;
  }
  // The hue is cut into six sectors, with f the position inside one: 128 gives about 3.01, so
  // sector 3 with f near 0.01.
  const double h6 = hue / 255.0 * 6.0;
  const double sector = std::floor(h6);
  const double f = h6 - sector;
  const double s = saturation / 255.0, v = value / 255.0;
  const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
  double c[3];
  switch (int(sector)) {
    case 1: c[0] = q; c[1] = v; c[2] = p; break;
    case 2: c[0] = p; c[1] = v; c[2] = t; break;
    case 3: c[0] = p; c[1] = q; c[2] = v; break;
    case 4: c[0] = t; c[1] = p; c[2] = v; break;
    case 5: c[0] = v; c[1] = p; c[2] = q; break;
    // Hue 255 gives exactly 6 with f = 0, so t equals p and the result is the same as for hue 0.
    default: c[0] = v; c[1] = t; c[2] = p; break;  // sectors 0 and 6
  }
  // The fraction is cut, not rounded, here and in RGBToHSV, so a colour taken through HSV and back
  // can come out slightly different.
  for (int i = 0; i < 3; ++i) rgb[i] = uint32_t(c[i] * 255.0);
}

uint32_t QRNColorControl::ColorFromFields() const {
  uint32_t v[3];
  for (int i = 0; i < 3; ++i) {
    BOOL read = FALSE;
    v[i] = GetDlgItemInt(m_window, FieldID(i), &read, FALSE);
    if (!read) v[i] = 0;
  }
  if (EditorShellSettings::bUseColorControlsHSV.GetBool()) {
    uint32_t rgb[3];
    HSVToRGB(v[0], v[1], v[2], rgb);
    return Pack(rgb[0], rgb[1], rgb[2]);
  }
  return Pack(v[0], v[1], v[2]);
}

void QRNColorControl::WriteFields(uint32_t colour) {
  uint32_t v[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
  // The setting is read on each call, here and in ColorFromFields, so after a switch the numbers
  // already shown take on the other meaning until they are rewritten.
  if (EditorShellSettings::bUseColorControlsHSV.GetBool()) {
    const uint32_t rgb[3] = {v[0], v[1], v[2]};
    RGBToHSV(rgb[0], rgb[1], rgb[2], v);
  }
  for (int i = 0; i < 3; ++i) SetDlgItemInt(m_window, FieldID(i), v[i], FALSE);
}

void QRNColorControl::SetColor(uint32_t colour) {
  PaintSwatch(colour);
  WriteFields(colour);
  // Cleared last, so that change messages sent by the first WriteFields still find the control
  // inert.
  m_busy = false;
}

uint32_t QRNColorControl::GetColor() const { return ColorFromFields(); }

void QRNColorControl::PaintSwatch(uint32_t colour) {
  HWND swatch = GetDlgItem(m_window, m_ids.m_swatch);
  if (swatch == nullptr) return;
  RECT client;
  GetClientRect(swatch, &client);
  if (HDC dc = GetDC(swatch)) {
    HBRUSH brush = CreateSolidBrush(COLORREF(colour & 0x00FFFFFF));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(swatch, dc);
  }
  // Drops the swatch's own pending paint, which would otherwise draw over the colour just filled
  // in.
  ValidateRect(swatch, nullptr);
  // The dialog's own repaint would paint over the swatch.
  RECT inWindow;
  GetWindowRect(swatch, &inWindow);
  // A null source window means screen coordinates; the count is 2 because a RECT is converted as
  // two points.
  MapWindowPoints(nullptr, m_window, reinterpret_cast<LPPOINT>(&inWindow), 2);
  ValidateRect(m_window, &inWindow);
}

void QRNColorControl::EnableControls(bool enable) {
  const int32_t ids[8] = {m_ids.m_red,     m_ids.m_green,    m_ids.m_blue,       m_ids.m_redSpin,
                          m_ids.m_greenSpin, m_ids.m_blueSpin, m_ids.m_editButton, m_ids.m_swatch};
  for (int32_t id : ids) {
    if (HWND item = GetDlgItem(m_window, id)) EnableWindow(item, enable ? TRUE : FALSE);
  }
}

bool QRNColorControl::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (m_busy || window != m_window) return false;
  INT_PTR answer = 0;
  switch (message) {
    case WM_DRAWITEM:
      if (int32_t(wParam) != m_ids.m_swatch) return false;
      PaintSwatch(ColorFromFields());
      // Answering false after painting lets the dialog's normal handling, and other colour
      // controls on the window, see the message too.
      return false;
    case WM_PAINT:
      PaintSwatch(ColorFromFields());
      return false;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return false;
      const int32_t spins[3] = {m_ids.m_redSpin, m_ids.m_greenSpin, m_ids.m_blueSpin};
      int index = -1;
      for (int i = 0; i < 3; ++i) {
        if (int32_t(header->idFrom) == spins[i]) index = i;
      }
      if (index < 0 || header->code != UDN_DELTAPOS) return false;
      const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(lParam);
      BOOL read = FALSE;
      // The delta is subtracted, so a negative one raises the field: 10 with a delta of -1 becomes
      // 11.
      const uint32_t current = GetDlgItemInt(m_window, FieldID(index), &read, FALSE);
      // Below 0 wraps when read unsigned, and so lands at the top like everything above 255.
      uint32_t next = (read ? current : 0) - uint32_t(change->iDelta);
      if (next > 255) next = 255;
      SetDlgItemInt(m_window, FieldID(index), next, FALSE);
      break;
    }
    case WM_COMMAND: {
      const int32_t id = int32_t(LOWORD(wParam));
      if (id == m_ids.m_red || id == m_ids.m_green || id == m_ids.m_blue) {
        for (int i = 0; i < 3; ++i) {
          BOOL read = FALSE;
          // The call must come before the test of read, which it fills in. An unreadable field is
          // left alone, so the user can empty it and type anew. Writing only above 255 also ends
          // the nesting: 300 becomes 255, and the change message of that write finds nothing to
          // correct.
          if (GetDlgItemInt(m_window, FieldID(i), &read, FALSE) > 255 && read) {
            SetDlgItemInt(m_window, FieldID(i), 255, FALSE);
          }
        }
        PaintSwatch(ColorFromFields());
        break;
      }
      if (id != m_ids.m_editButton) return false;
      CHOOSECOLORA chooser = {};
      chooser.lStructSize = sizeof(chooser);
      chooser.hwndOwner = m_window;
      chooser.rgbResult = ColorFromFields();
      chooser.lpCustColors = g_customColors;
      chooser.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
      if (m_hook != nullptr) {
        chooser.Flags |= CC_ENABLEHOOK;
        chooser.lpfnHook = m_hook;
      }
      // Cancel leaves the fields untouched.
      if (ChooseColorA(&chooser)) WriteFields(chooser.rgbResult);
      break;
    }
    case kSetSwatchColour:
      if (int32_t(wParam) != m_ids.m_swatch) return false;
      PaintSwatch(uint32_t(lParam));
      answer = 1;
      break;
    default:
      return false;
  }
  if (result != nullptr) *result = answer;
  return true;
}
