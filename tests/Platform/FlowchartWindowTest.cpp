// The chart's window: made over a host static, it turns a person's presses,
// drags, double clicks, wheel and keys into the chart's events by dispatch
// id, and moves, resizes, makes and deletes items as the sinks allow.

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The event is copied before the refusal is written. The allow pointer is null for events that
// cannot be refused, so it is tested first, and while refuse is set the answer goes to whatever
// refusable event arrives, not to one chosen kind.
class RecordingSink : public FlowchartEventSink {
 public:
  void Invoke(const FlowchartEvent& event) override {
    events.push_back(event);
    if (event.allow != nullptr && refuse) *event.allow = false;
  }
  // Keeps the ids in order of arrival, so comparing the whole list also catches an event too many,
  // one missing or two swapped.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const FlowchartEvent& event : events) ids.push_back(event.dispatchId);
    return ids;
  }
  std::vector<FlowchartEvent> events;
  bool refuse = false;
};

// A page with the host static at (10, 10), 400 x 300, and the chart over it:
// a box (50, 50)-(150, 100), a table (200, 50)-(350, 200) with a 20-high
// caption and two 18-high rows, and a thin tall lane that makes the chart scroll.
class FlowchartWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The page is never shown. The messages are sent straight to the chart's window, so the tests
    // depend neither on focus nor on the real mouse.
    m_page = CreateWindowExA(0, "Static", "SampleChartPage", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
    m_host = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 400, 300, m_page,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(5349)), nullptr, nullptr);
    // The chart's window becomes a sibling of the host, not its child. Both belong to the page.
    m_chart = FlowchartWindow::CreateOver(m_host);
    ASSERT_NE(m_chart, nullptr);
    m_window = FlowchartWindow::WindowOf(m_chart);
    m_box = m_chart->CreateBox(50, 50, 150, 100);
    m_table = m_chart->CreateTable(200, 50, 350, 200);
    // With the table's top at 50, the caption ends at 70, row 0 covers 70..88 and row 1 covers
    // 88..106. The presses at y 80 and y 95 in the tests rely on these bounds.
    m_table->SetCaptionHeight(20);
    m_table->SetRowCount(2);
    // This lane is the third item, so a box that a gesture makes becomes item 3. Against a client
    // height of 300 it leaves 700 units to scroll at zoom 100.
    m_chart->CreateBox(0, 0, 4, 1000);
    // Advised last, so that nothing done while setting up can end up among the recorded events.
    m_chart->Advise(&m_sink);
  }
  // Destroying the page takes its child windows with it, the host and the chart's window alike.
  void TearDown() override { DestroyWindow(m_page); }

  // SendMessageA returns after the window has handled the message, so the sink already holds the
  // resulting events when the next line runs. Coordinates go out as the window's client pixels,
  // and a wParam of 0 means that no button or key is held.
  void Send(UINT message, int x, int y, WPARAM wParam = 0) {
    SendMessageA(m_window, message, wParam, MAKELPARAM(x, y));
  }

  HWND m_page = nullptr;
  HWND m_host = nullptr;
  HWND m_window = nullptr;
  Flowchart* m_chart = nullptr;
  FlowchartBox* m_box = nullptr;
  FlowchartTable* m_table = nullptr;
  RecordingSink m_sink;
};

TEST_F(FlowchartWindowTest, TheWindowCoversTheHostAndIsFoundFromIt) {
  RECT area{};
  GetWindowRect(m_window, &area);
  RECT host{};
  GetWindowRect(m_host, &host);
  EXPECT_EQ(area.left, host.left);
  EXPECT_EQ(area.top, host.top);
  EXPECT_EQ(area.right, host.right);
  EXPECT_EQ(area.bottom, host.bottom);
  EXPECT_EQ(GetParent(m_window), m_page);
  EXPECT_EQ(FlowchartWindow::FindWindowOver(m_host), m_window);
  EXPECT_EQ(FlowchartWindow::FindOver(m_host), m_chart);
  EXPECT_EQ(FlowchartWindow::FromWindow(m_window), m_chart);
  // FromWindow wants the chart's own window. The host's handle gives null here although FindOver
  // finds the chart from that same handle.
  EXPECT_EQ(FlowchartWindow::FromWindow(m_host), nullptr);
  EXPECT_EQ(m_chart->GetClientWidth(), 400);
  EXPECT_EQ(m_chart->GetClientHeight(), 300);
  // One chart over a host; it follows the host when placed again.
  EXPECT_EQ(FlowchartWindow::CreateOver(m_host), nullptr);
  // Moving the host does not carry its sibling along. The chart's window takes the new place and
  // size through PlaceOver, which also has to update the chart's client size, checked below.
  MoveWindow(m_host, 20, 30, 300, 200, TRUE);
  FlowchartWindow::PlaceOver(m_host);
  GetWindowRect(m_window, &area);
  GetWindowRect(m_host, &host);
  EXPECT_EQ(area.left, host.left);
  EXPECT_EQ(area.top, host.top);
  EXPECT_EQ(area.right, host.right);
  EXPECT_EQ(m_chart->GetClientWidth(), 300);
  EXPECT_EQ(m_chart->GetClientHeight(), 200);
  // Takes down the chart's window but leaves the host, which is why the host can still be asked
  // and answers that no chart is over it.
  FlowchartWindow::DestroyOver(m_host);
  EXPECT_FALSE(IsWindow(m_window));
  EXPECT_EQ(FlowchartWindow::FindOver(m_host), nullptr);
  EXPECT_EQ(FlowchartWindow::WindowOf(m_chart), nullptr);
}

// One message to send. For WM_KEYDOWN just wParam counts, as the key code, and x and y are
// ignored.
struct Step {
  UINT message;
  int x, y;
  WPARAM wParam;
};

// One gesture on a fresh chart. ids is the complete list of expected events, so an empty list
// demands that the gesture stays silent.
struct GestureCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<int32_t> ids;
  // The last event's fields, and what else must hold afterwards.
  int32_t button;
  // For a click on a box or table these are offsets from the item's top left corner: a press at
  // (60, 70) on the box at (50, 50) gives (10, 20). For a click on the empty chart they are the
  // document point itself.
  float x, y;
  // Compared for the last event of whatever kind, with -1 where no row is involved.
  int32_t row;
  // May be left empty. When it is set, its event pointer is null for a gesture that fired nothing.
  std::function<void(FlowchartWindowTest&, const FlowchartEvent*)> check;
};

TEST_F(FlowchartWindowTest, GesturesBecomeTheirDispatchIds) {
  auto bounds = [](const FlowchartBox* item, float l, float t, float r, float b) {
    EXPECT_EQ(item->GetLeft(), l);
    EXPECT_EQ(item->GetTop(), t);
    EXPECT_EQ(item->GetRight(), r);
    EXPECT_EQ(item->GetBottom(), b);
  };
  // A press turns into a drag once the mouse has moved far enough: (1, 2) pixels still count as a
  // click, reported at the point of the press and not of the release. Where the press lands
  // decides what a left drag does. At (148, 98), two units inside the box's corner, it resizes
  // both ways; at (348, 120), on the table's right edge, the 40 units to the right widen it to 390
  // and the 40 downwards are ignored. Narrowing by 149 would put the box's right edge at 1, so it
  // stops at 51, one unit wide.
  const std::vector<GestureCase> cases = {
      {"right click on the empty chart", {{WM_RBUTTONDOWN, 300, 250, MK_RBUTTON}, {WM_RBUTTONUP, 300, 250, 0}},
       {kFlowchartDispatchChartClicked}, kFlowchartButtonRight, 300, 250, -1,
       [](FlowchartWindowTest&, const FlowchartEvent* event) { EXPECT_EQ(event->item, nullptr); }},
      {"right click on a box gives offsets", {{WM_RBUTTONDOWN, 60, 70, MK_RBUTTON}, {WM_RBUTTONUP, 60, 70, 0}},
       {kFlowchartDispatchBoxClicked}, kFlowchartButtonRight, 10, 20, -1,
       [](FlowchartWindowTest& test, const FlowchartEvent* event) { EXPECT_EQ(event->item, test.m_box); }},
      {"right click on a table row", {{WM_RBUTTONDOWN, 210, 80, MK_RBUTTON}, {WM_RBUTTONUP, 210, 80, 0}},
       {kFlowchartDispatchRowClicked, kFlowchartDispatchTableClicked}, kFlowchartButtonRight, 10, 30, 0,
       [](FlowchartWindowTest& test, const FlowchartEvent* event) { EXPECT_EQ(event->item, test.m_table); }},
      {"left click on a box", {{WM_LBUTTONDOWN, 60, 70, MK_LBUTTON}, {WM_LBUTTONUP, 61, 71, 0}},
       {kFlowchartDispatchBoxClicked}, kFlowchartButtonLeft, 10, 20, -1, nullptr},
      {"middle click on the chart", {{WM_MBUTTONDOWN, 300, 250, MK_MBUTTON}, {WM_MBUTTONUP, 300, 250, 0}},
       {kFlowchartDispatchChartClicked}, kFlowchartButtonMiddle, 300, 250, -1, nullptr},
      {"double click on a box",
       {{WM_LBUTTONDOWN, 60, 70, MK_LBUTTON}, {WM_LBUTTONUP, 60, 70, 0}, {WM_LBUTTONDBLCLK, 60, 70, MK_LBUTTON},
        {WM_LBUTTONUP, 60, 70, 0}},
       {kFlowchartDispatchBoxClicked, kFlowchartDispatchBoxDoubleClicked}, kFlowchartButtonLeft, 0, 0, -1,
       [](FlowchartWindowTest& test, const FlowchartEvent* event) { EXPECT_EQ(event->item, test.m_box); }},
      {"double click on a table's caption", {{WM_LBUTTONDBLCLK, 210, 60, MK_LBUTTON}, {WM_LBUTTONUP, 210, 60, 0}},
       {kFlowchartDispatchTableDoubleClicked}, kFlowchartButtonLeft, 0, 0, -1, nullptr},
      {"double click on a table's second row", {{WM_LBUTTONDBLCLK, 210, 95, MK_LBUTTON}, {WM_LBUTTONUP, 210, 95, 0}},
       {kFlowchartDispatchRowDoubleClicked}, kFlowchartButtonLeft, 0, 0, 1,
       [](FlowchartWindowTest& test, const FlowchartEvent* event) { EXPECT_EQ(event->item, test.m_table); }},
      {"double click on the empty chart", {{WM_LBUTTONDBLCLK, 300, 250, MK_LBUTTON}}, {}, 0, 0, 0, -1, nullptr},
      {"drag moves a box",
       {{WM_LBUTTONDOWN, 60, 60, MK_LBUTTON}, {WM_MOUSEMOVE, 70, 75, MK_LBUTTON}, {WM_MOUSEMOVE, 80, 90, MK_LBUTTON},
        {WM_LBUTTONUP, 80, 90, 0}},
       {kFlowchartDispatchItemsModified}, kFlowchartButtonLeft, 0, 0, -1,
       [&](FlowchartWindowTest& test, const FlowchartEvent* event) {
         // Two mouse moves still give a single event, sent for the finished drag. The shift is the
         // whole way from the press, (60, 60) to (80, 90), so the box goes from (50, 50) to (70,
         // 80) with its size kept.
         EXPECT_EQ(event->item, test.m_box);
         bounds(test.m_box, 70, 80, 170, 130);
       }},
      {"drag from the corner resizes a box",
       {{WM_LBUTTONDOWN, 148, 98, MK_LBUTTON}, {WM_MOUSEMOVE, 178, 128, MK_LBUTTON}, {WM_LBUTTONUP, 178, 128, 0}},
       {kFlowchartDispatchItemsModified}, kFlowchartButtonLeft, 0, 0, -1,
       [&](FlowchartWindowTest& test, const FlowchartEvent*) { bounds(test.m_box, 50, 50, 180, 130); }},
      {"drag from the right edge widens a table",
       {{WM_LBUTTONDOWN, 348, 120, MK_LBUTTON}, {WM_MOUSEMOVE, 388, 160, MK_LBUTTON}, {WM_LBUTTONUP, 388, 160, 0}},
       {kFlowchartDispatchTableResizing, kFlowchartDispatchTablesChanged, kFlowchartDispatchItemsModified}, kFlowchartButtonLeft, 0, 0, -1,
       [&](FlowchartWindowTest& test, const FlowchartEvent*) { bounds(test.m_table, 200, 50, 390, 200); }},
      {"narrowing stops at the left edge",
       {{WM_LBUTTONDOWN, 149, 70, MK_LBUTTON}, {WM_MOUSEMOVE, 0, 70, MK_LBUTTON}, {WM_LBUTTONUP, 0, 70, 0}},
       {kFlowchartDispatchItemsModified}, kFlowchartButtonLeft, 0, 0, -1,
       [&](FlowchartWindowTest& test, const FlowchartEvent*) { bounds(test.m_box, 50, 50, 51, 100); }},
      {"a small wobble is still a click",
       {{WM_LBUTTONDOWN, 60, 60, MK_LBUTTON}, {WM_MOUSEMOVE, 61, 62, MK_LBUTTON}, {WM_LBUTTONUP, 61, 62, 0}},
       {kFlowchartDispatchBoxClicked}, kFlowchartButtonLeft, 10, 10, -1,
       [&](FlowchartWindowTest& test, const FlowchartEvent*) { bounds(test.m_box, 50, 50, 150, 100); }},
      {"a right drag from a row to a box draws an arrow",
       {{WM_RBUTTONDOWN, 300, 95, MK_RBUTTON}, {WM_MOUSEMOVE, 200, 90, MK_RBUTTON}, {WM_RBUTTONUP, 100, 80, 0}},
       {kFlowchartDispatchArrowCreated}, 0, 0, 0, 1,
       [&](FlowchartWindowTest& test, const FlowchartEvent* event) {
         // The event's item is the arrow's origin and its target the destination. The press at y
         // 95 lies in row 1 (88..106), and the release at (100, 80) lies inside the box.
         EXPECT_EQ(event->item, test.m_table);
         EXPECT_EQ(event->target, test.m_box);
         ASSERT_EQ(test.m_chart->GetArrowCount(), 1u);
         EXPECT_EQ(test.m_chart->GetArrow(0)->GetOriginRow(), 1);
         EXPECT_EQ(test.m_chart->GetArrow(0)->GetDestination(), test.m_box);
         // A drag with the right button must leave the table where it was, even though it started
         // on it.
         bounds(test.m_table, 200, 50, 350, 200);
       }},
      {"a right drag from a row to the empty chart draws nothing",
       {{WM_RBUTTONDOWN, 300, 95, MK_RBUTTON}, {WM_MOUSEMOVE, 300, 260, MK_RBUTTON}, {WM_RBUTTONUP, 300, 260, 0}},
       {}, 0, 0, 0, -1, [&](FlowchartWindowTest& test, const FlowchartEvent*) {
         // The release at y 260 is below the table's bottom of 200 and hits no item, so there is
         // neither an arrow nor an event.
         EXPECT_EQ(test.m_chart->GetArrowCount(), 0u);
       }},
      {"a right drag is neither a click nor a move",
       {{WM_RBUTTONDOWN, 60, 60, MK_RBUTTON}, {WM_MOUSEMOVE, 90, 90, MK_RBUTTON}, {WM_RBUTTONUP, 90, 90, 0}},
       {}, 0, 0, 0, -1, [&](FlowchartWindowTest& test, const FlowchartEvent*) { bounds(test.m_box, 50, 50, 150, 100); }},
      {"drag on the empty chart asks and makes a box",
       {{WM_LBUTTONDOWN, 60, 260, MK_LBUTTON}, {WM_MOUSEMOVE, 20, 200, MK_LBUTTON}, {WM_LBUTTONUP, 20, 200, 0}},
       {kFlowchartDispatchCreatingBox, kFlowchartDispatchDefaultAction}, kFlowchartButtonLeft, 20, 200, -1,
       [&](FlowchartWindowTest& test, const FlowchartEvent* event) {
         // The default action event comes after the box has been made, and its action field names
         // the request it completes.
         EXPECT_EQ(event->action, kFlowchartDispatchCreatingBox);
         // The drag ran up and to the left, from (60, 260) to (20, 200). The rectangle is put in
         // order, so the point of the press ends up as the right and bottom.
         EXPECT_EQ(event->x2, 60.0f);
         EXPECT_EQ(event->y2, 260.0f);
         ASSERT_EQ(test.m_chart->GetItemCount(), 4u);
         bounds(test.m_chart->GetItem(3), 20, 200, 60, 260);
       }},
      {"the wheel scrolls", {{WM_MOUSEWHEEL, 100, 100, MAKEWPARAM(0, WORD(-120))}}, {kFlowchartDispatchMouseWheel, kFlowchartDispatchScrolled}, 0,
       0, FlowchartWindow::kWheelStep, -1,
       [](FlowchartWindowTest& test, const FlowchartEvent*) {
         // A negative delta scrolls down. The wheel event comes before the scroll, which gives a
         // sink the chance to refuse it.
         EXPECT_EQ(test.m_chart->GetScrollY(), float(FlowchartWindow::kWheelStep));
       }},
      {"the wheel with Ctrl zooms", {{WM_MOUSEWHEEL, 100, 100, MAKEWPARAM(MK_CONTROL, 120)}}, {kFlowchartDispatchMouseWheel}, 0, 0, 0, -1,
       [](FlowchartWindowTest& test, const FlowchartEvent*) {
         // The chart is already at its start and stays there, so zooming brings no scroll event
         // after the wheel's.
         EXPECT_EQ(test.m_chart->GetZoomFactor(), 100 + Flowchart::kZoomStep);
       }},
      {"Delete asks for the pressed item",
       {{WM_LBUTTONDOWN, 60, 60, MK_LBUTTON}, {WM_LBUTTONUP, 60, 60, 0}, {WM_KEYDOWN, 0, 0, VK_DELETE}},
       {kFlowchartDispatchBoxClicked, kFlowchartDispatchDeletingItem, kFlowchartDispatchDefaultAction},
       kFlowchartButtonLeft, 0, 0, -1,
       [](FlowchartWindowTest& test, const FlowchartEvent* event) {
         // The click beforehand makes the box the one that Delete applies to. By now the chart has
         // let the box go, so its address is compared and nothing is read through it.
         EXPECT_EQ(event->item, test.m_box);
         EXPECT_EQ(test.m_chart->GetItemCount(), 2u);
       }},
  };
  for (const GestureCase& gesture : cases) {
    SCOPED_TRACE(gesture.name);
    // A fresh chart each time.
    TearDown();
    // Reset between the two calls: the old window is gone, and the new chart has not been given
    // the sink yet. Otherwise one case's events would be counted in the next.
    m_sink = RecordingSink();
    SetUp();
    for (const Step& step : gesture.steps) {
      // A key message's lParam holds the repeat count and key flags, not a point, so it bypasses
      // Send.
      if (step.message == WM_KEYDOWN)
        SendMessageA(m_window, WM_KEYDOWN, step.wParam, 0);
      else
        Send(step.message, step.x, step.y, step.wParam);
    }
    // A mismatch does not end the loop. The remaining gestures still run, and the trace above
    // names the one that failed.
    EXPECT_EQ(m_sink.Ids(), gesture.ids);
    const FlowchartEvent* last = m_sink.events.empty() ? nullptr : &m_sink.events.back();
    if (last != nullptr && !gesture.ids.empty()) {
      const int32_t id = last->dispatchId;
      // The other kinds of event are not compared on these fields; their cases carry zeros that
      // mean nothing, and what matters about them is tested by check.
      if (id == kFlowchartDispatchChartClicked || id == kFlowchartDispatchBoxClicked ||
          id == kFlowchartDispatchTableClicked) {
        EXPECT_EQ(last->button, gesture.button);
        EXPECT_EQ(last->x, gesture.x);
        EXPECT_EQ(last->y, gesture.y);
      }
      if (id == kFlowchartDispatchCreatingBox || id == kFlowchartDispatchScrolled) {
        EXPECT_EQ(last->x, gesture.x);
        EXPECT_EQ(last->y, gesture.y);
      }
      EXPECT_EQ(last->row, gesture.row);
    }
    // Calling an empty std::function would throw, so cases without a check are skipped here.
    if (gesture.check) gesture.check(*this, last);
  }
}

TEST_F(FlowchartWindowTest, RefusedDefaultsAndFixedItemsLeaveTheChartAsItWas) {
  m_sink.refuse = true;
  m_box->SetAllowedEdits(kFlowchartEditNone);
  // A fixed box neither moves nor resizes.
  for (int x : {60, 148}) {
    // Starts near the bottom edge at x 60 and on the corner at x 148. Neither drag may leave an
    // event behind, neither a click nor a modification, as the list of ids below shows.
    Send(WM_LBUTTONDOWN, x, 98, MK_LBUTTON);
    Send(WM_MOUSEMOVE, x + 30, 128, MK_LBUTTON);
    Send(WM_LBUTTONUP, x + 30, 128);
  }
  EXPECT_EQ(m_box->GetLeft(), 50.0f);
  EXPECT_EQ(m_box->GetRight(), 150.0f);
  EXPECT_EQ(m_box->GetBottom(), 100.0f);
  // A refused box is not made; a refused deletion of the box last pressed keeps it.
  Send(WM_LBUTTONDOWN, 60, 260, MK_LBUTTON);
  Send(WM_MOUSEMOVE, 20, 200, MK_LBUTTON);
  Send(WM_LBUTTONUP, 20, 200);
  // The press on the empty chart just before did not change which item Delete applies to: it is
  // still the box, pressed last in the loop above.
  SendMessageA(m_window, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(m_chart->GetItemCount(), 3u);
  // No default action event follows either request, because a refused action is not carried out.
  EXPECT_EQ(m_sink.Ids(), (std::vector<int32_t>{kFlowchartDispatchCreatingBox, kFlowchartDispatchDeletingItem}));
  EXPECT_EQ(m_sink.events[1].item, m_box);
  EXPECT_TRUE(m_chart->IsOnChart(m_box));
  // A refused arrow is not drawn, a refused table resize keeps the size, a refused wheel does not scroll.
  m_sink.events.clear();
  Send(WM_RBUTTONDOWN, 300, 95, MK_RBUTTON);
  Send(WM_MOUSEMOVE, 100, 80, MK_RBUTTON);
  Send(WM_RBUTTONUP, 100, 80);
  // Refusing TableResizing keeps the old size, yet the two events that close the drag are still
  // sent. A sink therefore cannot take them as proof that the size changed.
  Send(WM_LBUTTONDOWN, 348, 120, MK_LBUTTON);
  Send(WM_MOUSEMOVE, 388, 160, MK_LBUTTON);
  Send(WM_LBUTTONUP, 388, 160);
  Send(WM_MOUSEWHEEL, 100, 100, MAKEWPARAM(0, WORD(-120)));
  EXPECT_EQ(m_sink.Ids(), (std::vector<int32_t>{kFlowchartDispatchArrowCreated, kFlowchartDispatchTableResizing,
                                                kFlowchartDispatchTablesChanged, kFlowchartDispatchItemsModified,
                                                kFlowchartDispatchMouseWheel}));
  // The request carries the edge the drag would give, 350 + 40, while the table itself still reads
  // 350.
  EXPECT_EQ(m_sink.events[1].x2, 390.0f);
  EXPECT_EQ(m_chart->GetArrowCount(), 0u);
  EXPECT_EQ(m_table->GetRight(), 350.0f);
  EXPECT_EQ(m_sink.events[4].delta, -120);
  EXPECT_EQ(m_chart->GetScrollY(), 0.0f);
}

TEST_F(FlowchartWindowTest, AClickOnAnArrowIsTheArrowsAndTooltipsAreTheItemsUnderTheMouse) {
  FlowchartArrow* link = m_chart->CreateArrow(m_table, 1, m_box);
  ASSERT_NE(link, nullptr);
  // Sets the path by hand so that it does not depend on routing. The upright piece at x 170 runs
  // from y 75 to 130 in the gap between the box (up to 150) and the table (from 200), so the press
  // at (170, 110) can hit nothing but the arrow.
  link->SetPoints({{350, 130}, {170, 130}, {170, 75}, {150, 75}});
  Send(WM_RBUTTONDOWN, 170, 110, MK_RBUTTON);
  Send(WM_RBUTTONUP, 170, 110);
  // One event in all: creating the arrow from code does not announce it, unlike drawing it with
  // the mouse.
  ASSERT_EQ(m_sink.events.size(), 1u);
  EXPECT_EQ(m_sink.events[0].dispatchId, kFlowchartDispatchArrowClicked);
  EXPECT_EQ(m_sink.events[0].arrow, link);
  EXPECT_EQ(m_sink.events[0].button, kFlowchartButtonRight);
  // For an arrow this is the document position, not an offset as with boxes and tables.
  EXPECT_EQ(m_sink.events[0].y, 110.0f);
  m_table->SetToolTip("00000940 - SampleTip");
  struct TipCase {
    int x, y;
    const char* tip;
  } tips[] = {{210, 95, "00000940 - SampleTip"}, {60, 60, ""}, {300, 260, ""}};
  for (const TipCase& tip : tips) {
    // Starts with a text that is no tooltip, so the empty cases prove that the window writes an
    // empty string and does not merely leave the text alone.
    std::string text = "unset";
    EXPECT_TRUE(SendMessageA(m_window, FlowchartWindow::kToolTipMessage, WPARAM(MAKELPARAM(tip.x, tip.y)),
                             reinterpret_cast<LPARAM>(&text)));
    EXPECT_EQ(text, tip.tip) << tip.x << "," << tip.y;
  }
  std::string text;
  // The host is a plain static that does not answer the tooltip query, so the helper returns false
  // for it. Asking the chart's window succeeds.
  EXPECT_FALSE(Win32QueryWindowToolTip(m_host, POINT{10, 10}, &text));
  EXPECT_TRUE(Win32QueryWindowToolTip(m_window, POINT{210, 95}, &text));
}

TEST_F(FlowchartWindowTest, ZoomAndScrollApplyToThePressedPoint) {
  m_chart->SetZoomFactor(200);
  m_chart->ScrollTo(0, 20);
  // The ScrollTo above has already recorded a scroll event.
  m_sink.events.clear();
  // Client (120, 80) is document (60, 60) at zoom 200 scrolled down by 20: inside the box.
  Send(WM_RBUTTONDOWN, 120, 80, MK_RBUTTON);
  Send(WM_RBUTTONUP, 120, 80);
  ASSERT_EQ(m_sink.events.size(), 1u);
  EXPECT_EQ(m_sink.events[0].dispatchId, kFlowchartDispatchBoxClicked);
  // The offset is in document units: 60 - 50 = 10, not the 20 pixels seen on the screen at zoom
  // 200.
  EXPECT_EQ(m_sink.events[0].x, 10.0f);
  EXPECT_EQ(m_sink.events[0].y, 10.0f);
  // A drag of 40 pixels moves 20 document units at zoom 200.
  Send(WM_LBUTTONDOWN, 120, 80, MK_LBUTTON);
  Send(WM_MOUSEMOVE, 160, 120, MK_LBUTTON);
  Send(WM_LBUTTONUP, 160, 120);
  EXPECT_EQ(m_box->GetLeft(), 70.0f);
  EXPECT_EQ(m_box->GetTop(), 70.0f);
}

TEST_F(FlowchartWindowTest, ASinkThatClearsTheChartDuringAnEventIsSafe) {
  struct ClearingSink : FlowchartEventSink {
    Flowchart* chart = nullptr;
    void Invoke(const FlowchartEvent& event) override {
      // Empties the chart while it is still busy delivering the click, so the window must not go
      // on using the clicked box when the call returns.
      if (event.dispatchId == kFlowchartDispatchBoxClicked) chart->ClearAll();
    }
  } clearing;
  clearing.chart = m_chart;
  m_chart->Advise(&clearing);
  Send(WM_LBUTTONDOWN, 60, 60, MK_LBUTTON);
  Send(WM_LBUTTONUP, 60, 60);
  // The item last pressed went with the clearing, so Delete must find nothing to ask about. The
  // single id below confirms it.
  SendMessageA(m_window, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(m_chart->GetItemCount(), 0u);
  EXPECT_EQ(m_sink.Ids(), (std::vector<int32_t>{kFlowchartDispatchBoxClicked}));
  // The sink is a local and ends with this test, before TearDown destroys the window, so the chart
  // must let go of it here.
  m_chart->Unadvise(&clearing);
}

TEST_F(FlowchartWindowTest, TheDescriptionListsEveryItem) {
  // The line break has to come out as a backslash and an n, since the description gives one line
  // to each item and separates fields with tabs.
  m_box->SetText("Phase 1\nname");
  m_box->SetFillColor(0x00CDCDCD);
  // The box would be drawn on top of the others, yet it is listed first: the description follows
  // the order of creation, not the z-index.
  m_box->SetZIndex(3);
  m_table->SetCaption("SampleScene package");
  m_table->SetCellText(1, 0, "SamplePackage");
  m_table->SetCellText(1, 1, "<b>Two</b>");
  // Written in hexadecimal without a prefix, as 940. An item whose tag was never set shows a dash
  // instead.
  m_table->SetTag(0x940);
  const std::string expected =
      "box\t50,50,150,100\t00CDCDCD\t3\topaque\tPhase 1\\nname\t0\t-\n"
      "table\t200,50,350,200\t00FFFFFF\t0\topaque\tSampleScene package\t2: SamplePackage / <b>Two</b>\t940\n"
      "box\t0,0,4,1000\t00FFFFFF\t0\topaque\t\t0\t-\n";
  EXPECT_EQ(FlowchartWindow::Describe(*m_chart), expected);
  std::string asked;
  EXPECT_TRUE(SendMessageA(m_window, FlowchartWindow::kDescribeMessage, 0, reinterpret_cast<LPARAM>(&asked)));
  EXPECT_EQ(asked, expected);
  // Replaces the hexadecimal tag with the describer's own text; 0x940 is 2368 in decimal.
  FlowchartWindow::SetTagDescriber([](uintptr_t tag) { return std::string("form ") + std::to_string(tag); });
  EXPECT_NE(FlowchartWindow::Describe(*m_chart).find("\tform 2368\n"), std::string::npos);
  // The describer is set for the class and not for one chart, so leaving it in place would change
  // the descriptions in later tests.
  FlowchartWindow::SetTagDescriber(nullptr);
}

TEST(FlowchartWindowFont, AChartFontMeasuresAtItsHeightAndWeight) {
  FlowchartFont font;
  font.face = "Verdana";
  font.height = 26;
  font.weight = 700;
  HFONT made = FlowchartWindow::MakeFont(font);
  ASSERT_NE(made, nullptr);
  LOGFONTA read{};
  ASSERT_NE(GetObjectA(made, sizeof read, &read), 0);
  // The height stays positive. GDI takes a positive lfHeight as the height of the whole cell and a
  // negative one as that of the characters alone, which would make the line measured below taller
  // than 26.
  EXPECT_EQ(read.lfHeight, 26);
  EXPECT_EQ(read.lfWeight, 700);
  EXPECT_STREQ(read.lfFaceName, "Verdana");
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, made);
  RECT rect{0, 0, 1000, 1000};
  // DT_CALCRECT measures without drawing, and DrawTextA returns the text's height. The word fits
  // the width of 1000 on one line, so the result is exactly the font's height.
  EXPECT_EQ(DrawTextA(dc, "SampleRow", -1, &rect, DT_CALCRECT | DT_WORDBREAK), 26);
  // The font must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(made);
}

}  // namespace

TEST_F(FlowchartWindowTest, TheDescriptionListsArrowsAfterTheItems) {
  m_table->SetRowCount(2);
  FlowchartArrow* link = m_chart->CreateArrow(m_table, 1, m_box);
  ASSERT_NE(link, nullptr);
  link->SetColor(0x0000FF);
  link->SetLineStyle(3);
  const std::string text = FlowchartWindow::Describe(*m_chart);
  // Items are numbered from 0 in order of creation, so 1:1 is the table with its row 1 and the 0
  // after it is the box. Taking the text from the last "arrow" to the end also proves that nothing
  // follows the arrow's line.
  EXPECT_EQ(text.substr(text.rfind("arrow")), "arrow\t1:1\t0\t000000FF\t3\t3\n");
}
