/*
 * Tests straight walks over navmeshes built in memory: a cast goes from triangle to triangle until
 * it reaches its goal or something stops it at an edge. The first tests call the cast variants
 * directly, then the smoother's line test is tried, and the last ones use the location-based
 * helpers that find clear points and shape path tangents. The ground is a square, a strip, two
 * squares joined by a portal, or a 10 x 10 grid. Blocked walks matter as much as finished ones, so
 * many checks pin down where a walk stopped. Wherever a test captures reports, none may have been
 * made.
 */
#include "QXPathfinding/QXNavmeshRaycast.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "PathingTestWorld.h"
#include "QXPathfinding/IQXNavmeshEdgeValidator.h"
#include "QXPathfinding/QXPathSmootherEdgeValidator.h"
#include "QXPathfinding/QXPathSmootherLineTest.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

// Keeps a bare pointer, so the navmesh must outlive the location. Nothing here checks that the
// point lies in the triangle; callers pass a matching pair. The diagonal of the first square runs
// from (0, 0) to (100, 100), so (50, 25) belongs to triangle 0 and (25, 50) to triangle 1.
QXFastNavmeshEdgeLocation From(QXNavmesh& navmesh, uint16_t triangle, const NiPoint3& point) {
  QXFastNavmeshEdgeLocation location;
  location.navmesh = &navmesh;
  location.triangle = triangle;
  location.point = point;
  return location;
}

// Two one-square navmeshes side by side, joined by a portal between the
// right edge of the first's triangle 0 and the left edge of the second's triangle 1.
struct PortalWorld : PathingTestWorld {
  PortalWorld() {
    Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
    Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(1, 100.0f, 0.0f, 100.0f); });
    // Each side of a portal is set on its own; without the second call a line could not walk back.
    // The arguments are the triangle and edge on this side, then the id and triangle on the other.
    // Ids start at 1 here, while meshes is indexed from 0.
    meshes[0]->SetPortal(0, 1, 2, 1);
    meshes[1]->SetPortal(1, 2, 1, 0);
  }
  // Changes the record on the first navmesh's side, which is the one a line meets when it leaves
  // navmesh 1.
  void SetPortalType(uint32_t type) { meshes[0]->GetEdgeExtraInfo(0, 1)->type = type; }
};

// Vetoes each crossing it is asked about, which shows whether a walk consults its validator.
struct RefuseAll : IQXNavmeshEdgeValidator {
  bool CanCross(const QXFastNavmeshEdgeLocation&, const QXFastNavmeshEdgeLocation&) const override { return false; }
};

// An edge without a record counts as ordinary, so null has to be accepted before the type is read.
bool NoSpecialEdges(const QXFastNavmeshEdgeLocation&, const QXFastNavmeshEdgeLocation&,
                    const QXNavmeshEdgeExtraInfo* extraInfo) {
  return extraInfo == nullptr || extraInfo->type == 0;
}

TEST(QXNavmeshRaycast, AGoalInsideTheStartTriangleIsReachedOnItsPlane) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1, 100.0f, 5.0f); });
  QXFastNavmeshEdgeLocation out;
  // The goal's height of 90 does not count: the result takes its z of 5 from the plane of the
  // triangle.
  ASSERT_TRUE(QXNavmeshRaycast::CastPlain({From(mesh, 0, {50, 25, 5}), NiPoint3(60, 20, 90)}, out));
  EXPECT_EQ(out.triangle, 0);
  // A walk that ends inside a triangle has edge -1; a stopped walk names the edge instead.
  EXPECT_EQ(out.edge, -1);
  EXPECT_EQ(out.point, NiPoint3(60, 20, 5));
  QXFastNavmeshEdgeLocation untouched;
  untouched.triangle = 7;
  // A start without a navmesh fails before the result is written, so the 7 survives.
  EXPECT_FALSE(QXNavmeshRaycast::CastPlain({QXFastNavmeshEdgeLocation(), NiPoint3(1, 1, 1)}, untouched));
  EXPECT_EQ(untouched.triangle, 7);
  EXPECT_TRUE(capture.m_reports.empty());
}

// Along y = 50 the strip's triangles come in the order 1, 0, 3, 2, ...: a
// goal at x = 25 + 50 m lies m crossings away.
TEST(QXNavmeshRaycast, NineHundredNinetyNineCrossingsSucceedAndTheThousandthFails) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // 501 squares reach x = 50100, beyond both goals, so the second cast fails on the number of
  // crossings and not for want of ground.
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(501); });
  QXFastNavmeshEdgeLocation out;
  ASSERT_TRUE(QXNavmeshRaycast::CastPlain({From(mesh, 1, {25, 50, 0}), NiPoint3(25 + 50 * 999, 50, 0)}, out));
  // x = 49975 lies 75 into square 499, right of the diagonal at y = 50. That is the square's even
  // triangle, 998.
  EXPECT_EQ(out.triangle, 2 * 499);
  EXPECT_EQ(out.point.x, 25 + 50 * 999);
  EXPECT_FALSE(QXNavmeshRaycast::CastPlain({From(mesh, 1, {25, 50, 0}), NiPoint3(25 + 50 * 1000, 50, 0)}, out));
  EXPECT_EQ(out.triangle, 2 * 499);
  // The thousandth crossing would leave triangle 998 by its right edge at x = 50000, and the walk
  // stops on that edge.
  EXPECT_EQ(out.edge, 1);
  EXPECT_NEAR(out.point.x, 50000.0f, 0.01f);
  EXPECT_NEAR(out.point.y, 50.0f, 0.01f);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshRaycast, ABoundaryStopsTheWalkOnTheEdgeItTriedToLeaveBy) {
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(2); });
  QXFastNavmeshEdgeLocation out;
  // The strip is one square high, so the line meets the top edge of triangle 1 at (25, 100),
  // halfway to its goal.
  EXPECT_FALSE(QXNavmeshRaycast::CastPlain({From(mesh, 1, {25, 50, 0}), NiPoint3(25, 150, 0)}, out));
  EXPECT_EQ(out.triangle, 1);
  EXPECT_EQ(out.edge, 1);
  EXPECT_NEAR(out.point.y, 100.0f, 0.001f);
  EXPECT_NEAR(out.point.x, 25.0f, 0.001f);
}

TEST(QXNavmeshRaycast, ALineCrossesAPortalIntoTheSecondNavmeshAndListsIt) {
  PathingReportCapture capture;
  PortalWorld world;
  QXNavmeshRaycast::VisitedNavmeshes visited;
  QXFastNavmeshEdgeLocation out;
  ASSERT_TRUE(QXNavmeshRaycast::CastWithValidator({From(*world.meshes[0], 0, {50, 25, 0}), NiPoint3(150, 75, 0)},
                                                  visited, nullptr, out));
  EXPECT_EQ(out.navmesh, world.meshes[1].get());
  EXPECT_EQ(out.triangle, 1);
  EXPECT_EQ(out.point, NiPoint3(150, 75, 0));
  // The list holds navmeshes entered by a crossing; the one the walk starts on is not added.
  ASSERT_EQ(visited.GetSize(), 1u);
  EXPECT_EQ(visited.GetAt(0), world.meshes[1].get());
  // The same walk back, and a refusing validator.
  ASSERT_TRUE(QXNavmeshRaycast::CastWithEdgeFunction({From(*world.meshes[1], 1, {150, 75, 0}), NiPoint3(50, 25, 0)},
                                                     visited, NoSpecialEdges, out));
  EXPECT_EQ(out.navmesh, world.meshes[0].get());
  // The list is not emptied between casts: the walk back adds its own entry to the one already
  // there.
  EXPECT_EQ(visited.GetSize(), 2u);
  RefuseAll refuse;
  EXPECT_FALSE(QXNavmeshRaycast::CastWithValidator({From(*world.meshes[0], 0, {50, 25, 0}), NiPoint3(150, 75, 0)},
                                                   visited, &refuse, out));
  EXPECT_EQ(out.navmesh, world.meshes[0].get());
  // After the veto the walk stays on the near side, at the right edge of triangle 0.
  EXPECT_EQ(out.edge, 1);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshRaycast, EdgeRecordTypesStopTheVariantsThatRefuseThem) {
  struct Case {
    uint32_t type;
    bool validator, smoother;
  };
  // Type 0 passes both variants and type 1 stops both. Type 2 stops the smoother's rule alone, so
  // passing the first variant does not imply passing the second.
  const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
  for (const Case& c : cases) {
    PortalWorld world;
    world.SetPortalType(c.type);
    const QXFastNavmeshEdgeLocation start = From(*world.meshes[0], 0, {50, 25, 0});
    QXNavmeshRaycast::VisitedNavmeshes visited;
    QXFastNavmeshEdgeLocation out;
    EXPECT_EQ(QXNavmeshRaycast::CastWithValidator({start, NiPoint3(150, 75, 0)}, visited, nullptr, out), c.validator)
        << c.type;
    QXPathSmootherEdgeRule rule;
    QXPathSmootherCrossingCheck check;
    IQXNavmeshEdgeValidator* predicate = nullptr;
    EXPECT_EQ(QXNavmeshRaycast::CastWithSmootherRule({start, NiPoint3(150, 75, 0)},
                                                     QXPathSmootherEdgeValidator(rule, check, predicate), out),
              c.smoother)
        << c.type;
  }
}

TEST(QXNavmeshRaycast, TheSmootherRuleRefusesWaterEitherWayAndLargeActorTrianglesWhenAsked) {
  struct Case {
    uint16_t triangle;
    uint32_t flag;
    bool avoidLarge, crosses;
  };
  // The line crosses the diagonal from triangle 0 into triangle 1. Flag 0x200 refuses it on either
  // triangle, even with avoidLarge off. Flag 0x10 counts on the triangle entered and needs
  // avoidLarge: with the flag on triangle 0, which is being left, the line still crosses.
  const Case cases[] = {{0, 0x200, false, false}, {1, 0x200, false, false}, {1, 0x10, false, true},
                        {1, 0x10, true, false},   {0, 0x10, true, true},    {1, 0, true, true}};
  for (const Case& c : cases) {
    PathingTestWorld world;
    TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
    mesh.GetTriangle(c.triangle)->flags |= c.flag;
    QXPathSmootherData data{QXPathSmootherEdgeRule(c.avoidLarge), QXPathSmootherCrossingCheck()};
    QXPathSmootherLineTest test(data, nullptr);
    QXFastNavmeshEdgeLocation end;
    // Starts at 5 so that the later check for 0 proves the call writes it, on refusal as well as
    // on success.
    int flags = 5;
    EXPECT_EQ(test.TestSegment(From(mesh, 0, {50, 25, 0}), NiPoint3(25, 50, 0), end, flags), c.crosses)
        << c.triangle << " " << c.flag;
    EXPECT_EQ(flags, 0);
  }
}

TEST(QXPathing, StraightLinesBetweenLocationsReportWhereTheyGot) {
  PathingReportCapture capture;
  PortalWorld world;
  QXPathingLocation reached;
  ASSERT_TRUE(QXPathing::CheckStraightLine(world.At(0, {50, 25, 0}), {150, 75, 0}, &reached, nullptr));
  EXPECT_EQ(reached.m_navmeshInfo, world.infos[1].get());
  EXPECT_EQ(reached.m_triangle, 1);
  EXPECT_FALSE(QXPathing::CheckStraightLineScoped(world.At(0, {50, 25, 0}), {50, 250, 0}, &reached, nullptr));
  EXPECT_EQ(reached.m_navmeshInfo, world.infos[0].get());
  EXPECT_NEAR(reached.m_position.y, 100.0f, 0.001f);
  // A start off every triangle: no walk, the reached location is the start.
  const QXPathingLocation off({500, 500, 0}, world.infos[0].get());
  EXPECT_FALSE(QXPathing::CheckStraightLine(off, {50, 25, 0}, &reached, nullptr));
  EXPECT_EQ(reached.m_position, NiPoint3(500, 500, 0));
  EXPECT_TRUE(capture.m_reports.empty());
}

struct OpenGround : PathingTestWorld {
  // The squares measure 100, so the ground spans 0 to 1000 both ways, with a vertex at each pair
  // of multiples of 100.
  OpenGround() { Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(10); }); }
};

// At a vertex the line has no single edge to leave by, and the walk must neither stall nor stray
// there. The first row has a slope of 0.5: from (889.8, 394.9), 10.2 more in x adds 5.1 in y,
// which is the vertex (900, 400), and the boundary at x = 1000 is met at y = 450.
TEST(QXPathing, ALineThroughAVertexGoesOnIntoTheTriangleBeyondIt) {
  PathingReportCapture capture;
  OpenGround world;
  RefuseAll refuse;
  struct Case {
    NiPoint3 start, goal;
    // refused passes in the vetoing validator and clear is the expected answer. The reached point
    // below is compared in blocked rows too.
    bool refused, clear;
    NiPoint3 reached;
    float near = 0.01f;  // a start or goal on an edge is moved a little inside its triangle
  };
  const Case cases[] = {
      {{889.8f, 394.9f, 0}, {1100, 500, 0}, false, false, {1000, 450, 0}},  // off the grid past a vertex
      {{889.8f, 394.9f, 0}, {990, 445, 0}, false, true, {990, 445, 0}},     // inside past the same vertex
      {{889.8f, 394.9f, 0}, {990, 445, 0}, true, false, {900, 400, 0}},     // its crossings are validated
      {{440, 380, 0}, {540, 580, 0}, false, true, {540, 580, 0}},           // steep, through (500, 500)
      {{110, 105, 0}, {700, 400, 0}, false, true, {700, 400, 0}, 1.0f},     // two vertices, the goal on a third
      {{250, 130, 0}, {400, 300, 0}, false, true, {400, 300, 0}, 1.0f},     // the goal exactly on a vertex
      {{960, 980, 0}, {1040, 1020, 0}, false, false, {1000, 1000, 0}},      // out through the grid's corner
      {{960, 940, 0}, {1040, 1060, 0}, false, false, {1000, 1000, 0}},      // the same, steeper
      {{465, 500, 0}, {465, 1200, 0}, false, false, {465, 1000, 0}, 0.2f},  // from a point on an edge
      {{500, 500, 0}, {500, 1200, 0}, false, false, {500, 1000, 0}, 0.2f},  // from a vertex along edges
      {{500, 500, 0}, {610, 555, 0}, false, true, {610, 555, 0}},           // from a vertex across triangles
  };
  for (const Case& c : cases) {
    QXPathingLocation reached;
    EXPECT_EQ(QXPathing::CheckStraightLine(world.At(0, c.start), c.goal, &reached, c.refused ? &refuse : nullptr),
              c.clear)
        << c.goal.x << " " << c.goal.y;
    EXPECT_NEAR(reached.m_position.x, c.reached.x, c.near) << c.goal.x << " " << c.goal.y;
    EXPECT_NEAR(reached.m_position.y, c.reached.y, c.near) << c.goal.x << " " << c.goal.y;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathing, TheClearPointAheadIsZeroWhenTheSecondLocationLiesBehind) {
  PathingReportCapture capture;
  OpenGround world;
  struct Case {
    // expected is an offset from start, not a position in the world. Heading 0 points along +y.
    NiPoint3 start, second, expected;
  };
  // On open ground the offset is 256 - 1.2 x 35 = 214. A second location behind turns it to zero
  // when it is nearer than 64 or its cosine is below -0.7. (600, 450) is 112 away with cosine
  // -0.45 and keeps 214; (560, 400) has cosine -0.86, and (530, 480) is just 36 away, so both give
  // zero. From y = 900 the boundary is 100 ahead, which leaves 100 - 42 = 58.
  const Case cases[] = {
      {{500, 500, 0}, {500, 600, 0}, {0, 214, 0}},  // 256 ahead, 1.2 x 35 back
      {{500, 500, 0}, {600, 450, 0}, {0, 214, 0}},  // to the side and a little behind
      {{500, 500, 0}, {500, 400, 0}, {0, 0, 0}},    // straight behind
      {{500, 500, 0}, {560, 400, 0}, {0, 0, 0}},    // cosine below -0.7
      {{500, 500, 0}, {530, 480, 0}, {0, 0, 0}},    // behind and nearer than 64
      {{500, 900, 0}, {500, 950, 0}, {NAN, 58, 0}}, // the boundary ahead shortens it
  };
  for (const Case& c : cases) {
    // Filled with 9 so that the zero rows prove the call writes its result.
    NiPoint3 out(9, 9, 9);
    QXPathing::FindClearPointAhead(out, 0.0f, world.At(0, c.start), world.At(0, c.second), 35.0f);
    // Where a side probe stops first, the end takes that probe's point: x is off the centre line.
    if (!std::isnan(c.expected.x)) {
      EXPECT_NEAR(out.x, c.expected.x, 0.01f) << c.second.x << " " << c.second.y;
    }
    EXPECT_NEAR(out.y, c.expected.y, 0.01f) << c.second.x << " " << c.second.y;
  }
  NiPoint3 behind;
  QXPathing::FindClearPointBehind(behind, 0.0f, world.At(0, {500, 500, 0}), 35.0f);
  // The vector runs from the point behind towards the location, hence the positive y, and nothing
  // is taken off for the radius.
  EXPECT_NEAR(behind.y, 256.0f, 0.01f);
  // A wall right behind: the short vector to it.
  QXPathing::FindClearPointBehind(behind, 0.0f, world.At(0, {500, 50, 0}), 35.0f);
  EXPECT_NEAR(behind.y, 50.0f, 0.01f);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathing, StartAndEndTangentsAreShapedOnlyOverSixtyFourUnits) {
  PathingReportCapture capture;
  OpenGround world;
  // At exactly 64 both tangents must keep the zero they were appended with; shaping needs a longer
  // gap.
  for (const float gap : {64.0f, 300.0f}) {
    QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
    request->m_start.m_heading = 0.0f;
    request->m_goal.m_location.m_ownerByte = QXPathingGoal::kStoredHeading;
    request->m_goal.m_target = NiPoint3(0, 0, 0);
    QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
    solution->m_virtualNodes.Add(QXVirtualPathingNode(world.infos[0].get()));
    solution->SetRun(0, 0);
    solution->AppendPathNode(world.At(0, {500, 300, 0}), NiPoint3(0, 0, 0));
    solution->AppendPathNode(world.At(0, {500, 300 + gap, 0}), NiPoint3(0, 0, 0));
    QXPathing::ShapeStartTangent(*request, *solution);
    QXPathing::ShapeEndTangent(*request, *solution);
    const bool shaped = gap > 64.0f;
    // The start tangent is 42 short of 256, like the clear point ahead, while the end tangent
    // keeps the full length, like the one behind. The nodes lie at y = 300 and y = 600, so 256
    // ahead of the first and behind the second stays on the grid.
    EXPECT_NEAR(solution->GetPathNode(0)->m_tangent.y, shaped ? 214.0f : 0.0f, 0.01f);
    EXPECT_NEAR(solution->GetPathNode(1)->m_tangent.y, shaped ? 256.0f : 0.0f, 0.01f);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
