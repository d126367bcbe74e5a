// The chart's arrows: ends and rows, hits, deletion with their items,
// routing around a box, and the file with tables and arrows.

#include <gtest/gtest.h>

#include <string>

#include "Platform/Flowchart/Flowchart.h"

namespace {

// Two tables side by side, a box between them; table a's row 1 links to b.
struct LinkedTables {
  Flowchart chart;
  FlowchartTable* a = nullptr;
  FlowchartTable* b = nullptr;
  FlowchartBox* wall = nullptr;
  FlowchartArrow* link = nullptr;

  LinkedTables() {
    chart.RegisterAnchorPattern("ArrowTestOutPattern");
    a = chart.CreateTable(0, 0, 100, 76);  // caption 20, rows 18: row 1 is 38..56
    a->SetRowCount(3);
    a->SetCaption("ArrowTestTopicA");
    a->SetRowOutAnchor(1, "ArrowTestOutPattern");
    a->SetCellText(1, 1, "<b>Ask</b>");
    a->SetCellColor(0, 2, 0x00FF00);
    a->SetToolTip("0000A001 - Topic");
    b = chart.CreateTable(300, 100, 400, 150);
    wall = chart.CreateBox(150, -100, 250, 300);
    link = chart.CreateArrow(a, 1, b);
  }
};

}  // namespace

TEST(FlowchartArrow, EndsRowsAndRefusals) {
  LinkedTables t;
  ASSERT_NE(t.link, nullptr);
  EXPECT_EQ(t.link->GetOrigin(), t.a);
  EXPECT_EQ(t.link->GetOriginRow(), 1);
  EXPECT_EQ(t.link->GetDestination(), t.b);
  EXPECT_EQ(t.chart.GetRowArrows(t.a, 1), std::vector<FlowchartArrow*>{t.link});
  EXPECT_TRUE(t.chart.GetRowArrows(t.a, 0).empty());
  EXPECT_TRUE(t.chart.GetRowArrows(t.b, 1).empty());
  // The unrouted path: from the row's middle on a's right edge to b's left middle.
  const std::vector<FlowchartPoint> expected{{100, 47}, {200, 47}, {200, 125}, {300, 125}};
  EXPECT_EQ(t.link->GetPoints(), expected);
  EXPECT_EQ(t.chart.GetArrowAt(150, 48), t.link);
  EXPECT_EQ(t.chart.GetArrowAt(201, 90), t.link);
  EXPECT_EQ(t.chart.GetArrowAt(150, 60), nullptr);

  Flowchart other;
  FlowchartBox* stranger = other.CreateBox(0, 0, 10, 10);
  struct Case { FlowchartBox* origin; int32_t row; FlowchartBox* destination; };
  const Case refused[] = {{t.a, 3, t.b}, {t.a, -2, t.b}, {t.wall, 0, t.b}, {t.a, 0, t.a}, {t.a, 0, stranger},
                          {stranger, -1, t.b}, {nullptr, -1, t.b}};
  for (const Case& c : refused) EXPECT_EQ(t.chart.CreateArrow(c.origin, c.row, c.destination), nullptr);
  EXPECT_EQ(t.chart.GetArrowCount(), 1u);

  FlowchartArrow* fromBox = t.chart.CreateArrow(t.wall, -1, t.a);
  ASSERT_NE(fromBox, nullptr);
  EXPECT_TRUE(t.chart.DeleteItem(t.a));  // takes both arrows with it
  EXPECT_EQ(t.chart.GetArrowCount(), 0u);
  EXPECT_FALSE(t.chart.DeleteArrow(fromBox));
}

TEST(FlowchartArrow, SegmentCountsGiveTheirPieces) {
  for (int32_t pieces : {1, 2, 3}) {
    LinkedTables t;
    t.link->SetSegmentCount(pieces);
    t.chart.RouteAllArrows();
    EXPECT_EQ(t.link->GetPoints().size(), size_t(pieces) + 1) << pieces;
    EXPECT_EQ(t.link->GetPoints().back(), (FlowchartPoint{300, 125}));
  }
}

TEST(FlowchartArrow, RoutingGoesAroundABoxAndWeighsItsVicinity) {
  LinkedTables t;
  t.chart.SetRouteArrows(true);
  t.chart.RouteAllArrows();
  const std::vector<FlowchartPoint>& points = t.link->GetPoints();
  ASSERT_EQ(points.size(), 4u);
  // The upright piece keeps clear of the wall (150..250) by at least the vicinity.
  const float x = points[1].x;
  EXPECT_TRUE(x <= 150 - Flowchart::kVicinity || x >= 250 + Flowchart::kVicinity) << x;
  EXPECT_EQ(points.front(), (FlowchartPoint{100, 47}));
  EXPECT_EQ(points.back(), (FlowchartPoint{300, 125}));
  // The level pieces still cross the wall's span only where the wall is not:
  // with the wall out of the way the straight middle comes back.
  t.wall->SetBounds(150, 500, 250, 600);
  t.chart.RouteAllArrows();
  EXPECT_EQ(t.link->GetPoints()[1].x, 200.0f);
}

TEST(FlowchartArrow, TablesAndArrowsComeBackFromTheFile) {
  LinkedTables t;
  t.link->SetColor(0x0000FF);
  t.link->SetLineStyle(3);
  t.chart.CreateArrow(t.b, -1, t.wall)->SetColor(0x00FF00);
  const std::string text = t.chart.SaveToXmlText();
  const size_t tool = text.find("<Tool");
  ASSERT_NE(tool, std::string::npos);
  EXPECT_EQ(text.compare(tool + 9, 8, "0000A001"), 0);

  Flowchart loaded;
  loaded.RegisterAnchorPattern("ArrowTestOutPattern");
  ASSERT_TRUE(loaded.LoadFromXmlText(text));
  ASSERT_EQ(loaded.GetTableCount(), 2u);
  ASSERT_EQ(loaded.GetArrowCount(), 2u);
  const FlowchartTable* a = loaded.GetTable(0);
  EXPECT_STREQ(a->GetCaption(), "ArrowTestTopicA");
  EXPECT_EQ(a->GetRowCount(), 3u);
  EXPECT_STREQ(a->GetCellText(1, 1), "<b>Ask</b>");
  EXPECT_EQ(a->GetCellColor(0, 2), 0x00FF00u);
  EXPECT_STREQ(a->GetRowOutAnchor(1), "ArrowTestOutPattern");
  const FlowchartArrow* link = loaded.GetArrow(0);
  EXPECT_EQ(link->GetOrigin(), a);
  EXPECT_EQ(link->GetOriginRow(), 1);
  EXPECT_EQ(link->GetDestination(), loaded.GetTable(1));
  EXPECT_EQ(link->GetColor(), 0x0000FFu);
  EXPECT_EQ(link->GetLineStyle(), 3);
  EXPECT_EQ(link->GetPoints(), t.link->GetPoints());
  EXPECT_EQ(loaded.GetArrow(1)->GetDestination(), loaded.GetBox(0));
  EXPECT_EQ(loaded.SaveToXmlText(), text);
}

TEST(FlowchartArrow, MalformedFilesLoadAsFailureAndLeaveTheChart) {
  LinkedTables t;
  const std::string text = t.chart.SaveToXmlText();
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    const size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? std::string() : changed.replace(at, from.size(), to);
  };
  const std::string bad[] = {
      text.substr(0, text.size() / 2),              // truncated
      text.substr(0, text.find("</Diagram>")),      // no end
      replaced("Rows=\"3\"", "Rows=\"4\""),         // wrong row count
      replaced("Rows=\"3\"", "Rows=\"2\""),
      replaced("Destination=\"1\"", "Destination=\"9\""),  // no such item
      replaced("Destination=\"1\"", "Destination=\"0\""),  // to itself
      replaced("Row=\"1\"", "Row=\"5\""),           // no such row
      replaced("Row=\"1\"", "Row=\"1.5\""),
      replaced("Segments=\"3\"", "Segments=\"0\""),
      replaced("Color=\"0\"", "Color=\"-1\""),
      replaced("OutAnchor=\"ArrowTestOutPattern\"", "OutAnchor=\"ArrowTestUnknown\""),
  };
  for (const std::string& file : bad) {
    Flowchart chart;
    chart.RegisterAnchorPattern("ArrowTestOutPattern");
    chart.CreateBox(1, 2, 3, 4);
    EXPECT_FALSE(chart.LoadFromXmlText(file)) << file;
    EXPECT_EQ(chart.GetItemCount(), 1u);
    EXPECT_EQ(chart.GetArrowCount(), 0u);
  }
}
