#include "QXPathfinding/QXNavmeshCastContext.h"

#include "QXPathfinding/QXNavmeshCorridorSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "PathingTestWorld.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshPreferredCostValidator.h"
#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXPathSmootherRayCast.h"
#include "QXPathfinding/QXPathSmootherSearchFilters.h"

namespace {

QXFastNavmeshEdgeLocation At(QXNavmesh& navmesh, uint16_t triangle, const NiPoint3& point) {
  QXFastNavmeshEdgeLocation location;
  location.navmesh = &navmesh;
  location.triangle = triangle;
  location.point = point;
  return location;
}

TEST(QXPathSmootherRayCast, RefusesWhatTheActorMayNotEnter) {
  PathingReportCapture capture;
  struct Case {
    const char* name;
    QXPathSmootherRayCast rules;
    uint32_t flags;  // of the square entered
    uint32_t edgeType;  // 0: a plain edge, else a portal of type edgeType - 1
    bool reached;
  };
  const Case cases[] = {
      {"plain", {}, 0, 0, true},
      {"large actor, no-large square", {true, true, true}, 0x10, 0, false},
      {"small actor, no-large square", {false, true, true}, 0x10, 0, true},
      {"no swimming, water", {false, false, true}, 0x200, 0, false},
      {"swimming, water", {false, true, true}, 0x200, 0, true},
      {"no walking, land", {false, true, false}, 0, 0, false},
      {"no walking, water", {false, true, false}, 0x200, 0, true},
      {"portal of type 0", {}, 0, 1, true},
      {"portal of type 1", {}, 0, 2, false},
      {"portal of type 2", {}, 0, 3, true},
  };
  for (const Case& c : cases) {
    PathingTestWorld world;
    TestNavmesh& west = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
    TestNavmesh& east = world.Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(1, 100.0f, 0.0f, 100.0f); });
    if (c.edgeType != 0) {
      west.SetPortal(0, 1, 2, 1);
      east.SetPortal(1, 2, 1, 0);
      west.GetEdgeExtraInfo(0, 1)->type = c.edgeType - 1;
      // Across the portal into the east navmesh.
      east.GetTriangle(0)->flags |= c.flags;
      east.GetTriangle(1)->flags |= c.flags;
      QXPathSmootherRayCast rules = c.rules;
      QXFastNavmeshEdgeLocation out;
      EXPECT_EQ(QXNavmeshRaycast::Cast({At(west, 0, {60, 20, 0}), NiPoint3(150, 40, 0)}, rules, out), c.reached)
          << c.name;
      if (c.reached) {
        EXPECT_EQ(out.navmesh, &east) << c.name;
      }
      continue;
    }
    // Within the west navmesh: from its lower triangle into its upper one.
    west.GetTriangle(1)->flags |= c.flags;
    QXPathSmootherRayCast rules = c.rules;
    QXFastNavmeshEdgeLocation out;
    EXPECT_EQ(QXNavmeshRaycast::Cast({At(west, 0, {60, 20, 0}), NiPoint3(20, 60, 0)}, rules, out), c.reached)
        << c.name;
    EXPECT_EQ(out.triangle, c.reached ? 1 : 0) << c.name;
  }
  EXPECT_TRUE(capture.m_reports.empty());
  // A missing navmesh is reported and refused.
  const QXPathSmootherRayCast rules;
  EXPECT_FALSE(rules.Validate(QXFastNavmeshEdgeLocation(), QXFastNavmeshEdgeLocation(), nullptr));
  EXPECT_EQ(capture.m_reports,
            (std::vector<std::string>{
                "NULL Source or Dest navmesh pointer, There shouldn't be any NULL meshes use by the path smoother"}));
}

TEST(QXNavmeshPreferredCostValidator, PreferredStretchesCostTheirLengthTimesTheMultiplier) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // Squares of 10 along x; the first is preferred.
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) {
    m.BuildQuadStrip(5, 10.0f);
    m.GetTriangle(0)->flags |= 0x40;
    m.GetTriangle(1)->flags |= 0x40;
  });
  struct Case {
    NiPoint3 start;
    uint16_t triangle;
    NiPoint3 target;
    float multiplier;
    bool reached;
    float cost;
  };
  const Case cases[] = {
      {{4, 6, 0}, 1, {38, 6, 0}, 0.5f, true, 6 * 0.5f + 28},  // 6 preferred, then 28 plain
      {{4, 6, 0}, 1, {38, 6, 0}, 3.0f, true, 6 * 3.0f + 28},
      {{4, 6, 0}, 1, {8, 6, 0}, 0.5f, true, 2.0f},             // never leaves preferred ground
      {{34, 6, 0}, 7, {4, 6, 0}, 0.5f, true, 24 + 6 * 0.5f},   // plain, then onto preferred
      {{4, 6, 0}, 1, {80, 6, 0}, 0.5f, false, 0.0f},           // beyond the strip: no cost
  };
  for (const Case& c : cases) {
    QXFastNavmeshEdgeLocation out;
    float cost = -1.0f;
    EXPECT_EQ(QXNavmeshPreferredCostValidator::MeasureCost(At(strip, c.triangle, c.start), c.target, out,
                                                           QXPathSmootherRayCast(), c.multiplier, cost),
              c.reached)
        << c.target.x;
    EXPECT_NEAR(cost, c.cost, 1e-3f) << c.start.x << " " << c.target.x << " " << c.multiplier;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshCastContext, WideLinesCheckASideLineEitherSideUnlessSkippedOrPulledIn) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // 4 x 4 squares of 100; squares (0, 2) and (3, 2) are closed to large creatures.
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) {
    m.BuildQuadGrid(4);
    for (uint16_t square : {uint16_t(2 * 4 + 0), uint16_t(2 * 4 + 3)}) {
      m.GetTriangle(uint16_t(2 * square))->flags |= 0x10;
      m.GetTriangle(uint16_t(2 * square + 1))->flags |= 0x10;
    }
  });
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  request->m_actorRadius = 80.0f;  // large for straight lines
  const QXPathSmootherSearchFilters costs(*request.Get());
  ASSERT_TRUE(costs.parameters.largeActor);
  const QXNavmeshCastContext context(costs.parameters, &costs, 100.0f);
  // The centre line runs along y = 150 from x 80 to 320; the left line at y =
  // 240 starts and ends in the closed squares unless pulled in by 45.
  struct Case {
    bool startAhead, endBack, skipFirst, skipSecond;
    bool reached;
  };
  const Case cases[] = {
      {false, false, false, false, false}, {true, false, false, false, false}, {false, true, false, false, false},
      {true, true, false, false, true},    {false, false, true, false, true},  {false, false, false, true, false},
      {true, true, true, true, true},
  };
  const QXFastNavmeshEdgeLocation start = At(grid, uint16_t(2 * (1 * 4 + 0)), {80, 150, 0});
  for (const Case& c : cases) {
    QXFastNavmeshEdgeLocation out;
    float cost = -1.0f;
    EXPECT_EQ(context.WideCast(start, {320, 150, 0}, out, c.startAhead, c.endBack, c.skipFirst, c.skipSecond, cost),
              c.reached)
        << c.startAhead << c.endBack << c.skipFirst << c.skipSecond;
    // The centre line always arrives: its place and cost are reported.
    EXPECT_NEAR(cost, 240.0f, 1e-3f);
    EXPECT_NEAR(out.point.x, 320.0f, 1e-3f);
  }
  // A blocked centre line fails at once, with no cost.
  QXFastNavmeshEdgeLocation out;
  float cost = -1.0f;
  EXPECT_FALSE(context.WideCast(start, {40, 260, 0}, out, true, true, true, true, cost));
  EXPECT_EQ(cost, 0.0f);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshCorridorSet, StretchesAlongTheCorridorCostTheMultiplierAndLeavingItIsCountedOutside) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(5, 10.0f); });
  // The line from (4, 6) to (38, 6) starts in triangle 1 and enters 0, 3, 2,
  // 5, 4, 7, 6 at x = 6, 10, 16, 20, 26, 30, 36.
  struct Case {
    std::vector<uint16_t> corridor;
    float cost;
  };
  const Case cases[] = {
      {{1, 0, 3, 2}, 16 * 0.5f + 18},         // followed, then left at x = 20
      {{1, 3}, 2 * 0.5f + 4 + 6 * 0.5f + 22},  // left at 6, found again at 10, left at 16
      {{}, 34},                                // no corridor: all outside
      {{1, 0, 3, 2, 5, 4, 7, 6}, 34 * 0.5f},   // inside all the way
  };
  for (const Case& c : cases) {
    QXTArray<QXFastNavmeshTriLocation> path;
    for (uint16_t triangle : c.corridor) path.Add({&strip, triangle, strip.GetTriangleCenter(triangle)});
    QXTSmartPointer<QXNavmeshCorridorSet> corridor(new QXNavmeshCorridorSet(path, 0.5f, QXPathSmootherRayCast()));
    QXFastNavmeshEdgeLocation out;
    float cost = -1.0f;
    EXPECT_TRUE(corridor->MeasureCost(At(strip, 1, {4, 6, 0}), {38, 6, 0}, out, cost));
    EXPECT_NEAR(cost, c.cost, 1e-3f) << c.corridor.size();
    // Measuring again gives the same: nothing of a walk stays in the set.
    float again = -1.0f;
    EXPECT_TRUE(corridor->MeasureCost(At(strip, 1, {4, 6, 0}), {38, 6, 0}, out, again));
    EXPECT_EQ(again, cost);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshCastContext, ArcCastsWalkTheTurnInChordsAndStopAtWhatTheActorMayNotEnter) {
  PathingReportCapture capture;
  struct Case {
    bool blocked;       // square (5, 5), on the counter-clockwise quarter, is closed to large creatures
    bool counterClockwise;
    bool withRules;     // the context's rules (a large actor) or none
    bool reached;
  };
  const Case cases[] = {
      {false, true, true, true},  {true, true, true, false}, {true, true, false, true},
      {true, false, true, true},  // the long way round misses the square
  };
  for (const Case& c : cases) {
    PathingTestWorld world;
    TestNavmesh& grid = world.Add(1, [&c](TestNavmesh& m) {
      m.BuildQuadGrid(8);
      if (c.blocked) {
        m.GetTriangle(2 * (5 * 8 + 5))->flags |= 0x10;
        m.GetTriangle(2 * (5 * 8 + 5) + 1)->flags |= 0x10;
      }
    });
    QXPathingRequest::EdgeCostParameters parameters;
    parameters.largeActor = true;
    parameters.canWalk = true;
    const QXNavmeshCastContext context(parameters, nullptr, 20.0f);
    QXNavmeshMath::Circle circle;
    circle.x = 410.0f;
    circle.y = 390.0f;
    circle.radius = 200.0f;
    QXNavmeshCastArc arc;
    arc.startNormal = NiPoint2(1, 0);
    arc.endNormal = NiPoint2(0, 1);
    arc.counterClockwise = c.counterClockwise;
    const QXFastNavmeshEdgeLocation start = At(grid, 2 * (3 * 8 + 6) + 1, {610, 390, 0});
    QXFastNavmeshEdgeLocation out;
    const bool reached = c.withRules ? context.ArcCast(start, circle, arc, out)
                                     : QXNavmeshCastContext::ArcCastPlain(start, circle, arc, out);
    EXPECT_EQ(reached, c.reached) << c.blocked << c.counterClockwise << c.withRules;
    if (reached) {
      EXPECT_NEAR(out.point.x, 410.0f, 1e-2f);
      EXPECT_NEAR(out.point.y, 590.0f, 1e-2f);
    } else {
      // Stopped short of the closed square, on the quarter.
      EXPECT_GT(out.point.x, 500.0f);
      EXPECT_LT(out.point.y, 600.0f);
    }
    // The turn's edges 20 either side pass the closed square too.
    if (c.counterClockwise && c.withRules) {
      EXPECT_EQ(context.OffsetArcCast(start, circle, arc), !c.blocked);
    }
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshCastContext, ABlockedChordEndsTheArcAsOneOutOfStepsWhereItStopped) {
  // A three-quarter turn (18 chords of 15 degrees and the last) cast with a
  // callback: it reaches every target but refuses the chord of the blocked step.
  QXNavmeshMath::Circle circle;
  circle.x = 0.0f;
  circle.y = 0.0f;
  circle.radius = 100.0f;
  QXNavmeshCastArc arc;
  arc.startNormal = NiPoint2(1, 0);
  arc.endNormal = NiPoint2(0, -1);
  arc.counterClockwise = true;
  QXFastNavmeshEdgeLocation start;
  start.point = NiPoint3(100, 0, 0);
  struct Case {
    int blockedAt;  // the chord refused (-1: none)
    bool reached;
    int chords;     // chords cast
  };
  const Case cases[] = {{-1, true, 18}, {0, false, 1}, {5, false, 6}, {17, false, 18}};
  for (const Case& c : cases) {
    int chords = 0;
    const auto cast = [&c, &chords](const QXFastNavmeshEdgeLocation&, const NiPoint3& to,
                                    QXFastNavmeshEdgeLocation& reached) {
      const bool open = chords != c.blockedAt;
      ++chords;
      reached.point = open ? to : to * 0.5f;  // a refused chord stops half way
      return open;
    };
    QXFastNavmeshEdgeLocation out;
    EXPECT_EQ(QXNavmeshCastContext::ArcCast(cast, start, circle, arc, out), c.reached) << c.blockedAt;
    EXPECT_EQ(chords, c.chords) << c.blockedAt;
    if (c.reached) {
      EXPECT_NEAR(out.point.x, 0.0f, 1e-3f);
      EXPECT_NEAR(out.point.y, -100.0f, 1e-3f);
    } else {
      // Where the refused chord stopped: half way to its target, 50 from the centre.
      EXPECT_NEAR(std::sqrt(out.point.x * out.point.x + out.point.y * out.point.y), 50.0f, 1e-2f) << c.blockedAt;
    }
  }
}

}  // namespace
