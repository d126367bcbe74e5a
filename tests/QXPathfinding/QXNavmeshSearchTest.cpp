/*
 * Runs the triangle search on small strips and grids and checks the path, the links between its
 * triangles, and the list of visited nodes. A failed search still yields a path, to the node
 * nearest the goal, so the tests compare paths for failures as well. Most searches use a stub
 * filter set that blocks chosen triangles; others use the standard set to test the actor's radius.
 * The hide and cost-limited sets are checked on a single crossing without a search. The last test
 * runs several searches at once over one shared grid.
 */
#include "QXPathfinding/QXNavmeshSearch.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <utility>

#include "PathingTestWorld.h"
#include "QXPathfinding/INavmeshSearchFilterSet.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"
#include "QXPathfinding/QXNavmeshSearchHideFilter.h"
#include "QXPathfinding/QXNavmeshSearchMaxCostFilters.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace {

// Passes every crossing but those into the triangles it lists.
class BlockingFilters : public INavmeshSearchFilterSet {
 public:
  // Compares the index alone, so a listed number is blocked on whichever navmesh it occurs. The
  // cost stays as it came in, and nothing is modified, so one object can serve several threads.
  bool PassesFilter(const QXNavmeshEdgeCrossing& crossing, float&) const override {
    for (uint16_t t : m_blocked) {
      if (crossing.nextTriangle == t) return false;
    }
    return true;
  }
  std::vector<uint16_t> m_blocked;
};

// Takes the triangle's centre as the point; tests that need another point overwrite it afterwards.
QXFastNavmeshTriLocation On(QXNavmesh& mesh, uint16_t triangle) {
  QXFastNavmeshTriLocation location;
  location.navmesh = &mesh;
  location.triangle = triangle;
  location.point = mesh.GetTriangleCenter(triangle);
  return location;
}

TEST(QXNavmeshSearch, FindsAChainOfTrianglesAroundWhatTheFiltersRefuse) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& mesh = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(3); });
  // path is the expected chain even when found is false. With triangle 2 blocked, the way from 1
  // to 4 breaks off after 3, and the search returns the part up to there.
  struct Case {
    std::vector<uint16_t> blocked;
    bool found;
    std::vector<uint16_t> path;
  };
  // The strip's triangles lie in the order 1, 0, 3, 2, 5, 4.
  const Case cases[] = {{{}, true, {1, 0, 3, 2, 5, 4}}, {{2}, false, {1, 0, 3}}, {{}, true, {1}}};
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    BlockingFilters filters;
    filters.m_blocked = c.blocked;
    QXNavmeshSearch search;
    QXNavmeshSearch::DataArray triangles;
    QXNavmeshSearch::LinkArray edges;
    QXTArray<QXFastNavmeshTriLocation> visited;
    // The third row asks for the triangle it starts on.
    const uint16_t goal = i == 2 ? 1 : 4;
    EXPECT_EQ(search.FindPath(On(mesh, 1), On(mesh, goal), triangles, edges, &filters, &visited), c.found) << i;
    std::vector<uint16_t> path;
    for (uint32_t k = 0; k < triangles.GetSize(); ++k) path.push_back(triangles.GetAt(k).triangle);
    EXPECT_EQ(path, c.path) << i;
    // There is one link fewer than triangles, and link k names the triangle left at step k. The
    // assertion also keeps path[k] in range below.
    ASSERT_EQ(edges.GetSize() + 1, triangles.GetSize());
    for (uint32_t k = 0; k < edges.GetSize(); ++k) EXPECT_EQ(edges.GetAt(k).triangle, path[k]);
    // An empty visited list is accepted just for the path of one triangle.
    EXPECT_FALSE(visited.IsEmpty() && c.path.size() > 1);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

// Drops the navmesh and keeps the indices, so the result identifies a path only if it stays on one
// navmesh.
std::vector<uint16_t> Triangles(const QXNavmeshSearch::DataArray& path) {
  std::vector<uint16_t> out;
  for (uint32_t k = 0; k < path.GetSize(); ++k) out.push_back(path.GetAt(k).triangle);
  return out;
}

TEST(QXNavmeshSearch, EndsAtTheStartTheGoalOrTheNodeNearestTheGoal) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(3); });
  TestNavmesh& island = world.Add(2, [](TestNavmesh& m) { m.BuildQuadStrip(1, 100.0f, 0.0f); });
  BlockingFilters filters;
  QXNavmeshSearch search;
  QXNavmeshSearch::DataArray triangles;
  QXNavmeshSearch::LinkArray edges;
  // Start triangle = goal triangle: the start alone, at the caller's point.
  QXFastNavmeshTriLocation start = On(strip, 1);
  // Off the centre, so that the check can tell the caller's point from one the search might
  // compute.
  start.point.x += 10.0f;
  EXPECT_TRUE(search.FindPath(start, On(strip, 1), triangles, edges, &filters));
  ASSERT_EQ(triangles.GetSize(), 1u);
  EXPECT_EQ(triangles.GetAt(0).point.x, start.point.x);
  EXPECT_TRUE(edges.IsEmpty());
  // A goal nothing leads to: the path to the triangle nearest it, and false.
  // The same search object serves again: nothing of the last search is left.
  QXFastNavmeshTriLocation unreachable = On(island, 0);
  // The strip ends at x = 300, which makes its last triangle, 4, the nearest to this point. The
  // search therefore walks the whole strip before it fails.
  unreachable.point = NiPoint3(900.0f, 50.0f, 0.0f);
  EXPECT_FALSE(search.FindPath(On(strip, 1), unreachable, triangles, edges, &filters));
  EXPECT_EQ(Triangles(triangles), (std::vector<uint16_t>{1, 0, 3, 2, 5, 4}));
  EXPECT_EQ(edges.GetSize(), 5u);
  EXPECT_TRUE(capture.m_reports.empty());
  // Without a filter set the search reports it and ends at the start.
  EXPECT_FALSE(search.FindPath(On(strip, 1), On(strip, 4), triangles, edges, nullptr));
  // The six triangles of the previous search must be gone from the output arrays.
  EXPECT_EQ(Triangles(triangles), (std::vector<uint16_t>{1}));
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"NULL pFilters in Navmesh search"}));
}

TEST(QXNavmeshSearch, AnActorAboveTheLargeRadiusKeepsOffNoLargeCreatureTriangles) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // The strip's middle square is closed to large creatures; the only way
  // from triangle 1 to 4 leads through it.
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) {
    m.BuildQuadStrip(3);
    m.GetTriangle(2)->flags |= 0x10;
    m.GetTriangle(3)->flags |= 0x10;
  });
  // A radius of exactly 80 still fits and 80.01 does not.
  const std::pair<float, bool> cases[] = {{35.0f, true}, {80.0f, true}, {80.01f, false}, {120.0f, false}};
  for (const auto& [radius, found] : cases) {
    QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
    request.Get()->m_actorRadius = radius;
    const QXNavmeshSearchFilters filters(*request.Get(), nullptr, nullptr);
    QXNavmeshSearch search;
    QXNavmeshSearch::DataArray triangles;
    QXNavmeshSearch::LinkArray edges;
    EXPECT_EQ(search.FindPath(On(strip, 1), On(strip, 4), triangles, edges, &filters), found) << radius;
    // Triangle 3 is the first flagged one on the way, so a refused actor gets as far as triangles
    // 1 and 0.
    EXPECT_EQ(Triangles(triangles).size(), found ? 6u : 2u) << radius;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshSearch, NavmeshesWhoseIDsShareTheLowHalfKeepTheirOwnNodes) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // Two navmeshes side by side, joined by a portal, with the same low 16 bits.
  TestNavmesh& west = world.Add(0x00010005, [](TestNavmesh& m) { m.BuildQuadGrid(2, 512.0f); });
  TestNavmesh& east = world.Add(0x00020005, [](TestNavmesh& m) { m.BuildQuadGrid(1, 512.0f, 0.0f, 1024.0f); });
  west.SetPortal(2, 1, 0x00020005, 1);
  east.SetPortal(1, 2, 0x00010005, 2);
  BlockingFilters filters;
  QXNavmeshSearch search;
  QXNavmeshSearch::DataArray triangles;
  QXNavmeshSearch::LinkArray edges;
  // The route ends in triangles 1 and 0 of the eastern navmesh, numbers that the western one has
  // already used. Were nodes told apart by triangle and the low half 0x0005 alone, the eastern
  // pair would pass for nodes already reached, and the goal would be missed.
  ASSERT_TRUE(search.FindPath(On(west, 1), On(east, 0), triangles, edges, &filters));
  ASSERT_GE(triangles.GetSize(), 3u);
  EXPECT_EQ(triangles.GetAt(triangles.GetSize() - 1).navmesh, &east);
  EXPECT_EQ(triangles.GetAt(triangles.GetSize() - 2).navmesh, &east);
  EXPECT_EQ(triangles.GetAt(triangles.GetSize() - 2).triangle, 1);
  QXTArray<QXNavmeshVisitedTriangle> visited;
  search.GetVisitedNodes(visited);
  std::set<std::pair<const QXNavmesh*, uint16_t>> seen;
  for (uint32_t i = 0; i < visited.GetSize(); ++i) {
    const QXNavmeshVisitedTriangle& record = visited.GetAt(i);
    // insert gives false for a pair seen before, so no triangle may be listed twice for the same
    // navmesh.
    EXPECT_TRUE(seen.insert({record.navmesh, record.triangle}).second) << i;
    EXPECT_EQ(record.extra0, 0u);
    EXPECT_EQ(record.extra1, 0u);
  }
  // Triangles 0 and 1 of both navmeshes were reached as four nodes.
  for (const QXNavmesh* mesh : {static_cast<const QXNavmesh*>(&west), static_cast<const QXNavmesh*>(&east)}) {
    EXPECT_TRUE(seen.count({mesh, 0}) == 1 && seen.count({mesh, 1}) == 1);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshSearch, ListsAtMostTenThousandVisitedTriangles) {
  PathingReportCapture capture;
  PathingTestWorld world;
  // 78 x 78 squares: 12,168 triangles, all reached on the way to a goal that
  // lies on another navmesh.
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(78, 10.0f); });
  TestNavmesh& island = world.Add(2, [](TestNavmesh& m) { m.BuildQuadStrip(1, 10.0f); });
  BlockingFilters filters;
  QXNavmeshSearch search;
  QXNavmeshSearch::DataArray triangles;
  QXNavmeshSearch::LinkArray edges;
  QXFastNavmeshTriLocation goal = On(island, 0);
  // The grid ends at (780, 780), so this point lies beyond its far corner. No portal leads to the
  // other navmesh, and the search runs out of triangles instead of finding the goal.
  goal.point = NiPoint3(2000.0f, 2000.0f, 0.0f);
  EXPECT_FALSE(search.FindPath(On(grid, 0), goal, triangles, edges, &filters));
  QXTArray<QXNavmeshVisitedTriangle> visited;
  visited.Add(QXNavmeshVisitedTriangle());  // emptied first
  search.GetVisitedNodes(visited);
  // The limit cuts the list, not the search: the path checked below still reaches the far corner.
  EXPECT_EQ(visited.GetSize(), QXNavmeshSearch::kMaxVisited);
  for (uint32_t i = 0; i < visited.GetSize(); ++i) ASSERT_EQ(visited.GetAt(i).navmesh, &grid) << i;
  // The best node lies in the grid's corner square nearest the goal.
  EXPECT_EQ(triangles.GetAt(triangles.GetSize() - 1).triangle / 2, 78 * 78 - 1);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshSearch, HideStepsPayForNearingTheThreatAndCostLimitedStepsStopShortOfTheLimit) {
  struct HideCase {
    NiPoint3 from, to, threat;
    float added;
  };
  // The cost has two parts. Nearness is 1 - d / 512, with d measured from the end of the step, and
  // is zero from 512 on. Direction is the cosine between the step and the line from its start to
  // the threat, and is zero when moving away. In the last row d = 100 gives 0.805 and the 45
  // degree angle adds 0.707. With the threat at the start there is no direction, and nearness
  // alone counts.
  const HideCase hides[] = {
      {{0, 0, 0}, {100, 0, 0}, {1000, 0, 0}, 1.0f},             // straight at it, beyond 512
      {{0, 0, 0}, {100, 0, 0}, {356, 0, 0}, 0.5f + 1.0f},       // 256 away, straight at it
      {{0, 0, 0}, {-100, 0, 0}, {412, 0, 0}, 0.0f},             // away, 512 from it
      {{0, 0, 0}, {0, 100, 0}, {0, -300, 0}, 1.0f - 400.0f / 512},  // away, within range
      {{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, 1.0f - 100.0f / 512},  // threat at the from point
      {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, 1.0f - 100.0f / 512 + 0.70710678f},
  };
  for (const HideCase& c : hides) {
    EXPECT_NEAR(QXNavmeshSearchHideFilter::ThreatCost(c.from, c.to, c.threat), c.added, 1e-5f)
        << c.threat.x << "," << c.threat.y;
  }

  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& strip = world.Add(1, [](TestNavmesh& m) { m.BuildQuadStrip(3); });
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  // A hide set prices what the standard set prices, plus the threat cost.
  const NiPoint3 threat(1000, 0, 0);
  const QXNavmeshSearchFilters standard(*request.Get(), nullptr, nullptr);
  const QXNavmeshSearchHideFilter hide(*request.Get(), nullptr, nullptr, &threat);
  // Filled in by hand: triangle 0 is left by its right edge for triangle 3, the next one along the
  // strip.
  QXNavmeshEdgeCrossing crossing;
  crossing.navmesh = crossing.nextNavmesh = &strip;
  crossing.triangle = 0;
  crossing.edge = 1;
  crossing.nextTriangle = 3;
  crossing.triangleRecord = strip.GetTriangle(0);
  crossing.nextTriangleRecord = strip.GetTriangle(3);
  crossing.fromPoint = strip.GetTriangleCenter(0);
  crossing.point = strip.GetTriangleCenter(3);
  float plain = 100.0f, hidden = 100.0f;
  ASSERT_TRUE(standard.PassesFilter(crossing, plain));
  ASSERT_TRUE(hide.PassesFilter(crossing, hidden));
  // The threat cost goes on top of the finished standard price and is not scaled by its factors.
  EXPECT_FLOAT_EQ(hidden, plain + QXNavmeshSearchHideFilter::ThreatCost(crossing.fromPoint, crossing.point, threat));
  // A cost-limited set passes a step only while the total stays strictly under the limit.
  crossing.fromCost = 10.0f;
  // The total is the 10 already spent plus the price of this step. A limit equal to that total
  // refuses the step, and 0.01 more lets it through.
  const std::pair<float, bool> limits[] = {{plain + 10.0f + 0.01f, true}, {plain + 10.0f, false}, {0.0f, false}};
  for (const auto& [limit, passes] : limits) {
    const QXNavmeshSearchMaxCostFilters limited(*request.Get(), nullptr, nullptr, limit);
    float cost = 100.0f;
    EXPECT_EQ(limited.PassesFilter(crossing, cost), passes) << limit;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshSearch, SearchesOnSeveralThreadsAtOnceFindTheSamePath) {
  PathingReportCapture capture;
  PathingTestWorld world;
  TestNavmesh& grid = world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(24, 10.0f); });
  const BlockingFilters filters;
  // Each run has its own search object and output arrays; the runs share the grid and the filters.
  // A failed search leaves path empty, which then differs from the expected path, asserted below
  // not to be empty.
  const auto run = [&](std::vector<uint16_t>& path) {
    QXNavmeshSearch search;
    QXNavmeshSearch::DataArray triangles;
    QXNavmeshSearch::LinkArray edges;
    if (search.FindPath(On(grid, 0), On(grid, 2 * 24 * 24 - 1), triangles, edges, &filters)) path = Triangles(triangles);
  };
  std::vector<uint16_t> expected;
  // Runs alone before any thread starts, so its path can serve as the reference.
  run(expected);
  ASSERT_FALSE(expected.empty());
  // Given its full size at once, because the threads hold references to the elements and a growing
  // vector would move them.
  std::vector<std::vector<uint16_t>> paths(4);
  std::vector<std::thread> threads;
  for (auto& path : paths) threads.emplace_back([&run, &path] { run(path); });
  // The paths may be read only after each thread has finished, and destroying a thread that was
  // not joined would end the program.
  for (std::thread& thread : threads) thread.join();
  for (const auto& path : paths) EXPECT_EQ(path, expected);
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
