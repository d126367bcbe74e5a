#pragma once
// FlowchartEventSink: what a page implements to hear its chart's events. The
// page advises its sink on the chart (Flowchart::Advise); the chart's window
// turns mouse gestures into events and hands each to every advised sink with
// its dispatch id (FlowchartDispatch). A sink that wants an event's default
// action refused sets `allow` to false (refusable ids: 13, 14, 15, 51, 96, 97).
//
//   class SceneSink : public FlowchartEventSink {
//     void Invoke(const FlowchartEvent& event) override {
//       switch (event.dispatchId) {
//         case kFlowchartDispatchBoxClicked:        // 20
//           if (event.button == kFlowchartButtonRight) ShowMenu(event.item, event.x, event.y);
//           break;
//         case kFlowchartDispatchCreatingBox:       // 13
//           *event.allow = false;
//           break;
//       }
//     }
//   };
//   chart.Advise(&sink);  ...  chart.Unadvise(&sink);
//
// Arguments by dispatch id:
//   13 creating box        x, y, x2, y2: the dragged document rectangle; allow (box made when left true)
//   14 arrow from a row    item, row: the table and row the drag began on; target: the item it ended on;
//                          x, y: the document point of the release; allow (the arrow made when left true)
//   15 deleting item       item: the item the Delete key would remove; allow (deleted when left true)
//   16 chart clicked       button, x, y: document point on the empty chart
//   18 arrow clicked       arrow, button, x, y: document point (arrows lie over items and are hit first)
//   20 box clicked         item, button, x, y: offsets of the point from the box's left and top
//   30 table clicked       item, button, x, y: offsets from the table's left and top; row: the row or -1
//   33 row clicked         item, button, row, x, y: as 30, fired before it for a click on a row
//   21 box double-clicked  item
//   31 table double-clicked item (a double click off the table's rows)
//   34 row double-clicked  item, row
//   51 mouse wheel         delta: the wheel's turn (120 a notch, negative towards the user);
//                          allow (the chart scrolls or, with Ctrl, zooms when left true)
//   73 scrolled            x, y: the new scroll position in document units
//   76 items modified      item: the last item moved or resized (a move or resize has ended)
//   78 tables changed      item: the table whose move or resize has just ended (before 76)
//   96 default action      action: the id of the event that asked first (13 or 15), item as there;
//                          allow (the action taken only when both it and 96 were left allowed)
//   97 table resizing      item: the table, already at x, y, x2, y2 (its new rectangle) while
//                          the mouse resizes it; allow (refused, it goes back to its former rectangle)
//   98 arranged            a tree layout has placed the items (FlowchartTreeLayout)
// A click is a button press and release without a drag. A right drag from a
// table row to another item draws an arrow (14).

#include <cstdint>

class FlowchartArrow;
class FlowchartBox;

enum : int32_t {
  kFlowchartDispatchCreatingBox = 13,
  kFlowchartDispatchArrowCreated = 14,
  kFlowchartDispatchDeletingItem = 15,
  kFlowchartDispatchChartClicked = 16,
  kFlowchartDispatchArrowClicked = 18,
  kFlowchartDispatchBoxClicked = 20,
  kFlowchartDispatchBoxDoubleClicked = 21,
  kFlowchartDispatchTableClicked = 30,
  kFlowchartDispatchTableDoubleClicked = 31,
  kFlowchartDispatchRowClicked = 33,
  kFlowchartDispatchRowDoubleClicked = 34,
  kFlowchartDispatchMouseWheel = 51,
  kFlowchartDispatchScrolled = 73,
  kFlowchartDispatchItemsModified = 76,
  kFlowchartDispatchTablesChanged = 78,
  kFlowchartDispatchDefaultAction = 96,
  kFlowchartDispatchTableResizing = 97,
  kFlowchartDispatchArranged = 98,
};

// Button codes of the click events.
enum : int32_t {
  kFlowchartButtonLeft = 0,
  kFlowchartButtonRight = 1,
  kFlowchartButtonMiddle = 2,
};

struct FlowchartEvent {
  int32_t dispatchId = 0;
  FlowchartBox* item = nullptr;  // a box or a table (FlowchartBox::AsTable)
  int32_t button = kFlowchartButtonLeft;
  int32_t row = -1;
  float x = 0.0f;
  float y = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
  FlowchartBox* target = nullptr;    // 14: the item the drawn arrow ends on
  FlowchartArrow* arrow = nullptr;   // 18
  int32_t delta = 0;                 // 51
  int32_t action = 0;                // 96
  bool* allow = nullptr;  // refusable events only
};

class FlowchartEventSink {
 public:
  virtual ~FlowchartEventSink() = default;
  virtual void Invoke(const FlowchartEvent& event) = 0;
};
