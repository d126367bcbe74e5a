// A region area's geometry: the ray test with rays through corners, the
// weight with its cache, crossing edges, adding and inserting points, the
// rectangle overlap and copies.

#include "QRNShared/Regions/QRNRegionPointList.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>

#include "QRNShared/Regions/QRNRegion.h"

namespace {

void Append(QRNRegionPointList& area, std::initializer_list<QRNRegionPoint> points) {
  for (const QRNRegionPoint& point : points) area.AppendPoint(point);
}

}  // namespace

TEST(RegionPointList, TheRayTestCountsACornerOnceOrByItsSides) {
  QRNRegionPointList diamond;  // corners on the ray y = 5 at x = 0 and x = 10
  Append(diamond, {{5, 0}, {10, 5}, {5, 10}, {0, 5}});
  QRNRegionPointList notched;  // the corner (6, 5) has both its edges above y = 5
  Append(notched, {{0, 0}, {10, 0}, {10, 10}, {6, 5}, {0, 10}});
  struct Case {
    const QRNRegionPointList* area;
    QRNRegionPoint point;
    bool inside;
  };
  const Case cases[] = {
      {&diamond, {2, 5}, true},    {&diamond, {5, 5}, true},     {&diamond, {9.9f, 5}, true},
      {&diamond, {-1, 5}, false},  {&diamond, {1, 1}, false},    {&diamond, {5, 10.5f}, false},
      {&notched, {2, 5}, true},    {&notched, {6, 8}, false},    {&notched, {8, 5}, true},
      {&notched, {1, 9}, true},    {&notched, {2, 9}, false},    {&notched, {11, 5}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.point.x << ", " << row.point.y);
    EXPECT_EQ(row.area->IsInside(row.point), row.inside);
  }
  QRNRegionPointList line;
  Append(line, {{0, 0}, {10, 0}});
  EXPECT_FALSE(line.IsInside({5, 0}));
}

TEST(RegionPointList, TheWeightRisesOverTheFallOffAndTheLastQueryIsKept) {
  QRNRegionPointList area;
  Append(area, {{0, 0}, {4096, 0}, {4096, 4096}, {0, 4096}});
  EXPECT_FLOAT_EQ(area.GetWeightAt({256, 2048}, 1024.0f), 0.25f);
  EXPECT_FLOAT_EQ(area.GetWeightAt({2048, 2048}, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(area.GetWeightAt({256, 2048}, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(area.GetWeightAt({-1, 2048}, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(area.GetWeightAt({256, 2048}, 1024.0f), 0.25f);
  // Moved away, the area answers from its cache for the same point and for
  // one less than 0.001 off; another point or fall-off is computed afresh.
  area.Offset(100.0f, 0.0f);
  EXPECT_FLOAT_EQ(area.GetWeightAt({256, 2048}, 1024.0f), 0.25f);
  EXPECT_FLOAT_EQ(area.GetWeightAt({256.0005f, 2048}, 1024.0005f), 0.25f);
  EXPECT_FLOAT_EQ(area.GetWeightAt({256, 2048}, 2048.0f), 156.0f / 2048.0f);
}

TEST(RegionPointList, ABowTieCrossesItselfAndATriangleNever) {
  QRNRegionPointList bowTie;
  Append(bowTie, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  EXPECT_TRUE(bowTie.HasCrossingEdges(true));
  EXPECT_FALSE(bowTie.IsValid());
  QRNRegionPointList square;
  Append(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_FALSE(square.HasCrossingEdges(true));
  EXPECT_TRUE(square.IsValid());
  QRNRegionPointList triangle;  // even a degenerate one
  Append(triangle, {{0, 0}, {10, 0}, {5, 0}});
  EXPECT_TRUE(triangle.IsValid());
  QRNRegionPointList pair;
  Append(pair, {{0, 0}, {10, 0}});
  EXPECT_FALSE(pair.IsValid(true));
  EXPECT_TRUE(pair.IsValid(false));
}

TEST(RegionPointList, AddingKeepsTheSpacingAndAnUncrossedChain) {
  QRNRegionPointList area;
  ASSERT_TRUE(area.AddPoint({0, 0}, 1.0f));
  ASSERT_TRUE(area.AddPoint({10, 0}, 1.0f));
  ASSERT_TRUE(area.AddPoint({10, 10}, 1.0f));
  EXPECT_FALSE(area.AddPoint({10.5f, 10}, 1.0f));  // closer than the spacing to the last one added
  EXPECT_FALSE(area.AddPoint({5, -5}, 1.0f));      // its edge would cross the first edge
  EXPECT_EQ(area.GetPointCount(), 3u);
  EXPECT_TRUE(area.AddPoint({0, 10}, 1.0f));
  // The last added comes first.
  EXPECT_FLOAT_EQ(area.GetPoint(0).x, 0.0f);
  EXPECT_FLOAT_EQ(area.GetPoint(0).y, 10.0f);
  EXPECT_FLOAT_EQ(area.GetMaxY(), 10.0f);
  // Inserting into an edge within the tolerance, the closing edge appending.
  EXPECT_TRUE(area.InsertPoint({10, 5}, 0.5f));
  EXPECT_EQ(area.GetPointCount(), 5u);
  EXPECT_TRUE(area.IsNearEdge({5, 0.2f}, 0.5f));
  EXPECT_FALSE(area.IsNearEdge({5, 5}, 0.5f));
  EXPECT_FALSE(area.InsertPoint({5, 5}, 0.5f));
  EXPECT_TRUE(area.RemovePoint({10, 5}, 0.0f));
  EXPECT_EQ(area.GetPointCount(), 4u);
}

TEST(RegionPointList, RectanglesOverlapByBoundsCentreOrEdges) {
  QRNRegionPointList area;
  Append(area, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  struct Case {
    QRNRegionPoint low, high;
    bool overlaps;
  };
  const Case cases[] = {
      {{-10, -10}, {200, 200}, true},  // holds the area
      {{40, 40}, {60, 60}, true},      // inside it
      {{90, -50}, {300, 20}, true},    // its centre outside, its sides crossing the area's edges
      {{200, 200}, {300, 300}, false},
      {{-50, 40}, {-1, 60}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.low.x << ", " << row.low.y);
    EXPECT_EQ(area.OverlapsRect(row.low, row.high), row.overlaps);
  }
  QRNRegionPointList bowTie;
  Append(bowTie, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  EXPECT_FALSE(bowTie.OverlapsRect({-10, -10}, {20, 20}));
}

TEST(RegionPointList, ACopyReversesThePointsAndKeepsTheFallOff) {
  QRNRegionPointList area;
  area.SetEdgeFallOff(300);
  Append(area, {{0, 0}, {10, 0}, {10, 10}});
  QRNRegionPointList copy;
  area.Copy(&copy);
  EXPECT_EQ(copy.GetEdgeFallOff(), 300u);
  ASSERT_EQ(copy.GetPointCount(), 3u);
  EXPECT_FLOAT_EQ(copy.GetPoint(0).x, 10.0f);
  EXPECT_FLOAT_EQ(copy.GetPoint(0).y, 10.0f);
  EXPECT_FLOAT_EQ(copy.GetPoint(2).x, 0.0f);
  // An empty region has unset bounds.
  QRNRegion empty;
  EXPECT_EQ(empty.GetAreasMinX(), FLT_MAX);
  EXPECT_EQ(empty.GetAreasMaxY(), -FLT_MAX);
}
