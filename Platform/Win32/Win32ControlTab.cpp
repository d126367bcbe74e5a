// The tab control ("SysTabControl32"): items with text, image and lParam, the
// current selection, a headless layout of the tabs in one row, and
// TCN_SELCHANGING/TCN_SELCHANGE when the user picks a tab.

#include "Platform/Win32/Win32CommonControls.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>

using namespace Win32Internal;

namespace {

// Shared by TabRect and TCM_ADJUSTRECT, so the display area starts below the row that the tabs are
// laid out in.
constexpr int kTabHeight = 20;

struct Tab {
  std::string text;
  int image = -1;
  LPARAM lParam = 0;
  DWORD state = 0;
};

// Both m_current and m_focus are indices into m_tabs, with -1 for none, so inserting or deleting
// tabs can make them stale. The image list is only stored and handed back; its presence widens the
// tabs.
class TabState : public ControlState {
 public:
  std::vector<Tab> m_tabs;
  int m_current = -1;
  int m_focus = -1;
  HIMAGELIST m_images = nullptr;
  // Zero means each tab is as wide as its text needs.
  int m_fixedWidth = 0;
};

// Nothing is cached: the widths of all tabs up to index are added up on each call, starting at x =
// 2. An index outside the list gives an empty rectangle.
RECT TabRect(const TabState& state, int index) {
  int x = 2;
  for (int i = 0; i <= index && (size_t)i < state.m_tabs.size(); ++i) {
    SIZE size{0, 0};
    const std::string& text = state.m_tabs[(size_t)i].text;
    GetTextExtentPoint32A(nullptr, text.c_str(), (int)text.size(), &size);
    // Without images, a text 50 wide gives 62, and one 10 wide gives 22, which is raised to the
    // minimum of 40. Those two tabs then cover x from 2 to 64 and from 64 to 104.
    int width = state.m_fixedWidth ? state.m_fixedWidth : std::max<int>(size.cx + 12 + (state.m_images ? 18 : 0), 40);
    if (i == index) return RECT{x, 2, x + width, 2 + kTabHeight};
    x += width;
  }
  return RECT{0, 0, 0, 0};
}

// PtInRect leaves out the right and bottom edges, so a point on the border between two tabs
// belongs to the right one only.
int HitTest(const TabState& state, POINT p) {
  for (size_t i = 0; i < state.m_tabs.size(); ++i) {
    RECT r = TabRect(state, (int)i);
    if (PtInRect(&r, p)) return (int)i;
  }
  return -1;
}

// A change by the user: TCN_SELCHANGING may refuse it, TCN_SELCHANGE follows.
void SelectByUser(HWND window, TabState& state, int index) {
  // Callers pass indices unchecked: -1 from a click beside the tabs, or one step past either end
  // from the arrow keys. Picking the current tab again sends no notifications.
  if (index < 0 || (size_t)index >= state.m_tabs.size() || index == state.m_current) return;
  NMHDR header{};
  if (NotifyParent(window, &header, TCN_SELCHANGING)) return;
  // The parent may have deleted tabs while it handled TCN_SELCHANGING, so the index is checked
  // again.
  if ((size_t)index >= state.m_tabs.size()) return;
  // Set before TCN_SELCHANGE goes out, so a parent that asks for the current tab in its handler
  // gets the new one.
  state.m_current = index;
  state.m_focus = index;
  Notify(window, Win32WindowChange::Selection);
  NotifyParent(window, &header, TCN_SELCHANGE);
}

// Touches only the fields named in the mask. The same function therefore fills a fresh tab, where
// the rest keep their defaults, and updates an existing one.
bool ReadItem(const TCITEMA* in, Tab* tab) {
  if (!in) return false;
  if ((in->mask & TCIF_TEXT) && in->pszText) tab->text = in->pszText;
  if (in->mask & TCIF_IMAGE) tab->image = in->iImage;
  if (in->mask & TCIF_PARAM) tab->lParam = in->lParam;
  // Only bits in dwStateMask change: with state 1, mask 2 and dwState 3, the result is 3, bit 1
  // being the old one.
  if (in->mask & TCIF_STATE) tab->state = (tab->state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
  return true;
}

}  // namespace

namespace Win32Internal {

LRESULT CALLBACK TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Attached before the lookup below, so WM_NCCREATE itself already finds its state.
  if (message == WM_NCCREATE) AttachControl<TabState>(window);
  TabState* state = ControlOf<TabState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case TCM_GETITEMCOUNT:
      return (LRESULT)state->m_tabs.size();
    case TCM_INSERTITEMA: {
      Tab tab;
      if ((int)wParam < 0 || !ReadItem((const TCITEMA*)lParam, &tab)) return -1;
      // An index past the end appends, and the position actually used is returned.
      int index = std::min<int>((int)wParam, (int)state->m_tabs.size());
      state->m_tabs.insert(state->m_tabs.begin() + index, tab);
      // The selection stays with the same tab: with tab 1 current, inserting at 0 makes it 2.
      if (state->m_current >= index)
        ++state->m_current;
      else if (state->m_current < 0)
        state->m_current = 0;  // the first tab is selected, as on Windows
      Notify(window, Win32WindowChange::Content);
      return index;
    }
    case TCM_SETITEMA: {
      if (wParam >= state->m_tabs.size()) return FALSE;
      ReadItem((const TCITEMA*)lParam, &state->m_tabs[wParam]);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case TCM_GETITEMA: {
      auto* out = (TCITEMA*)lParam;
      if (!out || wParam >= state->m_tabs.size()) return FALSE;
      const Tab& tab = state->m_tabs[wParam];
      if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) CopyText(tab.text, out->pszText, out->cchTextMax);
      if (out->mask & TCIF_IMAGE) out->iImage = tab.image;
      if (out->mask & TCIF_PARAM) out->lParam = tab.lParam;
      if (out->mask & TCIF_STATE) out->dwState = tab.state & out->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      if (wParam >= state->m_tabs.size()) return FALSE;
      state->m_tabs.erase(state->m_tabs.begin() + (long)wParam);
      // Deleting the current tab leaves none selected, with no neighbour taking over. Deleting an
      // earlier one shifts the index: current 3 becomes 2 when tab 1 goes.
      if (state->m_current == (int)wParam)
        state->m_current = -1;
      else if (state->m_current > (int)wParam)
        --state->m_current;
      if (state->m_focus >= (int)state->m_tabs.size()) state->m_focus = -1;
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      state->m_tabs.clear();
      state->m_current = state->m_focus = -1;
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case TCM_GETCURSEL:
      return state->m_current;
    // A change by the program: unlike SelectByUser it does not ask or tell the parent through TCN
    // messages. The result is -1 both for a bad index, which changes nothing, and when no tab was
    // current before.
    case TCM_SETCURSEL: {
      int old = state->m_current;
      if ((int)wParam < 0 || wParam >= state->m_tabs.size()) return -1;
      state->m_current = (int)wParam;
      state->m_focus = (int)wParam;
      Notify(window, Win32WindowChange::Selection);
      return old;
    }
    case TCM_GETCURFOCUS:
      return state->m_focus >= 0 ? state->m_focus : state->m_current;
    case TCM_SETCURFOCUS:
      // Treated like a pick by the user, so the parent is notified and may refuse it.
      if (wParam < state->m_tabs.size()) SelectByUser(window, *state, (int)wParam);
      return 0;
    case TCM_GETITEMRECT: {
      if (!lParam || wParam >= state->m_tabs.size()) return FALSE;
      *(RECT*)lParam = TabRect(*state, (int)wParam);
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = (TCHITTESTINFO*)lParam;
      if (!info) return -1;
      int index = HitTest(*state, info->pt);
      info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
      return index;
    }
    case TCM_ADJUSTRECT: {
      // Display area: inside the border, below the row of tabs.
      RECT* r = (RECT*)lParam;
      if (!r) return 0;
      // The two branches are exact inverses. With wParam 0, the window rectangle {0, 0, 200, 100}
      // becomes the display area {4, 24, 196, 96}; a nonzero wParam turns that back into the
      // window rectangle.
      if (wParam) {
        r->left -= 4;
        r->right += 4;
        r->top -= 4 + kTabHeight;
        r->bottom += 4;
      } else {
        r->left += 4;
        r->right -= 4;
        r->top += 4 + kTabHeight;
        r->bottom -= 4;
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      // The old size is measured before the new width takes effect, since it is the return value.
      // Only the width from lParam is kept; the height stays kTabHeight, and a width of 0 goes
      // back to sizing by text.
      RECT r = state->m_tabs.empty() ? RECT{0, 0, 0, kTabHeight} : TabRect(*state, 0);
      state->m_fixedWidth = (int)LOWORD(lParam);
      return MAKELRESULT(r.right - r.left, r.bottom - r.top);
    }
    case TCM_GETROWCOUNT:
      return 1;
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = state->m_images;
      state->m_images = (HIMAGELIST)lParam;
      return (LRESULT)old;
    }
    case TCM_GETIMAGELIST:
      return (LRESULT)state->m_images;
    case TCM_SETITEMEXTRA:
      return TRUE;
    case WM_GETDLGCODE:
      // Asks a dialog to leave the arrow keys to the control, where WM_KEYDOWN uses them to change
      // tabs.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      int index = HitTest(*state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // The control takes the focus before the selection changes, even when the click hits no tab
      // or the parent then refuses the change.
      if (!(GetWindowLongA(window, GWL_STYLE) & TCS_FOCUSNEVER) && GetFocus() != window) SetFocus(window);
      SelectByUser(window, *state, index);
      return 0;
    }
    case WM_RBUTTONUP: {
      NMHDR header{};
      NotifyParent(window, &header, NM_RCLICK);
      return 0;
    }
    case WM_KEYDOWN: {
      // The header has to come first, because the parent receives a pointer to it and reaches the
      // key fields behind it.
      struct {
        NMHDR hdr;
        WORD wVKey;
        UINT flags;
      } key{};
      key.wVKey = (WORD)wParam;
      NotifyParent(window, &key.hdr, TCN_KEYDOWN);
      // No range check is needed, since SelectByUser ignores a step past either end. With no
      // current tab, Right selects tab 0 and Left does nothing.
      if (wParam == VK_LEFT) SelectByUser(window, *state, state->m_current - 1);
      if (wParam == VK_RIGHT) SelectByUser(window, *state, state->m_current + 1);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace Win32Internal
