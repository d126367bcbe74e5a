/*
 * Builds small navmeshes in a PathingTestWorld, hands QXPathing a chain of triangles with the
 * edges between them, and checks the nodes that end up in the solution. StripPath lays out such a
 * chain by hand, so BuildDetailedPath is exercised without a path search; other tests call
 * FindEdgeCrossingPoint and BuildStraightPath directly. HasNodeNear and HasNodeBeside look through
 * the whole solution, since the index of an expected node is not always fixed. Where a
 * PathingReportCapture is used it is made first, so that it also covers the building of the world.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "PathingTestWorld.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXPathSmootherPOV.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

// Along a strip at y = half its width the triangles come in the order 1, 0,
// 3, 2, ...; an upper triangle leaves by edge 0, a lower one by edge 1.
void StripPath(QXNavmesh& mesh, uint32_t quads, QXTriLocationArray& triangles, QXEdgeHandleArray& edges) {
  for (uint32_t q = 0; q < quads; ++q) {
    // At mid-height the left part of a quad belongs to its upper triangle, so a walk toward +x
    // meets 2q + 1 before 2q.
    for (const uint16_t t : {uint16_t(2 * q + 1), uint16_t(2 * q)}) {
      QXFastNavmeshTriLocation location;
      location.navmesh = &mesh;
      location.triangle = t;
      location.point = mesh.GetTriangleCenter(t);
      triangles.Add(location);
    }
  }
  // Edge k leads from triangle k to triangle k + 1, so there is one edge fewer than triangles: 6
  // quads give 12 triangles and 11 edges. Adding to k instead of subtracting from the unsigned
  // size keeps the loop from wrapping on an empty array.
  for (uint32_t k = 0; k + 1 < triangles.GetSize(); ++k) {
    QXFastNavmeshEdgeHandle edge;
    edge.navmesh = &mesh;
    edge.triangle = triangles.GetAt(k).triangle;
    edge.edge = (edge.triangle & 1) != 0 ? 0 : 1;
    edges.Add(edge);
  }
}

// Compares x and y separately and leaves out z, so a node at the right place but another height
// also counts.
bool HasNodeNear(const QXPathingSolution& solution, float x, float y) {
  for (uint32_t i = 0; i < solution.GetPathNodeCount(); ++i) {
    const NiPoint3& p = solution.GetPathNode(i)->m_location.m_position;
    if (std::fabs(p.x - x) < 0.1f && std::fabs(p.y - y) < 0.1f) return true;
  }
  return false;
}

TEST(QXPathing, TriangleSegmentsAreCutWhereTheGroundTurnsToWaterAndBack) {
  PathingReportCapture capture;
  struct Case {
    const char* name;
    float size;
    // Quads from waterFrom up to but not including waterTo are water; equal values mean none.
    uint32_t waterFrom, waterTo;
    std::vector<std::pair<float, float>> crossings;
    bool smoothed;
  };
  const Case cases[] = {
      {"no water", 100, 0, 0, {}, true},
      // Crossing points one radius (35) inside each side of both borders.
      {"water between", 100, 2, 4, {{165, 50}, {235, 50}, {365, 50}, {435, 50}}, true},
      // 50 wide: no room for the actor beside a border edge, so no cut; nor
      // room for it to pass at all.
      {"too narrow to cut", 50, 2, 4, {}, false},
  };
  for (const Case& c : cases) {
    PathingTestWorld world;
    TestNavmesh& mesh = world.Add(1, [&c](TestNavmesh& m) { m.BuildQuadStrip(6, c.size); });
    // Two triangles a quad: for 2 to 4 this flags triangles 4 to 7, which with 100-unit quads is
    // the ground from x = 200 to x = 400.
    for (uint32_t t = 2 * c.waterFrom; t < 2 * c.waterTo; ++t) mesh.GetTriangle(t)->flags |= QXNavmeshTriangle::kWater;
    QXTriLocationArray triangles;
    QXEdgeHandleArray edges;
    StripPath(mesh, 6, triangles, edges);
    QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    // Start and goal lie a quarter of a quad in from the strip's ends: with size 100 at (25, 50)
    // and (575, 50).
    const float middle = c.size / 2;
    ASSERT_EQ(QXPathing::BuildDetailedPath(*request, *solution, world.At(0, {middle / 2, middle, 0}),
                                           {6 * c.size - middle / 2, middle, 0}, triangles, edges),
              c.smoothed)
        << c.name;
    // When no smoothed path is expected, the solution's nodes are not looked at.
    if (!c.smoothed) continue;
    // Straight along the strip's middle, through the crossing points, from the start to the goal.
    ASSERT_GE(solution->GetPathNodeCount(), 2 + c.crossings.size()) << c.name;
    // The water lies straight across the strip, so cutting the path must not bend it: extra nodes
    // may appear, but on the middle line.
    for (uint32_t i = 0; i < solution->GetPathNodeCount(); ++i) {
      EXPECT_NEAR(solution->GetPathNode(i)->m_location.m_position.y, middle, 0.1f) << c.name << " " << i;
    }
    for (const auto& [x, y] : c.crossings) EXPECT_TRUE(HasNodeNear(*solution, x, y)) << c.name << " " << x;
    EXPECT_EQ(solution->GetPathNode(0)->m_location.m_position, NiPoint3(middle / 2, middle, 0)) << c.name;
    EXPECT_TRUE(HasNodeNear(*solution, 6 * c.size - middle / 2, middle)) << c.name;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathing, ALedgeCutsThePathAndTheFirstPieceEndsWithAJump) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
  world.Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(1, 100.0f, -50.0f, 100.0f); });
  // The link is set from both sides: triangle 0 leaves by its edge 1 and triangle 1 of the lower
  // mesh leads back by its edge 2. The edge type below is likewise stored once for each side.
  world.meshes[0]->SetPortal(0, 1, 2, 1);
  world.meshes[1]->SetPortal(1, 2, 1, 0);
  world.meshes[0]->GetEdgeExtraInfo(0, 1)->type = 2;
  world.meshes[1]->GetEdgeExtraInfo(1, 2)->type = 2;
  QXTriLocationArray triangles;
  QXEdgeHandleArray edges;
  QXFastNavmeshTriLocation first, second;
  first.navmesh = world.meshes[0].get();
  first.triangle = 0;
  second.navmesh = world.meshes[1].get();
  second.triangle = 1;
  triangles.Add(first);
  triangles.Add(second);
  QXFastNavmeshEdgeHandle ledge;
  ledge.navmesh = world.meshes[0].get();
  ledge.triangle = 0;
  ledge.edge = 1;
  edges.Add(ledge);
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  request->m_actorRadius = 10;
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  ASSERT_TRUE(QXPathing::BuildDetailedPath(*request, *solution, world.At(0, {50, 20, 0}), {150, 80, -50}, triangles,
                                           edges));
  // Two pieces of two nodes: the start and the ledge on the upper mesh, then the landing and the
  // goal 50 units lower. The jump belongs to node 1, the last of the first piece, and the landing
  // node carries no message.
  ASSERT_EQ(solution->GetPathNodeCount(), 4u);
  const QXPathingNode* jump = solution->GetPathNode(1);
  ASSERT_TRUE(jump->m_message);
  EXPECT_EQ(jump->m_message->GetTypeKey(), MovementMessageJump::GetClassTypeKey());
  EXPECT_EQ(static_cast<const MovementMessageJump&>(*jump->m_message).m_height, 16.0f);
  EXPECT_FALSE(solution->GetPathNode(2)->m_message);
  EXPECT_TRUE(capture.m_reports.empty());
}

// The preferred place is a fraction of the edge's length, and the tries move away from it in steps
// as long as the spacing.
TEST(QXPathing, CrossingPointsAreTriedFromThePreferredPlaceOutward) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(4); });
  // The right edge (x = 200) of triangle 2; an actor of radius 20 fits between y = 20 and 80.
  QXFastNavmeshEdgeHandle edge;
  edge.navmesh = &mesh;
  edge.triangle = 2;
  edge.edge = 1;
  struct Case {
    float preferred, spacing, y;
    bool found;
  };
  // At 0.85 the first try is y = 85, only 15 from the edge's end, and 85 - 20 = 65 fits; at 0.1, y
  // = 10 fails and 10 + 20 = 30 fits. A spacing of 60 would need 120 units on a 100-unit edge.
  // With 0 or -5 the preferred place itself is taken.
  const Case cases[] = {{0.5f, 20, 50, true},   {0.85f, 20, 65, true}, {0.1f, 20, 30, true},
                        {0.1f, 0, 10, true},    {0.5f, -5, 50, true},  {0.5f, 60, 0, false}};
  for (const Case& c : cases) {
    QXFastNavmeshTriLocation out;
    ASSERT_EQ(QXPathing::FindEdgeCrossingPoint(edge, c.preferred, c.spacing, out), c.found) << c.preferred;
    if (!c.found) continue;
    EXPECT_NEAR(out.point.y, c.y, 0.1f) << c.preferred << " " << c.spacing;
    // The point is set back from the edge into triangle 2 by the spacing; a negative spacing
    // counts as zero and leaves it on the edge.
    EXPECT_NEAR(out.point.x, 200 - std::max(c.spacing, 0.0f), 0.1f) << c.preferred << " " << c.spacing;
  }
  // A bad handle is reported.
  QXFastNavmeshTriLocation out;
  EXPECT_FALSE(QXPathing::FindEdgeCrossingPoint(QXFastNavmeshEdgeHandle(), 0.5f, 10, out));
  // Comparing the whole list also shows that the cases above, including the one that finds
  // nothing, reported nothing.
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"Invalid Edge handle"}));
}

// Looks at x alone, for tests that care how near a node is to a border and not where along it.
bool HasNodeBeside(const QXPathingSolution& solution, float x, float tolerance) {
  for (uint32_t i = 0; i < solution.GetPathNodeCount(); ++i) {
    if (std::fabs(solution.GetPathNode(i)->m_location.m_position.x - x) < tolerance) return true;
  }
  return false;
}

TEST(QXPathing, ATinyOrHugeRadiusOnALongBorderEdgeEndsAtOnce) {
  PathingReportCapture capture;
  // Three 10000-unit squares, water in the middle: both border edges are 10000 long.
  struct Case {
    float radius;
    bool path;
  };
  // Near 5000 neighbouring floats are about 0.0005 apart, so adding a step of 1e-5 or less leaves
  // the position unchanged; a search that advances by the radius would never end. The huge and
  // non-finite radii must be turned down just as quickly.
  const Case cases[] = {{1e-9f, true},     {3e-6f, true},       {1e-5f, true},
                        {3000.0f, true},   {5e8f, false},       {INFINITY, false},
                        {NAN, false}};
  for (const Case& c : cases) {
    PathingTestWorld world;
    TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(3, 10000.0f); });
    for (uint32_t t = 2; t < 4; ++t) mesh.GetTriangle(t)->flags |= QXNavmeshTriangle::kWater;
    QXFastNavmeshEdgeHandle border;
    border.navmesh = &mesh;
    border.triangle = 0;
    border.edge = 1;
    // The clock covers the single crossing search and the whole path, so either one hanging or
    // crawling breaks the limit of two seconds.
    const auto began = std::chrono::steady_clock::now();
    QXFastNavmeshTriLocation crossing;
    EXPECT_EQ(QXPathing::FindEdgeCrossingPoint(border, 0.5f, c.radius, crossing), c.path) << c.radius;
    QXTriLocationArray triangles;
    QXEdgeHandleArray edges;
    StripPath(mesh, 3, triangles, edges);
    QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
    request->m_actorRadius = c.radius;
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    const bool built = QXPathing::BuildDetailedPath(*request, *solution, world.At(0, {2500, 5000, 0}),
                                                    {27500, 5000, 0}, triangles, edges);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(seconds, 2.0) << c.radius;
    // For an infinite or NaN radius just the crossing result and the time are checked, not what
    // BuildDetailedPath returns.
    if (std::isfinite(c.radius)) EXPECT_EQ(built, c.path) << c.radius;
    if (!c.path) continue;
    // Cut at both borders: a crossing point beside each, and the goal reached.
    const float beside = std::max(c.radius, 10.0f) + 10.0f;
    // The tolerance is 20 for the tiny radii and 3010 for 3000. Even then the ranges are 3990 to
    // 10010 and 19990 to 26010, so neither the start at 2500 nor the goal at 27500 can pass for a
    // crossing point.
    EXPECT_TRUE(HasNodeBeside(*solution, 10000 - c.radius, beside)) << c.radius;
    EXPECT_TRUE(HasNodeBeside(*solution, 20000 + c.radius, beside)) << c.radius;
    EXPECT_TRUE(HasNodeNear(*solution, 27500, 5000)) << c.radius;
  }
}

TEST(QXPathing, AStraightPathNeedsAWideLineThatEndsOnTheGoalsTriangle) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(6); });
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  ASSERT_TRUE(QXPathing::BuildStraightPath(world.At(0, {150, 150, 0}), world.At(0, {450, 150, 0}), *request, nullptr,
                                           *solution));
  ASSERT_EQ(solution->GetPathNodeCount(), 2u);
  EXPECT_EQ(solution->GetPathNode(1)->m_location.m_position, NiPoint3(450, 150, 0));
  // Too near the boundary for the side lines, and a goal given another triangle.
  QXTSmartPointer<QXPathingSolution> none(QXPathingSolution::Create());
  EXPECT_FALSE(QXPathing::BuildStraightPath(world.At(0, {150, 10, 0}), world.At(0, {450, 10, 0}), *request, nullptr,
                                            *none));
  // The position equals the goal that was reached above; only the triangle number, 0 instead of
  // the one under the point, makes the line fail.
  const QXPathingLocation elsewhere({450, 150, 0}, world.infos[0].get(), 0);
  EXPECT_FALSE(QXPathing::BuildStraightPath(world.At(0, {150, 150, 0}), elsewhere, *request, nullptr, *none));
  // Both failed calls were given this solution, and neither may leave a node in it.
  EXPECT_EQ(none->GetPathNodeCount(), 0u);
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace

namespace {

// The smallest chain: one triangle and an empty edge array. Both points lie in the lower triangle,
// where x is greater than y, so no crossing is needed.
TEST(QXPathing, APathOfOneTriangleIsOneSegmentFromTheStartToTheGoal) {
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
  QXTriLocationArray triangles;
  QXEdgeHandleArray edges;
  QXFastNavmeshTriLocation only;
  only.navmesh = &mesh;
  only.triangle = 0;
  triangles.Add(only);
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  // Small enough to pass 10 units from the edge.
  request->m_actorRadius = 5.0f;
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  ASSERT_TRUE(QXPathing::BuildDetailedPath(*request, *solution, world.At(0, {60, 10, 0}), {90, 40, 0}, triangles, edges));
  ASSERT_EQ(solution->GetPathNodeCount(), 2u);
  EXPECT_EQ(solution->GetPathNode(0)->m_location.m_position, NiPoint3(60, 10, 0));
  EXPECT_EQ(solution->GetPathNode(1)->m_location.m_position, NiPoint3(90, 40, 0));
}

}  // namespace
