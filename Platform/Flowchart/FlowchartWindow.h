#pragma once
// FlowchartWindow: the chart as a window-layer control (window class
// "TarnwickFlowchart"): a child window that owns a Flowchart, keeps the
// chart's client size in step with its own, draws it through the desktop
// presenter and turns the mouse into the chart's events and edits.
//
//   HWND host = GetDlgItem(page, 5349);
//   Flowchart* chart = FlowchartWindow::CreateOver(host);  // null when it cannot be made
//   chart->Advise(&sink);
//   ...
//   FlowchartWindow::DestroyOver(host);  // or the page's destruction takes it
//
// CreateOver makes the window a child of the host's parent, placed over the
// host's client rectangle and above it, as the page's in-place control; the
// chart lives as long as the window. FromWindow finds the chart of a chart
// window, FindOver the chart placed over a host.
//
// Mouse (client pixels, document points through the chart's zoom and
// scroll): a press and release without moving fires a click (16 on the empty
// chart, 20 on a box, 30 on a table, with the button code and the point or
// offsets); a left double click fires 21, 31 or 34 (a table row); a left
// drag on an item moves it, a left drag from within kHandle pixels of an
// item's right or bottom edge resizes it (each as the item's allowed edits
// permit), and the release fires 76; a left drag on the empty chart asks 13
// and, allowed, makes a box over the dragged rectangle. The wheel scrolls
// (with Ctrl it zooms) unless a page refuses 51, the scroll bars scroll; each
// scroll fires 73. A click on a table row fires 33 before 30, a click on an
// arrow 18; a right drag from a table row to another item asks 14 and,
// allowed, draws the arrow; a table being resized asks 97 at each step and,
// refused, keeps its former size; the end of a table's move or resize fires
// 78 before 76. The Delete key asks 15 for the item last pressed and,
// allowed (96 too), deletes it; a box made by a drag asks 96 after 13. The
// presenter asks kToolTipMessage for the tooltip of the item under the mouse.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32WindowObserver.h"

class Flowchart;
class FlowchartBox;
struct FlowchartFont;

class FlowchartWindow {
 public:
  static constexpr const char* kClassName = "TarnwickFlowchart";
  static constexpr int32_t kHandle = 4;           // resize grip, pixels inside the edge
  static constexpr int32_t kDragThreshold = 3;    // pixels before a press becomes a drag
  static constexpr int32_t kWheelStep = 40;       // document units per wheel notch

  // Registers the window class (again after a window-layer reset); true when it is registered.
  static bool RegisterWindowClass();
  // A chart window over the host's client rectangle; its chart, or null.
  static Flowchart* CreateOver(HWND host);
  // The chart window placed over host, or null.
  static HWND FindWindowOver(HWND host);
  static Flowchart* FindOver(HWND host);
  // Places the chart window over the host's client rectangle again (after
  // the page moved or sized the host); nothing without one.
  static void PlaceOver(HWND host);
  // Destroys the chart window over host, if any.
  static void DestroyOver(HWND host);
  // The chart of a chart window; null for any other window.
  static Flowchart* FromWindow(HWND window);
  static HWND WindowOf(const Flowchart* chart);
  // Asks the presenter to draw the chart again. Every change of the chart's
  // items or view does it by itself (the chart's change hook).
  static void Invalidate(const Flowchart* chart);
  // The item being moved or resized by the mouse right now, or null.
  static FlowchartBox* GetDraggedItem(HWND window);

  // A GDI font for measuring a chart text at zoom 100 (DrawText on a memory
  // device context); the caller deletes it (DeleteObject).
  static HFONT MakeFont(const FlowchartFont& font);

  // The chart as text, a line per item in creation order, fields separated
  // by tabs: kind ("box" or "table"), left,top,right,bottom, fill colour
  // (%08X, 0x00BBGGRR), z-index, "transparent" or "opaque", the text (a
  // table's caption), the rows ("<count>" then ": " and the rows' column 1
  // texts joined by " / "; "0" for a box), and the tag as the installed tag
  // describer gives it ("-" for no tag). Line breaks in texts read "\n".
  static std::string Describe(const Flowchart& chart);
  // The same, asked of a chart window by message (any thread): wParam 0,
  // lParam a std::string* that receives it; answers TRUE for a chart window.
  static constexpr UINT kDescribeMessage = WM_USER + 0x6F0;
  // The tooltip of the item under a client point: wParam the point
  // (MAKELPARAM(x, y)), lParam a std::string* that receives the item's
  // tooltip ("" over no item or an item without one); TRUE for a chart window.
  static constexpr UINT kToolTipMessage = kWin32QueryToolTipMessage;
  // How Describe names a tag (the editor installs one that knows what pages
  // tag their items with, e.g. a form's ID as %08X); null restores the
  // default, which writes the tag as a number in hex.
  typedef std::string (*TagDescriber)(uintptr_t tag);
  static void SetTagDescriber(TagDescriber describer);
  static TagDescriber GetTagDescriber();
};
