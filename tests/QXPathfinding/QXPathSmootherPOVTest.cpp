#include "QXPathfinding/QXPathSmootherPOV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PathingTestWorld.h"
#include "QXPathfinding/INavmeshSearchFilterSet.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXPathSmootherHeightValidator.h"
#include "QXPathfinding/QXPathSmootherOpenValidator.h"
#include "QXPathfinding/QXPathSmootherSearchFilters.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

constexpr float kPi = 3.14159265358979f;

class PassAll : public INavmeshSearchFilterSet {
 public:
  bool PassesFilter(const QXNavmeshEdgeCrossing&, float&) const override { return true; }
};

// The generator's calls in order: P point, L line, A arc (with its node's
// centre, radius and turning angle).
class RecordingGenerator : public QXPathSmootherGenerator {
 public:
  struct Arc {
    NiPoint3 centre;
    float radius;
    float angle;
  };
  void AddPoint(const QXFastNavmeshEdgeLocation& location, const NiPoint3&) override {
    m_calls += "P";
    m_points.push_back(location.point);
  }
  bool AddArc(const POVTurn& turn, const POVNode& node, const QXFastNavmeshEdgeLocation&,
              const QXFastNavmeshEdgeLocation&) override {
    m_calls += "A";
    m_arcs.push_back({node.centre, node.radius, turn.GetAngle()});
    return true;
  }
  bool AddLine(const QXFastNavmeshEdgeLocation&, const QXFastNavmeshEdgeLocation&) override {
    m_calls += "L";
    return true;
  }
  std::string m_calls;
  std::vector<NiPoint3> m_points;
  std::vector<Arc> m_arcs;
};

// The centres of every candidate the smoother makes.
class PointListener : public QXPathSmootherPOV::DebugListener {
 public:
  void OnPoint(const NiPoint3& point) override { m_points.push_back(point); }
  void OnStraightCast(const NiPoint3&, const NiPoint3&, bool) override { ++m_straightCasts; }
  void OnArcCast(const NiPoint3&, const POVTurn&, bool) override {}
  bool Has(float x, float y) const {
    for (const NiPoint3& p : m_points) {
      if (std::fabs(p.x - x) < 0.05f && std::fabs(p.y - y) < 0.05f) return true;
    }
    return false;
  }
  std::vector<NiPoint3> m_points;
  int m_straightCasts = 0;
};

QXFastNavmeshTriLocation Locate(QXNavmesh& mesh, const NiPoint3& point) {
  QXFastNavmeshTriLocation location;
  location.navmesh = &mesh;
  location.triangle = mesh.FindTriangleDefault(point);
  location.point = point;
  return location;
}

// A smoothing run over the triangle search's corridor from start to goal.
struct SmoothRun {
  SmoothRun(QXNavmesh& mesh, const NiPoint3& from, const NiPoint3& to, float radius,
            const QXTSmartPointer<QXNavmeshHideAreas>& areas = QXTSmartPointer<QXNavmeshHideAreas>())
      : request(QXPathingRequest::Create()) {
    request->m_actorRadius = radius;
    request->m_hideAreas = areas;
    start = Locate(mesh, from);
    goal = Locate(mesh, to);
    QXNavmeshSearch search;
    QXNavmeshSearch::DataArray path;
    QXNavmeshSearch::LinkArray crossed;
    PassAll filters;
    search.FindPath(start, goal, path, crossed, &filters);
    for (uint32_t i = 0; i < path.GetSize(); ++i) triangles.Add(path.GetAt(i));
    for (uint32_t i = 0; i < crossed.GetSize(); ++i) edges.Add(crossed.GetAt(i));
  }
  bool Run(PointListener* listener = nullptr) {
    const QXPathSmootherSearchFilters costs(*request);
    QXPathSmootherOpenValidator validator;
    QXPathSmootherPOV smoother(*request, blocked, triangles, edges, costs, validator, generator);
    smoother.SetDebugListener(listener);
    return smoother.Smooth(start, goal);
  }
  QXTSmartPointer<QXPathingRequest> request;
  QXFastNavmeshTriLocation start, goal;
  QXTriLocationArray triangles;
  QXEdgeHandleArray edges;
  QXBadEdgeArray blocked;
  RecordingGenerator generator;
};

bool InL(uint32_t i, uint32_t j) { return i == 0 || j == 0; }

TEST(QXPathSmootherPOV, TurnsAreMeasuredInTheSenseOfTheirSide) {
  const struct {
    NiPoint2 a, b;
    int32_t side;
    float angle;
  } cases[] = {
      {{1, 0}, {1, 0}, 0, 0.0f},           {{1, 0}, {1, 0}, 1, 2 * kPi},
      {{1, 0}, {-1, 0}, 0, kPi},           {{1, 0}, {-1, 0}, 1, kPi},
      {{1, 0}, {0, 1}, 0, kPi / 2},        {{1, 0}, {0, 1}, 1, 3 * kPi / 2},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(POVTurn::GetTurnAngle(c.a, c.b, c.side), c.angle, 1e-5f) << c.side << " " << c.b.x << " " << c.b.y;
  }
}

TEST(QXPathSmootherPOV, AWallVertexIsACornerWhereTheWallTurnsIntoTheCorridor) {
  // in points back along the wall, out ahead; s = z of in x out on the left wall.
  const auto unit = [](float degrees) {
    return NiPoint3(std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180), 0.0f);
  };
  const struct {
    float in, out;
    bool left, single, corner;
  } cases[] = {
      {180, 0, true, false, false},      // straight: d = -1, s = 0
      {180, 90, true, false, true},      // a right angle into the corridor: s = -1
      {180, -90, true, false, false},    // away from it
      {180, -90, false, false, true},    // the same turn on the right wall
      {180, 0.5f, true, false, false},   // d <= 0 needs s below -0.02 (s = -0.0087)
      {180, 2.0f, true, false, true},    // s = -0.035
      {0, 1.0f, true, false, true},      // d > 0 passes with s up to +0.02 (s = 0.017)
      {0, 2.0f, true, false, false},     // s = 0.035
      {180, -90, true, true, true},      // a wall of one vertex always
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QXPathSmootherPOV::IsWallCorner(unit(c.in), unit(c.out), c.left, c.single), c.corner)
        << c.in << " " << c.out << " " << c.left;
  }
}

TEST(QXPathSmootherPOV, EmitsALineForAClearPieceAndRoundsACornerAtTheRadiusPlusTheMargin) {
  PathingReportCapture capture;
  const struct {
    const char* name;
    bool lShape;
    NiPoint3 from, to;
    const char* calls;
  } cases[] = {
      {"open ground", false, {50, 150, 0}, {250, 150, 0}, "PLP"},
      {"one triangle", false, {110, 120, 0}, {190, 180, 0}, "PLP"},
      {"around the L", true, {50, 250, 0}, {250, 50, 0}, "PLALP"},
  };
  for (const auto& c : cases) {
    PathingTestWorld world;
    TestNavmesh& mesh = world.Add(1, [&c](TestNavmesh& m) {
      if (c.lShape) {
        m.BuildQuadMask(3, InL);
      } else {
        m.BuildQuadGrid(3);
      }
    });
    SmoothRun run(mesh, c.from, c.to, 10.0f);
    ASSERT_TRUE(run.Run()) << c.name;
    EXPECT_EQ(run.generator.m_calls, c.calls) << c.name;
    ASSERT_EQ(run.generator.m_points.size(), 2u) << c.name;
    // A goal on a triangle's edge may be nudged into the triangle by the walk.
    EXPECT_NEAR(run.generator.m_points.front().x, c.from.x, 0.01f) << c.name;
    EXPECT_NEAR(run.generator.m_points.back().x, c.to.x, 0.5f) << c.name;
    EXPECT_NEAR(run.generator.m_points.back().y, c.to.y, 0.5f) << c.name;
    if (c.lShape) {
      ASSERT_EQ(run.generator.m_arcs.size(), 1u);
      EXPECT_EQ(run.generator.m_arcs[0].centre, NiPoint3(100, 100, 0));
      EXPECT_FLOAT_EQ(run.generator.m_arcs[0].radius, 15.0f);
      // The tangents from the start and to the goal meet the circle well short of a right angle.
      EXPECT_GT(run.generator.m_arcs[0].angle, 0.5f);
      EXPECT_LT(run.generator.m_arcs[0].angle, kPi / 2);
    }
    EXPECT_TRUE(run.blocked.IsEmpty()) << c.name;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPOV, AKStateChainMakesThreePlusTwoKCalls) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // A U: down the left column, along the bottom, up the right column.
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) {
    m.BuildQuadMask(3, [](uint32_t i, uint32_t j) { return i == 0 || j == 0 || i == 2; });
  });
  SmoothRun run(mesh, {50, 250, 0}, {250, 250, 0}, 10.0f);
  ASSERT_TRUE(run.Run());
  const size_t k = run.generator.m_arcs.size();
  EXPECT_EQ(k, 2u);
  EXPECT_EQ(run.generator.m_calls.size(), 3 + 2 * k);
  EXPECT_EQ(run.generator.m_calls, "PLALALP");
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPOV, AnActorTooWideFailsAndBlocksEachNarrowEdgeOnce) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(4); });
  SmoothRun run(mesh, {50, 50, 0}, {350, 50, 0}, 60.0f);
  for (int repeat = 0; repeat < 3; ++repeat) {
    run.generator = RecordingGenerator();
    EXPECT_FALSE(run.Run());
    // The edges across the strip (100 units) are narrower than 2 x 65; the diagonals (141) are not.
    EXPECT_EQ(run.blocked.GetSize(), 3u) << repeat;
  }
  for (uint32_t i = 0; i < run.blocked.GetSize(); ++i) {
    NiPoint3 a, b;
    const QXFastNavmeshEdgeHandle& edge = run.blocked.GetAt(i);
    ASSERT_TRUE(edge.navmesh->GetEdgeVertices(edge.triangle, uint32_t(edge.edge), a, b));
    EXPECT_NEAR((b - a).Length(), 100.0f, 0.01f);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPOV, StraightWallsMakeNoCornersAndAStartBesideAWallGetsExits) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(4); });
  {
    SmoothRun run(mesh, {50, 50, 0}, {350, 50, 0}, 10.0f);
    PointListener listener;
    ASSERT_TRUE(run.Run(&listener));
    // The start and the end only.
    EXPECT_EQ(listener.m_points.size(), 2u);
    EXPECT_EQ(run.generator.m_calls, "PLP");
  }
  {
    // 8 units from the wall y = 0: three escapes up the clear side and two
    // wall exits (besides the start, the end and a corner).
    SmoothRun run(mesh, {50, 8, 0}, {350, 50, 0}, 10.0f);
    PointListener listener;
    ASSERT_TRUE(run.Run(&listener));
    for (const float y : {13.0f, 18.0f, 23.0f}) EXPECT_TRUE(listener.Has(50, y)) << y;
    EXPECT_TRUE(listener.Has(50 - 15 * 1.01f, 0.08f));
    EXPECT_TRUE(listener.Has(50 + 15 * 1.01f, 0.08f));
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPOV, AStartWalledInAllRoundGetsOnlyItsWallExits) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // A square of 20 inside the circle of radius 25 + 5 round the start.
  TestNavmesh& small = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(1, 20.0f); });
  SmoothRun run(small, {12, 8, 0}, {14, 6, 0}, 25.0f);
  ASSERT_TRUE(run.edges.IsEmpty());
  PointListener listener;
  EXPECT_FALSE(run.Run(&listener));
  // The start, the end and two wall exits beside each: no escapes.
  EXPECT_EQ(listener.m_points.size(), 6u);
  for (const NiPoint3& p : listener.m_points) {
    // Escapes would stand 10, 20 and 30 from the start; the wall exits stand beyond 25.
    const float fromStart = (p - NiPoint3(12, 8, 0)).Length();
    if (p == NiPoint3(14, 6, 0)) continue;
    EXPECT_FALSE(fromStart > 0.1f && fromStart < 25.0f) << p.x << " " << p.y;
  }
  EXPECT_TRUE(run.blocked.IsEmpty());
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPOV, TheClearDirectionIsTheMiddleOfTheWidestGap) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(1); });
  // A lone triangle with every edge inside the circle round its centroid.
  TestNavmesh& small = world.Add(2, [](TestNavmesh& m) { m.BuildQuadStrip(1, 20.0f); });
  const auto edgesNear = [](QXNavmesh& mesh, const NiPoint3& point, float radius) {
    QXTArray<QXFastNavmeshEdgeLocation> edges;
    QXPathing::FindBoundaryEdgesInRadius(mesh, point, radius, 64.0f, 180.0f, edges);
    return edges;
  };
  NiPoint2 direction;
  ASSERT_TRUE(QXPathSmootherPOV::FindClearDirection({50, 8, 0}, 15.0f, edgesNear(strip, {50, 8, 0}, 15.0f), direction));
  EXPECT_NEAR(direction.x, 0.0f, 1e-4f);
  EXPECT_NEAR(direction.y, 1.0f, 1e-4f);
  // In a corner the gap lies between the two walls.
  ASSERT_TRUE(QXPathSmootherPOV::FindClearDirection({8, 8, 0}, 15.0f, edgesNear(strip, {8, 8, 0}, 15.0f), direction));
  EXPECT_GT(direction.x, 0.5f);
  EXPECT_GT(direction.y, 0.5f);
  EXPECT_FALSE(
      QXPathSmootherPOV::FindClearDirection({10, 10, 0}, 30.0f, edgesNear(small, {10, 10, 0}, 30.0f), direction));
  EXPECT_TRUE(capture.m_reports.empty());
  EXPECT_FALSE(QXPathSmootherPOV::FindClearDirection({10, 10, 0}, 30.0f, QXTArray<QXFastNavmeshEdgeLocation>(),
                                                     direction));
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"Empty edge list, no work to do"}));
}

TEST(QXPathSmootherPOV, AvoidCirclesAroundTheStartOrGoalGetEscapesOnTheirEdge) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(6); });
  const struct {
    const char* name;
    NiPoint3 centre;
    uint32_t kind;
    NiPoint3 from, to;
    std::vector<std::pair<float, float>> escapes;
    bool smoothed;
  } cases[] = {
      // Radius 20 + 10 + 5 = 35 around the centre.
      {"start inside", {300, 300, 0}, QXNavmeshHideAreas::kSphereToo, {310, 300, 0}, {500, 300, 0}, {{335, 300}}, true},
      {"start at the centre", {300, 300, 0}, 0, {300, 300, 0}, {300, 500, 0}, {{300, 335}}, true},
      {"goal inside a blocking one", {300, 300, 0}, QXNavmeshHideAreas::kSphereToo, {100, 300, 0}, {300, 290, 0},
       {{300, 265}}, true},
      {"both at the centre", {300, 300, 0}, 0, {300, 300, 0}, {300, 300, 0}, {}, true},
  };
  for (const auto& c : cases) {
    QXTSmartPointer<QXNavmeshHideAreas> areas(new QXNavmeshHideAreas);
    QXNavmeshHideAreas::Entry entry;
    entry.a = c.centre;
    entry.radius = 20.0f;
    entry.kind = c.kind;
    areas->m_entries.Add(entry);
    SmoothRun run(mesh, c.from, c.to, 10.0f, areas);
    PointListener listener;
    EXPECT_EQ(run.Run(&listener), c.smoothed) << c.name;
    // Start, circle, end and the escapes.
    // Escapes are the only candidates on the circle's edge.
    size_t onEdge = 0;
    for (const NiPoint3& p : listener.m_points) onEdge += std::fabs((p - c.centre).Length() - 35.0f) < 0.01f;
    EXPECT_EQ(onEdge, c.escapes.size()) << c.name;
    for (const auto& [x, y] : c.escapes) EXPECT_TRUE(listener.Has(x, y)) << c.name << " " << x << " " << y;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPOV, ACrossableCircleOnTheLineCostsItsDetourAndABlockingOneIsGoneAround) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(6); });
  for (const uint32_t kind : {uint32_t(QXNavmeshHideAreas::kSphere), uint32_t(QXNavmeshHideAreas::kSphereToo)}) {
    QXTSmartPointer<QXNavmeshHideAreas> areas(new QXNavmeshHideAreas);
    QXNavmeshHideAreas::Entry entry;
    entry.a = NiPoint3(300, 300, 0);
    entry.radius = 20.0f;
    entry.kind = kind;
    areas->m_entries.Add(entry);
    SmoothRun run(mesh, {100, 300, 0}, {500, 300, 0}, 10.0f, areas);
    ASSERT_TRUE(run.Run()) << kind;
    // The line through the circle costs more than going round it, so both go round.
    EXPECT_EQ(run.generator.m_calls, "PLALP") << kind;
    ASSERT_EQ(run.generator.m_arcs.size(), 1u);
    EXPECT_FLOAT_EQ(run.generator.m_arcs[0].radius, 35.0f);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathSmootherPOV, ABrokenCorridorIsReported) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(3); });
  SmoothRun run(mesh, {50, 50, 0}, {250, 50, 0}, 10.0f);
  ASSERT_GE(run.edges.GetSize(), 2u);
  QXEdgeHandleArray edges;
  // Each edge in the other's place: neither lies in its triangle nor leads to the next.
  edges.Add(run.edges.GetAt(1));
  edges.Add(run.edges.GetAt(0));
  const QXPathSmootherSearchFilters costs(*run.request);
  QXPathSmootherOpenValidator validator;
  QXPathSmootherPOV smoother(*run.request, run.blocked, run.triangles, edges, costs, validator, run.generator);
  EXPECT_EQ(capture.Count("Triangle and Edge list mismatch."), 2);
  EXPECT_EQ(capture.Count("Edge doesn't properly connect triangles in the triangle list"), 2);
}

}  // namespace
