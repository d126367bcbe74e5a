#pragma once
// The seam between the headless window manager and a presenter that shows it
// on a desktop (Platform/Win32/Qt). The presenter observes changes of the
// window model and feeds user input back as ordinary messages (PostMessageA /
// SendMessageA with WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, BM_CLICK ...). It
// reads control contents through the controls' own messages (LVM_GETITEMTEXTA,
// TVM_GETITEMA, TCM_GETITEMA, CB_GETLBTEXT ...), so it needs no access to the
// manager's internals.

#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32Gdi.h"

#include <cstdint>
#include <string>
#include <vector>

// What changed about a window. Content and Selection cover every control
// message that changes what a control shows (items, columns, check state,
// position, range, text of an item); the presenter re-reads the control.
enum class Win32WindowChange {
  Created,    // after WM_CREATE succeeded; parent, class, style, text and rect are set
  Destroyed,  // before the window's WM_NCDESTROY; the handle is still valid
  Shown,      // WS_VISIBLE set
  Hidden,     // WS_VISIBLE cleared
  Moved,      // position or size changed
  Text,       // window text changed
  Enabled,    // WS_DISABLED changed
  Style,      // GWL_STYLE or GWL_EXSTYLE changed
  ZOrder,     // order among siblings changed
  Focus,      // the window gained the keyboard focus
  Activated,  // the window became the active top-level window
  Content,    // items, columns, value, range, image list or font changed
  Selection,  // selection, check state or current item changed
  Menu,       // the window's menu was set, or a menu it shows changed
  Invalidated // InvalidateRect / RedrawWindow: repaint the window
};

class Win32WindowObserver {
 public:
  virtual ~Win32WindowObserver() = default;
  // Called on the thread that made the change, with no lock of the window
  // manager held: the observer may call any window function.
  virtual void OnWindowChanged(HWND window, Win32WindowChange change) = 0;
  // GetMessage, WaitMessage and modal loops call this instead of sleeping when
  // the calling thread's queue is empty: wait at most timeoutMilliseconds
  // (INFINITE: until input) while processing the desktop's events, which post
  // or send messages. Return when a message may have arrived.
  virtual void WaitForInput(DWORD timeoutMilliseconds) = 0;
  // True when a person can answer: message boxes and common dialogs then run
  // real modal loops instead of answering headless.
  virtual bool IsInteractive() const = 0;
};

// Installs the one observer (null removes it); the observer must outlive its
// installation. The calling thread is the presenter's: only its waits go to
// WaitForInput; other threads' waits sleep as usual.
void Win32SetWindowObserver(Win32WindowObserver* observer);
Win32WindowObserver* Win32GetWindowObserver();

// ---- Input from the desktop ---------------------------------------------------

// Delivers a mouse message at a screen point as a person's mouse would: to
// the capture window, else the enabled window under the point, in its client
// coordinates. A button press first activates the top-level window
// (WM_MOUSEACTIVATE), or the enabled popup of a disabled one, and a second
// press of the same button within the double-click time becomes
// WM_xBUTTONDBLCLK for classes with CS_DBLCLKS. Posted; the thread's message
// loop dispatches it. Returns the window it went to, or null.
HWND Win32InjectMouse(UINT message, POINT screenPoint, WPARAM keys);
// Posts a keyboard message (WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN ...)
// to the focus window, else the active window. Returns that window, or null.
HWND Win32InjectKey(UINT message, WPARAM key, LPARAM flags);

// ---- What controls look like ------------------------------------------------------

// The colours a control's parent chooses through WM_CTLCOLOR* (the message
// Windows would send for the control's class and state). FALSE for windows
// that send none.
BOOL Win32QueryControlColours(HWND control, COLORREF* text, COLORREF* background);

// How a list view row (item = index) or tree view item (item = HTREEITEM)
// is drawn after the parent's NM_CUSTOMDRAW answers: text and background
// colour and, when the parent selected one (CDRF_NEWFONT), the font.
struct Win32ItemLook {
  COLORREF text;
  COLORREF background;
  bool hasFont;
  LOGFONTA font;
  // A list view row whose parent asks to draw each cell (CDRF_NOTIFYSUBITEMDRAW).
  bool perCell;
};
BOOL Win32QueryItemLook(HWND control, DWORD_PTR item, Win32ItemLook* look);
// The look of one cell of a list view row: the row's, then, when the parent
// asks to draw each cell, what it answers for the sub-item's stage. FALSE
// when control is no list view.
BOOL Win32QueryCellLook(HWND listView, int item, int subItem, Win32ItemLook* look);
// The info tip of a list view cell (LVN_GETINFOTIPA), empty when the parent gives none.
BOOL Win32QueryListViewInfoTip(HWND listView, int item, int subItem, char* buffer, int bufferSize);
// A window of our own that shows tooltips answers this message with TRUE:
// wParam the client point (MAKELPARAM(x, y)), lParam a std::string* that
// receives the tooltip there ("" for none).
constexpr UINT kWin32QueryToolTipMessage = WM_USER + 0x6F1;
// The tooltip such a window gives at a client point; FALSE when it gives none.
BOOL Win32QueryWindowToolTip(HWND window, POINT point, std::string* text);

// ---- What windows draw ------------------------------------------------------------

// One drawing call a window made through GDI while painting, in its client
// coordinates: what the presenter replays for owner-drawn controls (colour
// swatches, image previews) and windows that paint themselves.
struct Win32PaintOperation {
  enum class Kind { Fill, Frame, Text, Image };
  Kind kind = Kind::Fill;
  RECT rect{};                 // Fill/Frame/Image: the area; Text: the origin (left, top) or the DrawText box
  COLORREF colour = 0;         // Fill/Frame: the brush; Text: the text colour
  COLORREF backColour = 0;     // Text: the background when opaque
  bool isOpaque = false;       // Text
  std::string text;            // Text, UTF-8
  UINT format = 0;             // Text: DT_* of DrawText, 0 for TextOut
  bool hasFont = false;
  LOGFONTA font{};             // Text: the selected font
  int imageWidth = 0;          // Image: pixels, 32-bit BGRA top-down, stretched to rect
  int imageHeight = 0;
  std::vector<std::uint32_t> pixels;
};
// Sends WM_PAINT to the window now and returns the GDI calls made on device
// contexts of that window until it returned (owner drawing included: a
// control's WM_DRAWITEM goes to its parent, which draws on the control's
// context). Owner thread only.
BOOL Win32PaintAndRecord(HWND window, std::vector<Win32PaintOperation>* operations);
