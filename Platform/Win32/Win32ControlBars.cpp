// The bar controls: toolbar, status bar, progress bar, trackbar, up-down and
// the tooltip window, with their messages and the notifications the user's
// input produces.

#include "Platform/Win32/Win32CommonControls.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace Win32Internal;

namespace {

// Implements the bar controls as window procedures, with the state of each kept in a ControlState
// subclass that is attached at WM_NCCREATE and looked up again on later messages. Program messages
// read or change that state, and visible changes are reported through Notify. User input follows
// the same path and then sends WM_COMMAND, WM_NOTIFY or scroll messages to the parent, whose
// handlers run before the procedure returns. RegisterCommonControlClasses ties the procedures to
// their class names and has to run before such windows are created. The creation helpers and the
// tooltip query at the end work by sending messages to the controls.
DWORD StyleOf(HWND window) { return (DWORD)GetWindowLongA(window, GWL_STYLE); }

// value kept between two range ends given in either order (a range may run backwards).
int ClampToRange(int value, int end1, int end2) { return std::clamp(value, std::min(end1, end2), std::max(end1, end2)); }

// ---- Toolbar ------------------------------------------------------------------

struct ToolButton {
  // An image index for a real button. For a separator it is the width in pixels, and ToolRect
  // takes 8 when it is not positive.
  int bitmap = 0;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  DWORD_PTR data = 0;
  // Either an index into m_strings or, above 0xFFFF, a pointer to the program's own text. The
  // pointer is stored without copying the text, so that text must stay alive as long as the
  // button.
  INT_PTR string = 0;
};

// Of the two image lists only m_bitmaps is destroyed with the window; m_images is the program's
// and is merely remembered.
class ToolbarState : public ControlState {
 public:
  std::vector<ToolButton> m_buttons;
  std::vector<std::string> m_strings;
  // Counts the images the program announced, including those for which no picture was loaded. It
  // gives the next TB_ADDBITMAP its first index, so it must not be replaced by the size of
  // m_bitmaps.
  int m_bitmapCount = 0;
  SIZE m_buttonSize{24, 22};
  SIZE m_bitmapSize{16, 15};
  HIMAGELIST m_images = nullptr;
  HIMAGELIST m_bitmaps = nullptr;  // images added by TB_ADDBITMAP, owned
  HWND m_tooltips = nullptr;
  // Set by TB_SETPARENT; while it is null, commands go to the window's real parent.
  HWND m_notify = nullptr;
  DWORD m_extendedStyle = 0;
  // Index of the button held down between mouse press and release, -1 when there is none.
  int m_pressed = -1;
};

// Maps a command to its position. Separators are passed over, so one carrying the same command
// number is not found in place of a button; with duplicate commands the first button wins.
int ToolIndex(const ToolbarState& state, int command) {
  for (size_t i = 0; i < state.m_buttons.size(); ++i)
    if (state.m_buttons[i].command == command && !(state.m_buttons[i].style & TBSTYLE_SEP)) return (int)i;
  return -1;
}

// Lays the buttons out from the left on every call, so no stored rectangles can go stale. With 24
// pixel buttons, the row button, separator with bitmap 0, button gives 0 to 24, 24 to 32 and 32 to
// 56. Hidden buttons take no width, and an index outside the row gives an empty rectangle.
RECT ToolRect(const ToolbarState& state, int index) {
  int x = 0;
  for (int i = 0; (size_t)i < state.m_buttons.size(); ++i) {
    const ToolButton& b = state.m_buttons[(size_t)i];
    int width = (b.state & TBSTATE_HIDDEN) ? 0 : (b.style & TBSTYLE_SEP) ? (b.bitmap > 0 ? b.bitmap : 8) : state.m_buttonSize.cx;
    if (i == index) return RECT{x, 2, x + width, 2 + state.m_buttonSize.cy};
    x += width;
  }
  return RECT{0, 0, 0, 0};
}

HWND NotifyTarget(HWND window, const ToolbarState& state) { return state.m_notify ? state.m_notify : GetParent(window); }

// The common way to change a button's state: it keeps check groups consistent and reports the
// change. The index must be valid. A group is the unbroken run of TBSTYLE_GROUP neighbours around
// the button, so a button without that style, such as a plain separator, divides two groups.
void SetToolState(HWND window, ToolbarState& state, int index, BYTE newState) {
  ToolButton& b = state.m_buttons[(size_t)index];
  if ((newState & TBSTATE_CHECKED) && (b.style & TBSTYLE_GROUP)) {
    // A check group: one button checked.
    int first = index, last = index;
    while (first > 0 && (state.m_buttons[(size_t)first - 1].style & TBSTYLE_GROUP)) --first;
    while ((size_t)last + 1 < state.m_buttons.size() && (state.m_buttons[(size_t)last + 1].style & TBSTYLE_GROUP)) ++last;
    // Clears the target as well, which is why its own new state is stored only after this loop.
    for (int i = first; i <= last; ++i) state.m_buttons[(size_t)i].state &= ~TBSTATE_CHECKED;
  }
  b.state = newState;
  Notify(window, Win32WindowChange::Selection);
}

// Changes one flag and leaves the others as they were. It goes through SetToolState so that
// TB_CHECKBUTTON on a group button also unchecks its neighbours. An unknown command gives FALSE; a
// flag that already had the wanted value still gives TRUE.
LRESULT ToolFlag(HWND window, ToolbarState& state, int command, BYTE flag, BOOL set) {
  int index = ToolIndex(state, command);
  if (index < 0) return FALSE;
  BYTE current = state.m_buttons[(size_t)index].state;
  SetToolState(window, state, index, set ? (BYTE)(current | flag) : (BYTE)(current & ~flag));
  return TRUE;
}

// Stretches the toolbar over the parent's client width, at the top or bottom edge. The height is
// the button height plus 6, so 28 for the default 22.
void AutoSize(HWND window, ToolbarState& state) {
  HWND parent = GetParent(window);
  if (!parent || (StyleOf(window) & CCS_NORESIZE)) return;
  RECT client;
  GetClientRect(parent, &client);
  int height = state.m_buttonSize.cy + 6;
  // CCS_BOTTOM consists of two bits and shares one with CCS_TOP, so the whole mask is compared; a
  // plain bit test would also send a CCS_TOP bar to the bottom.
  int y = (StyleOf(window) & CCS_BOTTOM) == CCS_BOTTOM ? client.bottom - height : 0;
  RECT r;
  GetWindowRect(window, &r);
  POINT origin{r.left, r.top};
  ScreenToClient(parent, &origin);
  // Moving the window brings another WM_SIZE, which calls this function again. Stopping when the
  // place already fits ends that recursion.
  if (origin.x == 0 && origin.y == y && r.right - r.left == client.right && r.bottom - r.top == height) return;
  MoveWindow(window, 0, y, client.right, height, TRUE);
}

LRESULT CALLBACK ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state has to exist before the lookup below. WM_NCCREATE itself then reaches the default
  // case, since DefWindowProcA must answer it for the creation to go on.
  if (message == WM_NCCREATE) AttachControl<ToolbarState>(window);
  ToolbarState* state = ControlOf<ToolbarState>(window);
  // Messages can arrive before WM_NCCREATE, when there is no state yet; they get the default
  // treatment.
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      if (StyleOf(window) & TBSTYLE_TOOLTIPS)
        state->m_tooltips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, window,
                                            nullptr, nullptr, nullptr);
      return 0;
    // Accepted without effect: the button arrays are walked as TBBUTTON whatever size is announced
    // here.
    case TB_BUTTONSTRUCTSIZE:
      return 0;
    case TB_ADDBITMAP: {
      // Registered bitmaps are kept as images for the presenter; the count is
      // what matters to the program.
      int first = state->m_bitmapCount;
      state->m_bitmapCount += (int)wParam;
      auto* add = (const TBADDBITMAP*)lParam;
      if (add && add->hInst != HINST_COMMCTRL) {
        // With an instance, or with a small number as nID, the bitmap is a resource to load.
        // Without an instance a larger nID is itself a bitmap handle.
        HBITMAP bitmap = add->hInst || IS_INTRESOURCE(add->nID) ? LoadBitmapA(add->hInst, MAKEINTRESOURCEA(add->nID))
                                                                : (HBITMAP)add->nID;
        // The image size is fixed here, at the first bitmap, so TB_SETBITMAPSIZE has to come
        // before it to have an effect on this list.
        if (!state->m_bitmaps)
          state->m_bitmaps = ImageList_Create(state->m_bitmapSize.cx, state->m_bitmapSize.cy, ILC_COLOR32, 0, 4);
        // The list is brought to the announced count before and after adding, so image indexes
        // match what the program was told. If 15 standard images were only counted and 3 of its
        // own follow, the list first grows to 15, the new pictures start at index 15, and the list
        // ends at 18 even if the bitmap could not be loaded.
        ImageList_SetImageCount(state->m_bitmaps, (UINT)first);
        // Light grey is the colour treated as transparent.
        if (bitmap) ImageList_AddMasked(state->m_bitmaps, bitmap, RGB(192, 192, 192));
        ImageList_SetImageCount(state->m_bitmaps, (UINT)state->m_bitmapCount);
        // Only a bitmap loaded here is deleted; a handle passed in by the program remains the
        // program's.
        if (bitmap && bitmap != (HBITMAP)add->nID) DeleteObject(bitmap);
      }
      // The index of the first new image, which the program adds to its own numbering for the
      // iBitmap values.
      return first;
    }
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
      const TBBUTTON* in = (const TBBUTTON*)lParam;
      if (!in) return FALSE;
      size_t count = message == TB_ADDBUTTONSA ? wParam : 1;
      // An insert position past the end appends.
      size_t at = message == TB_ADDBUTTONSA ? state->m_buttons.size() : std::min<size_t>(wParam, state->m_buttons.size());
      for (size_t i = 0; i < count; ++i) {
        // Filled by position, so the order here must follow the order of the fields in ToolButton.
        ToolButton b{in[i].iBitmap, in[i].idCommand, in[i].fsState, in[i].fsStyle, in[i].dwData, in[i].iString};
        state->m_buttons.insert(state->m_buttons.begin() + (long)(at + i), b);
      }
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case TB_DELETEBUTTON:
      if (wParam >= state->m_buttons.size()) return FALSE;
      state->m_buttons.erase(state->m_buttons.begin() + (long)wParam);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case TB_GETBUTTON: {
      auto* out = (TBBUTTON*)lParam;
      if (!out || wParam >= state->m_buttons.size()) return FALSE;
      const ToolButton& b = state->m_buttons[wParam];
      memset(out, 0, sizeof *out);
      out->iBitmap = b.bitmap;
      out->idCommand = b.command;
      out->fsState = b.state;
      out->fsStyle = b.style;
      out->dwData = b.data;
      out->iString = b.string;
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return (LRESULT)state->m_buttons.size();
    case TB_COMMANDTOINDEX:
      return ToolIndex(*state, (int)wParam);
    case TB_ENABLEBUTTON: return ToolFlag(window, *state, (int)wParam, TBSTATE_ENABLED, LOWORD(lParam));
    case TB_CHECKBUTTON: return ToolFlag(window, *state, (int)wParam, TBSTATE_CHECKED, LOWORD(lParam));
    case TB_PRESSBUTTON: return ToolFlag(window, *state, (int)wParam, TBSTATE_PRESSED, LOWORD(lParam));
    case TB_HIDEBUTTON: return ToolFlag(window, *state, (int)wParam, TBSTATE_HIDDEN, LOWORD(lParam));
    case TB_INDETERMINATE: return ToolFlag(window, *state, (int)wParam, TBSTATE_INDETERMINATE, LOWORD(lParam));
    case TB_MARKBUTTON: return ToolFlag(window, *state, (int)wParam, TBSTATE_MARKED, LOWORD(lParam));
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
      int index = ToolIndex(*state, (int)wParam);
      if (index < 0) return 0;
      BYTE flag = message == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                  : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                  : message == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                  : message == TB_ISBUTTONHIDDEN  ? TBSTATE_HIDDEN
                                                  : TBSTATE_INDETERMINATE;
      return (state->m_buttons[(size_t)index].state & flag) ? flag : 0;
    }
    case TB_GETSTATE: {
      int index = ToolIndex(*state, (int)wParam);
      return index < 0 ? -1 : state->m_buttons[(size_t)index].state;
    }
    case TB_SETSTATE: {
      int index = ToolIndex(*state, (int)wParam);
      if (index < 0) return FALSE;
      SetToolState(window, *state, index, (BYTE)LOWORD(lParam));
      return TRUE;
    }
    // wParam is a position here, as in TB_DELETEBUTTON, TB_GETBUTTON and TB_GETITEMRECT, while
    // most other button messages take the command number and look the position up.
    case TB_SETCMDID:
      if (wParam >= state->m_buttons.size()) return FALSE;
      state->m_buttons[wParam].command = (int)lParam;
      return TRUE;
    case TB_CHANGEBITMAP: {
      int index = ToolIndex(*state, (int)wParam);
      if (index < 0) return FALSE;
      state->m_buttons[(size_t)index].bitmap = (int)LOWORD(lParam);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case TB_GETBITMAP: {
      int index = ToolIndex(*state, (int)wParam);
      return index < 0 ? -1 : state->m_buttons[(size_t)index].bitmap;
    }
    case TB_ADDSTRINGA: {
      if (!lParam) return -1;
      int first = (int)state->m_strings.size();
      if (wParam) return -1;  // string resources are not kept
      // The texts follow one another, each null-terminated, and an empty one ends the list:
      // "New\0Open\0\0" adds two. The result is the index of the first, for use as iString.
      for (const char* p = (const char*)lParam; *p; p += strlen(p) + 1) state->m_strings.emplace_back(p);
      return first;
    }
    case TB_GETBUTTONTEXTA: {
      int index = ToolIndex(*state, (int)wParam);
      if (index < 0) return -1;
      INT_PTR s = state->m_buttons[(size_t)index].string;
      // An index into the added strings is tried first, then a pointer. A small number that
      // matches no string gives an empty text instead of being read as an address.
      std::string text = (s >= 0 && (size_t)s < state->m_strings.size()) ? state->m_strings[(size_t)s]
                         : (s > 0xFFFF ? std::string((const char*)s) : std::string());
      // The message carries no buffer size. Callers can ask with a null lParam first, which
      // returns only the length, and then provide that many characters plus one.
      if (lParam) memcpy((char*)lParam, text.c_str(), text.size() + 1);
      return (LRESULT)text.size();
    }
    case TB_GETITEMRECT: {
      if (!lParam || wParam >= state->m_buttons.size()) return FALSE;
      *(RECT*)lParam = ToolRect(*state, (int)wParam);
      return TRUE;
    }
    case TB_GETRECT: {
      int index = ToolIndex(*state, (int)wParam);
      if (!lParam || index < 0) return FALSE;
      *(RECT*)lParam = ToolRect(*state, index);
      return TRUE;
    }
    case TB_SETBUTTONSIZE:
      state->m_buttonSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
      return TRUE;
    case TB_GETBUTTONSIZE:
      return MAKELRESULT(state->m_buttonSize.cx, state->m_buttonSize.cy);
    case TB_SETBITMAPSIZE:
      state->m_bitmapSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
      return TRUE;
    case TB_AUTOSIZE:
    case WM_SIZE:
      AutoSize(window, *state);
      return 0;
    case TB_SETIMAGELIST: {
      // The previous list is handed back and not destroyed, so the caller decides what becomes of
      // it.
      HIMAGELIST old = state->m_images;
      state->m_images = (HIMAGELIST)lParam;
      return (LRESULT)old;
    }
    case TB_GETIMAGELIST:
      // The program's own list takes precedence over the one built from TB_ADDBITMAP.
      return (LRESULT)(state->m_images ? state->m_images : state->m_bitmaps);
    case WM_NCDESTROY:
      if (state->m_bitmaps) ImageList_Destroy(state->m_bitmaps);
      state->m_bitmaps = nullptr;
      return DefWindowProcA(window, message, wParam, lParam);
    case TB_GETTOOLTIPS:
      return (LRESULT)state->m_tooltips;
    case TB_SETTOOLTIPS:
      state->m_tooltips = (HWND)wParam;
      return 0;
    case TB_SETPARENT: {
      // The old target is worked out before the change, so the caller gets the real parent when no
      // other target had been set.
      HWND old = NotifyTarget(window, *state);
      state->m_notify = (HWND)wParam;
      return (LRESULT)old;
    }
    case TB_SETSTYLE:
      SetWindowLongA(window, GWL_STYLE, (LONG)lParam);
      return 0;
    case TB_GETSTYLE:
      return StyleOf(window);
    case TB_SETEXTENDEDSTYLE: {
      DWORD old = state->m_extendedStyle;
      state->m_extendedStyle = (DWORD)lParam;
      return old;
    }
    case TB_GETEXTENDEDSTYLE:
      return state->m_extendedStyle;
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      state->m_pressed = -1;
      for (size_t i = 0; i < state->m_buttons.size(); ++i) {
        RECT r = ToolRect(*state, (int)i);
        const ToolButton& b = state->m_buttons[i];
        // Separators, disabled and hidden buttons do not react. PtInRect leaves out the right
        // edge, so x = 24 belongs to the second of two 24 pixel buttons.
        if (PtInRect(&r, p) && !(b.style & TBSTYLE_SEP) && (b.state & TBSTATE_ENABLED) && !(b.state & TBSTATE_HIDDEN)) {
          state->m_pressed = (int)i;
          SetToolState(window, *state, (int)i, (BYTE)(b.state | TBSTATE_PRESSED));
          // With the capture the release arrives here even when the mouse has left the toolbar, so
          // the button cannot stay pressed.
          SetCapture(window);
          break;
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (state->m_pressed < 0 || (size_t)state->m_pressed >= state->m_buttons.size()) return 0;
      int index = state->m_pressed;
      // Cleared before the command goes out, so a handler that runs its own message loop does not
      // meet a press that is still pending.
      state->m_pressed = -1;
      if (GetCapture() == window) ReleaseCapture();
      ToolButton& b = state->m_buttons[(size_t)index];
      BYTE newState = (BYTE)(b.state & ~TBSTATE_PRESSED);
      RECT r = ToolRect(*state, index);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Releasing outside the button lets it come up again without toggling it or sending a
      // command.
      bool inside = PtInRect(&r, p);
      if (inside && (b.style & TBSTYLE_CHECK)) {
        // A check group button stays checked when clicked again.
        if (!((b.style & TBSTYLE_GROUP) && (newState & TBSTATE_CHECKED))) newState ^= TBSTATE_CHECKED;
      }
      // The state is settled before the command is sent, so a handler that asks TB_ISBUTTONCHECKED
      // sees the new value. Nothing reads the toolbar's state after that message, which matters if
      // the handler destroys the window.
      SetToolState(window, *state, index, newState);
      if (inside)
        SendMessageA(NotifyTarget(window, *state), WM_COMMAND, MAKEWPARAM(b.command, BN_CLICKED), (LPARAM)window);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- Status bar -----------------------------------------------------------------

struct Part {
  // Right edge in client pixels; a negative value means up to the end of the bar.
  int right = -1;
  std::string text;
  WORD flags = 0;
  std::string tip;
  HICON icon = nullptr;
};

class StatusState : public ControlState {
 public:
  // Starts with one part over the full width and never becomes empty, because SB_SETPARTS refuses
  // a count of zero.
  std::vector<Part> m_parts{Part{}};
  bool m_isSimple = false;
  // The text of simple mode is kept apart from the parts, so switching the mode off brings back
  // the parts with their texts.
  Part m_simple;
  int m_minimumHeight = 22;
};

// Fits the bar to the parent's width at its bottom edge, or at the top when the style asks for it.
// The height is at least 22, whatever minimum was set.
void PlaceStatusBar(HWND window, StatusState& state) {
  HWND parent = GetParent(window);
  if (!parent || (StyleOf(window) & CCS_NORESIZE)) return;
  RECT client;
  GetClientRect(parent, &client);
  int height = std::max(state.m_minimumHeight, 22);
  // Testing the CCS_TOP bit alone is not enough, since CCS_BOTTOM contains it too.
  int y = (StyleOf(window) & CCS_TOP) && !((StyleOf(window) & CCS_BOTTOM) == CCS_BOTTOM) ? 0 : client.bottom - height;
  RECT r;
  GetWindowRect(window, &r);
  POINT origin{r.left, r.top};
  ScreenToClient(parent, &origin);
  // As in the toolbar, this ends the chain of WM_SIZE messages that MoveWindow sets off.
  if (origin.x == 0 && origin.y == y && r.right - r.left == client.right && r.bottom - r.top == height) return;
  MoveWindow(window, 0, y, client.right, height, TRUE);
}

// A part begins where the previous one ends. With a client width of 300 and right edges 100 and
// -1, the second part runs from 100 to 300. A part that follows one with a negative edge starts at
// the far right and so is empty. The index must be valid.
RECT PartRect(HWND window, const StatusState& state, int index) {
  RECT client;
  GetClientRect(window, &client);
  int left = index == 0 ? 0 : state.m_parts[(size_t)index - 1].right;
  int right = state.m_parts[(size_t)index].right;
  if (right < 0 || right > client.right) right = client.right;
  if (left < 0) left = client.right;
  return RECT{left, 2, right, client.bottom};
}

LRESULT CALLBACK StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<StatusState>(window);
  StatusState* state = ControlOf<StatusState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
    case WM_SIZE:
      PlaceStatusBar(window, *state);
      return 0;
    case SB_SETPARTS: {
      const int* rights = (const int*)lParam;
      // The text messages name a part by a single byte, so no more than 256 could be addressed.
      if (!rights || wParam == 0 || wParam > 256) return FALSE;
      std::vector<Part> parts(wParam);
      for (size_t i = 0; i < wParam; ++i) {
        parts[i].right = rights[i];
        // Parts that already existed keep their text and flags, so a program can set new widths on
        // every resize without writing its texts again.
        if (i < state->m_parts.size()) {
          parts[i].text = state->m_parts[i].text;
          parts[i].flags = state->m_parts[i].flags;
        }
      }
      state->m_parts = std::move(parts);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case SB_GETPARTS: {
      int* rights = (int*)lParam;
      if (rights)
        for (size_t i = 0; i < wParam && i < state->m_parts.size(); ++i) rights[i] = state->m_parts[i].right;
      return (LRESULT)state->m_parts.size();
    }
    case WM_SETTEXT:
    case SB_SETTEXTA: {
      int index = message == WM_SETTEXT ? 0 : (int)LOBYTE(wParam);
      // The low byte of wParam names the part and the next byte holds the drawing flags: 0x0102 is
      // part 2 with flags 0x0100. WM_SETTEXT has no such fields and means part 0.
      WORD flags = message == WM_SETTEXT ? 0 : (WORD)(wParam & 0xFF00);
      Part* part = index == SB_SIMPLEID ? &state->m_simple
                   : (size_t)index < state->m_parts.size() ? &state->m_parts[(size_t)index]
                                                           : nullptr;
      if (!part) return FALSE;
      part->flags = flags;
      // For an owner-drawn part lParam is a value of the program's and need not point to text, so
      // it must not be read as a string.
      if (flags & SBT_OWNERDRAW)
        part->text.clear();
      else
        part->text = lParam ? (const char*)lParam : "";
      // The first part's text doubles as the window text, so GetWindowTextA gives the same string
      // whichever message set it.
      if (index == 0 && message == SB_SETTEXTA) DefWindowProcA(window, WM_SETTEXT, 0, (LPARAM)part->text.c_str());
      if (message == WM_SETTEXT) DefWindowProcA(window, WM_SETTEXT, 0, lParam);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      int index = (int)LOBYTE(wParam);
      const Part* part = index == SB_SIMPLEID ? &state->m_simple
                         : (size_t)index < state->m_parts.size() ? &state->m_parts[(size_t)index]
                                                                 : nullptr;
      if (!part) return 0;
      // There is no size in the message; the caller's buffer needs the length from
      // SB_GETTEXTLENGTHA plus one for the terminator.
      if (message == SB_GETTEXTA && lParam) memcpy((char*)lParam, part->text.c_str(), part->text.size() + 1);
      // Length in the low word and flags in the high word: "Ready" with flags 0x0100 gives 5 and
      // 0x0100.
      return MAKELRESULT(part->text.size(), part->flags);
    }
    case SB_GETRECT: {
      if (!lParam || wParam >= state->m_parts.size()) return FALSE;
      *(RECT*)lParam = PartRect(window, *state, (int)wParam);
      return TRUE;
    }
    case SB_GETBORDERS: {
      if (!lParam) return FALSE;
      // The caller's array must have room for three numbers.
      int* borders = (int*)lParam;
      borders[0] = 0;
      borders[1] = 2;
      borders[2] = 2;
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      state->m_minimumHeight = (int)wParam;
      return 0;
    case SB_SIMPLE:
      state->m_isSimple = wParam != 0;
      Notify(window, Win32WindowChange::Content);
      return 0;
    case SB_ISSIMPLE:
      return state->m_isSimple;
    case SB_SETICON:
    case SB_GETICON: {
      int index = (int)wParam;
      if (index < 0 || (size_t)index >= state->m_parts.size()) return message == SB_GETICON ? 0 : FALSE;
      if (message == SB_GETICON) return (LRESULT)state->m_parts[(size_t)index].icon;
      state->m_parts[(size_t)index].icon = (HICON)lParam;
      return TRUE;
    }
    case SB_SETTIPTEXTA:
      if (wParam < state->m_parts.size()) state->m_parts[wParam].tip = lParam ? (const char*)lParam : "";
      return 0;
    case SB_GETTIPTEXTA:
      // The low word of wParam is the part and the high word the size of the caller's buffer.
      if (LOWORD(wParam) < state->m_parts.size() && lParam)
        CopyText(state->m_parts[LOWORD(wParam)].tip, (LPSTR)lParam, HIWORD(wParam));
      return 0;
    case SB_SETBKCOLOR:
      return (LRESULT)CLR_DEFAULT;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- Progress bar ----------------------------------------------------------------

class ProgressState : public ControlState {
 public:
  int m_low = 0, m_high = 100, m_position = 0, m_step = 10;
  COLORREF m_bar = CLR_DEFAULT, m_back = CLR_DEFAULT;
};

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<ProgressState>(window);
  ProgressState* state = ControlOf<ProgressState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  auto clamp = [&](int p) { return ClampToRange(p, state->m_low, state->m_high); };
  // Used around std::exchange, which stores the new position and gives the old one. That lets this
  // lambda compare the two, report only a real change, and pass the old position on as the
  // message's result.
  auto moved = [&](int old) {
    if (old != state->m_position) Notify(window, Win32WindowChange::Content);
    return old;
  };
  switch (message) {
    case PBM_SETRANGE: {
      LRESULT old = MAKELRESULT(state->m_low, state->m_high);
      // Both words are read as signed, so 0xFFFF means -1. The position is pulled into the new
      // range afterwards.
      state->m_low = (int)(short)LOWORD(lParam);
      state->m_high = (int)(short)HIWORD(lParam);
      state->m_position = clamp(state->m_position);
      Notify(window, Win32WindowChange::Content);
      return old;
    }
    case PBM_SETRANGE32: {
      LRESULT old = MAKELRESULT(state->m_low, state->m_high);
      state->m_low = (int)wParam;
      state->m_high = (int)lParam;
      state->m_position = clamp(state->m_position);
      Notify(window, Win32WindowChange::Content);
      return old;
    }
    case PBM_GETRANGE:
      if (lParam) *(PBRANGE*)lParam = PBRANGE{state->m_low, state->m_high};
      // wParam selects which end is returned, nonzero for the low one; the structure, when given,
      // receives both.
      return wParam ? state->m_low : state->m_high;
    case PBM_SETPOS:
      return moved(std::exchange(state->m_position, clamp((int)wParam)));
    case PBM_DELTAPOS:
      return moved(std::exchange(state->m_position, clamp(state->m_position + (int)wParam)));
    case PBM_SETSTEP:
      return std::exchange(state->m_step, (int)wParam);
    case PBM_STEPIT: {
      int old = state->m_position;
      // With the range 0 to 100, position 95 and step 10, next is 105 and the bar goes on at 5.
      // Landing exactly on 100 stays there, and a negative step stops at the low end instead of
      // wrapping.
      int next = state->m_position + state->m_step;
      // Past the end the bar starts again from the low end, as on Windows.
      state->m_position = next > state->m_high ? state->m_low + (next - state->m_high) % std::max(1, state->m_high - state->m_low) : clamp(next);
      return moved(old);
    }
    case PBM_GETPOS:
      return state->m_position;
    case PBM_SETBARCOLOR:
      return std::exchange(state->m_bar, (COLORREF)lParam);
    case PBM_SETBKCOLOR:
      return std::exchange(state->m_back, (COLORREF)lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- Trackbar ---------------------------------------------------------------------

class TrackbarState : public ControlState {
 public:
  int m_minimum = 0, m_maximum = 100, m_position = 0;
  int m_line = 1, m_page = 20, m_frequency = 1;
  int m_selectionStart = 0, m_selectionEnd = 0;
  // Only the tics added by TBM_SETTIC; the two at the range's ends are implied and added in
  // TBM_GETNUMTICS.
  std::vector<int> m_tics;
  HWND m_buddies[2] = {};
  bool m_isTracking = false;
};

// Tells the parent about a movement as a scroll message, with the trackbar's handle in lParam.
// Callers update m_position first, so a handler that asks TBM_GETPOS gets the new value.
void TrackScroll(HWND window, WORD code, int position) {
  UINT message = (StyleOf(window) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // Only the two thumb codes carry the position, and only in 16 bits; for the others the parent
  // has to ask with TBM_GETPOS.
  WPARAM wParam = (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? MAKEWPARAM(code, position) : MAKEWPARAM(code, 0);
  if (HWND parent = GetParent(window)) SendMessageA(parent, message, wParam, (LPARAM)window);
}

// Turns a mouse point into a position. The track leaves 8 pixels free at both ends, and points
// beyond it are held at the nearest end.
int PositionFromPoint(HWND window, const TrackbarState& state, POINT p) {
  RECT client;
  GetClientRect(window, &client);
  bool vertical = (StyleOf(window) & TBS_VERT) != 0;
  int length = (vertical ? client.bottom : client.right) - 16;
  int offset = (vertical ? p.y : p.x) - 8;
  if (length <= 0) return state.m_minimum;
  int range = state.m_maximum - state.m_minimum;
  // Adding half the length rounds to the nearest position. With a client width of 216 the length
  // is 200; for the range 0 to 100, x = 59 gives offset 51 and (5100 + 100) / 200 = 26. The
  // product is formed in 64 bits because a large range times the offset can exceed an int.
  int position = state.m_minimum + (int)(((long long)offset * range + length / 2) / length);
  return std::clamp(position, state.m_minimum, state.m_maximum);
}

LRESULT CALLBACK TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<TrackbarState>(window);
  TrackbarState* state = ControlOf<TrackbarState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  auto clampPosition = [&] {
    // The upper limit is never taken below the minimum, which std::clamp requires. A program that
    // changes the ends one at a time may pass through such a state: setting the minimum to 200
    // while the maximum is still 100 puts the position at 200.
    state->m_position = std::clamp(state->m_position, state->m_minimum, std::max(state->m_minimum, state->m_maximum));
    Notify(window, Win32WindowChange::Content);
  };
  switch (message) {
    case TBM_GETPOS: return state->m_position;
    case TBM_GETRANGEMIN: return state->m_minimum;
    case TBM_GETRANGEMAX: return state->m_maximum;
    case TBM_SETPOS:
      state->m_position = (int)lParam;
      clampPosition();
      return 0;
    case TBM_SETRANGE:
      state->m_minimum = (int)(short)LOWORD(lParam);
      state->m_maximum = (int)(short)HIWORD(lParam);
      clampPosition();
      return 0;
    case TBM_SETRANGEMIN:
      state->m_minimum = (int)lParam;
      clampPosition();
      return 0;
    case TBM_SETRANGEMAX:
      state->m_maximum = (int)lParam;
      clampPosition();
      return 0;
    case TBM_SETTICFREQ: state->m_frequency = std::max(1, (int)wParam); return 0;
    case TBM_SETTIC:
      if ((int)lParam < state->m_minimum || (int)lParam > state->m_maximum) return FALSE;
      state->m_tics.push_back((int)lParam);
      return TRUE;
    case TBM_GETTIC: return wParam < state->m_tics.size() ? state->m_tics[wParam] : -1;
    case TBM_CLEARTICS: state->m_tics.clear(); return 0;
    case TBM_GETNUMTICS:
      return (StyleOf(window) & TBS_NOTICKS) ? 0 : (LRESULT)state->m_tics.size() + 2;
    case TBM_SETPAGESIZE: return std::exchange(state->m_page, (int)lParam);
    case TBM_GETPAGESIZE: return state->m_page;
    case TBM_SETLINESIZE: return std::exchange(state->m_line, (int)lParam);
    case TBM_GETLINESIZE: return state->m_line;
    case TBM_SETSEL:
      state->m_selectionStart = (int)(short)LOWORD(lParam);
      state->m_selectionEnd = (int)(short)HIWORD(lParam);
      return 0;
    case TBM_SETSELSTART: state->m_selectionStart = (int)lParam; return 0;
    case TBM_SETSELEND: state->m_selectionEnd = (int)lParam; return 0;
    case TBM_GETSELSTART: return state->m_selectionStart;
    case TBM_GETSELEND: return state->m_selectionEnd;
    case TBM_CLEARSEL: state->m_selectionStart = state->m_selectionEnd = 0; return 0;
    case TBM_SETBUDDY: {
      // A nonzero wParam means the first slot, zero the second; TBM_GETBUDDY uses the same choice.
      HWND& slot = state->m_buddies[wParam ? 0 : 1];
      HWND old = slot;
      slot = (HWND)lParam;
      return (LRESULT)old;
    }
    case TBM_GETBUDDY: return (LRESULT)state->m_buddies[wParam ? 0 : 1];
    // In a dialog this keeps the arrow keys for the trackbar; otherwise they would move the focus
    // to another control.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      int old = state->m_position;
      WORD code;
      switch (wParam) {
        case VK_LEFT: case VK_UP: code = TB_LINEUP; state->m_position -= state->m_line; break;
        case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN; state->m_position += state->m_line; break;
        case VK_PRIOR: code = TB_PAGEUP; state->m_position -= state->m_page; break;
        case VK_NEXT: code = TB_PAGEDOWN; state->m_position += state->m_page; break;
        case VK_HOME: code = TB_TOP; state->m_position = state->m_minimum; break;
        case VK_END: code = TB_BOTTOM; state->m_position = state->m_maximum; break;
        default: return 0;
      }
      clampPosition();
      // The comparison comes after clamping, so a key pressed at the end of the range sends
      // nothing: page down from 95 stops at 100 and is reported, the next one is not. Home and End
      // are reported even without a movement.
      if (old != state->m_position || code == TB_TOP || code == TB_BOTTOM) TrackScroll(window, code, state->m_position);
      return 0;
    }
    case WM_KEYUP:
      // The codes from VK_PRIOR to VK_DOWN are contiguous and cover just the keys handled in
      // WM_KEYDOWN, so each of them ends its movement with TB_ENDTRACK.
      if (wParam >= VK_PRIOR && wParam <= VK_DOWN) TrackScroll(window, TB_ENDTRACK, state->m_position);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != window) SetFocus(window);
      state->m_isTracking = true;
      // The capture keeps the drag going when the mouse leaves the control; PositionFromPoint then
      // holds the position at an end.
      SetCapture(window);
      state->m_position = PositionFromPoint(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      clampPosition();
      TrackScroll(window, TB_THUMBTRACK, state->m_position);
      return 0;
    case WM_MOUSEMOVE:
      if (!state->m_isTracking) return 0;
      {
        int position = PositionFromPoint(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Mouse moves within the same position are not passed on, so the parent gets one message
        // per change.
        if (position != state->m_position) {
          state->m_position = position;
          clampPosition();
          TrackScroll(window, TB_THUMBTRACK, position);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (!state->m_isTracking) return 0;
      state->m_isTracking = false;
      if (GetCapture() == window) ReleaseCapture();
      // The final position goes first and the end of tracking second, so a parent that ignores the
      // intermediate TB_THUMBTRACK messages still learns the result.
      TrackScroll(window, TB_THUMBPOSITION, state->m_position);
      TrackScroll(window, TB_ENDTRACK, state->m_position);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- Up-down ----------------------------------------------------------------------

class UpDownState : public ControlState {
 public:
  int m_lower = 100, m_upper = 0, m_position = 0;  // Windows' default range runs backwards
  HWND m_buddy = nullptr;
  int m_base = 10;
  std::vector<BYTE> m_accelerators;
};

// Writes the position as the buddy shows it: hexadecimal with a 0x prefix and no grouping, or
// decimal with optional commas. ReadBuddy accepts both forms, so a change here has to be matched
// there.
std::string FormatPosition(int position, bool thousands, int base) {
  char text[32];
  if (base == 16) {
    snprintf(text, sizeof text, "0x%X", (unsigned)position);
    return text;
  }
  snprintf(text, sizeof text, "%d", position);
  std::string digits = text;
  if (!thousands) return digits;
  // The sign is set aside while grouping; counted as a digit, it would turn -123456 into
  // "-,123,456".
  bool negative = digits[0] == '-';
  std::string body = negative ? digits.substr(1) : digits;
  // Works from the right so that earlier insertions do not shift later places: 1234567 becomes
  // 1234,567 and then 1,234,567. Stopping above zero avoids a leading comma for 123456.
  for (int i = (int)body.size() - 3; i > 0; i -= 3) body.insert((size_t)i, ",");
  return negative ? "-" + body : body;
}

// Does nothing unless there is a buddy and UDS_SETBUDDYINT is set; without that style the program
// writes the text itself.
void ShowInBuddy(HWND window, UpDownState& state) {
  if (!state.m_buddy || !(StyleOf(window) & UDS_SETBUDDYINT)) return;
  SetWindowTextA(state.m_buddy,
                 FormatPosition(state.m_position, !(StyleOf(window) & UDS_NOTHOUSANDS), state.m_base).c_str());
}

// Reads the position back from the buddy's text; false when it is no number in range.
bool ReadBuddy(HWND window, UpDownState& state) {
  // Without a linked text the stored position is the valid one, so this counts as success.
  if (!state.m_buddy || !(StyleOf(window) & UDS_SETBUDDYINT)) return true;
  char text[64];
  GetWindowTextA(state.m_buddy, text, sizeof text);
  // Commas are dropped wherever they stand, so "1,234" is read as 1234.
  std::string digits;
  for (const char* p = text; *p; ++p)
    if (*p != ',') digits.push_back(*p);
  char* end = nullptr;
  long value = strtol(digits.c_str(), &end, state.m_base == 16 ? 16 : 10);
  // Empty text and text with anything left after the number are refused, and the stored position
  // then stays as it was.
  if (digits.empty() || (end && *end)) return false;
  int low = std::min(state.m_lower, state.m_upper), high = std::max(state.m_lower, state.m_upper);
  if (value < low || value > high) return false;
  state.m_position = (int)value;
  return true;
}

// Moves the position by one, or by what the parent makes of it, and reports it. Both mouse and
// keyboard come through here.
void Step(HWND window, UpDownState& state, bool up) {
  // Picks up what the user typed in the buddy. The result is not needed: after unusable text the
  // step starts from the last good position.
  ReadBuddy(window, state);
  // Up means towards m_upper, even when that is the smaller number. With the default ends 100 and
  // 0, a step up from 5 gives 4.
  int direction = state.m_upper >= state.m_lower ? 1 : -1;
  NMUPDOWN change{};
  change.iPos = state.m_position;
  change.iDelta = up ? direction : -direction;
  // The parent can forbid the step by returning nonzero, or change iDelta in the structure, which
  // is why the delta is read again below.
  if (NotifyParent(window, &change.hdr, UDN_DELTAPOS)) return;
  int low = std::min(state.m_lower, state.m_upper), high = std::max(state.m_lower, state.m_upper);
  int next = state.m_position + change.iDelta;
  // In a range of 0 to 10 with UDS_WRAP, a step up from 10 gives 11 and continues at 0; without
  // the style it stays at 10, and nothing is sent.
  if (next < low) next = (StyleOf(window) & UDS_WRAP) ? high : low;
  if (next > high) next = (StyleOf(window) & UDS_WRAP) ? low : high;
  if (next == state.m_position) return;
  state.m_position = next;
  // The buddy is updated before the parent hears of the step, so a handler that reads the buddy's
  // text sees the new number.
  ShowInBuddy(window, state);
  Notify(window, Win32WindowChange::Content);
  UINT message = (StyleOf(window) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  if (HWND parent = GetParent(window)) {
    SendMessageA(parent, message, MAKEWPARAM(SB_THUMBPOSITION, next), (LPARAM)window);
    SendMessageA(parent, message, MAKEWPARAM(SB_ENDSCROLL, next), (LPARAM)window);
  }
}

void AttachBuddy(HWND window, UpDownState& state, HWND buddy) {
  // A null buddy only breaks the link; no window is moved.
  state.m_buddy = buddy;
  if (!buddy) return;
  DWORD style = StyleOf(window);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // Sits inside the buddy's edge, which shrinks by the up-down's width.
    RECT b;
    GetWindowRect(buddy, &b);
    HWND parent = GetParent(buddy);
    POINT origin{b.left, b.top};
    // GetWindowRect gives screen coordinates, while MoveWindow expects those of the parent. The
    // same origin serves for both windows, so the up-down has to share the buddy's parent.
    if (parent) ScreenToClient(parent, &origin);
    // A buddy at x = 100 with width 80 shrinks to 63; aligned right, the up-down then stands at
    // 163. A buddy narrower than 17 ends with width 0, not a negative one.
    int width = 17, buddyWidth = std::max<int>(0, (b.right - b.left) - width);
    if (style & UDS_ALIGNRIGHT) {
      MoveWindow(buddy, origin.x, origin.y, buddyWidth, b.bottom - b.top, TRUE);
      MoveWindow(window, origin.x + buddyWidth, origin.y, width, b.bottom - b.top, TRUE);
    } else {
      MoveWindow(window, origin.x, origin.y, width, b.bottom - b.top, TRUE);
      MoveWindow(buddy, origin.x + width, origin.y, buddyWidth, b.bottom - b.top, TRUE);
    }
  }
  ShowInBuddy(window, state);
}

LRESULT CALLBACK UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<UpDownState>(window);
  UpDownState* state = ControlOf<UpDownState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  auto clamp = [&](int p) { return ClampToRange(p, state->m_lower, state->m_upper); };
  switch (message) {
    case WM_CREATE:
      // With UDS_AUTOBUDDY the buddy is the window just before this one in the z-order, so the
      // order in which the program creates its controls matters.
      if (StyleOf(window) & UDS_AUTOBUDDY) AttachBuddy(window, *state, GetWindow(window, GW_HWNDPREV));
      return 0;
    case UDM_SETRANGE:
      // The low word is the upper end and the high word the lower: MAKELPARAM(10, 0) means 0 to
      // 10. UDM_SETRANGE32 takes the lower end first, in wParam.
      state->m_upper = (int)(short)LOWORD(lParam);
      state->m_lower = (int)(short)HIWORD(lParam);
      state->m_position = clamp(state->m_position);
      return 0;
    case UDM_GETRANGE:
      return MAKELRESULT(state->m_upper, state->m_lower);
    case UDM_SETRANGE32:
      state->m_lower = (int)wParam;
      state->m_upper = (int)lParam;
      state->m_position = clamp(state->m_position);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *(int*)wParam = state->m_lower;
      if (lParam) *(int*)lParam = state->m_upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = state->m_position;
      // The older message carries a signed 16-bit value, so 0xFFFF means -1; the newer one uses
      // the whole lParam.
      state->m_position = clamp(message == UDM_SETPOS ? (int)(short)LOWORD(lParam) : (int)lParam);
      ShowInBuddy(window, *state);
      Notify(window, Win32WindowChange::Content);
      return old;
    }
    case UDM_GETPOS: {
      // Reading also takes over a number typed into the buddy. On failure the high word is 1 and
      // the low word still holds the last good position.
      bool ok = ReadBuddy(window, *state);
      return MAKELRESULT(state->m_position, ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = ReadBuddy(window, *state);
      if (lParam) *(BOOL*)lParam = ok ? FALSE : TRUE;
      return state->m_position;
    }
    case UDM_SETBUDDY: {
      HWND old = state->m_buddy;
      AttachBuddy(window, *state, (HWND)wParam);
      return (LRESULT)old;
    }
    case UDM_GETBUDDY:
      return (LRESULT)state->m_buddy;
    case UDM_SETBASE: {
      // A base other than 10 or 16 is refused with 0, which cannot be confused with a previous
      // base.
      if (wParam != 10 && wParam != 16) return 0;
      int old = state->m_base;
      state->m_base = (int)wParam;
      ShowInBuddy(window, *state);
      return old;
    }
    case UDM_GETBASE:
      return state->m_base;
    case UDM_SETACCEL:
    case UDM_GETACCEL:
      return message == UDM_SETACCEL ? TRUE : 0;
    case WM_LBUTTONDOWN: {
      RECT client;
      GetClientRect(window, &client);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The right half steps up on a horizontal control, the upper half on a vertical one.
      bool up = (StyleOf(window) & UDS_HORZ) ? p.x >= client.right / 2 : p.y < client.bottom / 2;
      Step(window, *state, up);
      return 0;
    }
    case WM_LBUTTONUP: {
      // The press held the mouse; its release lets it go and says so.
      NMHDR released{};
      NotifyParent(window, &released, NM_RELEASEDCAPTURE);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_RIGHT) Step(window, *state, true);
      if (wParam == VK_DOWN || wParam == VK_LEFT) Step(window, *state, false);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Keeps no list of tools. Win32GetToolbarTooltip gets a button's text from the toolbar's parent at
// the moment it is wanted.
LRESULT CALLBACK TooltipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER && message < WM_USER + 100) return 0;  // TTM_*: tips are asked for on demand
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

namespace Win32Internal {
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewHeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK RichEditProc(HWND, UINT, WPARAM, LPARAM);

// Must run before the first control is created. A toolbar with TBSTYLE_TOOLTIPS also creates a
// tooltip window in its WM_CREATE, so both of those classes are needed by then. The five
// procedures declared above are defined outside this namespace block and only registered here.
void RegisterCommonControlClasses() {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  RegisterSystemClass(WC_LISTVIEWA, ListViewProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(WC_HEADERA, ListViewHeaderProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(WC_TREEVIEWA, TreeViewProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(WC_TABCONTROLA, TabControlProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(TOOLBARCLASSNAMEA, ToolbarProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(STATUSCLASSNAMEA, StatusBarProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(PROGRESS_CLASSA, ProgressProc, 0, 0, arrow, nullptr);
  RegisterSystemClass(TRACKBAR_CLASSA, TrackbarProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(UPDOWN_CLASSA, UpDownProc, CS_DBLCLKS, 0, arrow, nullptr);
  RegisterSystemClass(TOOLTIPS_CLASSA, TooltipProc, CS_DBLCLKS | CS_SAVEBITS, 0, arrow, nullptr);
  // Both class names lead to the same procedure, so programs written for either rich edit name get
  // the same control.
  RegisterSystemClass("RichEdit20A", RichEditProc, CS_DBLCLKS, 0, LoadCursorA(nullptr, IDC_IBEAM), nullptr);
  RegisterSystemClass("RICHEDIT", RichEditProc, CS_DBLCLKS, 0, LoadCursorA(nullptr, IDC_IBEAM), nullptr);
}
}  // namespace Win32Internal

// Nothing is left to do, as the classes come from RegisterCommonControlClasses.
void InitCommonControls() {}

// Checks only the structure and its size; which classes are asked for makes no difference to the
// result.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
  HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, text, (DWORD)style | WS_CHILD, 0, 0, 0, 0, parent,
                             (HMENU)(UINT_PTR)id, nullptr, nullptr);
  // The text given at creation does not reach the parts, so it is set again as the text of part 0.
  if (bar && text) SendMessageA(bar, SB_SETTEXTA, 0, (LPARAM)text);
  return bar;
}

// Creates the toolbar and fills it with the same messages a program could send itself. Null means
// the window could not be created.
HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int bitmaps, HINSTANCE instance, UINT_PTR bitmapId,
                     LPCTBBUTTON buttons, int buttonCount, int buttonWidth, int buttonHeight, int bitmapWidth,
                     int bitmapHeight, UINT buttonStructSize) {
  HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", style | WS_CHILD, 0, 0, 100, 30, parent,
                             (HMENU)(UINT_PTR)id, nullptr, nullptr);
  if (!bar) return nullptr;
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, buttonStructSize, 0);
  // A zero width or height keeps the default size. Both sizes must be set before the bitmaps are
  // added, because the image list takes its size from the first one.
  if (buttonWidth && buttonHeight) SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth, buttonHeight));
  if (bitmapWidth && bitmapHeight) SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(bitmapWidth, bitmapHeight));
  TBADDBITMAP add{instance, bitmapId};
  if (bitmaps) SendMessageA(bar, TB_ADDBITMAP, (WPARAM)bitmaps, (LPARAM)&add);
  if (buttons && buttonCount) SendMessageA(bar, TB_ADDBUTTONSA, (WPARAM)buttonCount, (LPARAM)buttons);
  // Comes last because the bar's height follows from the button size set above.
  SendMessageA(bar, TB_AUTOSIZE, 0, 0);
  return bar;
}

// Asks the toolbar's parent for the tip of one button, as a tooltip window would with
// TTN_NEEDTEXTA, and copies the answer. FALSE means there is no such button or no text.
BOOL Win32GetToolbarTooltip(HWND toolbar, int command, char* buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) return FALSE;
  // Emptied first, so the caller has a valid string on the failure paths below as well.
  buffer[0] = 0;
  HWND parent = GetParent(toolbar);
  if (!parent || SendMessageA(toolbar, TB_COMMANDTOINDEX, (WPARAM)command, 0) < 0) return FALSE;
  HWND tips = (HWND)SendMessageA(toolbar, TB_GETTOOLTIPS, 0, 0);
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = tips ? tips : toolbar;
  info.hdr.idFrom = (UINT_PTR)command;
  info.hdr.code = TTN_NEEDTEXTA;
  // The parent may either write into szText or point lpszText at a text of its own; starting with
  // the pointer on szText makes both cases readable in the same way.
  info.lpszText = info.szText;
  SendMessageA(parent, WM_NOTIFY, (WPARAM)command, (LPARAM)&info);
  // A handler may also leave a resource number in lpszText, which must not be read as an address;
  // szText is used then.
  const char* text = info.lpszText && !IS_INTRESOURCE(info.lpszText) ? info.lpszText : info.szText;
  // A handler that fills the whole array may leave no terminator, so one is set before copying.
  if (text == info.szText) info.szText[sizeof info.szText - 1] = 0;
  CopyText(text, buffer, bufferSize);
  return buffer[0] != 0;
}
