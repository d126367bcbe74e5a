// Tree drag and drop and splitter bars (see ControlWrappers.h).

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

namespace {

// The tree's user data is the whole drag state: zero means no drag is running. The dialog must not
// store anything else there.
HTREEITEM DraggedItem(HWND tree) { return reinterpret_cast<HTREEITEM>(GetWindowLongPtrA(tree, GWLP_USERDATA)); }

void RemoveInsertMark(HWND tree) { SendMessageA(tree, TVM_SETINSERTMARK, 0, 0); }

// The item under the cursor and the cursor in the tree's client coordinates.
HTREEITEM HitTestCursor(HWND tree, POINT& clientPoint, UINT& flags) {
  // The cursor is read from the system because the mouse messages carry the dialog's client
  // coordinates, not the tree's.
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(tree, &hit.pt);
  clientPoint = hit.pt;
  auto* item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  flags = hit.flags;
  return item;
}

}  // namespace

// Meant to be called from the dialog procedure for each message. TVN_BEGINDRAG starts a drag,
// WM_MOUSEMOVE moves the insert mark and WM_LBUTTONUP drops; other messages, and mouse messages
// without a drag, return false and leave the result untouched.
bool TreeViewHandleDragDrop(HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR* result, int treeID,
                            TreeViewMayDragCallback mayDrag, TreeViewDropCallback drop, void* userData) {
  HWND tree = GetDlgItem(dialog, treeID);
  if (tree == nullptr) return false;
  bool handled = false;
  if (message == WM_NOTIFY) {
    const auto* notify = reinterpret_cast<const NMTREEVIEWA*>(lParam);
    if (notify != nullptr && notify->hdr.hwndFrom == tree && notify->hdr.code == TVN_BEGINDRAGA) {
      HTREEITEM dragged = notify->itemNew.hItem;
      if (mayDrag == nullptr || mayDrag(tree, dragged, userData)) {
        // The dialog takes the capture, not the tree, so that moves and the button release reach
        // this function even outside the window.
        SetCapture(dialog);
        SetWindowLongPtrA(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dragged));
      }
      handled = true;
    }
  } else if (message == WM_MOUSEMOVE && DraggedItem(tree) != nullptr) {
    POINT point{};
    UINT flags = 0;
    HTREEITEM target = HitTestCursor(tree, point, flags);
    RemoveInsertMark(tree);
    if (target != nullptr) {
      // Resting on an item's expand button opens the branch, so a drag can reach children that
      // were hidden.
      if ((flags & TVHT_ONITEMBUTTON) != 0) SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(target));
      const int position = TreeViewGetDropPosition(tree, target, point);
      // Position 1 puts the mark after the target and position 2 shows none; other values put it
      // before.
      if (position != 2) SendMessageA(tree, TVM_SETINSERTMARK, position == 1, reinterpret_cast<LPARAM>(target));
    }
    RECT client{};
    GetClientRect(tree, &client);
    // Each mouse move outside the tree scrolls one line, so scrolling stops when the cursor stands
    // still.
    if (point.y < client.top) SendMessageA(tree, WM_VSCROLL, SB_LINEUP, 0);
    if (point.y > client.bottom) SendMessageA(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    if (point.x > client.right) SendMessageA(tree, WM_HSCROLL, SB_LINERIGHT, 0);
    if (point.x < client.left) SendMessageA(tree, WM_HSCROLL, SB_LINELEFT, 0);
    handled = true;
  } else if (message == WM_LBUTTONUP && DraggedItem(tree) != nullptr) {
    HTREEITEM dragged = DraggedItem(tree);
    RemoveInsertMark(tree);
    ReleaseCapture();
    POINT point{};
    UINT flags = 0;
    HTREEITEM target = HitTestCursor(tree, point, flags);
    // The drag state is cleared before the callback runs, so mouse messages handled during the
    // drop no longer count as dragging. Releasing over no item ends the drag without a drop.
    SetWindowLongPtrA(tree, GWLP_USERDATA, 0);
    if (target != nullptr && drop != nullptr) drop(tree, dragged, target, TreeViewGetDropPosition(tree, target, point), userData);
    handled = true;
  }
  if (handled && result != nullptr) *result = 0;
  return handled;
}

// ---- Splitter bars ----

namespace {

constexpr int kSplitterWidth = 5;
bool g_splittersEnabled = true;

// One record per bar, allocated by InstallSplitterBar, kept in the bar's user data and deleted on
// the bar's WM_DESTROY. While m_hovering is set the bar holds the mouse capture; m_dragging is set
// only during hovering.
struct SplitterRecord {
  HWND m_left = nullptr;
  HWND m_right = nullptr;
  HWND m_parent = nullptr;
  WNDPROC m_previous = nullptr;
  uint8_t m_hovering = 0;
  uint8_t m_dragging = 0;
  int32_t m_lastX = 0;
  int32_t m_lastY = 0;
};

// A child's rectangle in its parent's client coordinates.
bool IsCursorOverBar(HWND bar, const SplitterRecord& record) {
  POINT cursor{};
  GetCursorPos(&cursor);
  // WindowFromPoint passes over disabled and mouse-transparent windows, so the parent is also
  // asked for its child at that point.
  if (WindowFromPoint(cursor) == bar) return true;
  POINT client = cursor;
  ScreenToClient(record.m_parent, &client);
  return ChildWindowFromPoint(record.m_parent, client) == bar;
}

void StopHovering(SplitterRecord& record) {
  ReleaseCapture();
  record.m_hovering = 0;
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

LRESULT CALLBACK SplitterBarWindowProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<SplitterRecord*>(GetWindowLongPtrA(bar, GWLP_USERDATA));
  if (record == nullptr) return DefWindowProcA(bar, message, wParam, lParam);
  if (message == WM_DESTROY) {
    // User data and procedure are put back before the delete, so messages that still follow, such
    // as WM_NCDESTROY, cannot reach the freed record.
    SetWindowLongPtrA(bar, GWLP_USERDATA, 0);
    SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->m_previous));
    delete record;
    return DefWindowProcA(bar, message, wParam, lParam);
  }
  if (g_splittersEnabled) {
    switch (message) {
      case WM_NCHITTEST:
        if (record->m_hovering == 0) {
          record->m_hovering = 1;
          SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
          // Capture is needed already for hovering: without it the bar would get no mouse moves
          // once the cursor has left, and the sizing cursor would stay.
          SetCapture(bar);
        }
        break;
      case WM_LBUTTONDOWN:
        if (record->m_hovering != 0 && record->m_dragging == 0) {
          record->m_dragging = 1;
          POINT cursor{};
          GetCursorPos(&cursor);
          record->m_lastX = cursor.x;
          record->m_lastY = cursor.y;
        }
        break;
      case WM_MOUSEMOVE:
        if (record->m_hovering != 0 && record->m_dragging != 0) {
          POINT cursor{};
          GetCursorPos(&cursor);
          RECT left = ControlRectInClient(record->m_parent, record->m_left);
          RECT right = ControlRectInClient(record->m_parent, record->m_right);
          POINT limits[2] = {{left.left, 0}, {right.right, 0}};
          // The outer edges of both panes are turned into screen coordinates to match the cursor,
          // which is then held between them.
          MapWindowPoints(record->m_parent, nullptr, limits, 2);
          if (cursor.x < limits[0].x) cursor.x = limits[0].x;
          if (cursor.x > limits[1].x) cursor.x = limits[1].x;
          // Moving from 400 to 412 gives 12: the bar shifts right by 12, the left pane grows by
          // 12, and the right pane starts 12 later and is 12 narrower, so its right edge stays
          // put.
          const int moved = cursor.x - record->m_lastX;
          if (moved != 0) {
            const int height = left.bottom - left.top;
            RECT barRect = ControlRectInClient(record->m_parent, bar);
            MoveWindow(bar, barRect.left + moved, barRect.top, kSplitterWidth, height, FALSE);
            MoveWindow(record->m_left, left.left, left.top, left.right - left.left + moved, height, TRUE);
            MoveWindow(record->m_right, right.left + moved, right.top, right.right - right.left - moved,
                       right.bottom - right.top, TRUE);
            // The clamped position is stored, so after overshooting a limit the bar waits until
            // the cursor comes back inside.
            record->m_lastX = cursor.x;
            record->m_lastY = cursor.y;
          }
        } else if (record->m_hovering != 0 && !IsCursorOverBar(bar, *record)) {
          StopHovering(*record);
        }
        break;
      case WM_LBUTTONUP:
        if (record->m_hovering != 0 && record->m_dragging != 0) {
          record->m_dragging = 0;
          if (!IsCursorOverBar(bar, *record)) StopHovering(*record);
        }
        break;
      default:
        break;
    }
  }
  // Mouse messages handled above still go on to the bar's former procedure.
  return CallWindowProcA(record->m_previous, bar, message, wParam, lParam);
}

}  // namespace

// Does nothing when a window is null, the bar is already installed, or its user data is in use,
// since that slot is needed for the record.
void InstallSplitterBar(HWND bar, HWND leftPane, HWND rightPane) {
  if (bar == nullptr || leftPane == nullptr || rightPane == nullptr) return;
  if (GetWindowLongPtrA(bar, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SplitterBarWindowProc)) return;
  if (GetWindowLongPtrA(bar, GWLP_USERDATA) != 0) return;
  HWND parent = GetParent(bar);
  const RECT left = ControlRectInClient(parent, leftPane);
  const RECT right = ControlRectInClient(parent, rightPane);
  const int height = left.bottom - left.top;
  MoveWindow(bar, left.right, left.top, kSplitterWidth, height, TRUE);
  // A left pane ending at 200 puts the bar at 200 to 205 and starts the right pane at 205; one
  // that ended at 600 keeps that edge and becomes 395 wide. Top and height follow the left pane.
  const int rightStart = left.right + kSplitterWidth;
  MoveWindow(rightPane, rightStart, left.top, right.right - rightStart, height, TRUE);
  auto* record = new SplitterRecord;
  record->m_left = leftPane;
  record->m_right = rightPane;
  record->m_parent = parent;
  // The record must be in place before the procedure is swapped, because SplitterBarWindowProc
  // looks it up for each message.
  SetWindowLongPtrA(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  record->m_previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplitterBarWindowProc)));
}

// Applies to all bars at once. Disabled bars stay installed, pass their messages on and still free
// their records when destroyed.
void SetSplitterBarsEnabled(bool enabled) { g_splittersEnabled = enabled; }
