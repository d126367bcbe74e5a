// The chart core: boxes created in order with their rectangle, tags and
// texts, deleted or cleared off the chart while a holder's reference keeps
// the box alive, and the version word.

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartMarkup.h"

#include <vector>

TEST(Flowchart, BoxesAreCreatedTaggedDeletedAndCleared) {
  Flowchart chart;
  FlowchartBox* first = chart.CreateBox(400, 200, 0, 0);  // an inverted rectangle is put right
  FlowchartBox* second = chart.CreateBox(10, 20, 30, 40);
  ASSERT_EQ(chart.GetBoxCount(), 2u);
  EXPECT_EQ(chart.GetBox(0), first);
  EXPECT_EQ(chart.GetBox(2), nullptr);
  EXPECT_EQ(first->GetLeft(), 0.0f);
  EXPECT_EQ(first->GetRight(), 400.0f);
  EXPECT_EQ(first->GetBottom(), 200.0f);
  int element = 0;
  first->SetTag(reinterpret_cast<uintptr_t>(&element));
  first->SetText("SampleBranch");
  first->SetToolTip("00000840 ");
  first->SetFillColor(0x60CCF0);
  EXPECT_EQ(reinterpret_cast<int*>(first->GetTag()), &element);
  EXPECT_STREQ(first->GetText(), "SampleBranch");
  EXPECT_STREQ(first->GetToolTip(), "00000840 ");
  EXPECT_EQ(first->GetFillColor(), 0x60CCF0u);

  {
    // A holder keeps its box after the chart lets it go.
    FlowchartBoxRef held(first);
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    EXPECT_TRUE(chart.DeleteItem(first));
    EXPECT_FALSE(chart.DeleteItem(first));
    EXPECT_EQ(first->GetChart(), nullptr);
    EXPECT_EQ(first->GetReferenceCount(), 1u);
    EXPECT_STREQ(held.Get()->GetText(), "SampleBranch");
  }
  ASSERT_EQ(chart.GetBoxCount(), 1u);
  EXPECT_EQ(chart.GetBox(0), second);
  chart.ClearAll();
  EXPECT_EQ(chart.GetBoxCount(), 0u);
  chart.SetVersionWord(3);
  EXPECT_EQ(chart.GetVersionWord(), 3u);
}

// A sink that records what the chart hands it, and may refuse.
class RecordingSink : public FlowchartEventSink {
 public:
  void Invoke(const FlowchartEvent& event) override {
    events.push_back(event);
    if (event.allow != nullptr && refuse) *event.allow = false;
  }
  std::vector<FlowchartEvent> events;
  bool refuse = false;
};

TEST(Flowchart, TablesKeepCaptionRowsCellsAndTheirLooks) {
  Flowchart chart;
  chart.SetTableFillColor(0x00DCDCDC);
  FlowchartTable* table = chart.CreateTable(0, 0, 200, 130);
  FlowchartBox* box = chart.CreateBox(1, 2, 3, 4);
  EXPECT_EQ(table->GetFillColor(), 0x00DCDCDCu);
  EXPECT_EQ(box->AsTable(), nullptr);
  EXPECT_EQ(static_cast<FlowchartBox*>(table)->AsTable(), table);
  // Tables are items, not boxes: the view files keep listing the boxes alone.
  EXPECT_EQ(chart.GetBoxCount(), 1u);
  EXPECT_EQ(chart.GetTableCount(), 1u);
  ASSERT_EQ(chart.GetItemCount(), 2u);
  EXPECT_EQ(chart.GetItem(0), table);

  table->SetCaption("SampleGreeting: <b>Hail</b>");
  table->SetCaptionHeight(16);
  table->SetRowCount(2);
  table->SetCellText(1, 0, "<b>Prompt</b>");
  table->SetCellColor(1, 0, 0xDCC0C0);
  table->SetCellStyle(1, 1, kFlowchartStylePlain);
  table->SetRowHeight(1, 30);
  table->SetRowTextColor(0, 1, 0x007800);
  FlowchartFont bold;
  bold.weight = 700;
  table->SetCellFont(1, 1, bold);
  // Cells and rows past the table are ignored and read empty.
  table->SetCellText(2, 0, "lost");
  table->SetCellText(1, 2, "lost");
  table->SetRowHeight(5, 99);
  EXPECT_STREQ(table->GetCaption(), "SampleGreeting: <b>Hail</b>");
  EXPECT_STREQ(table->GetCellText(1, 0), "<b>Prompt</b>");
  EXPECT_STREQ(table->GetCellText(0, 0), "");
  EXPECT_STREQ(table->GetCellText(2, 0), "");
  EXPECT_EQ(table->GetCellColor(1, 0), 0xDCC0C0u);
  EXPECT_EQ(table->GetCellColor(1, 1), 0xFFFFFFu);
  EXPECT_EQ(table->GetCellStyle(1, 0), kFlowchartStyleHeader);
  EXPECT_EQ(table->GetCellStyle(1, 1), kFlowchartStylePlain);
  EXPECT_EQ(table->GetRowTextColor(1), 0x007800u);
  EXPECT_EQ(table->GetCellFont(1, 0), nullptr);
  ASSERT_NE(table->GetCellFont(1, 1), nullptr);
  EXPECT_EQ(table->GetCellFont(1, 1)->weight, 700);
  EXPECT_EQ(table->GetRowHeight(1), 30.0f);
  EXPECT_EQ(table->GetRowHeight(5), 0.0f);
  EXPECT_EQ(table->GetColumnWidth(0) + table->GetColumnWidth(1), 200.0f);

  // Rows under a point: the caption and the space below the rows are no row.
  struct RowCase {
    float y;
    int32_t row;
  } rowCases[] = {{-1, -1}, {0, -1}, {15.9f, -1}, {16, 0}, {33.9f, 0}, {34, 1}, {63.9f, 1}, {64, -1}, {131, -1}};
  for (const RowCase& rowCase : rowCases) EXPECT_EQ(table->GetRowAt(rowCase.y), rowCase.row) << rowCase.y;
  EXPECT_EQ(table->GetRowTop(1), 34.0f);

  // A row count change keeps the rows that stay.
  table->SetRowCount(1);
  table->SetRowCount(2);
  EXPECT_STREQ(table->GetCellText(1, 0), "<b>Prompt</b>");
  EXPECT_STREQ(table->GetCellText(1, 1), "");
  table->SetSize(50, -5);
  EXPECT_EQ(table->GetRight(), 50.0f);
  EXPECT_EQ(table->GetBottom(), 0.0f);

  EXPECT_TRUE(chart.DeleteItem(table));
  EXPECT_EQ(chart.GetTableCount(), 0u);
  EXPECT_EQ(chart.GetItemCount(), 1u);
}

TEST(Flowchart, TheTopmostItemByZIndexThenCreationIsHit) {
  Flowchart chart;
  FlowchartBox* lane = chart.CreateBox(0, 0, 300, 100);
  FlowchartTable* table = chart.CreateTable(10, 10, 110, 60);
  FlowchartBox* label = chart.CreateBox(20, 20, 300, 40);
  label->SetTransparent(true);
  lane->SetZIndex(0);
  label->SetZIndex(1);
  table->SetZIndex(5);
  struct HitCase {
    float x, y;
    FlowchartBox* item;
  } cases[] = {{5, 5, lane}, {50, 30, table}, {200, 30, label}, {200, 80, lane}, {301, 50, nullptr}};
  for (const HitCase& hit : cases) EXPECT_EQ(chart.GetItemAt(hit.x, hit.y), hit.item) << hit.x << "," << hit.y;
  EXPECT_EQ(chart.GetTableAt(50, 30), table);
  EXPECT_EQ(chart.GetTableAt(200, 30), nullptr);
  const std::vector<FlowchartBox*> order = chart.GetItemsInDrawOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], lane);
  EXPECT_EQ(order[2], table);
  // Equal z-indexes: the later item is on top.
  table->SetZIndex(1);
  EXPECT_EQ(chart.GetItemAt(50, 30), label);
}

TEST(Flowchart, ZoomAndScrollMapDocumentPointsToClientPixels) {
  Flowchart chart;
  RecordingSink sink;
  chart.Advise(&sink);
  chart.Advise(&sink);
  chart.CreateBox(0, 0, 1000, 800);
  chart.SetClientSize(400, 300);
  struct MapCase {
    int32_t zoom;
    float scrollX, scrollY;
    float x, y;
    LONG clientX, clientY;
  } cases[] = {
      {100, 0, 0, 35, 60, 35, 60},
      {110, 0, 0, 100, 50, 110, 55},
      {200, 0, 0, 100, 50, 200, 100},
      {100, 120, 300, 135, 305, 15, 5},
      {50, 100, 100, 300, 100, 100, 0},
  };
  for (const MapCase& map : cases) {
    chart.SetZoomFactor(map.zoom);
    chart.ScrollTo(map.scrollX, map.scrollY);
    const POINT point = chart.DocToClient(map.x, map.y);
    EXPECT_EQ(point.x, map.clientX) << map.zoom;
    EXPECT_EQ(point.y, map.clientY) << map.zoom;
    float x = 0, y = 0;
    chart.ClientToDoc(point.x, point.y, &x, &y);
    EXPECT_NEAR(x, map.x, 1.0f);
    EXPECT_NEAR(y, map.y, 1.0f);
  }
  // Zoom stays within its range; scrolling stays within the document less the view.
  chart.SetZoomFactor(100);
  chart.SetZoomFactor(Flowchart::kMaxZoom + 50);
  EXPECT_EQ(chart.GetZoomFactor(), Flowchart::kMaxZoom);
  chart.SetZoomFactor(Flowchart::kMinZoom - 50);
  EXPECT_EQ(chart.GetZoomFactor(), Flowchart::kMinZoom);
  chart.SetZoomFactor(100);
  chart.ZoomIn();
  EXPECT_EQ(chart.GetZoomFactor(), 100 + Flowchart::kZoomStep);
  chart.ZoomOut();
  chart.ScrollTo(-10, 5000);
  EXPECT_EQ(chart.GetScrollX(), 0.0f);
  EXPECT_EQ(chart.GetScrollY(), 500.0f);  // 800 tall, 300 shown
  // Every change of the position is one scroll event with the new position; the sink was advised once.
  sink.events.clear();
  chart.ScrollTo(40, 500);
  chart.ScrollTo(40, 500);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].dispatchId, kFlowchartDispatchScrolled);
  EXPECT_EQ(sink.events[0].x, 40.0f);
  EXPECT_EQ(sink.events[0].y, 500.0f);
  // Zooming out so that the whole document shows takes the scroll back to the start.
  chart.SetZoomFactor(Flowchart::kMinZoom);
  EXPECT_EQ(chart.GetScrollY(), 0.0f);
  chart.Unadvise(&sink);
  sink.events.clear();
  chart.ScrollTo(0, 100);
  EXPECT_TRUE(sink.events.empty());
}

TEST(Flowchart, RefusableEventsAskEverySink) {
  Flowchart chart;
  RecordingSink first, second;
  chart.Advise(&first);
  chart.Advise(&second);
  FlowchartEvent event;
  event.dispatchId = kFlowchartDispatchCreatingBox;
  EXPECT_TRUE(chart.Fire(event));
  second.refuse = true;
  EXPECT_FALSE(chart.Fire(event));
  EXPECT_EQ(first.events.size(), 2u);
  // Other events carry no flag to refuse with.
  event.dispatchId = kFlowchartDispatchChartClicked;
  EXPECT_TRUE(chart.Fire(event));
  EXPECT_EQ(second.events.back().allow, nullptr);
}

TEST(FlowchartMarkup, BoldRunsAreSplitAndStripped) {
  struct MarkupCase {
    const char* text;
    const char* stripped;
    size_t runs;
    bool lastBold;
  } cases[] = {
      {"SampleTopic: <b>Hello</b>", "SampleTopic: Hello", 2, true},
      {"<b>Prompt</b>", "Prompt", 1, true},
      {"Stage < 10 <b>open", "Stage < 10 open", 2, true},
      {"plain</b> text", "plain text", 2, false},
      {"", "", 0, false},
  };
  for (const MarkupCase& markup : cases) {
    const std::vector<FlowchartMarkup::Run> runs = FlowchartMarkup::Split(markup.text);
    EXPECT_EQ(FlowchartMarkup::Strip(markup.text), markup.stripped);
    ASSERT_EQ(runs.size(), markup.runs) << markup.text;
    if (!runs.empty()) EXPECT_EQ(runs.back().bold, markup.lastBold) << markup.text;
  }
}
