/*
 * Raises, places and rearranges tool windows; the stored rectangle is in screen coordinates, and
 * restoring it applies the position but not the size.
 */
#include "Mondrel/misc/RenderWindow/ModelessToolWindow.h"

#include "QXMain/Setting.h"

namespace ModelessToolWindow {

bool Raise(HWND open) {
  if (open == nullptr) return false;
  ShowWindow(open, SW_SHOWNORMAL);
  UpdateWindow(open);
  SetActiveWindow(open);
  return true;
}

void StorePlacement(HWND window, Setting& x, Setting& y, Setting& width, Setting& height) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return;
  x.SetInt(r.left);
  y.SetInt(r.top);
  width.SetInt(r.right - r.left);
  height.SetInt(r.bottom - r.top);
}

void RestorePlacementAndShow(HWND window, const Setting& x, const Setting& y, const Setting& width) {
  // A width of 0 stands for a rectangle that was never stored, so the window stays where it was
  // created.
  if (width.GetInt() != 0) SetWindowPos(window, nullptr, x.GetInt(), y.GetInt(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window, SW_SHOW);
  SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

void ShiftControl(HWND window, HWND control, int dx, int dy, int dw, int dh) {
  RECT rect{};
  if (control == nullptr || !GetWindowRect(control, &rect)) return;
  POINT corner{rect.left, rect.top};
  // GetWindowRect answers in screen coordinates while MoveWindow expects the parent's client area,
  // so the corner is converted; width and height need no conversion.
  ScreenToClient(window, &corner);
  MoveWindow(control, corner.x + dx, corner.y + dy, rect.right - rect.left + dw, rect.bottom - rect.top + dh, TRUE);
}

}  // namespace ModelessToolWindow
