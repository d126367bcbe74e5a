/*
 * Tests the pathing solution: the curve through its path nodes, searches by distance and by
 * nearest point, limits from bends ahead, validity and copying, and the flags of virtual nodes. A
 * curve parameter counts segments, so 1.25 is a quarter of the way from node 1 to node 2. Most
 * curve tests use one straight path of 200 units on which the right answers can be worked out by
 * hand. They also pin down what happens to output values when a query fails, as callers may go on
 * using them.
 */
#include "QXPathfinding/QXPathingSolution.h"

#include <gtest/gtest.h>

#include <cmath>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/QXPathSplineSegment.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

// Sets the position only; the location has no cell or navmesh information.
QXPathingLocation At(const NiPoint3& position) {
  QXPathingLocation location;
  location.m_position = position;
  return location;
}

// Three nodes on a straight line along x, 100 apart, tangents along it.
void Straight(QXPathingSolution& solution) {
  // The tangents equal the distance between nodes, so x grows evenly and is 100 times the
  // parameter. The expected values in the tests below rest on this.
  for (float x : {0.0f, 100.0f, 200.0f}) solution.AppendPathNode(At({x, 0, 0}), {100, 0, 0});
}

TEST(QXPathingSolution, CurveQueriesFollowTheSegmentsAndTheLastNode) {
  PathingReportCapture capture;
  QXTSmartPointer<QXPathingSolution> solution(QXTPathingFactory<QXPathingSolution>::Create(0x6271029Fu));
  ASSERT_TRUE(solution);
  Straight(*solution.Get());
  struct Case {
    float p;
    bool position;
    float x;
    bool tangent;
  } const cases[] = {
      {0.5f, true, 50, true}, {1.25f, true, 125, true}, {2.0f, true, 200, true},
      {2.5f, false, 200, false}, {-1.0f, false, 200, false},
  };
  for (const Case& c : cases) {
    NiPoint3 point, tangent;
    EXPECT_EQ(solution->GetPositionAtParam(c.p, point), c.position) << c.p;
    EXPECT_NEAR(point.x, c.x, 1e-3f) << c.p;
    EXPECT_EQ(solution->GetTangentAtParam(c.p, tangent), c.tangent) << c.p;
  }
  // The second derivative needs a segment, so it fails at 2.0, the last node, where the tangent
  // alone is still available.
  NiPoint3 tangent, second;
  EXPECT_TRUE(solution->GetTangentAndSecondDerivativeAtParam(1.5f, tangent, second));
  EXPECT_FALSE(solution->GetTangentAndSecondDerivativeAtParam(2.0f, tangent, second));
  EXPECT_FLOAT_EQ(solution->GetPolylineLength(), 200);
  struct Distance {
    // Lengths follow from 100 units per segment: 0.25 to 0.75 is half a segment, so 50. Equal
    // parameters give 0 and no report.
    float p0, p1, length;
  } const distances[] = {{0, 2, 200}, {0.5f, 1.5f, 100}, {0.25f, 0.75f, 50}, {1, 1, 0}};
  for (const Distance& d : distances) {
    EXPECT_NEAR(solution->GetDistanceBetween(d.p0, d.p1), d.length, 1e-2f) << d.p0 << " " << d.p1;
  }
  // Parameters in the wrong order are reported.
  solution->GetDistanceBetween(1, 0);
  EXPECT_EQ(capture.Count("Can't compute negative distances..."), 1);
}

TEST(QXPathingSolution, PointsAtDistancesAlongThePathOrItsEnds) {
  PathingReportCapture capture;
  QXPathingSolution solution;
  Straight(solution);
  // A search that runs off the path returns false and gives the end it ran into: from 1.5 there
  // are only 50 units ahead, so 500 stops at parameter 2, x 200.
  struct Case {
    const char* name;
    float start, distance;
    bool forward, found;
    float param, x, tolerance;
  } const cases[] = {
      {"ahead within one segment", 0.5f, 40, true, true, 0.9f, 90, 1},
      {"ahead into the next segment", 0.5f, 100, true, true, 1.5f, 150, 1},
      {"behind", 2.0f, 150, false, true, 0.5f, 50, 1},
      {"past the end", 1.5f, 500, true, false, 2, 200, 0},
      {"before the start", 0.5f, 500, false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float param = -1;
    NiPoint3 point;
    EXPECT_EQ(solution.FindPointAtDistance(c.start, c.distance, c.forward, param, point, c.tolerance), c.found);
    EXPECT_NEAR(point.x, c.x, c.tolerance + 1e-3f);
    // One unit of parameter spans 100 units of length, so the tolerance is divided by 100 here.
    EXPECT_NEAR(param, c.param, c.tolerance / 100.0f + 1e-4f);
  }
  // From a vertical segment over x = 0, 50 up and down: heights within it do not count.
  float param = -1;
  NiPoint3 point;
  // The path is 40 below the point, inside the 50 allowed, so the whole 100 is measured along x.
  // If height counted, the answer would be near x = 92, the root of 100 * 100 - 40 * 40, and miss
  // the tolerance.
  EXPECT_TRUE(solution.FindPointAtDistanceFromVerticalSegment({0, 0, 40}, 100, 50, 0, true, param, point, 1));
  EXPECT_NEAR(point.x, 100, 1);
  // No point of the path is 900 away; the search fails and leaves the parameter at the end, 2.
  EXPECT_FALSE(solution.FindPointAtDistanceFromVerticalSegment({0, 0, 40}, 900, 50, 0, true, param, point, 1));
  EXPECT_EQ(param, 2.0f);
  // This method only estimates, hence the wide tolerance of 10 units. A distance beyond the end
  // gives exactly the last node.
  solution.ComputeApproxLocationForDistance(0, 150, param, point);
  EXPECT_NEAR(point.x, 150, 10);
  EXPECT_NEAR(param, 1.5f, 0.1f);
  solution.ComputeApproxLocationForDistance(0.5f, 500, param, point);
  EXPECT_EQ(param, 2.0f);
  EXPECT_EQ(point, NiPoint3(200, 0, 0));
  EXPECT_TRUE(capture.m_reports.empty());
  // One node makes no segment, so the call reports and keeps the values set beforehand, 7 and (1,
  // 2, 3).
  QXPathingSolution single;
  single.AppendPathNode(At({5, 0, 0}), {0, 0, 0});
  param = 7;
  point = {1, 2, 3};
  single.ComputeApproxLocationForDistance(0, 10, param, point);
  EXPECT_EQ(param, 7.0f);
  EXPECT_EQ(point, NiPoint3(1, 2, 3));
  EXPECT_EQ(capture.Count("ComputeApproxLocationForDistance() - Can't compute approximate location if there are no "
                          "nodes"),
            1);
}

TEST(QXPathingSolution, ClosestPointsCountHeightOnlyBeyond180Units) {
  PathingReportCapture capture;
  QXPathingSolution solution;
  Straight(solution);
  struct Case {
    NiPoint3 point;
    float start;
    bool withinHeight;
    float param, x;
  } const cases[] = {
      {{130, 30, 0}, 0, false, 1.3f, 130},
      {{130, 0, 150}, 0, true, 1.3f, 130},
      {{130, 0, 0}, 1.5f, false, 1.5f, 150},   // from the start parameter on
      {{-50, 0, 0}, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    float param = -1;
    NiPoint3 point;
    if (c.withinHeight) {
      solution.FindClosestPointWithinHeight(c.point, c.start, param, point);
    } else {
      solution.FindClosestPoint(c.point, c.start, param, point);
    }
    EXPECT_NEAR(param, c.param, 1e-3f) << c.point.x;
    EXPECT_NEAR(point.x, c.x, 1e-2f) << c.point.x;
  }
  QXPathSplineSegment segment;
  solution.GetSegment(0, segment);
  // t is not set here, so the -1 checked below must come from the call itself. It lies outside the
  // segment's parameters and marks that no point was found.
  float t, d;
  NiPoint3 point;
  segment.FindClosestPointOnPath(
      [](const NiPoint3&, const NiPoint3&, const NiPoint3&, NiPoint3&, float&, float&) { return false; }, {0, 0, 0},
      0, 0, t, point, d);
  EXPECT_EQ(capture.Count("Can't use 0 subdivisions when finding closest point on path"), 1);
  EXPECT_EQ(t, -1.0f);
}

TEST(QXPathingSolution, BendsAheadLimitTheRadiusAndTheSpeed) {
  PathingReportCapture capture;
  QXPathingSolution straight;
  Straight(straight);
  // The radius goes in as well as out: a search may lower it but leaves it alone when the path
  // ahead is straight.
  float radius = FLT_MAX;
  straight.FindMinTurnRadiusAhead(radius, 0, 150);
  EXPECT_EQ(radius, FLT_MAX);
  MovementUtils::LookAheadSpeed speed{500, 1, 0, 100, 100};
  straight.FindMaxSpeedAhead(speed, 0, 150);
  EXPECT_EQ(speed.maximum, 500.0f);
  // A quarter turn of radius 100 with circle-like tangents.
  QXPathingSolution bend;
  // A quarter circle of radius 100 is about 157 long, and tangents of that length make the curve
  // follow it closely. The tightest radius is thus near 100, and the bounds of 50 and 200 leave
  // room for the approximation.
  bend.AppendPathNode(At({0, 0, 0}), {157, 0, 0});
  bend.AppendPathNode(At({100, 100, 0}), {0, 157, 0});
  bend.FindMinTurnRadiusAhead(radius, 0, 200);
  EXPECT_GT(radius, 50.0f);
  EXPECT_LT(radius, 200.0f);
  // The speed still holds the 500 from the straight path, so a lower maximum can only come from
  // the bend.
  bend.FindMaxSpeedAhead(speed, 0, 200);
  EXPECT_LT(speed.maximum, 500.0f);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathingSolution, AnEmptySolutionReportsAndLeavesTheOutputsAlone) {
  PathingReportCapture capture;
  QXPathingSolution solution;
  // Distinct values, so that a write to any of the three outputs would be noticed.
  NiPoint3 point(1, 2, 3), tangent(4, 5, 6), second(7, 8, 9);
  EXPECT_FALSE(solution.GetPositionAtParam(0, point));
  EXPECT_FALSE(solution.GetTangentAtParam(0, tangent));
  EXPECT_FALSE(solution.GetTangentAndSecondDerivativeAtParam(0, tangent, second));
  EXPECT_EQ(point, NiPoint3(1, 2, 3));
  EXPECT_EQ(tangent, NiPoint3(4, 5, 6));
  EXPECT_EQ(second, NiPoint3(7, 8, 9));
  EXPECT_EQ(solution.GetFirstPathNode(), nullptr);
  EXPECT_EQ(solution.GetLastPathNode(), nullptr);
  EXPECT_EQ(solution.GetDistanceBetween(0, 1), 0.0f);
  EXPECT_EQ(solution.GetPolylineLength(), 0.0f);
  // The totals cover all the calls above, so adding or removing a query on the empty solution
  // changes them.
  EXPECT_EQ(capture.Count("Array is empty"), 3);
  EXPECT_EQ(capture.Count("Invalid index passed to operator[]"), 1);
  // One node is no segment either.
  solution.AppendPathNode(At({5, 0, 0}), {0, 0, 0});
  // A single node still has a position but no segment, so derivatives fail while the position at 0
  // is found.
  EXPECT_FALSE(solution.GetTangentAndSecondDerivativeAtParam(0, tangent, second));
  EXPECT_EQ(second, NiPoint3(7, 8, 9));
  EXPECT_TRUE(solution.GetPositionAtParam(0, point));
  EXPECT_EQ(point, NiPoint3(5, 0, 0));
}

// Builds up one solution step by step, so each validity check depends on the changes before it.
// Neighbouring virtual nodes must share a cell or be joined by a door message on the first of
// them.
TEST(QXPathingSolution, ValidityNeedsSharedSpacesOrDoorsAndCopiesCarryEverything) {
  PathingReportCapture capture;
  auto cell = [](uint32_t id) {
    auto* made = new TestPathingCell;
    made->m_id = id;
    return QXTSmartPointer<QXPathingCell>(made);
  };
  QXPathingSolution solution;
  EXPECT_FALSE(solution.IsValid());
  QXVirtualPathingNode first, second;
  first.m_location.m_cell = cell(1);
  second.m_location.m_cell = cell(2);
  solution.m_virtualNodes.Add(first);
  solution.m_virtualNodes.Add(second);
  // Cells 1 and 2 differ and nothing joins them yet.
  EXPECT_FALSE(solution.IsValid());
  auto* door = new TestPathingDoor;
  solution.m_virtualNodes.GetData()[0].m_message = new MovementMessageActivateDoor(QXTSmartPointer<QXPathingDoor>(door));
  EXPECT_TRUE(solution.IsValid());
  // A jump replaces the door message and does not join two cells, so the solution is invalid
  // again.
  solution.m_virtualNodes.GetData()[0].m_message = new MovementMessageJump(64);
  EXPECT_FALSE(solution.IsValid());
  // This is a new cell object with ID 1, so cells are matched by ID and not by address.
  solution.m_virtualNodes.GetData()[1].m_location.m_cell = cell(1);
  EXPECT_TRUE(solution.IsValid());
  // A run names path nodes by index, so it is invalid until Straight adds three of them.
  solution.SetRun(0, 1);
  EXPECT_FALSE(solution.IsValid()) << "a run without path nodes";
  Straight(solution);
  EXPECT_TRUE(solution.IsValid());
  // The first index is past the last. Both are reported, yet the values are stored, as the copy's
  // m_runStart of 2 shows.
  solution.SetRun(2, 1);
  EXPECT_EQ(capture.Count("Bad first index"), 1);
  EXPECT_EQ(capture.Count("Bad last index"), 1);
  solution.m_incomplete = true;
  QXPathingSolution copy;
  solution.CopyTo(copy);
  EXPECT_EQ(copy.m_virtualNodes.GetSize(), 2u);
  // The copy shares the message object instead of making its own.
  EXPECT_EQ(copy.m_virtualNodes.GetData()[0].m_message.Get(), solution.m_virtualNodes.GetData()[0].m_message.Get());
  EXPECT_EQ(copy.m_pathNodes.GetSize(), 3u);
  EXPECT_EQ(copy.m_runStart, 2);
  EXPECT_TRUE(copy.m_incomplete);
  copy.Clear();
  EXPECT_EQ(copy.m_virtualNodes.GetSize(), 0u);
  // -1 stands for no run, which index 0 could not do.
  EXPECT_EQ(copy.m_runStart, -1);
  EXPECT_FALSE(copy.m_incomplete);
  QXPathingNode transition(At({0, 0, 0}));
  transition.m_location.m_flags = QXPathingNode::kTransition;
  transition.SetMessage(QXTSmartPointer<MovementMessage>(new MovementMessageJump(10)));
  EXPECT_EQ(capture.Count("Node cannot be both a transition AND have an action"), 1);
  EXPECT_EQ(MovementMessageJump(1).GetTypeKey(), CalculatePathingTypeKey("MovementMessageJump"));
}

// The flags add up: 1 for navmesh info, 2 for a given position, 4 for a door. Info with a position
// gives 3, and a door on top gives 7. With info alone, the position is taken from the navmesh
// centre and the 2 stays unset.
TEST(QXPathingSolution, VirtualNodesTakeTheirFlagsFromWhatTheyAreBuiltFrom) {
  PathingReportCapture capture;
  QXNavmeshInfo info;
  info.m_navmeshID = 3;
  info.m_centre = {7, 8, 9};
  info.m_parentCell = new TestPathingCell;
  const QXVirtualPathingNode centre(&info);
  EXPECT_EQ(centre.GetFlags(), 1);
  EXPECT_EQ(centre.m_location.m_position, NiPoint3(7, 8, 9));
  EXPECT_EQ(QXVirtualPathingNode(&info, {1, 1, 1}).GetFlags(), 3);
  const QXVirtualPathingNode withDoor(&info, {1, 1, 1}, QXTSmartPointer<QXPathingDoor>(new TestPathingDoor));
  EXPECT_EQ(withDoor.GetFlags(), 7);
  EXPECT_TRUE(withDoor.IsDoorNode());
  // Null info is reported but still makes a node; it lacks the 1, and a given position keeps its
  // 2.
  EXPECT_EQ(QXVirtualPathingNode(nullptr).GetFlags(), 0);
  EXPECT_EQ(QXVirtualPathingNode(nullptr, {1, 1, 1}).GetFlags(), 2);
  EXPECT_EQ(capture.Count("NULL NavmeshInfo passed in to QXVirtualPathingNode"), 2);
  // A placed location on an unloaded navmesh resolves: exact and known.
  TestPathing pathing;
  EXPECT_EQ(QXVirtualPathingNode(QXPathingLocation({1, 1, 1}, &info)).GetFlags(), 3);
  // An empty location has no navmesh info, so only the flag for the position is set.
  EXPECT_EQ(QXVirtualPathingNode(QXPathingLocation()).GetFlags(), 2);
}

}  // namespace
