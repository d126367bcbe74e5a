// The "ListBox", "ComboBox" and "ScrollBar" controls, and the scroll bars of
// ordinary windows.

#include "Platform/Win32/Win32Controls.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

using namespace Win32Internal;

namespace {

// Runs list boxes and combo boxes on one shared item list, and keeps the scroll bar values of
// windows in a separate table. Both window procedures first offer a message to ListMessage, the
// combo box after translating it with ComboToList, and handle the rest themselves. Changes are
// reported in two ways: Notify tells the window layer that content or selection changed, while
// NotifyParentCommand tells the parent, mainly about user actions. Control state is attached at
// WM_NCCREATE. Scroll values are keyed by window and bar behind their own lock and must be erased
// when a window goes away.
struct ListItem {
  std::string text;
  LONG_PTR data = 0;
  bool isSelected = false;
};

// Items shared by list boxes and the list of combo boxes.
class ItemList {
 public:
  std::vector<ListItem> m_items;
  // Index of the current item, or -1 for none, which is also the value of LB_ERR and CB_ERR.
  int m_current = -1;
  // Index of the item drawn at the upper edge; hit testing and item rectangles count from it.
  int m_top = 0;
  // Must stay at least 1, since hit testing divides by it; both messages that set it clamp the
  // value.
  int m_itemHeight = 16;

  // The cast to int turns a WPARAM of -1 into a negative number, so the usual "no item" index is
  // refused.
  bool IsValid(WPARAM index) const { return (int)index >= 0 && (size_t)(int)index < m_items.size(); }

  // Windows compares list items without case, by locale; bytes without case here.
  int Insert(int index, const std::string& text, LONG_PTR data, bool sorted) {
    // Relies on the items already being in order. The new item goes after those that compare
    // equal: adding "APPLE" to "Apple", "banana" gives index 1.
    if (sorted) {
      auto it = std::upper_bound(m_items.begin(), m_items.end(), text, [](const std::string& t, const ListItem& item) {
        return strcasecmp(t.c_str(), item.text.c_str()) < 0;
      });
      index = (int)(it - m_items.begin());
    } else if (index < 0 || (size_t)index > m_items.size()) {
      // A negative index means append, while one past the end is an error; an index equal to the
      // size is still allowed and appends too.
      if (index >= 0) return -1;
      index = (int)m_items.size();
    }
    m_items.insert(m_items.begin() + index, ListItem{text, data, false});
    // Keeps the same item current when another is put in front of it. With no current item, -1 is
    // below any index and stays.
    if (m_current >= index) ++m_current;
    return index;
  }

  // Returns the number of items left, or -1 for a bad index. The current index follows its item:
  // with 3 current, deleting 1 makes it 2, and deleting 3 itself leaves none.
  int Delete(WPARAM index) {
    if (!IsValid(index)) return -1;
    m_items.erase(m_items.begin() + (int)index);
    if (m_current == (int)index)
      m_current = -1;
    else if (m_current > (int)index)
      --m_current;
    return (int)m_items.size();
  }

  // Prefix (or exact) search without case, starting after 'after', wrapping.
  int Find(int after, const char* text, bool exact) const {
    if (!text || m_items.empty()) return -1;
    size_t n = m_items.size();
    // An 'after' of -1, or one outside the list, starts at the first item. The item at 'after' is
    // tested last: with 5 items and 'after' 3 the order is 4, 0, 1, 2, 3, so a sole match finds
    // itself again.
    size_t start = (after < 0 || (size_t)after >= n) ? 0 : (size_t)after + 1;
    for (size_t step = 0; step < n; ++step) {
      size_t i = (start + step) % n;
      const std::string& item = m_items[i].text;
      if (exact ? EqualsIgnoreCase(item, text) : StartsWithIgnoreCase(item, text)) return (int)i;
    }
    return -1;
  }
};

class ListBoxState : public ControlState {
 public:
  ItemList m_list;
  int m_anchor = -1;
  int m_horizontalExtent = 0;
};

class ComboBoxState : public ControlState {
 public:
  ItemList m_list;
  // Height of the closed control and its list together, not of the list alone.
  int m_droppedHeight = 100;
  // Zero means no width was set, and the window's own width is reported.
  int m_droppedWidth = 0;
  bool m_isDropped = false;
  bool m_isExtendedUi = false;
  size_t m_limit = 0x7FFFFFFE;
  // Start of the selection in the low word and end in the high word, as CB_SETEDITSEL passes them.
  DWORD m_editSelection = 0;
};

DWORD StyleOf(HWND window) { return (DWORD)GetWindowLongA(window, GWL_STYLE); }

// A control that is not owner-drawn always stores strings; an owner-drawn one does so only if its
// style asks for it. Otherwise the item is just the caller's pointer-sized value.
bool HasStrings(DWORD style, DWORD ownerDrawBits, DWORD hasStringsBit) {
  return !(style & ownerDrawBits) || (style & hasStringsBit);
}

// Copies the text with its terminating null but returns the length without it, so the buffer needs
// one byte more than LB_GETTEXTLEN reports. For items without strings the buffer receives the
// stored value instead. A null buffer only asks for the size.
LRESULT GetItemText(const ItemList& list, WPARAM index, LPARAM buffer, bool hasStrings) {
  if (!list.IsValid(index)) return -1;
  if (!hasStrings) {
    if (buffer) *(LONG_PTR*)buffer = list.m_items[index].data;
    return sizeof(LONG_PTR);
  }
  const std::string& text = list.m_items[index].text;
  if (buffer) {
    memcpy((char*)buffer, text.c_str(), text.size() + 1);
  }
  return (LRESULT)text.size();
}

int ListItemAt(HWND window, const ItemList& list, int y) {
  (void)window;
  // Tested first because integer division rounds toward zero, which would place a point just above
  // the control on the top item.
  if (y < 0) return -1;
  // With the top item 3, height 16 and y 40, this gives 3 + 2 = 5. A point below the last item
  // yields -1.
  int index = list.m_top + y / list.m_itemHeight;
  return (size_t)index < list.m_items.size() ? index : -1;
}

// Messages of the item list shared by LB_ and CB_ forms; 'handled' false when not one.
LRESULT ListMessage(HWND window, ItemList& list, bool hasStrings, bool sorted, UINT message, WPARAM wParam,
                    LPARAM lParam, bool isCombo, bool* handled) {
  *handled = true;
  // Without stored strings lParam is the item's value, not a pointer to text, so it must not be
  // read as a string here; the insert calls store it as item data instead.
  auto text = [&]() { return hasStrings && lParam ? std::string((const char*)lParam) : std::string(); };
  LRESULT error = -1;
  switch (message) {
    case LB_ADDSTRING: {
      // Index -1 appends, unless the sort style makes Insert choose the place. The returned index
      // is therefore the only reliable way to know where the item went.
      int index = list.Insert(-1, text(), hasStrings ? 0 : lParam, sorted);
      Notify(window, Win32WindowChange::Content);
      return index;
    }
    case LB_INSERTSTRING: {
      // Passes false for sorting, so the requested position is kept even in a control with the
      // sort style.
      int index = list.Insert((int)wParam, text(), hasStrings ? 0 : lParam, false);
      if (index >= 0) Notify(window, Win32WindowChange::Content);
      return index < 0 ? error : index;
    }
    case LB_DELETESTRING: {
      int left = list.Delete(wParam);
      if (left >= 0) Notify(window, Win32WindowChange::Content);
      return left;
    }
    case LB_RESETCONTENT:
      // Clears items, current index and top index together, as both indexes would otherwise point
      // into an empty list. The item height is kept.
      list.m_items.clear();
      list.m_current = -1;
      list.m_top = 0;
      Notify(window, Win32WindowChange::Content);
      return 0;
    case LB_GETCOUNT:
      return (LRESULT)list.m_items.size();
    case LB_GETCURSEL:
      return list.m_current;
    case LB_GETTEXT:
      return GetItemText(list, wParam, lParam, hasStrings);
    case LB_GETTEXTLEN:
      if (!list.IsValid(wParam)) return error;
      return hasStrings ? (LRESULT)list.m_items[wParam].text.size() : (LRESULT)sizeof(LONG_PTR);
    case LB_GETITEMDATA:
      // A stored value of -1 looks the same as the error result.
      return list.IsValid(wParam) ? list.m_items[wParam].data : error;
    case LB_SETITEMDATA:
      if (!list.IsValid(wParam)) return error;
      list.m_items[wParam].data = lParam;
      return 0;
    case LB_FINDSTRING:
      return list.Find((int)wParam, (const char*)lParam, false);
    case LB_FINDSTRINGEXACT:
      return list.Find((int)wParam, (const char*)lParam, true);
    case LB_GETTOPINDEX:
      return list.m_top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list too, so scrolling to the top does not fail there.
      if (!list.IsValid(wParam) && !(wParam == 0 && list.m_items.empty())) return error;
      list.m_top = (int)wParam;
      Notify(window, Win32WindowChange::Content);
      return 0;
    case LB_GETITEMHEIGHT:
      return list.m_itemHeight;
    case LB_SETITEMHEIGHT:
      list.m_itemHeight = std::max(1, (int)LOWORD(lParam));
      return 0;
    case LB_INITSTORAGE:
      // wParam counts the items to be added, so the present size is included in the reservation.
      list.m_items.reserve(list.m_items.size() + wParam);
      return (LRESULT)list.m_items.capacity();
    default:
      (void)isCombo;
      *handled = false;
      return 0;
  }
}

// Combo box messages mapped to their list box counterparts.
UINT ComboToList(UINT message) {
  switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETTOPINDEX: return LB_GETTOPINDEX;
    case CB_SETTOPINDEX: return LB_SETTOPINDEX;
    case CB_INITSTORAGE: return LB_INITSTORAGE;
    // Zero tells ComboBoxProc to handle the message itself. CB_SETCURSEL and CB_GETITEMHEIGHT go
    // that way because a combo box must also update its text, and treats item -1 as the closed
    // part.
    default: return 0;
  }
}

// Selects one item for mouse, keyboard and LB_SELECTSTRING. Extended selection clears the others
// first, plain multiple selection toggles the item, and single selection just moves the current
// index. 'notify' is false for LB_SELECTSTRING, so a change made by the program sends the parent
// no LBN_SELCHANGE.
void SelectListBoxItem(HWND window, ListBoxState& state, int index, bool notify) {
  ItemList& list = state.m_list;
  DWORD style = StyleOf(window);
  bool multiple = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  // Choosing the current item again is no change in a single-selection list, but with multiple
  // selection it must go on, since it may toggle the item.
  if (index == list.m_current && !multiple) return;
  if (multiple) {
    if (style & LBS_EXTENDEDSEL)
      for (ListItem& item : list.m_items) item.isSelected = false;
    if (list.IsValid((WPARAM)index))
      list.m_items[(size_t)index].isSelected = (style & LBS_EXTENDEDSEL) ? true : !list.m_items[(size_t)index].isSelected;
  }
  list.m_current = index;
  state.m_anchor = index;
  Notify(window, Win32WindowChange::Selection);
  if (notify && (style & LBS_NOTIFY)) NotifyParentCommand(window, LBN_SELCHANGE);
}

}  // namespace

namespace Win32Internal {

// Messages for which no state is found go to DefWindowProcA. ListMessage then gets the first
// chance, and only what it leaves unhandled reaches the switch, where selection, hit testing and
// input are treated.
LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<ListBoxState>(window);
  ListBoxState* state = ControlOf<ListBoxState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  ItemList& list = state->m_list;
  DWORD style = StyleOf(window);
  bool hasStrings = HasStrings(style, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE, LBS_HASSTRINGS);
  bool multiple = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  bool handled;
  LRESULT result = ListMessage(window, list, hasStrings, (style & LBS_SORT) != 0, message, wParam, lParam, false,
                               &handled);
  if (handled) return result;
  switch (message) {
    case LB_SETCURSEL:
      if (multiple) return LB_ERR;
      // An invalid index, including the usual -1, clears the selection and returns LB_ERR, so that
      // result does not mean nothing happened.
      if (!list.IsValid(wParam)) {
        list.m_current = -1;
        Notify(window, Win32WindowChange::Selection);
        return LB_ERR;
      }
      list.m_current = (int)wParam;
      Notify(window, Win32WindowChange::Selection);
      return list.m_current;
    case LB_SELECTSTRING: {
      int found = list.Find((int)wParam, (const char*)lParam, false);
      if (found < 0) return LB_ERR;
      SelectListBoxItem(window, *state, found, false);
      return found;
    }
    case LB_GETSEL:
      if (!list.IsValid(wParam)) return LB_ERR;
      // Multiple selection uses the flag of each item; single selection has only the current index
      // and leaves the flags alone.
      return multiple ? list.m_items[wParam].isSelected : (int)wParam == list.m_current;
    case LB_SETSEL:
      if (!multiple) return LB_ERR;
      // An lParam of -1 applies to every item and leaves the current index where it was; a single
      // item also becomes the current one.
      if ((int)lParam == -1) {
        for (ListItem& item : list.m_items) item.isSelected = wParam != 0;
      } else {
        if (!list.IsValid((WPARAM)lParam)) return LB_ERR;
        list.m_items[(size_t)lParam].isSelected = wParam != 0;
        list.m_current = (int)lParam;
      }
      Notify(window, Win32WindowChange::Selection);
      return 0;
    case LB_SELITEMRANGE:
      if (!multiple) return LB_ERR;
      // Both ends are included: low word 2 and high word 4 change items 2, 3 and 4. A range that
      // runs past the end is cut there.
      for (int i = LOWORD(lParam); i <= HIWORD(lParam) && (size_t)i < list.m_items.size(); ++i)
        list.m_items[(size_t)i].isSelected = wParam != 0;
      Notify(window, Win32WindowChange::Selection);
      return 0;
    case LB_GETSELCOUNT: {
      if (!multiple) return LB_ERR;
      return std::count_if(list.m_items.begin(), list.m_items.end(), [](const ListItem& i) { return i.isSelected; });
    }
    case LB_GETSELITEMS: {
      if (!multiple) return LB_ERR;
      int* out = (int*)lParam;
      int n = 0;
      // Writes indexes in ascending order and stops after wParam of them, so the buffer must hold
      // that many ints.
      for (size_t i = 0; i < list.m_items.size() && n < (int)wParam; ++i)
        if (list.m_items[i].isSelected) out[n++] = (int)i;
      return n;
    }
    case LB_GETCARETINDEX:
      return list.m_current < 0 ? 0 : list.m_current;
    case LB_SETCARETINDEX:
      if (!list.IsValid(wParam)) return LB_ERR;
      list.m_current = (int)wParam;
      return 0;
    case LB_GETITEMRECT: {
      if (!list.IsValid(wParam) || !lParam) return LB_ERR;
      RECT client;
      GetClientRect(window, &client);
      // Items above the top one get negative positions: with top 3 and height 16, item 1 starts at
      // -32.
      int y = ((int)wParam - list.m_top) * list.m_itemHeight;
      *(RECT*)lParam = RECT{0, y, client.right, y + list.m_itemHeight};
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      int index = ListItemAt(window, list, GET_Y_LPARAM(lParam));
      // A high word of 1 marks a point that hits no item; the low word then names the last item,
      // or 0 if the list is empty.
      if (index < 0) return MAKELRESULT(list.m_items.empty() ? 0 : list.m_items.size() - 1, 1);
      return MAKELRESULT(index, 0);
    }
    case LB_GETHORIZONTALEXTENT:
      return state->m_horizontalExtent;
    case LB_SETHORIZONTALEXTENT:
      state->m_horizontalExtent = (int)wParam;
      return 0;
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH:
      return TRUE;
    case WM_GETDLGCODE:
      // Asks a dialog to leave arrow keys and characters to the control instead of using them to
      // move the focus.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != window) SetFocus(window);
      int index = ListItemAt(window, list, GET_Y_LPARAM(lParam));
      if (index >= 0 && !(style & LBS_NOSEL)) SelectListBoxItem(window, *state, index, true);
      if (message == WM_LBUTTONDBLCLK && index >= 0 && (style & LBS_NOTIFY)) NotifyParentCommand(window, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      if (list.m_items.empty()) return 0;
      int index = list.m_current;
      int count = (int)list.m_items.size();
      switch (wParam) {
        // Without a current item both arrows choose item 0: Up gives max(0, -2) and Down gives
        // min(count - 1, 0).
        case VK_UP: index = std::max(0, index - 1); break;
        case VK_DOWN: index = std::min(count - 1, index + 1); break;
        case VK_HOME: index = 0; break;
        case VK_END: index = count - 1; break;
        default: return 0;
      }
      SelectListBoxItem(window, *state, index, true);
      return 0;
    }
    case WM_SETFOCUS:
      if (style & LBS_NOTIFY) NotifyParentCommand(window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (style & LBS_NOTIFY) NotifyParentCommand(window, LBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Handles creation, then the messages shared with list boxes, then those of its own. The visible
// text is the window text held by DefWindowProcA, while the items and the current index live in
// the state, so code that changes the current index also has to refresh the text.
LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    ComboBoxState* state = AttachControl<ComboBoxState>(window);
    auto* create = (CREATESTRUCTA*)lParam;
    // The height given at creation is the height with the list dropped down.
    if (state) state->m_droppedHeight = create->cy;
  }
  ComboBoxState* state = ControlOf<ComboBoxState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  ItemList& list = state->m_list;
  DWORD style = StyleOf(window);
  bool hasStrings = HasStrings(style, CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS);
  // The two low bits form a number, not separate flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
  // CBS_DROPDOWNLIST 3, so only a full comparison tells them apart.
  bool isList = (style & 3) == CBS_DROPDOWNLIST;
  // Copies the current item's text to the window, or clears it when there is none. It calls
  // DefWindowProcA directly, because a WM_SETTEXT sent to this window would, for a drop-down list,
  // find the item and come back here without end.
  auto showSelection = [&]() {
    std::string text = list.IsValid((WPARAM)list.m_current) ? list.m_items[(size_t)list.m_current].text : "";
    DefWindowProcA(window, WM_SETTEXT, 0, (LPARAM)text.c_str());
  };
  // Used for keyboard and mouse choices. The text is updated before CBN_SELCHANGE, so the parent
  // can read it while handling that message. An unchanged or invalid index does nothing, whereas
  // CB_SETCURSEL changes the selection without telling the parent.
  auto selectByUser = [&](int index) {
    if (index == list.m_current || !list.IsValid((WPARAM)index)) return;
    list.m_current = index;
    showSelection();
    Notify(window, Win32WindowChange::Selection);
    NotifyParentCommand(window, CBN_SELCHANGE);
  };
  if (UINT listMessage = ComboToList(message)) {
    bool handled;
    LRESULT result = ListMessage(window, list, hasStrings, (style & CBS_SORT) != 0, listMessage, wParam, lParam,
                                 true, &handled);
    // A drop-down list mirrors its current item, so the text is cleared when that item is gone. A
    // combo box with an edit field keeps what was typed.
    if (listMessage == LB_RESETCONTENT || (listMessage == LB_DELETESTRING && list.m_current < 0)) {
      if (isList) showSelection();
    }
    return result;
  }
  switch (message) {
    case WM_CREATE: {
      // The closed control is one line high.
      RECT r;
      GetWindowRect(window, &r);
      // Only the window shrinks; the creation height was already saved at WM_NCCREATE, which comes
      // before WM_CREATE. SWP_NOMOVE makes the two zero coordinates irrelevant.
      SetWindowPos(window, nullptr, 0, 0, r.right - r.left, 21, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case CB_SETCURSEL:
      // Clears the text as well as the selection, and returns CB_ERR even when -1 was passed to do
      // just that.
      if (!list.IsValid(wParam)) {
        list.m_current = -1;
        showSelection();
        Notify(window, Win32WindowChange::Selection);
        return CB_ERR;
      }
      list.m_current = (int)wParam;
      showSelection();
      Notify(window, Win32WindowChange::Selection);
      return list.m_current;
    case CB_SELECTSTRING: {
      int found = list.Find((int)wParam, (const char*)lParam, false);
      if (found < 0) return CB_ERR;
      list.m_current = found;
      showSelection();
      Notify(window, Win32WindowChange::Selection);
      return found;
    }
    case CB_SHOWDROPDOWN:
      // Asking for the present state sends nothing, so the parent gets CBN_DROPDOWN and
      // CBN_CLOSEUP in turn. The flag changes before the notification, so a parent that queries it
      // then sees the new state.
      if ((wParam != 0) == state->m_isDropped) return TRUE;
      state->m_isDropped = wParam != 0;
      NotifyParentCommand(window, state->m_isDropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state->m_isDropped;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT r;
      GetWindowRect(window, &r);
      // Covers the closed control and the list. A creation height of 200 with a closed height of
      // 21 gives 200; a creation height of 10 gives 21.
      r.bottom = r.top + std::max<LONG>(state->m_droppedHeight, r.bottom - r.top);
      *(RECT*)lParam = r;
      return TRUE;
    }
    case CB_GETDROPPEDWIDTH: {
      if (state->m_droppedWidth) return state->m_droppedWidth;
      RECT r;
      GetWindowRect(window, &r);
      return r.right - r.left;
    }
    case CB_SETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(window, &r);
      // The list is not made narrower than the control: asking for 50 on a control 120 wide stores
      // and returns 120.
      state->m_droppedWidth = std::max<int>((int)wParam, r.right - r.left);
      return state->m_droppedWidth;
    }
    case CB_GETITEMHEIGHT:
      // Index -1 asks for the closed part, whose height is fixed, so CB_SETITEMHEIGHT ignores that
      // index.
      return (int)wParam == -1 ? 15 : list.m_itemHeight;
    case CB_SETITEMHEIGHT:
      if ((int)wParam != -1) list.m_itemHeight = std::max(1, (int)LOWORD(lParam));
      return 0;
    case CB_SETEXTENDEDUI:
      state->m_isExtendedUi = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return state->m_isExtendedUi;
    case CB_LIMITTEXT:
      // Zero restores the default limit instead of forbidding text.
      state->m_limit = wParam ? (size_t)wParam : 0x7FFFFFFE;
      return TRUE;
    case CB_GETEDITSEL:
      // Either pointer may be null; the packed value is returned as well.
      if (wParam) *(DWORD*)wParam = LOWORD(state->m_editSelection);
      if (lParam) *(DWORD*)lParam = HIWORD(state->m_editSelection);
      return state->m_editSelection;
    case CB_SETEDITSEL:
      if (isList) return CB_ERR;
      state->m_editSelection = (DWORD)lParam;
      return TRUE;
    case CB_GETHORIZONTALEXTENT:
    case CB_SETHORIZONTALEXTENT:
      return 0;
    case WM_SETTEXT:
      if (isList) {
        // A drop-down list shows only its items: select the matching one.
        int found = lParam ? list.Find(-1, (const char*)lParam, true) : -1;
        // Text that matches no item is refused, leaving the selection and the shown text as they
        // were.
        if (found < 0) return CB_ERR;
        list.m_current = found;
        showSelection();
        return TRUE;
      }
      {
        std::string text = lParam ? (const char*)lParam : "";
        if (text.size() > state->m_limit) text.resize(state->m_limit);
        return DefWindowProcA(window, WM_SETTEXT, 0, (LPARAM)text.c_str());
      }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (isList ? 0 : DLGC_HASSETSEL);
    case WM_LBUTTONDOWN: {
      if (GetFocus() != window) SetFocus(window);
      RECT r;
      GetClientRect(window, &r);
      int y = GET_Y_LPARAM(lParam);
      // The dropped list begins just below the client area. With a client height of 21, item
      // height 16 and top item 0, a click at y 60 gives (60 - 21) / 16 = 2.
      if (state->m_isDropped && y >= r.bottom) {
        // A click in the dropped list picks the item under it.
        int index = list.m_top + (y - r.bottom) / list.m_itemHeight;
        if (list.IsValid((WPARAM)index)) {
          selectByUser(index);
          // Sent even if the item was already current, in which case no CBN_SELCHANGE comes before
          // it.
          NotifyParentCommand(window, CBN_SELENDOK);
        }
        // A click below the last item picks nothing but still closes the list. Going through
        // CB_SHOWDROPDOWN keeps the flag and its notifications in one place.
        SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
        return 0;
      }
      SendMessageA(window, CB_SHOWDROPDOWN, !state->m_isDropped, 0);
      return 0;
    }
    case WM_KEYDOWN: {
      int count = (int)list.m_items.size();
      if (!count) return 0;
      switch (wParam) {
        // At either end the clamped index equals the current one, so selectByUser sends nothing.
        // Without a selection, Up and Down both choose item 0.
        case VK_UP: selectByUser(std::max(0, list.m_current - 1)); break;
        case VK_DOWN: selectByUser(std::min(count - 1, list.m_current + 1)); break;
        case VK_HOME: selectByUser(0); break;
        case VK_END: selectByUser(count - 1); break;
        case VK_F4: SendMessageA(window, CB_SHOWDROPDOWN, !state->m_isDropped, 0); break;
        case VK_ESCAPE:
        case VK_RETURN:
          if (state->m_isDropped) SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
          break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR: {
      if (isList) {
        // Typing selects the next item starting with the character.
        char prefix[2] = {(char)wParam, 0};
        // Starting after the current item makes repeated typing cycle: with "Bear", "Bird", "Cat"
        // and Bear current, b goes to Bird and then back to Bear.
        int found = list.Find(list.m_current, prefix, false);
        if (found >= 0) selectByUser(found);
        return 0;
      }
      int length = GetWindowTextLengthA(window);
      // The extra byte takes the terminating null that GetWindowTextA writes; the resize below
      // removes it again.
      std::string text((size_t)length + 1, '\0');
      GetWindowTextA(window, text.data(), length + 1);
      text.resize((size_t)length);
      // Editing happens at the end of the text. Other control characters, bytes from 0x80 up and
      // input beyond the limit are dropped without notifying the parent.
      if (wParam == VK_BACK) {
        if (!text.empty()) text.pop_back();
      } else if (wParam >= 0x20 && wParam < 0x80 && text.size() < state->m_limit) {
        text.push_back((char)wParam);
      } else {
        return 0;
      }
      DefWindowProcA(window, WM_SETTEXT, 0, (LPARAM)text.c_str());
      NotifyParentCommand(window, CBN_EDITUPDATE);
      NotifyParentCommand(window, CBN_EDITCHANGE);
      return 0;
    }
    case WM_SETFOCUS:
      NotifyParentCommand(window, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Closes the list first, so the parent receives CBN_CLOSEUP before CBN_KILLFOCUS.
      if (state->m_isDropped) SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
      NotifyParentCommand(window, CBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace Win32Internal

// ---- Scroll bars ----------------------------------------------------------------

namespace {

struct ScrollData {
  // Both ends belong to the range. These defaults apply to a bar that is used before any range has
  // been set.
  int minimum = 0, maximum = 100;
  UINT page = 0;
  int position = 0, track = 0;
  bool isShown = true;
};

// Guards ScrollTable. It is not recursive, so it has to be released before calling anything that
// may read scroll values again.
std::mutex& ScrollLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Keyed by window and bar, so a window's horizontal and vertical bars are independent. Indexing
// creates a missing entry with the defaults, even when it is only being read.
std::map<std::pair<HWND, int>, ScrollData>& ScrollTable() {
  static auto* table = new std::map<std::pair<HWND, int>, ScrollData>;
  return *table;
}

// The last position is the one where the page ends at the maximum: with range 0 to 100 and page 10
// that is 91, so 95 becomes 91. A page larger than the range would put it below the minimum, hence
// the inner max.
int ClampPosition(const ScrollData& d, int position) {
  int top = d.maximum - (d.page ? (int)d.page - 1 : 0);
  return std::max(d.minimum, std::min(position, std::max(d.minimum, top)));
}

}  // namespace

namespace Win32Internal {
// Handle values can be reused, so entries left behind would give a new window the old one's range
// and position. Erasing a bar that was not used does nothing.
void ForgetScrollBars(HWND window) {
  std::lock_guard<std::mutex> guard(ScrollLock());
  for (int bar : {SB_HORZ, SB_VERT, SB_CTL}) ScrollTable().erase({window, bar});
}

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    // The guard ends with this block, so the lock is free again when DefWindowProcA is called.
    std::lock_guard<std::mutex> guard(ScrollLock());
    ScrollTable().erase({window, SB_CTL});
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace Win32Internal

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL) {
  if (!info || !IsWindow(window)) return 0;
  int position;
  {
    std::lock_guard<std::mutex> guard(ScrollLock());
    ScrollData& d = ScrollTable()[{window, bar}];
    if (info->fMask & SIF_RANGE) {
      d.minimum = info->nMin;
      d.maximum = info->nMax;
    }
    if (info->fMask & SIF_PAGE) d.page = info->nPage;
    if (info->fMask & SIF_POS) d.position = info->nPos;
    // Clamps after all the fields are stored, so a new range and a position inside it can come in
    // one call. It also pulls the old position back when only the range or page has shrunk.
    d.position = ClampPosition(d, d.position);
    position = d.position;
  }
  // Sent after the lock is released, because a receiver that asks for the scroll values would
  // otherwise wait for it forever.
  Notify(window, Win32WindowChange::Content);
  return position;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (!info || !IsWindow(window)) return FALSE;
  std::lock_guard<std::mutex> guard(ScrollLock());
  ScrollData& d = ScrollTable()[{window, bar}];
  // Only the fields named in fMask are written; the others keep what the caller had in them.
  if (info->fMask & SIF_RANGE) {
    info->nMin = d.minimum;
    info->nMax = d.maximum;
  }
  if (info->fMask & SIF_PAGE) info->nPage = d.page;
  if (info->fMask & SIF_POS) info->nPos = d.position;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = d.track;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  // Has to be read before the update, since SetScrollInfo returns the new, clamped position and
  // not the previous one.
  int old = GetScrollPos(window, bar);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // A failed query gives 0, which looks the same as a bar at position 0.
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
  return SetScrollInfo(window, bar, &info, redraw) >= 0;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(window, bar, &info)) return FALSE;
  // Either pointer may be null, and on failure neither target is written.
  if (minimum) *minimum = info.nMin;
  if (maximum) *maximum = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!IsWindow(window)) return FALSE;
  std::lock_guard<std::mutex> guard(ScrollLock());
  // Changes only the visibility flag, so a hidden bar keeps its range and position for when it is
  // shown again.
  ScrollTable()[{window, bar}].isShown = show != 0;
  return TRUE;
}
