// The fill of visibility maps: walks from every triangle toward a source,
// across navmeshes, stopped by walls, type-1 edges, navmeshes outside the
// map and the crossing bound; headings, distances and the counts.

#include <gtest/gtest.h>

#include <cmath>

#include "QXPathfinding/QXNavmeshVisibilityCache.h"
#include "QXPathfinding/QXPathing.h"
#include "VisibilityTestSupport.h"

namespace {

constexpr float kHalfPi = 1.5707964f;

// Walls between column 0 and column 1 of the left navmesh's rows 0 and 1.
void BuildWall(TestNavmesh& navmesh) {
  navmesh.DisconnectEdge(0, 1);
  navmesh.DisconnectEdge(6, 1);
}

}  // namespace

TEST(QXPathingVisibility, InAnOpenAreaEveryTriangleIsMarkedWithItsNeighbourCount) {
  PathingReportCapture reports;
  VisibilityWorld world;
  auto map = VisibilityWorld::Map({&world.left, &world.right}, NiPoint3(), 0.0f);
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *map, true, 0.0f, -1.0f));
  const int8_t* marks = map->GetMarks();
  for (uint32_t t = 0; t < 18; ++t) EXPECT_EQ(marks[t], int8_t(world.left.CountLinkedEdges(t))) << t;
  // The right navmesh through the portal.
  for (uint32_t t = 0; t < 2; ++t) EXPECT_EQ(marks[18 + t], int8_t(world.right.CountLinkedEdges(t))) << t;
  EXPECT_EQ(map->m_largestMark, 3);
  EXPECT_EQ(map->m_smallestMark, 0);
  EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports.front();

  // A map without navmeshes, or a source off every navmesh, marks nothing.
  auto empty = VisibilityWorld::Map({}, NiPoint3(), 0.0f);
  EXPECT_FALSE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *empty, true, 0.0f, -1.0f));
  auto other = VisibilityWorld::Map({&world.left}, NiPoint3(), 0.0f);
  EXPECT_FALSE(QXPathing::MarkVisibleTriangles(world.At(-500, 20), *other, true, 0.0f, -1.0f));
  EXPECT_EQ(other->GetMarks()[0], 127);
}

TEST(QXPathingVisibility, ADisabledTriangleIsNeverAStartButIsMarkedWhenCrossed) {
  VisibilityWorld world;
  // Triangle 4 lies between the right navmesh and the source; 17 on no walk.
  world.left.GetTriangle(4)->flags |= QXNavmeshTriangle::kDisabled;
  world.left.GetTriangle(17)->flags |= QXNavmeshTriangle::kDisabled;
  auto map = VisibilityWorld::Map({&world.left, &world.right}, NiPoint3(), 0.0f);
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *map, true, 0.0f, -1.0f));
  EXPECT_EQ(map->GetMarks()[4], int8_t(world.left.CountLinkedEdges(4)));
  EXPECT_EQ(map->GetMarks()[17], 127);
}

TEST(QXPathingVisibility, ASecondSourceWalksAgainWhatTheFirstCouldNotSee) {
  VisibilityWorld world;
  BuildWall(world.left);
  auto map = VisibilityWorld::Map({&world.left, &world.right}, NiPoint3(), 0.0f);
  const int8_t* marks = map->GetMarks();
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *map, true, 0.0f, -1.0f));
  // Behind the wall: the right navmesh; the source's own triangle is seen.
  EXPECT_EQ(marks[18], -int8_t(world.right.CountLinkedEdges(0)));
  EXPECT_EQ(marks[19], -int8_t(world.right.CountLinkedEdges(1)));
  EXPECT_EQ(marks[0], 1);
  EXPECT_EQ(map->m_smallestMark, -3);

  // From beside the portal the right navmesh is seen; the first source's
  // triangle, now behind the wall, stays visible.
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(260, 40), *map, true, 0.0f, -1.0f));
  EXPECT_GE(marks[18], 1);
  EXPECT_GE(marks[19], 1);
  EXPECT_EQ(marks[0], 1);
}

TEST(QXPathingVisibility, WalksStopAtTypeOneEdgesAndNavmeshesOutsideTheMap) {
  struct Case {
    const char* name;
    bool typeOne;
    bool leftInMap;
  } const cases[] = {{"portal of type 1", true, true}, {"source's navmesh not in the map", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VisibilityWorld world;
    if (c.typeOne) world.right.GetEdgeExtraInfo(1, 2)->type = 1;
    auto map = c.leftInMap ? VisibilityWorld::Map({&world.left, &world.right}, NiPoint3(), 0.0f)
                           : VisibilityWorld::Map({&world.right}, NiPoint3(), 0.0f);
    ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *map, true, 0.0f, -1.0f));
    int8_t* right = map->GetNavmeshMarks(2);
    EXPECT_EQ(right[0], -int8_t(world.right.CountLinkedEdges(0)));
    EXPECT_EQ(right[1], -int8_t(world.right.CountLinkedEdges(1)));
  }
}

TEST(QXPathingVisibility, TrianglesOutsideTheRadiusStayUncomputed) {
  VisibilityWorld world;
  // Square (2, 2)'s centroids lie about 250 from the centre; a height 40
  // apart counts three times.
  auto map = VisibilityWorld::Map({&world.left, &world.right}, NiPoint3(50, 50, 40), 200.0f);
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *map, true, 0.0f, -1.0f));
  const int8_t* marks = map->GetMarks();
  EXPECT_EQ(marks[0], int8_t(world.left.CountLinkedEdges(0)));
  EXPECT_EQ(marks[16], 127);
  EXPECT_EQ(marks[17], 127);
  EXPECT_EQ(marks[18], 127);
  EXPECT_EQ(marks[19], 127);
  // Square (1, 0): |(116.7, -16.7, -40 x 3)| is about 168.
  EXPECT_NE(marks[2], 127);
  auto flat = VisibilityWorld::Map({&world.left}, NiPoint3(50, 50, 70), 120.0f);
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *flat, true, 0.0f, -1.0f));
  // 70 units up counts as 210: nothing lies in the radius.
  for (uint32_t t = 0; t < 18; ++t) EXPECT_EQ(flat->GetMarks()[t], 127) << t;
}

TEST(QXPathingVisibility, AWalkGivesUpAtItsThousandthCrossing) {
  // The strip outlives the world, which lets go of it when it ends.
  TestNavmesh strip(3);
  strip.BuildQuadStrip(600, 10.0f);
  strip.BuildGrid();
  QXNavmeshInfo stripInfo;
  VisibilityWorld world;
  world.Register(strip, stripInfo);
  auto map = VisibilityWorld::Map({&strip}, NiPoint3(), 0.0f);
  const QXPathingLocation source(NiPoint3(5, 3, 0), &stripInfo);
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(source, *map, true, 0.0f, -1.0f));
  const int8_t* marks = map->GetMarks();
  // Two crossings a square.
  EXPECT_GE(marks[2 * 400], 1);
  EXPECT_LE(marks[2 * 550], 0);
  EXPECT_LE(marks[2 * 599 + 1], 0);
}

TEST(QXPathingVisibility, TheBuildCountsHeadingsAndDistancesIntoTheCachesFraction) {
  VisibilityWorld world;
  TestCellManager cells;
  cells.m_navmeshes = {&world.left, &world.right};
  QXTArray<QXPathingLocation> sources;
  sources.Add(world.At(50, 20));

  QXTSmartPointer<QXNavmeshVisibilityCache> cache = new QXNavmeshVisibilityCache;
  EXPECT_FALSE(QXPathing::BuildVisibilityMap(cache, sources, nullptr));
  cache->SetArea(world.At(50, 20), 10000.0f);
  ASSERT_TRUE(QXPathing::BuildVisibilityMap(cache, sources, nullptr));
  EXPECT_FLOAT_EQ(cache->GetVisibleFraction(), 1.0f);

  // Facing +x the upper triangles of column 0 (centroids at x 33.3) lie
  // behind; the walks from ahead that cross triangles 1 and 7 mark them
  // visible, triangle 13 is crossed by none.
  auto map = VisibilityWorld::Map({&world.left, &world.right}, NiPoint3(), 0.0f);
  ASSERT_TRUE(QXPathing::MarkVisibleTriangles(world.At(50, 20), *map, true, 0.0f, kHalfPi));
  EXPECT_GE(map->GetMarks()[1], 1);
  EXPECT_GE(map->GetMarks()[7], 1);
  EXPECT_EQ(map->GetMarks()[13], -int8_t(world.left.CountLinkedEdges(13)));
  QXTArray<float> headings;
  headings.Add(kHalfPi);
  cache->Clear();
  cache->SetArea(world.At(50, 20), 10000.0f);
  ASSERT_TRUE(QXPathing::BuildVisibilityMap(cache, sources, &headings));
  EXPECT_FLOAT_EQ(cache->GetVisibleFraction(), 19.0f / 20.0f);

  // Four centroids lie farther than 275 from the source: square (2, 2)'s
  // and the right navmesh's.
  cache->Clear();
  cache->SetArea(world.At(50, 20), 10000.0f);
  cache->SetMaximumDistance(275.0f);
  ASSERT_TRUE(QXPathing::BuildVisibilityMap(cache, sources, nullptr));
  EXPECT_FLOAT_EQ(cache->GetVisibleFraction(), 16.0f / 20.0f);
}
