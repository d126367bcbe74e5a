#include "QXPathfinding/QXNavmeshSearch.h"

#include <gtest/gtest.h>

#include "PathingTestWorld.h"
#include "QXPathfinding/INavmeshSearchFilterSet.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"

namespace {

// Passes every crossing but those into the triangles it lists.
class BlockingFilters : public INavmeshSearchFilterSet {
 public:
  bool PassesFilter(const QXNavmeshEdgeCrossing& crossing, float&) const override {
    for (uint16_t t : m_blocked) {
      if (crossing.nextTriangle == t) return false;
    }
    return true;
  }
  std::vector<uint16_t> m_blocked;
};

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
    const uint16_t goal = i == 2 ? 1 : 4;
    EXPECT_EQ(search.FindPath(On(mesh, 1), On(mesh, goal), triangles, edges, &filters, &visited), c.found) << i;
    std::vector<uint16_t> path;
    for (uint32_t k = 0; k < triangles.GetSize(); ++k) path.push_back(triangles.GetAt(k).triangle);
    EXPECT_EQ(path, c.path) << i;
    ASSERT_EQ(edges.GetSize() + 1, triangles.GetSize());
    for (uint32_t k = 0; k < edges.GetSize(); ++k) EXPECT_EQ(edges.GetAt(k).triangle, path[k]);
    EXPECT_FALSE(visited.IsEmpty() && c.path.size() > 1);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
