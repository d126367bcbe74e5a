/*
 * Frames a dialog with four strip windows and colours them by how close a memory total is to its
 * budget. The constructor finds the strips by control id, Layout stretches them along the client
 * edges, and Paint decides whether they show and fills them. The handles sit in m_strips in the
 * order top, bottom, left, right, which Layout relies on by index.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowBorder.h"

#include "Platform/Win32/Win32Gdi.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> bRenderWindowMemoryUsageFrame(false, "bRenderWindowMemoryUsageFrame:General");
SettingT<INISettingCollection> iBorderColorWarningR(int32_t(128), "iBorderColorWarningR:General");
SettingT<INISettingCollection> iBorderColorWarningG(int32_t(128), "iBorderColorWarningG:General");
SettingT<INISettingCollection> iBorderColorWarningB(int32_t(0), "iBorderColorWarningB:General");
SettingT<INISettingCollection> iBorderColorOverLimitR(int32_t(128), "iBorderColorOverLimitR:General");
SettingT<INISettingCollection> iBorderColorOverLimitG(int32_t(0), "iBorderColorOverLimitG:General");
SettingT<INISettingCollection> iBorderColorOverLimitB(int32_t(0), "iBorderColorOverLimitB:General");

}  // namespace

VLTRenderWindowBorder::VLTRenderWindowBorder(HWND dialog) : m_dialog(dialog) {
  const int ids[4] = {kTop, kBottom, kLeft, kRight};
  for (int i = 0; i < 4; ++i) m_strips[i] = GetDlgItem(dialog, ids[i]);
  m_green = CreateSolidBrush(RGB(0, 255, 0));
  m_yellow = CreateSolidBrush(RGB(255, 255, 0));
  m_red = CreateSolidBrush(RGB(255, 0, 0));
  Show(false);
}

VLTRenderWindowBorder::~VLTRenderWindowBorder() {
  for (HBRUSH brush : {m_green, m_yellow, m_red})
    if (brush != nullptr) DeleteObject(brush);
}

void VLTRenderWindowBorder::Show(bool show) {
  for (HWND strip : m_strips)
    if (strip != nullptr) ShowWindow(strip, show ? SW_SHOW : SW_HIDE);
  m_visible = show;
}

void VLTRenderWindowBorder::Layout() {
  RECT client{};
  if (m_dialog == nullptr || !GetClientRect(m_dialog, &client)) return;
  const int width = client.right - client.left, height = client.bottom - client.top;
  // The strip's present size supplies its thickness, so stretching it keeps the thickness it had
  // before.
  auto thickness = [](HWND strip, bool horizontal) {
    RECT rect{};
    GetClientRect(strip, &rect);
    return horizontal ? int(rect.bottom - rect.top) : int(rect.right - rect.left);
  };
  if (HWND top = m_strips[0]) MoveWindow(top, 0, 0, width, thickness(top, true), TRUE);
  if (HWND bottom = m_strips[1]) {
    const int h = thickness(bottom, true);
    // With a client height of 600 and a strip 4 high, the strip goes to y = 596 and ends at the
    // edge.
    MoveWindow(bottom, 0, height - h, width, h, TRUE);
  }
  if (HWND left = m_strips[2]) MoveWindow(left, 0, 0, thickness(left, false), height, TRUE);
  if (HWND right = m_strips[3]) {
    const int w = thickness(right, false);
    MoveWindow(right, width - w, 0, w, height, TRUE);
  }
  m_laidOut = true;
}

void VLTRenderWindowBorder::Paint(uint64_t total, uint64_t budget) {
  if (!bRenderWindowMemoryUsageFrame.GetBool()) return;
  // For a budget of 1000, a total of 849 hides the strips, 850 to 999 gives the warning colour and
  // 1000 the over-limit one. A budget of 0 counts as over the limit at once, since 0 < 0 fails.
  if (double(total) < 0.85 * double(budget)) {
    Show(false);
    return;
  }
  // Shown before filling, because drawing to a hidden window's device context leaves nothing on
  // screen.
  Show(true);
  const bool over = total >= budget;
  const COLORREF colour =
      over ? RGB(iBorderColorOverLimitR.GetInt(), iBorderColorOverLimitG.GetInt(), iBorderColorOverLimitB.GetInt())
           : RGB(iBorderColorWarningR.GetInt(), iBorderColorWarningG.GetInt(), iBorderColorWarningB.GetInt());
  HBRUSH brush = CreateSolidBrush(colour);
  for (HWND strip : m_strips) {
    if (strip == nullptr) continue;
    RECT rect{};
    GetClientRect(strip, &rect);
    if (HDC dc = GetDC(strip)) {
      FillRect(dc, &rect, brush);
      ReleaseDC(strip, dc);
    }
    // Takes the strip out of the pending repaint, so that a WM_PAINT does not cover the fill just
    // made.
    ValidateRect(strip, nullptr);
  }
  DeleteObject(brush);
  m_lastColour = colour;
}

namespace {

// The border when nothing is over a limit, flying and drawing primitives.
SettingT<INISettingCollection> bShowRenderWindowBorderIfOK(true, "bShowRenderWindowBorderIfOK:General");
SettingT<INISettingCollection> fFlyMoveSpeed(10.0f, "fFlyMoveSpeed:General");
SettingT<INISettingCollection> fFlyRotSpeed(0.05f, "fFlyRotSpeed:General");
SettingT<INISettingCollection> fPrimitiveDrawZSpeed(10.0f, "fPrimitiveDrawZSpeed:General");

}  // namespace
