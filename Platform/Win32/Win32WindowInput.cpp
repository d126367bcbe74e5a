// Input from a desktop (the presenter, or a test acting as a person) and the
// look of controls as their parents choose it.

#include "Platform/Win32/Win32WindowObserver.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <cstdlib>
#include <cstring>

using namespace Win32Internal;

namespace {

// The last button press that can still become the first half of a double click. It is shared by
// all threads that inject input, so its fields are used under the lock.
struct Click {
  std::mutex lock;
  UINT message = 0;
  HWND window = nullptr;
  DWORD time = 0;
  POINT point{0, 0};
};

Click& LastClick() {
  static Click* click = new Click;
  return *click;
}

// Only presses of the three main buttons; moves, releases and ready-made double clicks do not
// activate windows or take part in double-click detection.
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

std::string ClassOf(HWND window) {
  // Starts empty, so a failed GetClassNameA that writes nothing gives an empty name, which matches
  // no class compared below.
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

}  // namespace

// Delivers one mouse message as if a person had made it. It moves the cursor, picks the target,
// activates the target's root on a press, turns a quick second press into a double click and posts
// the message. Null means no window took it.
HWND Win32InjectMouse(UINT message, POINT screen, WPARAM keys) {
  // Set first, so handlers that run during activation already read the new cursor position.
  Win32SetCursorPosition(screen);
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(screen);
  // Disabled windows do not take the mouse; their enabled ancestor does.
  while (target && !IsWindowEnabled(target) && (GetWindowLongA(target, GWL_STYLE) & WS_CHILD)) target = GetParent(target);
  if (!target) return nullptr;
  HWND root = GetAncestor(target, GA_ROOT);
  // Active window state is kept per thread, so activation is handled only when the target belongs
  // to the calling thread. Other targets just get the posted message.
  bool ownThread = GetWindowThreadProcessId(target, nullptr) == CurrentThreadId();
  if (IsButtonDown(message) && ownThread) {
    if (!IsWindowEnabled(root)) {
      // A click on a window that a modal dialog disabled brings the dialog forward.
      if (HWND popup = GetWindow(root, GW_ENABLEDPOPUP)) SetActiveWindow(popup);
      MessageBeep(0);
      return nullptr;
    }
    if (GetActiveWindow() != root) {
      // The target is asked synchronously, because its answer decides both whether the root is
      // activated and whether the press is still delivered.
      LRESULT answer = SendMessageA(target, WM_MOUSEACTIVATE, (WPARAM)root, MAKELPARAM(HTCLIENT, message));
      if (answer == 1 /* MA_ACTIVATE */ || answer == 2 /* MA_ACTIVATEANDEAT */) SetActiveWindow(root);
      // The press is used up by the activation. The target is returned although no message was
      // posted to it, and the press is not recorded for a double click.
      if (answer == 2 || answer == 4 /* MA_NOACTIVATEANDEAT */) return target;
    }
  }
  if (!IsWindowEnabled(target)) return nullptr;
  if (IsButtonDown(message)) {
    Click& last = LastClick();
    std::lock_guard<std::mutex> guard(last.lock);
    DWORD now = TickCount();
    // The same button, window, time span and distance are needed, and the window class must ask
    // for double clicks. The unsigned subtraction survives a wrap of the tick count: from
    // 0xFFFFFFF0 to 0x10 gives 32.
    bool isDouble = last.message == message && last.window == target && now - last.time <= GetDoubleClickTime() &&
                    std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                    std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) &&
                    (GetClassLongA(target, GCL_STYLE) & CS_DBLCLKS);
    if (isDouble) {
      // The three buttons have the same distance between press and double-click message, so one
      // offset serves them all: 0x204 becomes 0x206 for the right button.
      message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      // Forgets the pair, so a third quick press counts as a new first press and not as another
      // double click.
      last.message = 0;
    } else {
      last.message = message;
      last.window = target;
      last.time = now;
      last.point = screen;
    }
  }
  POINT client = screen;
  ScreenToClient(target, &client);
  PostMessageA(target, message, keys, MAKELPARAM(client.x, client.y));
  return target;
}

HWND Win32InjectKey(UINT message, WPARAM key, LPARAM flags) {
  // Keys go to the focus window of the calling thread, or to its active window if nothing has the
  // focus. The message is posted, so the return value names the target before it has handled the
  // key.
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return nullptr;
  PostMessageA(target, message, key, flags);
  return target;
}

// Finds a control's colours by asking its parent with the WM_CTLCOLOR message for its class, as
// when painting. Classes without such a message return FALSE and leave the outputs untouched.
BOOL Win32QueryControlColours(HWND control, COLORREF* text, COLORREF* background) {
  if (!IsWindow(control) || !text || !background) return FALSE;
  std::string cls = ClassOf(control);
  DWORD style = (DWORD)GetWindowLongA(control, GWL_STYLE);
  bool enabled = IsWindowEnabled(control);
  UINT message;
  HWND receiver = GetParent(control);
  COLORREF defaultBack = GetSysColor(COLOR_BTNFACE);
  // Tested before the class names; a dialog answers for its own background, so it is its own
  // receiver and needs no parent.
  if (DialogOf(control)) {
    message = WM_CTLCOLORDLG;
    receiver = control;
  } else if (EqualsIgnoreCase(cls, "Static")) {
    message = WM_CTLCOLORSTATIC;
  } else if (EqualsIgnoreCase(cls, "Edit") || StartsWithIgnoreCase(cls, "RichEdit")) {
    // Read-only and disabled edits ask as statics, as on Windows.
    bool asStatic = (style & ES_READONLY) || !enabled;
    message = asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    if (!asStatic) defaultBack = GetSysColor(COLOR_WINDOW);
  } else if (EqualsIgnoreCase(cls, "Button")) {
    // Push and owner-drawn buttons ask as buttons; the remaining types, such as check boxes and
    // group boxes, ask as statics.
    DWORD type = style & BS_TYPEMASK;
    message = (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) ? WM_CTLCOLORBTN
                                                                                           : WM_CTLCOLORSTATIC;
  } else if (EqualsIgnoreCase(cls, "ListBox")) {
    message = WM_CTLCOLORLISTBOX;
    defaultBack = GetSysColor(COLOR_WINDOW);
  } else if (EqualsIgnoreCase(cls, "ComboBox")) {
    message = WM_CTLCOLOREDIT;
    defaultBack = GetSysColor(COLOR_WINDOW);
  } else if (EqualsIgnoreCase(cls, "ScrollBar")) {
    message = WM_CTLCOLORSCROLLBAR;
  } else {
    return FALSE;
  }
  // Checked before GetDC, so this return has no context to release.
  if (!receiver) return FALSE;
  HDC dc = GetDC(control);
  // The context starts with the default colours. A parent that does not set them leaves these
  // values to be read back below.
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, defaultBack);
  HBRUSH brush = (HBRUSH)SendMessageA(receiver, message, (WPARAM)dc, (LPARAM)control);
  *text = GetTextColor(dc);
  // The brush fills the background, so its colour is preferred. The context's background colour is
  // used when there is no brush or the brush has no single colour to report.
  COLORREF brushColour = brush ? Win32BrushColour(brush) : CLR_INVALID;
  *background = brushColour != CLR_INVALID ? brushColour : GetBkColor(dc);
  ReleaseDC(control, dc);
  return TRUE;
}

namespace {

// The item's look; with subItem >= 0 also its sub-item stage when the parent asks for one.
BOOL QueryLook(HWND control, DWORD_PTR item, int subItem, Win32ItemLook* look) {
  if (!look || !IsWindow(control)) return FALSE;
  std::string cls = ClassOf(control);
  bool isList = EqualsIgnoreCase(cls, WC_LISTVIEWA), isTree = EqualsIgnoreCase(cls, WC_TREEVIEWA);
  if (!isList && !isTree) return FALSE;
  // Also clears hasFont and perCell, which then stay false on every early or unanswered path.
  memset(look, 0, sizeof *look);
  look->text = isList ? (COLORREF)SendMessageA(control, LVM_GETTEXTCOLOR, 0, 0) : GetSysColor(COLOR_WINDOWTEXT);
  look->background = isList ? (COLORREF)SendMessageA(control, LVM_GETTEXTBKCOLOR, 0, 0) : GetSysColor(COLOR_WINDOW);
  HWND parent = GetParent(control);
  // Nobody can customize the look without a parent, so the control's own colours stand.
  if (!parent) return TRUE;
  HDC dc = GetDC(control);
  HGDIOBJ ownFont = (HGDIOBJ)SendMessageA(control, WM_GETFONT, 0, 0);
  if (ownFont) SelectObject(dc, ownFont);
  UINT_PTR id = (UINT_PTR)GetDlgCtrlID(control);
  // Both custom-draw records start with NMCUSTOMDRAW and are followed by the colours.
  NMLVCUSTOMDRAW list{};
  NMTVCUSTOMDRAW tree{};
  // Refers to the common part of the record in use, so the shared fields are filled by the same
  // code while the message still passes the full list or tree record.
  NMCUSTOMDRAW& draw = isList ? list.nmcd : tree.nmcd;
  draw.hdr = NMHDR{control, id, NM_CUSTOMDRAW};
  draw.dwDrawStage = CDDS_PREPAINT;
  draw.hdc = dc;
  GetClientRect(control, &draw.rc);
  // First stage of custom draw: the parent is asked about items only if it requests that here.
  // Otherwise the control's own colours remain.
  LRESULT answer = SendMessageA(parent, WM_NOTIFY, id, isList ? (LPARAM)&list : (LPARAM)&tree);
  if (answer & CDRF_NOTIFYITEMDRAW) {
    draw.hdr = NMHDR{control, id, NM_CUSTOMDRAW};
    draw.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.dwItemSpec = item;
    if (isList) {
      LVITEMA row{};
      row.mask = LVIF_PARAM | LVIF_STATE;
      row.iItem = (int)item;
      row.stateMask = LVIS_SELECTED;
      // Fetches the item's parameter and selection, which parents commonly use to choose the
      // colours.
      SendMessageA(control, LVM_GETITEMA, 0, (LPARAM)&row);
      draw.lItemlParam = row.lParam;
      draw.uItemState = (row.state & LVIS_SELECTED) ? CDIS_SELECTED : 0;
      // Preset with the control's colours, so a parent that leaves them alone changes nothing.
      list.clrText = look->text;
      list.clrTextBk = look->background;
    } else {
      TVITEMA node{};
      node.mask = TVIF_PARAM | TVIF_STATE;
      node.hItem = (HTREEITEM)item;
      node.stateMask = TVIS_SELECTED;
      SendMessageA(control, TVM_GETITEMA, 0, (LPARAM)&node);
      draw.lItemlParam = node.lParam;
      draw.uItemState = (node.state & TVIS_SELECTED) ? CDIS_SELECTED : 0;
      tree.clrText = look->text;
      tree.clrTextBk = look->background;
    }
    LRESULT itemAnswer = SendMessageA(parent, WM_NOTIFY, id, isList ? (LPARAM)&list : (LPARAM)&tree);
    look->perCell = isList && (itemAnswer & CDRF_NOTIFYSUBITEMDRAW);
    // The sub-item stage continues with the colours the item stage left in the record. Its answer
    // replaces the item's, so the new-font flag tested below then comes from the cell.
    if (look->perCell && subItem >= 0) {
      draw.hdr = NMHDR{control, id, NM_CUSTOMDRAW};
      draw.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      list.iSubItem = subItem;
      itemAnswer = SendMessageA(parent, WM_NOTIFY, id, (LPARAM)&list);
    }
    look->text = isList ? list.clrText : tree.clrText;
    look->background = isList ? list.clrTextBk : tree.clrTextBk;
    if (itemAnswer & CDRF_NEWFONT) {
      // The font the parent selected into the context.
      HGDIOBJ selected = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      look->hasFont = selected && GetObjectA(selected, sizeof look->font, &look->font) == sizeof look->font;
    }
  }
  ReleaseDC(control, dc);
  return TRUE;
}

}  // namespace

// The sub-item index of -1 stops QueryLook after the item stage.
BOOL Win32QueryItemLook(HWND control, DWORD_PTR item, Win32ItemLook* look) { return QueryLook(control, item, -1, look); }

BOOL Win32QueryCellLook(HWND listView, int item, int subItem, Win32ItemLook* look) {
  if (!IsWindow(listView) || !EqualsIgnoreCase(ClassOf(listView), WC_LISTVIEWA) || item < 0) return FALSE;
  return QueryLook(listView, (DWORD_PTR)item, subItem, look);
}

BOOL Win32QueryListViewInfoTip(HWND listView, int item, int subItem, char* buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0 || !IsWindow(listView)) return FALSE;
  buffer[0] = 0;
  HWND parent = GetParent(listView);
  if (!parent) return FALSE;
  LVITEMA row{};
  row.mask = LVIF_PARAM;
  row.iItem = item;
  // A missing row ends the query before the parent is asked, with the buffer already empty.
  if (!SendMessageA(listView, LVM_GETITEMA, 0, (LPARAM)&row)) return FALSE;
  NMLVGETINFOTIPA tip{};
  UINT_PTR id = (UINT_PTR)GetDlgCtrlID(listView);
  tip.hdr = NMHDR{listView, id, LVN_GETINFOTIPA};
  // The parent writes straight into the caller's buffer and is told its size.
  tip.pszText = buffer;
  tip.cchTextMax = bufferSize;
  tip.iItem = item;
  tip.iSubItem = subItem;
  tip.lParam = row.lParam;
  SendMessageA(parent, WM_NOTIFY, id, (LPARAM)&tip);
  // Ends the text even if the parent filled the whole buffer; with a size of 1 the result is
  // therefore always empty and FALSE.
  buffer[bufferSize - 1] = 0;
  return buffer[0] != 0;
}

BOOL Win32QueryWindowToolTip(HWND window, POINT point, std::string* text) {
  if (text == nullptr || !IsWindow(window)) return FALSE;
  text->clear();
  // The point travels as two 16-bit halves in WPARAM, and LPARAM carries the address of the string
  // for the window to fill. The message is sent, not posted, so the string outlives its use.
  if (!SendMessageA(window, kWin32QueryToolTipMessage, WPARAM(MAKELPARAM(point.x, point.y)), LPARAM(text)))
    return FALSE;
  return !text->empty();
}
