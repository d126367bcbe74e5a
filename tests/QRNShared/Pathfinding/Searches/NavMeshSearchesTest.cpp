// The game's triangle searches on small navmeshes built in code.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchClosePoint.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchFitSphere.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchFlee.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchHide.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchLOS.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchMaxCost.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchSLPoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestOptimalLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestSafeStraightLine.h"
#include "QXPathfinding/PathingTestWorld.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/VisibilityTestSupport.h"

namespace {

// Makes a search start directly from a triangle index, at the triangle's centre, without resolving
// a position first. The location keeps the address of the mesh, so the mesh has to outlive it.
QXFastNavmeshTriLocation On(QXNavmesh& mesh, uint16_t triangle) {
  QXFastNavmeshTriLocation location;
  location.navmesh = &mesh;
  location.triangle = triangle;
  location.point = mesh.GetTriangleCenter(triangle);
  return location;
}

// Distance in the x and y plane; height is ignored.
float Flat(const NiPoint3& a, const NiPoint3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

using Nodes = navmesh_search::TriangleAStar::DataArray;
using Links = navmesh_search::TriangleAStar::LinkArray;

// A close-point request standing at the centre of the grid's first triangle.
void StandAt(QXPathingRequest& request, PathingTestWorld& world, uint16_t triangle) {
  // Reads the centre from the world's first navmesh, so the index refers to that mesh even when
  // more have been added.
  request.m_start.m_location = world.At(0, world.meshes[0]->GetTriangleCenter(triangle));
}

TEST(NavMeshSearchClosePoint, FindsAFreePlaceAtTheDrawnDistanceOrAnExactPoint) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(8, 100.0f); });
  // The clearance tests see the grid's open edges.
  TestCellManager cells;
  cells.m_navmeshes.push_back(&grid);
  QXNavmeshMath::SeedRandom(2026);

  // An actor that cannot move: the warning, and the arrays stay as they were.
  {
    PathingRequestClosePoint request;
    request.m_searchFlags = 0;
    Nodes nodes;
    Links links;
    // A node put in beforehand shows that the arrays are left alone: the size is still 1 after the
    // search. The search returns true here although it found nothing.
    nodes.Add(On(grid, 5));
    NavMeshSearchClosePoint search;
    EXPECT_TRUE(search.ClosePointSearch(request, On(grid, 0), nodes, links));
    EXPECT_EQ(nodes.GetSize(), 1u);
    EXPECT_EQ(capture.Count("ClosePointSearch - Request says the actor can't walk, swim or fly, can't possibly find "
                            "a valid triangle for its location then"),
              1);
  }
  struct Case {
    bool exact;
    bool referenceSet;
    float minimum, maximum;
    bool goalPlaced;
  };
  // Plain mode stops at a free triangle the drawn distance away; exact mode
  // places the goal within the maximum distance; a reference whose inner
  // ring holds the whole grid leaves no triangle to sample.
  const Case cases[] = {{false, false, 300, 300, false},
                        {true, false, 250, 300, true},
                        {true, true, 2000, 4000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    PathingRequestClosePoint request;
    StandAt(request, world, 0);
    request.m_minDistance = c.minimum;
    request.m_maxDistance = c.maximum;
    request.m_exactPointMode = c.exact;
    request.m_goal.m_location.m_ownerByte = 0x0C;
    if (c.referenceSet) {
      // Clearing the flags makes the reference count as placed. It stands in the middle of the 800
      // x 800 grid, whose corners are about 566 away, so an inner ring of 2000 swallows every
      // triangle.
      request.m_referenceLocation.m_flags = 0;
      request.m_referenceLocation.m_position = {400, 400, 0};
    }
    Nodes nodes;
    Links links;
    NavMeshSearchClosePoint search;
    // The search returns true in every row, also when no goal could be placed. Callers learn about
    // the goal from m_exactPointFound and not from the return value.
    EXPECT_TRUE(search.ClosePointSearch(request, On(grid, 0), nodes, links));
    ASSERT_FALSE(nodes.IsEmpty());
    EXPECT_EQ(request.m_exactPointFound, c.goalPlaced);
    const NiPoint3 start = request.m_start.m_location.m_position;
    const NiPoint3 end = nodes.GetData()[nodes.GetSize() - 1].point;
    if (!c.exact) {
      // Minimum and maximum are both 300, so the drawn distance can only be 300. The path ends at
      // a node of a triangle and not at an exact distance, which is why the upper bound leaves
      // room up to 450.
      EXPECT_GE(Flat(start, end), 300.0f);
      EXPECT_LT(Flat(start, end), 450.0f);
    }
    if (c.goalPlaced) {
      EXPECT_LE(Flat(start, request.m_goal.m_location.m_position), c.maximum);
      // The owner byte was set before the search and has to survive when the search writes the
      // goal's position and flags.
      EXPECT_EQ(request.m_goal.m_location.m_ownerByte, 0x0C);
      EXPECT_EQ(request.m_goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace, 0);
      EXPECT_GE(request.m_sampleCount, 1u);
    }
    if (c.referenceSet) {
      EXPECT_EQ(request.m_sampleCount, 0u);
      EXPECT_EQ(nodes.GetSize(), 1u);
    }
  }
  // With an unspecified reference every tested triangle draws 20 samples: a
  // start far off the grid lets none qualify.
  {
    PathingRequestClosePoint request;
    // The search still begins at triangle 0, which is passed separately. This position is nearly
    // 6000 units from the closest corner of the grid, so the samples are drawn but all refused.
    request.m_start.m_location.m_position = {5000, 5000, 0};
    request.m_exactPointMode = true;
    Nodes nodes;
    Links links;
    NavMeshSearchClosePoint search;
    EXPECT_TRUE(search.ClosePointSearch(request, On(grid, 0), nodes, links));
    EXPECT_FALSE(request.m_exactPointFound);
    EXPECT_GT(request.m_sampleCount, 0u);
    // A remainder of zero means that no triangle stopped partway through its draws; three tested
    // triangles, for example, would give 60.
    EXPECT_EQ(request.m_sampleCount % 20, 0u);
  }
  // Only flagged triangles qualify: with none flagged there is no goal in either mode.
  for (bool exact : {false, true}) {
    PathingRequestClosePoint request;
    StandAt(request, world, 0);
    request.m_flaggedOnly = true;
    request.m_exactPointMode = exact;
    Nodes nodes;
    Links links;
    NavMeshSearchClosePoint search;
    EXPECT_TRUE(search.ClosePointSearch(request, On(grid, 0), nodes, links));
    EXPECT_FALSE(request.m_exactPointFound);
    // Triangles without the flag are refused before sampling, so exact mode draws nothing either.
    EXPECT_EQ(request.m_sampleCount, 0u);
  }
  // The one report is the warning of the first block; the other searches in this test add none.
  EXPECT_EQ(capture.m_reports.size(), 1u);
}

TEST(NavMeshSearchClosePoint, FindClosePointAnswersThePlacedGoalOrAPointOfTheLastTriangle) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(8, 100.0f); });
  TestCellManager cells;
  cells.m_navmeshes.push_back(&grid);
  QXNavmeshMath::SeedRandom(7);
  for (bool exact : {false, true}) {
    PathingRequestClosePoint request;
    StandAt(request, world, 0);
    request.m_minDistance = request.m_maxDistance = 300.0f;
    request.m_exactPointMode = exact;
    // Lies off the grid's 0 to 800, so an answer that was not written would fail the range check.
    NiPoint3 point(-1, -1, -1);
    ASSERT_TRUE(Pathing::FindClosePoint(request, point)) << exact;
    EXPECT_EQ(request.m_exactPointFound, exact);
    if (exact) {
      EXPECT_EQ(point, request.m_goal.m_location.m_position);
    }
    // Either way the point lies on the grid.
    EXPECT_TRUE(point.x >= 0 && point.x <= 800 && point.y >= 0 && point.y <= 800) << point.x << "," << point.y;
  }
  // A start off every navmesh does not resolve.
  PathingRequestClosePoint lost;
  NiPoint3 point;
  // This request keeps its default start, which belongs to no navmesh, so the call fails before it
  // can answer a point.
  EXPECT_FALSE(Pathing::FindClosePoint(lost, point));
  (void)grid;
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(NavMeshSearchFlee, FleesFarEnoughOrToTheBestNodeAndListsWhatItReached) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // Three squares of 30 units: nothing lies 128 from the start.
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(3, 30.0f); });
  struct Case {
    float distance;
    uint16_t pathFlags;
    bool result;
  };
  // The best node (farthest from the zero danger point) lies about 70 from the
  // start: beyond min(64, 256) but not beyond min(300, 256); without path flag
  // 0x01 there is no path at all.
  for (const Case& c : {Case{128, 0x09, true}, Case{600, 0x09, false}, Case{128, 0x08, false}}) {
    // The first limits are half the flee distances: 128 / 2 = 64 and 600 / 2 = 300, the latter
    // capped at 256. The best node, about 70 away, passes 64 and gives true, but does not pass 256
    // and gives false.
    PathingRequestFlee request;
    request.m_goal.m_location.m_flags = QXPathingLocation::kNoFixedPlace;
    request.m_fleeDistance = c.distance;
    request.m_pathFlags = c.pathFlags;
    request.m_start.m_location.m_position = strip.GetTriangleCenter(1);
    Nodes nodes;
    Links links;
    NavMeshSearchFlee search;
    EXPECT_EQ(search.Search(request, On(strip, 1), nodes, links), c.result) << c.distance;
    // A false result for a distance that is too long still leaves the path to the best node in the
    // array. It is empty only when the path flag is missing.
    EXPECT_EQ(nodes.IsEmpty(), (c.pathFlags & 1) == 0);
    QXTArray<QXNavmeshVisitedTriangle> visited;
    search.GetVisitedNodes(visited);
    // Three squares make six triangles. All are listed in every row, even where no path comes
    // back, because nothing ends the search early.
    EXPECT_EQ(visited.GetSize(), 6u);
  }
  // A flee far enough on a long strip reaches its goal.
  {
    TestNavmesh& road = world.Add(2, [](TestNavmesh& m) { m.BuildQuadStrip(10, 100.0f, 500.0f); });
    PathingRequestFlee request;
    request.m_goal.m_location.m_flags = QXPathingLocation::kNoFixedPlace;
    request.m_start.m_location.m_position = road.GetTriangleCenter(1);
    Nodes nodes;
    Links links;
    NavMeshSearchFlee search;
    EXPECT_TRUE(search.Search(request, On(road, 1), nodes, links));
    EXPECT_GE(Flat(nodes.GetData()[nodes.GetSize() - 1].point, road.GetTriangleCenter(1)), 128.0f);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(NavMeshSearchFlee, AStepTowardsTheDangerPaysAMillionTimesTheCosineAndTheListStopsAtTenThousand) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(1, 100.0f); });
  // Danger far along +x (the sphere does not reach the strip).
  PathingRequestFlee request;
  request.m_goal.m_location.m_flags = QXPathingLocation::kNoFixedPlace;
  request.m_hideAreas = new QXNavmeshHideAreas;
  QXNavmeshHideAreas::Entry area;
  // Almost level with the centre of triangle 1, where the search starts, so the heading towards
  // the danger is practically +x.
  area.a = {1000, 67, 0};
  area.radius = 10;
  area.weight = 1;
  request.m_hideAreas->m_entries.Add(area);
  // Farther than the 100 unit strip reaches, so no triangle counts as a goal and both end up in
  // the visited list.
  request.m_fleeDistance = 5000;
  request.m_start.m_location.m_position = strip.GetTriangleCenter(1);
  Nodes nodes;
  Links links;
  NavMeshSearchFlee search;
  // The result is ignored: the flee cannot succeed here, and the test reads the costs from the
  // visited triangles.
  search.Search(request, On(strip, 1), nodes, links);
  QXTArray<QXNavmeshVisitedTriangle> visited;
  search.GetVisitedNodes(visited);
  ASSERT_EQ(visited.GetSize(), 2u);
  const NiPoint3 from = strip.GetTriangleCenter(1), to = strip.GetTriangleCenter(0);
  NiPoint3 heading = area.a - from;
  heading = heading * (1.0f / heading.Length());
  NiPoint3 step = to - from;
  step = step * (1.0f / step.Length());
  // The cost is the flat step length plus a million times the cosine between step and danger; a
  // step away from the danger would be clamped to zero. Here the step runs diagonally down and to
  // the right, the cosine is about 0.707, and the penalty about 707,000.
  const float expected = Flat(from, to) + 1000000.0f * std::max(0.0f, step.Dot(heading));
  for (uint32_t i = 0; i < visited.GetSize(); ++i) {
    // Looks the triangle up by its number, so the check does not depend on the order of the
    // visited list.
    if (visited.GetAt(i).triangle == 0) {
      EXPECT_NEAR(visited.GetAt(i).cost, expected, 1.0f);
    }
  }
  EXPECT_GT(expected, 700000.0f);

  // 78 x 78 squares, nothing far enough: exactly 10,000 listed.
  TestNavmesh& grid = world.Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(78, 10.0f); });
  PathingRequestFlee wide;
  wide.m_goal.m_location.m_flags = QXPathingLocation::kNoFixedPlace;
  wide.m_fleeDistance = 100000;
  wide.m_start.m_location.m_position = grid.GetTriangleCenter(0);
  NavMeshSearchFlee flood;
  flood.Search(wide, On(grid, 0), nodes, links);
  flood.GetVisitedNodes(visited);
  EXPECT_EQ(visited.GetSize(), 10000u);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(NavMeshSearchHide, CoverHidesFromAThreatBeyondItsEdgeAndOnlyFarEnoughFromIt) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // Triangle 0 of a strip: V0 (0, 0), V1 (100, 0), V2 (100, 100).
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(6, 100.0f); });
  struct Case {
    NiPoint3 threat;
    uint32_t flags;
    bool covered;
  };
  // Edge 0 is the side along y = 0 and edge 1 the side along x = 100. The mask of the last row
  // contains the bits of both, yet a threat inside the triangle is beyond neither edge, so it is
  // not covered.
  const Case cases[] = {
      {{50, -100, 0}, 0xF0000, true},     // beyond edge 0, which covers
      {{50, -100, 0}, 0x3C00000, false},  // beyond edge 0, only edge 1 covers
      {{200, 50, 0}, 0x3C00000, true},    // beyond edge 1, which covers
      {{70, 30, 0}, 0x3FF0000, false},    // inside the triangle
  };
  for (const Case& c : cases) {
    strip.GetTriangle(0)->flags = c.flags;
    EXPECT_EQ(NavMeshSearchHide::IsCoveredFrom(strip, 0, c.threat), c.covered) << c.threat.x << "," << c.flags;
  }
  // Every lower triangle covers towards -y; the threat stands below the strip's start.
  for (uint16_t t = 0; t < 12; t += 2) strip.GetTriangle(t)->flags = 0xF0000;
  // Triangle 0 is about 85 from the threat, too near for either minimum. For 100, triangle 2 at
  // about 143 is the first covered one far enough away. For 350, triangle 6 at about 328 still
  // fails and triangle 8 at about 425 passes.
  for (float minimum : {100.0f, 350.0f}) {
    PathingRequestHide request;
    request.m_hideFrom.m_position = {50, -50, 0};
    request.m_minDistance = minimum;
    request.m_start.m_location.m_position = strip.GetTriangleCenter(1);
    NavMeshSearchHide search(request, nullptr, nullptr);
    Nodes nodes;
    Links links;
    ASSERT_TRUE(search.Search(On(strip, 1), nodes, links));
    const QXFastNavmeshTriLocation& end = nodes.GetData()[nodes.GetSize() - 1];
    EXPECT_EQ(end.triangle % 2, 0) << minimum;
    EXPECT_GE(Flat(end.point, request.m_hideFrom.m_position), minimum);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(NavMeshSearchMaxCost, FloodsEveryTriangleUnderTheLimitOrFindsTheGoal) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(10, 100.0f); });
  PathingRequestOptimalLocation request;
  QXPathingLocation nowhere;
  // Without a place for the goal the search has nothing to reach and becomes a flood that the cost
  // limit alone ends.
  nowhere.m_flags = QXPathingLocation::kNoFixedPlace;
  NavMeshSearchMaxCost flood(request, nullptr, nullptr);
  flood.m_costLimit = 250.0f;
  Nodes nodes;
  Links links;
  // A flood returns false because no goal is reached; its outcome is the visited list read below.
  EXPECT_FALSE(flood.Search(On(strip, 1), nowhere, nodes, links));
  QXTArray<QXNavmeshVisitedTriangle> visited;
  flood.GetVisitedNodes(visited);
  EXPECT_GT(visited.GetSize(), 2u);
  // The strip has 20 triangles, so a count below that shows that the limit cut the flood short.
  EXPECT_LT(visited.GetSize(), 20u);
  for (uint32_t i = 0; i < visited.GetSize(); ++i) {
    EXPECT_LT(visited.GetAt(i).cost, 250.0f);
    // With no goal there is no remaining distance to estimate, so the heuristic stays at zero.
    EXPECT_EQ(visited.GetAt(i).heuristic, 0.0f);
  }
  NavMeshSearchMaxCost reach(request, nullptr, nullptr);
  // High enough not to cut the search off, so it ends at the goal's triangle instead.
  reach.m_costLimit = 100000.0f;
  EXPECT_TRUE(reach.Search(On(strip, 1), world.At(0, strip.GetTriangleCenter(8)), nodes, links));
  EXPECT_EQ(nodes.GetData()[nodes.GetSize() - 1].triangle, 8);
  EXPECT_TRUE(capture.m_reports.empty());
}

// Marks the listed triangles of one navmesh with their values.
class MarkedTarget : public QXNavmeshLOSTarget {
 public:
  // Keeps a reference to the navmesh, which therefore has to outlive the target. The target point
  // lies at x = 1000, beyond the end of the 600 unit strips used below.
  MarkedTarget(QXNavmesh& navmesh, std::vector<std::pair<uint16_t, int8_t>> marks)
      : QXNavmeshLOSTarget(NiPoint3(1000, 50, 0)), m_navmesh(navmesh), m_marks(std::move(marks)) {}
  // Enters the navmesh first and then the values under its ID. Triangles that are not listed get
  // no value and count as undetermined; the cases below use -1 for in sight.
  void FillTable(QXNavmeshLOSTable& table) const override {
    table.AddNavmesh(&m_navmesh);
    for (const auto& [triangle, value] : m_marks) table.SetValue(m_navmesh.GetNavmeshID(), triangle, value);
  }

 private:
  QXNavmesh& m_navmesh;
  std::vector<std::pair<uint16_t, int8_t>> m_marks;
};

TEST(NavMeshSearchLOS, EndsWhereTheTargetIsInSightAwayFromTheAvoidPointsAndKeepsItsFallbacks) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(6, 100.0f); });
  // In end and first, -1 means that the row has nothing to compare there.
  struct Case {
    std::vector<std::pair<uint16_t, int8_t>> marks;
    std::vector<NiPoint3> avoid;
    bool found;
    int end;
    int first;
  };
  const Case cases[] = {
      // No avoid points: the in-sight triangle is the goal.
      {{{6, -1}}, {}, true, 6, -1},
      // In sight only near an avoid point: no goal, it is the first fallback.
      {{{6, -1}, {8, -1}}, {NiPoint3(700, 50, 0)}, false, -1, 6},
  };
  for (const Case& c : cases) {
    PathingRequestLOS request;
    request.m_target = new MarkedTarget(strip, c.marks);
    for (const NiPoint3& p : c.avoid) request.m_avoidPoints.Add(p);
    // Covers the whole strip from any avoid point on it, so in the second row triangles 6 and 8
    // are both refused as goals although they are in sight. The search meets 6 first, and it
    // becomes the first fallback.
    request.m_avoidRadius = 10000;
    NavMeshSearchLOS search;
    Nodes nodes;
    Links links;
    EXPECT_EQ(search.Search(request, On(strip, 1), nodes, links), c.found);
    if (c.found) {
      EXPECT_EQ(nodes.GetData()[nodes.GetSize() - 1].triangle, c.end);
    }
    if (c.first >= 0) {
      ASSERT_NE(search.GetFirstFallback(), nullptr);
      EXPECT_EQ(search.GetFirstFallback()->data.triangle, c.first);
    }
    // Undetermined triangles: the third fallback is the one nearest the target.
    if (!c.found) {
      ASSERT_NE(search.GetThirdFallback(), nullptr);
      // Dividing by 2 turns a triangle into its square, so either triangle of the last square, 10
      // or 11, is accepted as nearest to the target at x = 1000.
      EXPECT_EQ(search.GetThirdFallback()->data.triangle / 2, 5);
    }
  }
  // Without a target there is no search.
  PathingRequestLOS blind;
  NavMeshSearchLOS search;
  Nodes nodes;
  Links links;
  EXPECT_FALSE(search.Search(blind, On(strip, 1), nodes, links));
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(PathBuilderLOS, BuildsAPlainPathToTheTriangleInSightOrToTheFirstFallback) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(6, 100.0f); });
  struct Case {
    std::vector<std::pair<uint16_t, int8_t>> marks;
    std::vector<NiPoint3> avoid;
    bool built;
    int end;
  };
  // Both rows end at triangle 6, the first as a real goal and the second through the fallback. The
  // builder succeeds in the second row although the search alone returns false for the same marks.
  const Case cases[] = {
      {{{6, -1}}, {}, true, 6},
      // In sight only near the avoid point: the first fallback is built to.
      {{{6, -1}, {8, -1}}, {NiPoint3(700, 50, 0)}, true, 6},
  };
  for (const Case& c : cases) {
    QXTSmartPointer<PathingRequestLOS> request(new PathingRequestLOS);
    request.Get()->m_target = new MarkedTarget(strip, c.marks);
    for (const NiPoint3& p : c.avoid) request.Get()->m_avoidPoints.Add(p);
    request.Get()->m_avoidRadius = 10000;
    request.Get()->m_start.m_location = world.At(0, strip.GetTriangleCenter(1));
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    EXPECT_EQ(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request.Get()), solution), c.built);
    // Has to hold before the last node is read; a path has at least its start and its end.
    ASSERT_GE(solution.Get()->GetPathNodeCount(), 2u);
    const NiPoint3 end = solution.Get()->GetLastPathNode()->m_location.m_position;
    EXPECT_NEAR(end.x, strip.GetTriangleCenter(uint16_t(c.end)).x, 0.5f);
    EXPECT_NEAR(end.y, strip.GetTriangleCenter(uint16_t(c.end)).y, 0.5f);
  }
  // Without a target nothing is searched or built.
  QXTSmartPointer<PathingRequestLOS> blind(new PathingRequestLOS);
  blind.Get()->m_start.m_location = world.At(0, strip.GetTriangleCenter(1));
  QXTSmartPointer<QXPathingSolution> none(QXPathingSolution::Create());
  EXPECT_FALSE(QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(blind.Get()), none));
  EXPECT_EQ(none.Get()->GetPathNodeCount(), 0u);
  // The streamed message is evaluated only when the check fails, and then there is a first report
  // to read.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports.front();
}

TEST(NavMeshSearchFitSphere, FindsRoomForTheSphereWithinTheSearchRadius) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(8, 100.0f); });
  TestCellManager cells;
  cells.m_navmeshes.push_back(&grid);
  // Only 10 units from the edge at y = 0, so a sphere of 60 does not fit where the search starts.
  const QXPathingLocation corner = world.At(0, NiPoint3(20, 10, 0));
  struct Case {
    float searchRadius, fitRadius;
    bool found;
  };
  // The nearest point with 60 units to both edges is (60, 60), about 64 from the corner: within
  // reach of 800 but not of 60. A sphere of 2000 does not fit on an 800 x 800 grid at all.
  for (const Case& c : {Case{800, 60, true}, Case{60, 60, false}, Case{800, 2000, false}}) {
    NavMeshSearchFitSphere search;
    QXPathingLocation result;
    EXPECT_EQ(search.Search(corner, c.searchRadius, c.fitRadius, result, nullptr, true), c.found) << c.searchRadius;
    if (c.found) {
      EXPECT_TRUE(QXPathing::IsClearOfBoundaryEdges(result, c.fitRadius));
      EXPECT_LT((result.m_position - corner.m_position).Length(), c.searchRadius);
    }
    // The starting navmesh counts as reached even when no room is found.
    EXPECT_EQ(search.GetReachedNavmeshes().GetSize(), 1u);
  }
  // A neighbour whose centre lies exactly at the search radius is not reached.
  const QXPathingLocation centre = world.At(0, grid.GetTriangleCenter(0));
  const float exact = (grid.GetTriangleCenter(1) - centre.m_position).Length();
  // The fit radius of 2000 cannot be met, so the search goes on until the search radius stops it.
  // At the exact distance to triangle 1 just the start node exists; 0.01 more lets that neighbour
  // in.
  for (const auto& [radius, nodes] : {std::pair<float, uint32_t>{exact, 1}, {exact + 0.01f, 2}}) {
    NavMeshSearchFitSphere search;
    QXPathingLocation result;
    EXPECT_FALSE(search.Search(centre, radius, 2000.0f, result, nullptr, true));
    uint32_t reached = 0;
    search.ForEachNode([&reached](const auto&) { ++reached; });
    EXPECT_EQ(reached, nodes) << radius;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(NavMeshSearchSLPoint, RefusesTrianglesOutsideTheRingBeforeAnyLineAndFindsAStandOffPoint) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(10, 100.0f); });
  struct Case {
    NiPoint3 goal;
    bool found;
  };
  // The ring runs from 100 to 200 around the goal. The goal at 5000 is more than 5600 units from
  // the nearest corner of the 1000 x 1000 grid, so every triangle is out of the ring and no
  // candidate is counted.
  for (const Case& c : {Case{{5000, 5000, 0}, false}, Case{{800, 800, 0}, true}}) {
    PathingRequestSafeStraightLine request;
    request.m_minDistance = 100;
    request.m_maxDistance = 200;
    request.m_goal.m_location = world.At(0, c.goal);
    // Written again after At, so that the goal keeps exactly this position even where it lies off
    // the grid.
    request.m_goal.m_location.m_position = c.goal;
    NavMeshSearchSLPoint search(request, nullptr, nullptr);
    Nodes nodes;
    Links links;
    EXPECT_EQ(search.Search(On(grid, 0), request.m_goal.m_location, nodes, links), c.found) << c.goal.x;
    if (!c.found) {
      EXPECT_EQ(search.GetCandidateCount(), 0u);
    }
    if (c.found) {
      const float d = Flat(search.GetFoundPoint(), c.goal);
      // The point found is expected 35 units beyond the maximum distance of 200, that is at 235,
      // give or take 1.
      EXPECT_NEAR(d, 35.0f + 200.0f, 1.0f);
    }
  }
  // A goal just off the grid's edge: no line reaches it. An actor of radius 0
  // tries one chord candidate per triangle besides the one through its centre.
  PathingRequestSafeStraightLine request;
  request.m_actorRadius = 0.0f;
  request.m_minDistance = 100;
  request.m_maxDistance = 200;
  // Lies 100 units past the grid's edge at x = 1000. Triangles near that edge are therefore within
  // the ring and candidates are tried, unlike for the far goal above, but each line to the goal
  // would have to leave the navmesh.
  const NiPoint3 beyond(1100.0f, 500.0f, 0.0f);
  request.m_goal.m_location = world.At(0, beyond);
  request.m_goal.m_location.m_position = beyond;
  NavMeshSearchSLPoint search(request, nullptr, nullptr);
  Nodes nodes;
  Links links;
  EXPECT_FALSE(search.Search(On(grid, 0), request.m_goal.m_location, nodes, links));
  EXPECT_GT(search.GetCandidateCount(), 0u);
  // Two candidates for each of the 200 triangles allow 400 at most.
  EXPECT_LE(search.GetCandidateCount(), 2 * grid.GetTriangleCount());
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(NavMeshSearchClosePoint, FourSearchesAtOnceOnTheirOwnGeneratorsAgree) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(12, 50.0f); });
  const auto run = [&](std::vector<uint16_t>& path) {
    // Seeding happens inside the lambda, on the thread that runs the search. The comparison holds
    // only if each thread draws from its own generator; a shared one would mix the draws of the
    // four.
    QXNavmeshMath::SeedRandom(99);
    PathingRequestClosePoint request;
    request.m_start.m_location.m_position = grid.GetTriangleCenter(0);
    request.m_exactPointMode = true;
    request.m_minDistance = 200.0f;
    request.m_maxDistance = 300.0f;
    Nodes nodes;
    Links links;
    NavMeshSearchClosePoint search;
    if (search.ClosePointSearch(request, On(grid, 0), nodes, links)) {
      for (uint32_t i = 0; i < nodes.GetSize(); ++i) path.push_back(nodes.GetData()[i].triangle);
    }
  };
  std::vector<uint16_t> expected;
  run(expected);
  // Keeps the comparison below from passing with five empty paths.
  ASSERT_FALSE(expected.empty());
  // All four vectors exist before the first thread starts, so the references the threads hold stay
  // valid and each thread writes to its own vector.
  std::vector<std::vector<uint16_t>> paths(4);
  std::vector<std::thread> threads;
  for (auto& path : paths) threads.emplace_back([&run, &path] { run(path); });
  // Joining all threads first makes it certain that the paths are complete before they are read.
  for (std::thread& thread : threads) thread.join();
  for (const auto& path : paths) EXPECT_EQ(path, expected);
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
