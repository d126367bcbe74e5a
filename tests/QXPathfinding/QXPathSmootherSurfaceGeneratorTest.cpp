/*
 * Feeds hand-made arcs, lines, points and crossings to the surface and plane generators, and
 * heights to the validators, on small grids where the right answer can be worked out by hand. A
 * generator writes into a QXPathNodeArray owned by the test, which reads the nodes back after the
 * call. The generator tests open a PathingReportCapture before building the world and end by
 * requiring it to be empty, so a report raised on the way fails them even when the nodes are
 * right.
 */
#include "QXPathfinding/QXPathSmootherSurfaceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PathingTestWorld.h"
#include "QXPathfinding/POVArcParameters.h"
#include "QXPathfinding/POVNode.h"
#include "QXPathfinding/QXPathSmootherHeightValidator.h"
#include "QXPathfinding/QXPathSmootherOpenValidator.h"
#include "QXPathfinding/QXPathSmootherPlaneGenerator.h"

namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;

// The triangle is looked up from the point as given, so the mesh must have its final shape first.
// The edge is not set here; a test that needs one sets it afterwards.
QXFastNavmeshEdgeLocation At(QXNavmesh& mesh, const NiPoint3& point) {
  QXFastNavmeshEdgeLocation location;
  location.navmesh = &mesh;
  location.triangle = mesh.FindTriangleDefault(point);
  location.point = point;
  return location;
}

TEST(QXPathSmootherSurfaceGenerator, AnArcBecomesOneNodeOrNodesAtMostSixtyDegreesApart) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(6); });
  const POVArcParameters parameters;
  // The counts fit even steps of at most 60 degrees with both ends kept: 100 degrees takes two
  // steps of 50, so 3 nodes, and 130 takes three of about 43, so 4. The same 100 degrees gives one
  // node at radius 40 but three at radius 60, so the angle alone does not decide.
  const struct {
    float degrees, radius;
    int32_t side;
    uint32_t nodes;
  } cases[] = {{100, 40, 0, 1}, {100, 60, 0, 3}, {130, 10, 1, 4}, {15, 100, 0, 1}, {130, 10, 0, 4}};
  for (const auto& c : cases) {
    QXPathNodeArray nodes;
    QXPathSmootherSurfaceGenerator generator(nodes, parameters, c.radius, 128.0f);
    POVNode node;
    node.centre = NiPoint3(300, 300, 0);
    node.radius = c.radius;
    // Side 0 turns counterclockwise and side 1 clockwise, so the end angle takes the sign of the
    // sense. The turn's two directions are unit vectors from the centre, and arrival and departure
    // are the circle points they lead to.
    const float sense = c.side == 0 ? 1.0f : -1.0f;
    const float end = sense * c.degrees * kDegree;
    const POVTurn turn{NiPoint2(1, 0), NiPoint2(std::cos(end), std::sin(end)), c.side};
    const QXFastNavmeshEdgeLocation arrival = At(mesh, {300 + c.radius, 300, 0});
    const QXFastNavmeshEdgeLocation departure =
        At(mesh, {300 + c.radius * std::cos(end), 300 + c.radius * std::sin(end), 0});
    ASSERT_TRUE(generator.AddArc(turn, node, arrival, departure)) << c.degrees << " " << c.radius;
    ASSERT_EQ(nodes.GetSize(), c.nodes) << c.degrees << " " << c.radius;
    // Every node lies on the circle (the walk may nudge a point off an edge)
    // with a tangent of 3 radii along the travel.
    for (uint32_t i = 0; i < nodes.GetSize(); ++i) {
      const NiPoint3 offset = nodes.GetAt(i).m_location.m_position - node.centre;
      EXPECT_NEAR(offset.Length(), c.radius, 0.5f);
      const NiPoint3& tangent = nodes.GetAt(i).m_tangent;
      EXPECT_NEAR(tangent.Length(), 3 * c.radius, 0.01f);
      // The cross product over both lengths is the sine of the angle from radius to tangent: +1
      // for a tangent square to the radius and pointing counterclockwise, -1 for clockwise. A
      // tangent of the right length pointing backwards would fail here.
      const float turn = (offset.x * tangent.y - offset.y * tangent.x) / (offset.Length() * tangent.Length());
      EXPECT_NEAR(turn, sense, 0.01f);
    }
    if (c.nodes == 1) {
      const NiPoint3 offset = nodes.GetAt(0).m_location.m_position - node.centre;
      // A lone node stands halfway round the arc, at 50 degrees for the 100 degree case.
      EXPECT_NEAR(std::atan2(offset.y, offset.x), end / 2, 0.01f);
    }
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherSurfaceGenerator, ALineKeepsOnlyTheCrossingsWhereTheGroundBends) {
  PathingReportCapture capture;
  for (const float ridge : {0.0f, 20.0f, 100.0f}) {
    PathingTestWorld world;
    // A ridge along x = 300 of the given height.
    TestNavmesh& mesh = world.Add(1, [ridge](TestNavmesh& m) {
      m.BuildQuadGrid(6);
      // A grid of 6 quads has 7 vertices to a row, so j * 7 + 3 is the fourth vertex of row j, the
      // one at x = 300. The moves come before BuildGrid so that it works on the final heights.
      for (uint16_t j = 0; j <= 6; ++j) m.MoveVertex(uint16_t(j * 7 + 3), {300, float(j) * 100, ridge});
      m.BuildGrid();
    });
    QXPathNodeArray nodes;
    const POVArcParameters parameters;
    QXPathSmootherSurfaceGenerator generator(nodes, parameters, 35.0f, 128.0f);
    ASSERT_TRUE(generator.AddLine(At(mesh, {50, 150, 0}), At(mesh, {550, 150, 0})));
    // Only a ridge of at least 32 (a quarter of 128) leaves nodes, one on its top.
    if (ridge < 32.0f) {
      EXPECT_EQ(nodes.GetSize(), 0u) << ridge;
      continue;
    }
    ASSERT_FALSE(nodes.IsEmpty());
    bool top = false;
    for (uint32_t i = 0; i < nodes.GetSize(); ++i) {
      const NiPoint3& p = nodes.GetAt(i).m_location.m_position;
      top = top || (std::fabs(p.x - 300.0f) < 0.1f && std::fabs(p.z - ridge) < 0.1f);
      // The 35 passed to the constructor comes back as the tangent's length along the line, and
      // the tangent stays level even where the ground slopes.
      EXPECT_NEAR(nodes.GetAt(i).m_tangent.x, 35.0f, 0.01f);
      EXPECT_NEAR(nodes.GetAt(i).m_tangent.z, 0.0f, 0.01f);
    }
    EXPECT_TRUE(top);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPlaneGenerator, LiftsNodesBelowThePlaneAndFlagsEveryNode) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(3); });
  QXPathNodeArray nodes;
  const POVArcParameters parameters;
  // The plane z = 10 + 0.1 x.
  QXPathSmootherPlaneGenerator generator(nodes, parameters, 35.0f, 128.0f, {0, 0, 10}, {-0.1f, 0, 1});
  // At x = 100 the plane is at 10 + 0.1 * 100 = 20, so the node rises from 0 to 20. Its tangent is
  // tilted into the plane too: 10 along x climbs 1.
  generator.AddPoint(At(mesh, {100, 100, 0}), {10, 0, 0});
  QXFastNavmeshEdgeLocation high = At(mesh, {100, 100, 0});
  // Raised only after the lookup, so the triangle is still the one found at ground level. At 50
  // the point is above the plane's 20 and must keep its height and level tangent.
  high.point.z = 50;
  generator.AddPoint(high, {10, 0, 0});
  ASSERT_EQ(nodes.GetSize(), 2u);
  EXPECT_NEAR(nodes.GetAt(0).m_location.m_position.z, 20.0f, 1e-4f);
  EXPECT_NEAR(nodes.GetAt(0).m_tangent.z, 1.0f, 1e-4f);
  EXPECT_EQ(nodes.GetAt(1).m_location.m_position.z, 50.0f);
  EXPECT_EQ(nodes.GetAt(1).m_tangent.z, 0.0f);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_NE(nodes.GetAt(i).m_location.m_flags & 0x10, 0) << i;
  EXPECT_TRUE(capture.m_reports.empty());
}

// The generators' crossing records, reached from a test.
struct RecordingSurface : QXPathSmootherSurfaceGenerator {
  using QXPathSmootherSurfaceGenerator::QXPathSmootherSurfaceGenerator;
  using QXPathSmootherSurfaceGenerator::RecordCrossing;
};
struct RecordingPlane : QXPathSmootherPlaneGenerator {
  using QXPathSmootherPlaneGenerator::QXPathSmootherPlaneGenerator;
  using QXPathSmootherPlaneGenerator::RecordCrossing;
};

TEST(QXPathSmootherPlaneGenerator, RecordsACrossingUnchangedOnlyWhereTheGroundRisesAboveThePlane) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // A ridge 100 high along x = 300 across flat ground.
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) {
    m.BuildQuadGrid(6);
    for (uint16_t j = 0; j <= 6; ++j) m.MoveVertex(uint16_t(j * 7 + 3), {300, float(j) * 100, 100});
    m.BuildGrid();
  });
  const POVArcParameters parameters;
  QXPathNodeArray nodes;
  // The crossing of the ridge's slope at x = 250 (ground 50), as the cast gives it at height 7.
  QXFastNavmeshEdgeLocation crossing = At(mesh, {250, 150, 7});
  crossing.edge = 1;
  // The ground is 50 at the crossing and the plane must be strictly below it: 49 records, 50 does
  // not. The 49 case also shows that the ground is compared and not the crossing's own height of
  // 7, which would be under the plane.
  const struct {
    float planeHeight;
    NiPoint3 planeNormal;
    bool recorded;
  } cases[] = {{-10, {0, 0, 1}, true}, {49, {0, 0, 1}, true}, {50, {0, 0, 1}, false}, {150, {0, 0, 1}, false},
               {0, {1, 0, 0}, false},  // an upright plane has no height
               {40, {-0.1f, 0, 1}, false}};  // 40 + 0.1 x = 65 at the crossing
  for (const auto& c : cases) {
    RecordingPlane plane(nodes, parameters, 35.0f, 128.0f, {0, 0, c.planeHeight}, c.planeNormal);
    QXFastNavmeshEdgeLocation recorded = crossing;
    EXPECT_EQ(plane.RecordCrossing(recorded), c.recorded) << c.planeHeight;
    EXPECT_EQ(recorded.point, crossing.point) << c.planeHeight;
  }
  // Without its navmesh nothing is recorded; the surface generator keeps
  // every crossing and puts it on the ground.
  QXFastNavmeshEdgeLocation lost = crossing;
  lost.navmesh = nullptr;
  // A plane at -10 recorded this crossing in the first case, so the null navmesh alone causes the
  // refusal.
  EXPECT_FALSE(RecordingPlane(nodes, parameters, 35.0f, 128.0f, {0, 0, -10}, {0, 0, 1}).RecordCrossing(lost));
  QXFastNavmeshEdgeLocation grounded = crossing;
  EXPECT_TRUE(RecordingSurface(nodes, parameters, 35.0f, 128.0f).RecordCrossing(grounded));
  EXPECT_NEAR(grounded.point.z, 50.0f, 1e-3f);
  EXPECT_TRUE(nodes.IsEmpty());
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherHeightValidator, ALinkClimbsTheStepHeightOrOnePointTwoTimesItsLength) {
  const QXPathSmootherHeightValidator validator(180.0f);
  // To a corner, the limit is the larger of the step height and 1.2 times the length: a length of
  // 20 allows 24 by slope, so a rise of 30 fails, while 30 allows 36 and passes. At length 10 the
  // slope gives only 12, and the step height lets 25 through but not 26. A link to the end node
  // uses the validator's 180 instead, in both directions.
  const struct {
    float length, rise;
    POVNodeType to;
    bool valid;
  } cases[] = {{20, 30, POVNodeType::kLeftCorner, false}, {30, 30, POVNodeType::kLeftCorner, true},
               {10, 25, POVNodeType::kLeftCorner, true},  {10, 26, POVNodeType::kLeftCorner, false},
               {10, 170, POVNodeType::kEnd, true},        {10, -181, POVNodeType::kEnd, false}};
  for (const auto& c : cases) {
    POVNode from, to;
    to.type = c.to;
    to.centre = NiPoint3(c.length, 0, c.rise);
    EXPECT_EQ(validator.ValidateLink(from, to), c.valid) << c.length << " " << c.rise;
  }
  POVNode node;
  QXFastNavmeshEdgeLocation location;
  location.point.z = 179.0f;
  EXPECT_TRUE(validator.ValidateLocation(node, location));
  // A drop of exactly 180 is already refused. The open validator below accepts this same location.
  location.point.z = -180.0f;
  EXPECT_FALSE(validator.ValidateLocation(node, location));
  const QXPathSmootherOpenValidator open;
  EXPECT_TRUE(open.ValidateLink(node, node));
  EXPECT_TRUE(open.ValidateLocation(node, location));
}

}  // namespace
