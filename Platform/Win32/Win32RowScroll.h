#pragma once
// The vertical scroll bar of a control that shows rows (list view, tree
// view): a bar of the window's own (WS_VSCROLL, beside the client area, which
// leaves room for it) while the rows overflow the page, scrolled by whole rows
// with the wheel, WM_VSCROLL and presses on its arrows, track and thumb.

#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Window.h"

// Sent by the presenter before it draws a row control: the control publishes
// its rows' scroll info (PublishRowScroll) and answers TRUE.
constexpr UINT kWin32PublishRowScrollMessage = WM_USER + 0x6F2;

namespace Win32Internal {

struct RowScroll {
  int rows = 0;     // rows in all
  int perPage = 0;  // whole rows the client area shows
  int top = 0;      // the first row shown
};

// As wide as the strip a WS_VSCROLL window leaves right of its client area.
constexpr int kRowScrollBarWidth = 17;

// The bar's rectangle in the window's client coordinates: right of the client
// area, as tall as it.
RECT RowScrollBarRect(HWND window);
// Whether a message to a row control may change its rows or its page (not one
// of the queries that the drawing and the callers send many times over).
bool MayChangeRows(UINT message);
// Shows the window's bar while the rows overflow the page and hides it when
// they fit: the client area narrows or widens by the bar. When it does,
// fit(old client width, new client width) lets the control follow it, and then
// the window gets WM_SIZE with its new client size.
template <typename Fit>
void ShowRowScrollBarAsNeeded(HWND window, const RowScroll& scroll, Fit fit);

// Whether the rows overflow the page (and the bar is shown).
bool HasRowScrollBar(const RowScroll& scroll);
// top kept between the first row and the row that shows the last page whole.
int ClampRowTop(const RowScroll& scroll, int top);
// The first row after a WM_MOUSEWHEEL (three rows a notch of 120).
int RowTopAfterWheel(const RowScroll& scroll, WPARAM wParam);
// The first row after a WM_VSCROLL code (SB_LINEUP ... SB_BOTTOM, SB_THUMBPOSITION/SB_THUMBTRACK at HIWORD).
int RowTopAfterScrollCode(const RowScroll& scroll, WPARAM wParam);
// A drag of the bar's thumb: the press's client y and the first row then.
struct RowThumbDrag {
  bool active = false;
  int grabY = 0;
  int grabTop = 0;
};

// A press at client point p: true when it is on the bar (bar: its rectangle, RowScrollBarRect; then *top is the
// first row after it: an arrow a row, the track above or below the thumb a
// page; a press on the thumb keeps the row and begins *drag when given).
bool RowTopAfterBarPress(const RowScroll& scroll, const RECT& bar, POINT p, int* top,
                         RowThumbDrag* drag = nullptr);
// The first row while the thumb is dragged to client y: the rows the thumb's
// travel stands for, from the row at the press.
int RowTopAfterThumbDrag(const RowScroll& scroll, const RECT& bar, const RowThumbDrag& drag, int y);
// A row control's answer to the mouse while its thumb is dragged: a move with
// the left button down drags (*top the first row after it); the button's
// release, a move without it or the loss of the capture ends the drag.
// False when no drag is on (the message is the control's own).
bool AnswerThumbDragMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const RowScroll& scroll,
                            const RECT& bar, RowThumbDrag& drag, int* top);
// The scroll info of the window's SB_VERT bar set to the rows (what the presenter draws).
void PublishRowScroll(HWND window, const RowScroll& scroll);
// A row control's answer to kWin32PublishRowScrollMessage (published), WM_MOUSEWHEEL and
// WM_VSCROLL (*top the first row after them).
LRESULT AnswerRowScrollMessage(HWND window, UINT message, WPARAM wParam, const RowScroll& scroll, int* top);

// Sets or clears WS_VSCROLL; the client width before, or -1 when the bar was already so.
int SetRowScrollBarShown(HWND window, bool shown);
void SendClientSize(HWND window);

template <typename Fit>
void ShowRowScrollBarAsNeeded(HWND window, const RowScroll& scroll, Fit fit) {
  const int before = SetRowScrollBarShown(window, HasRowScrollBar(scroll));
  if (before < 0) return;
  RECT client;
  GetClientRect(window, &client);
  fit(before, (int)client.right);
  SendClientSize(window);
}

}  // namespace Win32Internal

