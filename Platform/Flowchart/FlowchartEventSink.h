#pragma once
// FlowchartEventSink: what a page implements to hear its chart's events. The
// page advises its sink on the chart (Flowchart::Advise); the chart's window
// turns mouse gestures into events and hands each to every advised sink with
// its dispatch id (FlowchartDispatch). A sink that wants an event's default
// action refused sets `allow` to false (ids 13 and 14 only).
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
//   14 deleting item       item: the item the Delete key would remove; allow (deleted when left true)
//   16 chart clicked       button, x, y: document point on the empty chart
//   20 box clicked         item, button, x, y: offsets of the point from the box's left and top
//   30 table clicked       item, button, x, y: offsets from the table's left and top; row: the row or -1
//   21 box double-clicked  item
//   31 table double-clicked item (a double click off the table's rows)
//   34 row double-clicked  item, row
//   73 scrolled            x, y: the new scroll position in document units
//   76 items modified      item: the last item moved or resized (a move or resize has ended)
//   98 arranged            a tree layout has placed the items (FlowchartTreeLayout)
// A click is a button press and release without a drag.

#include <cstdint>

class FlowchartBox;

enum : int32_t {
  kFlowchartDispatchCreatingBox = 13,
  kFlowchartDispatchDeletingItem = 14,
  kFlowchartDispatchChartClicked = 16,
  kFlowchartDispatchBoxClicked = 20,
  kFlowchartDispatchBoxDoubleClicked = 21,
  kFlowchartDispatchTableClicked = 30,
  kFlowchartDispatchTableDoubleClicked = 31,
  kFlowchartDispatchRowDoubleClicked = 34,
  kFlowchartDispatchScrolled = 73,
  kFlowchartDispatchItemsModified = 76,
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
  bool* allow = nullptr;  // refusable events only
};

class FlowchartEventSink {
 public:
  virtual ~FlowchartEventSink() = default;
  virtual void Invoke(const FlowchartEvent& event) = 0;
};
