// The chart's window: the model's view state kept in step with the window,
// and the mouse and keyboard turned into the chart's events and edits.

#include "Platform/Flowchart/FlowchartWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Win32/Win32Dialog.h"

namespace {

// Two window properties tie things together: the first sits on the host and holds the chart
// window, the second sits on the chart window and holds its ChartWindowState.
constexpr const char* kHostProperty = "TarnwickFlowchart.Over";
constexpr const char* kStateProperty = "TarnwickFlowchart.State";
// The chart window takes no dialog ID of its own (IDs are the page's controls'; 1 is IDOK).
constexpr int kChartControlId = 0;

// A press starts as Pending; FollowPress picks one of the others once the mouse has moved far
// enough.
enum class Gesture { None, Pending, Move, Resize, Create, Arrow };

// One per chart window, made by CreateOver and deleted at WM_NCDESTROY. The chart is a member, so
// pointers to it end with the window.
struct ChartWindowState {
  HWND window = nullptr;
  HWND host = nullptr;
  Flowchart chart;
  // The press being followed: the button, where (client pixels), the item
  // hit and its rectangle then.
  Gesture gesture = Gesture::None;
  int32_t button = kFlowchartButtonLeft;
  POINT pressed{0, 0};
  // The reference keeps the box's memory while a sink may delete it from the chart, which is why
  // users of it ask IsOnChart before they edit or report it.
  FlowchartBoxRef item;
  int32_t row = -1;  // the table row pressed, -1 for none
  // In document units, as the item stood at the press; moves and resizes are computed from it, and
  // a lost capture restores it.
  float left = 0, top = 0, right = 0, bottom = 0;
  bool resizeRight = false;
  bool resizeBottom = false;
  // Set once the mouse has passed the drag threshold; a release without it counts as a click.
  bool dragging = false;
  FlowchartBoxRef selected;  // the item last pressed, for the Delete key
};

// The list lets WindowOf get from a chart back to its window; it is built at the first call.
std::vector<ChartWindowState*>& States() {
  static std::vector<ChartWindowState*> states;
  return states;
}

// Null until CreateOver has set the property and again after WM_NCDESTROY has removed it.
ChartWindowState* StateOf(HWND window) {
  return window != nullptr ? static_cast<ChartWindowState*>(GetPropA(window, kStateProperty)) : nullptr;
}

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// The chart's change hook: a page's edit of the chart shows at the next painting.
void ChartChanged(void* context) { Redraw(static_cast<ChartWindowState*>(context)->window); }

// The chart has no window of its own to ask, so its client size must be passed on after creation
// and at each WM_SIZE.
void SyncClientSize(ChartWindowState& state) {
  RECT client{};
  GetClientRect(state.window, &client);
  state.chart.SetClientSize(client.right - client.left, client.bottom - client.top);
}

// The item under a client point, kept alive while the caller uses it.
FlowchartBox* ItemAt(const ChartWindowState& state, POINT point, float* x, float* y) {
  state.chart.ClientToDoc(point.x, point.y, x, y);
  return state.chart.GetItemAt(*x, *y);
}

// Asks the default-action event (96) after the event that asked first.
bool AllowDefault(Flowchart& chart, const FlowchartEvent& asked) {
  // The copy keeps the item and rectangle of the first event. For the Delete key, sinks get 15 and
  // then, if that was allowed, 96 with action 15.
  FlowchartEvent event = asked;
  event.dispatchId = kFlowchartDispatchDefaultAction;
  event.action = asked.dispatchId;
  return chart.Fire(event);
}

// Only records the press: no event is fired and no item changes until the mouse moves or the
// button is released.
void BeginPress(ChartWindowState& state, int32_t button, POINT point) {
  float x = 0, y = 0;
  FlowchartBox* item = ItemAt(state, point, &x, &y);
  state.button = button;
  state.pressed = point;
  state.item = FlowchartBoxRef(item);
  state.dragging = false;
  state.gesture = Gesture::Pending;
  state.resizeRight = state.resizeBottom = false;
  state.row = -1;
  // GetRowAt takes a document y, which ItemAt has just filled in; a press on the caption leaves
  // -1.
  if (item != nullptr && item->AsTable() != nullptr) state.row = item->AsTable()->GetRowAt(y);
  if (item != nullptr) {
    // A press on the empty chart does not come here, so the earlier selection stays.
    state.selected = FlowchartBoxRef(item);
    state.left = item->GetLeft();
    state.top = item->GetTop();
    state.right = item->GetRight();
    state.bottom = item->GetBottom();
    if (button == kFlowchartButtonLeft && (item->GetAllowedEdits() & kFlowchartEditResize) != 0) {
      const POINT corner = state.chart.DocToClient(item->GetRight(), item->GetBottom());
      // Each edge is tested on its own, in pixels, so the grip keeps its size at every zoom. A
      // press up to kHandle pixels inside the right edge resizes the width at any height of the
      // item; near the corner both flags are set.
      state.resizeRight = corner.x - point.x <= FlowchartWindow::kHandle && corner.x >= point.x;
      state.resizeBottom = corner.y - point.y <= FlowchartWindow::kHandle && corner.y >= point.y;
    }
  }
  // With the capture, moves and the release arrive even when the mouse has left the window.
  SetCapture(state.window);
}

// Runs for each mouse move. The first move past the threshold settles the gesture for the rest of
// the press; from then on the item follows the mouse, while Create and Arrow wait for the release.
void FollowPress(ChartWindowState& state, POINT point) {
  if (state.gesture == Gesture::None) return;
  if (!state.dragging) {
    // Both axes must stay below the threshold for the press to remain a click; reaching it on one
    // axis starts the drag.
    if (std::abs(point.x - state.pressed.x) < FlowchartWindow::kDragThreshold &&
        std::abs(point.y - state.pressed.y) < FlowchartWindow::kDragThreshold)
      return;
    state.dragging = true;
    FlowchartBox* item = state.item.Get();
    if (state.button == kFlowchartButtonRight && item != nullptr && state.row >= 0 && state.chart.IsOnChart(item))
      state.gesture = Gesture::Arrow;  // a right drag from a row draws an arrow, asked at the release
    else if (state.button != kFlowchartButtonLeft)
      state.gesture = Gesture::None;  // other buttons do not drag; the press is no click either
    else if (item == nullptr)
      state.gesture = Gesture::Create;
    else if (!state.chart.IsOnChart(item))
      state.gesture = Gesture::None;
    else if (state.resizeRight || state.resizeBottom)
      state.gesture = Gesture::Resize;
    else if ((item->GetAllowedEdits() & kFlowchartEditMove) != 0)
      state.gesture = Gesture::Move;
    else
      state.gesture = Gesture::None;
  }
  // Pixels to document units: 30 pixels are 60 units at zoom 50 and 15 at zoom 200.
  const float dx = float(point.x - state.pressed.x) * 100.0f / float(state.chart.GetZoomFactor());
  const float dy = float(point.y - state.pressed.y) * 100.0f / float(state.chart.GetZoomFactor());
  FlowchartBox* item = state.item.Get();
  if (state.gesture == Gesture::Move && state.chart.IsOnChart(item)) {
    // The whole offset is added to the rectangle of the press, not to the current one, so rounding
    // does not build up over many moves.
    item->SetBounds(state.left + dx, state.top + dy, state.right + dx, state.bottom + dy);
  } else if (state.gesture == Gesture::Resize && state.chart.IsOnChart(item)) {
    // The far edges follow the mouse, never past the near ones.
    const float right = state.resizeRight ? std::max(state.left + 1.0f, state.right + dx) : state.right;
    // At least one unit of height is left: with top 100 and bottom 140, a dy of -60 would give 80
    // and is held at 101. Without this SetBounds would swap the edges and the table or box would
    // flip over.
    const float bottom = state.resizeBottom ? std::max(state.top + 1.0f, state.bottom + dy) : state.bottom;
    // Read before the new bounds are set. A refusal returns to this last size, not to the size at
    // the press.
    const float oldLeft = item->GetLeft(), oldTop = item->GetTop();
    const float oldRight = item->GetRight(), oldBottom = item->GetBottom();
    item->SetBounds(state.left, state.top, right, bottom);
    if (item->AsTable() != nullptr) {
      // A page may refuse a table's new size: the table keeps the one it had.
      FlowchartBoxRef keep(item);
      FlowchartEvent event;
      event.dispatchId = kFlowchartDispatchTableResizing;
      event.item = item;
      event.x = item->GetLeft();
      event.y = item->GetTop();
      event.x2 = item->GetRight();
      event.y2 = item->GetBottom();
      // The chart is asked again because a sink may have deleted the table during the event.
      if (!state.chart.Fire(event) && state.chart.IsOnChart(item)) item->SetBounds(oldLeft, oldTop, oldRight, oldBottom);
    }
  }
  Redraw(state.window);
}

// Ends the followed press: without a drag it becomes a click event, with one the gesture is
// completed. The release of another button than the one pressed is ignored.
void EndPress(ChartWindowState& state, int32_t button, POINT point) {
  if (state.gesture == Gesture::None || button != state.button) return;
  const Gesture gesture = state.gesture;
  const bool dragging = state.dragging;
  FlowchartBoxRef item = state.item;
  // The gesture must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with
  // a gesture still set, that handler would put a moved item back to its old place.
  state.gesture = Gesture::None;
  state.item = FlowchartBoxRef();
  if (GetCapture() == state.window) ReleaseCapture();
  Flowchart& chart = state.chart;
  FlowchartEvent event;
  if (!dragging) {
    float x = 0, y = 0;
    // A click is reported where the button went down, even if the mouse slipped a few pixels
    // before the release.
    chart.ClientToDoc(state.pressed.x, state.pressed.y, &x, &y);
    event.button = button;
    FlowchartBox* hit = item.Get();
    if (FlowchartArrow* arrow = chart.GetArrowAt(x, y)) {
      // Arrows are drawn over the items: a click on one is the arrow's.
      event.dispatchId = kFlowchartDispatchArrowClicked;
      event.arrow = arrow;
      event.x = x;
      event.y = y;
    } else if (hit == nullptr || !chart.IsOnChart(hit)) {
      event.dispatchId = kFlowchartDispatchChartClicked;
      event.x = x;
      event.y = y;
    } else {
      event.item = hit;
      event.x = x - hit->GetLeft();
      event.y = y - hit->GetTop();
      if (FlowchartTable* table = hit->AsTable()) {
        // The row is looked up with the document y; event.y is already an offset from the table's
        // top.
        event.row = table->GetRowAt(y);
        if (event.row >= 0) {
          // The row event is a copy, so the table event after it carries the same row, button and
          // offsets.
          FlowchartEvent rowEvent = event;
          rowEvent.dispatchId = kFlowchartDispatchRowClicked;
          chart.Fire(rowEvent);
          // A sink may have deleted the table on the row click; the table click is then dropped.
          if (!chart.IsOnChart(hit)) return;
        }
        event.dispatchId = kFlowchartDispatchTableClicked;
      } else {
        event.dispatchId = kFlowchartDispatchBoxClicked;
      }
    }
    chart.Fire(event);
    return;
  }
  if (gesture == Gesture::Create) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    chart.ClientToDoc(state.pressed.x, state.pressed.y, &x1, &y1);
    chart.ClientToDoc(point.x, point.y, &x2, &y2);
    event.dispatchId = kFlowchartDispatchCreatingBox;
    // Sorting the corners gives the same rectangle whichever way the mouse was dragged: from 80,60
    // to 20,10 is reported as 20,10,80,60.
    event.x = std::min(x1, x2);
    event.y = std::min(y1, y2);
    event.x2 = std::max(x1, x2);
    event.y2 = std::max(y1, y2);
    // Sinks are asked twice, and the box is made only when both answers allow it; a refused first
    // event keeps the second from being fired.
    if (chart.Fire(event) && AllowDefault(chart, event)) chart.CreateBox(event.x, event.y, event.x2, event.y2);
  } else if (gesture == Gesture::Arrow && chart.IsOnChart(item.Get())) {
    float x = 0, y = 0;
    FlowchartBox* target = ItemAt(state, point, &x, &y);
    // A drag that ends on the empty chart or on its own table makes no arrow and fires no event.
    if (target != nullptr && target != item.Get()) {
      // Holds the target through the event, since a sink may delete it; the checks after Fire
      // would otherwise compare a dangling pointer.
      FlowchartBoxRef keepTarget(target);
      event.dispatchId = kFlowchartDispatchArrowCreated;
      event.item = item.Get();
      event.row = state.row;
      event.target = target;
      event.x = x;
      event.y = y;
      if (chart.Fire(event) && chart.IsOnChart(item.Get()) && chart.IsOnChart(target)) {
        if (FlowchartArrow* arrow = chart.CreateArrow(item.Get(), state.row, target)) chart.RouteArrow(arrow);
      }
    }
  } else if ((gesture == Gesture::Move || gesture == Gesture::Resize) && chart.IsOnChart(item.Get())) {
    event.item = item.Get();
    if (item.Get()->AsTable() != nullptr) {
      // A table reports its own change first, then the general one that boxes report too.
      event.dispatchId = kFlowchartDispatchTablesChanged;
      chart.Fire(event);
    }
    // Asked again, as the first event may have led a sink to delete the table.
    if (chart.IsOnChart(item.Get())) {
      event.dispatchId = kFlowchartDispatchItemsModified;
      chart.Fire(event);
    }
  }
  Redraw(state.window);
}

// Windows sends press, release, double click, release. The first pair has already fired a click;
// with no gesture set here, EndPress ignores the last release, so no second click follows.
void DoubleClick(ChartWindowState& state, POINT point) {
  // The second press of a double click starts no gesture of its own.
  state.gesture = Gesture::None;
  state.item = FlowchartBoxRef();
  float x = 0, y = 0;
  FlowchartBox* item = ItemAt(state, point, &x, &y);
  if (item == nullptr) return;
  FlowchartBoxRef keep(item);
  FlowchartEvent event;
  event.item = item;
  if (FlowchartTable* table = item->AsTable()) {
    event.row = table->GetRowAt(y);
    event.dispatchId = event.row >= 0 ? kFlowchartDispatchRowDoubleClicked : kFlowchartDispatchTableDoubleClicked;
  } else {
    event.dispatchId = kFlowchartDispatchBoxDoubleClicked;
  }
  state.chart.Fire(event);
}

// The page is asked first; if it allows the default, Ctrl zooms, Shift scrolls sideways, and
// neither scrolls up or down. Ctrl wins when both are held.
void Wheel(ChartWindowState& state, WPARAM wParam) {
  FlowchartEvent event;
  event.dispatchId = kFlowchartDispatchMouseWheel;
  // The high word is unsigned, so the cast to short is needed for the sign: 0xFF88 becomes -120.
  event.delta = int32_t(short(HIWORD(wParam)));
  if (!state.chart.Fire(event)) return;  // the page took the wheel for itself
  // Whole notches only: 240 gives 2, while a fine turn of 60 gives 0 and neither scrolls nor
  // zooms, though the event above was fired with it.
  const int notches = int(short(HIWORD(wParam))) / 120;
  if (notches == 0) return;
  const WPARAM keys = LOWORD(wParam);
  if ((keys & MK_CONTROL) != 0) {
    state.chart.SetZoomFactor(state.chart.GetZoomFactor() + notches * Flowchart::kZoomStep);
  } else if ((keys & MK_SHIFT) != 0) {
    state.chart.ScrollTo(state.chart.GetScrollX() - float(notches * FlowchartWindow::kWheelStep), state.chart.GetScrollY());
  } else {
    // Turning away from the user is positive and lowers the scroll position, which moves the view
    // up.
    state.chart.ScrollTo(state.chart.GetScrollX(), state.chart.GetScrollY() - float(notches * FlowchartWindow::kWheelStep));
  }
  Redraw(state.window);
}

void Key(ChartWindowState& state, WPARAM key) {
  Flowchart& chart = state.chart;
  const float step = float(FlowchartWindow::kWheelStep);
  switch (key) {
    case VK_DELETE: {
      // An own reference, because a sink may delete the item or press handling may change the
      // selection while the events run.
      FlowchartBoxRef item = state.selected;
      if (!chart.IsOnChart(item.Get())) return;
      FlowchartEvent event;
      event.dispatchId = kFlowchartDispatchDeletingItem;
      event.item = item.Get();
      // The chart is asked once more after both events, so an item that a sink has already deleted
      // is not deleted twice.
      if (chart.Fire(event) && AllowDefault(chart, event) && chart.IsOnChart(item.Get())) chart.DeleteItem(item.Get());
      state.selected = FlowchartBoxRef();
      break;
    }
    case VK_UP: chart.ScrollTo(chart.GetScrollX(), chart.GetScrollY() - step); break;
    case VK_DOWN: chart.ScrollTo(chart.GetScrollX(), chart.GetScrollY() + step); break;
    case VK_LEFT: chart.ScrollTo(chart.GetScrollX() - step, chart.GetScrollY()); break;
    case VK_RIGHT: chart.ScrollTo(chart.GetScrollX() + step, chart.GetScrollY()); break;
    // Other keys return without painting again.
    default: return;
  }
  Redraw(state.window);
}

// Shared by all chart windows; while it is null, Describe prints tags as hexadecimal numbers.
FlowchartWindow::TagDescriber g_tagDescriber = nullptr;

// Up to six significant digits without trailing zeros: 100 prints as 100, 12.5 as 12.5, but
// 1234567 as 1.23457e+06.
std::string Number(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", double(value));
  return buffer;
}

// A text on one line of the description.
std::string OneLine(const std::string& text) {
  // Tabs separate the fields of a description and newlines its records, so neither may survive in
  // a text: a newline becomes a backslash and n, a tab or carriage return a space.
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t' || c == '\r')
      out += ' ';
    else
      out += c;
  }
  return out;
}

// The GET_ macros keep the sign; with the mouse captured, a point left of or above the window is
// negative.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// Messages that arrive while the window has no state, during its creation or after its teardown,
// get the default handling.
LRESULT CALLBACK ChartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ChartWindowState* state = StateOf(window);
  if (state == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      SyncClientSize(*state);
      Redraw(window);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A child window does not take the focus on a click by itself, and without it the Delete and
      // arrow keys would not arrive.
      if (GetFocus() != window) SetFocus(window);
      BeginPress(*state,
                 message == WM_LBUTTONDOWN ? kFlowchartButtonLeft
                 : message == WM_RBUTTONDOWN ? kFlowchartButtonRight
                                             : kFlowchartButtonMiddle,
                 PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      FollowPress(*state, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      EndPress(*state, kFlowchartButtonLeft, PointOf(lParam));
      return 0;
    case WM_RBUTTONUP:
      EndPress(*state, kFlowchartButtonRight, PointOf(lParam));
      return 0;
    case WM_MBUTTONUP:
      EndPress(*state, kFlowchartButtonMiddle, PointOf(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      DoubleClick(*state, PointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. The chart's own ReleaseCapture comes here
      // too, but EndPress has cleared the gesture by then, so nothing is undone.
      if (HWND(lParam) != window && state->gesture != Gesture::None) {
        // Capture taken away (a menu, a dialog): the item goes back.
        FlowchartBox* item = state->item.Get();
        if ((state->gesture == Gesture::Move || state->gesture == Gesture::Resize) && state->chart.IsOnChart(item))
          item->SetBounds(state->left, state->top, state->right, state->bottom);
        state->gesture = Gesture::None;
        state->item = FlowchartBoxRef();
        Redraw(window);
      }
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(*state, wParam);
      return 0;
    case WM_KEYDOWN:
      Key(*state, wParam);
      return 0;
    case WM_GETDLGCODE:
      // In a dialog the arrow keys would otherwise move the focus between controls instead of
      // scrolling the chart.
      return DLGC_WANTARROWS;
    case FlowchartWindow::kToolTipMessage: {
      if (lParam == 0) return FALSE;
      float x = 0, y = 0;
      // wParam packs a client point and lParam is a std::string pointer to fill, so this message
      // works only from within the same process. Over the empty chart the answer is an empty text.
      const FlowchartBox* item = ItemAt(*state, POINT{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)}, &x, &y);
      *reinterpret_cast<std::string*>(lParam) = item != nullptr ? item->GetToolTip() : "";
      return TRUE;
    }
    case FlowchartWindow::kDescribeMessage:
      if (lParam == 0) return FALSE;
      *reinterpret_cast<std::string*>(lParam) = FlowchartWindow::Describe(state->chart);
      return TRUE;
    case WM_NCDESTROY: {
      // The property goes first, so that StateOf no longer finds the state that is about to be
      // deleted.
      RemovePropA(window, kStateProperty);
      // The hook's context is this state; it is taken off before the chart is destroyed with it.
      state->chart.SetChangeHook(nullptr, nullptr);
      // The host may be gone already or may carry another chart window by now; only a property
      // that still names this window is removed.
      if (state->host != nullptr && IsWindow(state->host) && GetPropA(state->host, kHostProperty) == HANDLE(window))
        RemovePropA(state->host, kHostProperty);
      auto& states = States();
      states.erase(std::remove(states.begin(), states.end(), state), states.end());
      delete state;
      return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

bool FlowchartWindow::RegisterWindowClass() {
  WNDCLASSA existing{};
  // A class that is already registered counts as success, so CreateOver can call this each time.
  if (GetClassInfoA(nullptr, kClassName, &existing)) return true;
  WNDCLASSA windowClass{};
  // Without this style Windows sends a second plain press instead of WM_LBUTTONDBLCLK.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = ChartWindowProc;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

namespace {
// The host's client rectangle in its parent's client coordinates.
RECT HostArea(HWND host, HWND parent) {
  RECT area{};
  GetClientRect(host, &area);
  // A RECT is laid out as two POINTs, so both corners are converted in one call.
  MapWindowPoints(host, parent, reinterpret_cast<POINT*>(&area), 2);
  return area;
}
}  // namespace

// Nothing here watches the host, so this has to be called after the host has moved or changed
// size. A new size reaches the chart through WM_SIZE.
void FlowchartWindow::PlaceOver(HWND host) {
  HWND window = FindWindowOver(host);
  if (window == nullptr) return;
  const RECT area = HostArea(host, GetParent(window));
  SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, 0);
}

// Null when the host is no window, has no parent or already carries a chart, or when the window
// cannot be made. The chart belongs to the new window: callers must not delete it.
Flowchart* FlowchartWindow::CreateOver(HWND host) {
  if (host == nullptr || !IsWindow(host) || FindWindowOver(host) != nullptr) return nullptr;
  if (!RegisterWindowClass()) return nullptr;
  HWND parent = GetParent(host);
  if (parent == nullptr) return nullptr;
  const RECT area = HostArea(host, parent);
  // The chart window becomes a sibling of the host, not its child, which is why the area is in the
  // parent's coordinates.
  HWND window = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, area.left, area.top,
                                area.right - area.left, area.bottom - area.top, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kChartControlId)), nullptr, nullptr);
  if (window == nullptr) return nullptr;
  auto* state = new ChartWindowState;
  state->window = window;
  state->host = host;
  // Messages sent while CreateWindowExA was running found no state and went to the default
  // handling, including any WM_SIZE; hence the explicit SyncClientSize at the end.
  SetPropA(window, kStateProperty, HANDLE(state));
  SetPropA(host, kHostProperty, HANDLE(window));
  state->chart.SetChangeHook(&ChartChanged, state);
  States().push_back(state);
  // Raises the chart above its siblings, the host among them, without moving or sizing it.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SyncClientSize(*state);
  return &state->chart;
}

HWND FlowchartWindow::FindWindowOver(HWND host) {
  if (host == nullptr || !IsWindow(host)) return nullptr;
  HWND window = HWND(GetPropA(host, kHostProperty));
  // The stored handle may be stale, so it counts only while it is a window that still has a chart
  // state.
  return window != nullptr && IsWindow(window) && StateOf(window) != nullptr ? window : nullptr;
}

Flowchart* FlowchartWindow::FindOver(HWND host) { return FromWindow(FindWindowOver(host)); }

void FlowchartWindow::DestroyOver(HWND host) {
  // Destroying the window also deletes its chart, at WM_NCDESTROY.
  if (HWND window = FindWindowOver(host)) DestroyWindow(window);
}

Flowchart* FlowchartWindow::FromWindow(HWND window) {
  ChartWindowState* state = window != nullptr && IsWindow(window) ? StateOf(window) : nullptr;
  return state != nullptr ? &state->chart : nullptr;
}

HWND FlowchartWindow::WindowOf(const Flowchart* chart) {
  // Compares addresses only, so a chart that lives in no window simply gives null.
  for (ChartWindowState* state : States())
    if (&state->chart == chart) return state->window;
  return nullptr;
}

void FlowchartWindow::Invalidate(const Flowchart* chart) {
  if (HWND window = WindowOf(chart)) Redraw(window);
}

FlowchartBox* FlowchartWindow::GetDraggedItem(HWND window) {
  ChartWindowState* state = StateOf(window);
  // A press that has not passed the threshold is not a drag yet, and drags that create a box or an
  // arrow carry no item.
  if (state == nullptr || !state->dragging) return nullptr;
  return state->gesture == Gesture::Move || state->gesture == Gesture::Resize ? state->item.Get() : nullptr;
}

void FlowchartWindow::SetTagDescriber(TagDescriber describer) { g_tagDescriber = describer; }

FlowchartWindow::TagDescriber FlowchartWindow::GetTagDescriber() { return g_tagDescriber; }

// Writes one line for each item, then one for each arrow, with tabs between the fields: kind,
// edges, fill, z index, transparency, text, rows and tag. Code that reads this text depends on the
// order.
std::string FlowchartWindow::Describe(const Flowchart& chart) {
  std::string out;
  for (uint32_t i = 0; i < chart.GetItemCount(); ++i) {
    const FlowchartBox* item = chart.GetItem(i);
    const FlowchartTable* table = item->AsTable();
    char fill[16];
    std::snprintf(fill, sizeof fill, "%08X", item->GetFillColor());
    out += table != nullptr ? "table" : "box";
    out += '\t' + Number(item->GetLeft()) + ',' + Number(item->GetTop()) + ',' + Number(item->GetRight()) + ',' +
           Number(item->GetBottom());
    out += '\t';
    out += fill;
    out += '\t' + std::to_string(item->GetZIndex());
    out += item->IsTransparent() ? "\ttransparent" : "\topaque";
    out += '\t' + OneLine(table != nullptr ? table->GetCaption() : item->GetText());
    out += '\t';
    if (table == nullptr) {
      out += '0';
    } else {
      out += std::to_string(table->GetRowCount());
      for (uint32_t row = 0; row < table->GetRowCount(); ++row) {
        // Two rows with the texts Yes and No come out as "2: Yes / No"; only column 1 is listed.
        out += row == 0 ? ": " : " / ";
        out += OneLine(table->GetCellText(1, row));
      }
    }
    out += '\t';
    // A zero tag prints as a dash and is never handed to the describer.
    if (item->GetTag() == 0) {
      out += '-';
    } else if (g_tagDescriber != nullptr) {
      out += OneLine(g_tagDescriber(item->GetTag()));
    } else {
      char tag[32];
      std::snprintf(tag, sizeof tag, "%llX", static_cast<unsigned long long>(item->GetTag()));
      out += tag;
    }
    out += '\n';
  }
  // Then the arrows: origin item and row, destination (by creation index),
  // colour, line style and segment count.
  for (uint32_t i = 0; i < chart.GetArrowCount(); ++i) {
    const FlowchartArrow* arrow = chart.GetArrow(i);
    uint32_t origin = 0, destination = 0;
    // Turns the item pointers into indexes, which match the order of the item lines above, counted
    // from 0.
    for (uint32_t j = 0; j < chart.GetItemCount(); ++j) {
      if (chart.GetItem(j) == arrow->GetOrigin()) origin = j;
      if (chart.GetItem(j) == arrow->GetDestination()) destination = j;
    }
    char line[96];
    std::snprintf(line, sizeof line, "arrow\t%u:%d\t%u\t%08X\t%d\t%d\n", origin, arrow->GetOriginRow(), destination,
                  arrow->GetColor(), arrow->GetLineStyle(), arrow->GetSegmentCount());
    out += line;
  }
  return out;
}

HFONT FlowchartWindow::MakeFont(const FlowchartFont& font) {
  // A positive height asks Windows for the cell height, not the character height. The caller owns
  // the font and must free it with DeleteObject.
  return CreateFontA(font.height, 0, 0, 0, font.weight, 0, 0, 0, 0, 0, 0, 0, 0, font.face.c_str());
}
