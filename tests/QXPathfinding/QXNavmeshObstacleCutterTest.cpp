// Obstacle cuts on a 4 x 4 grid of 100-unit squares (square (i, j) holds
// triangles 2 (4 j + i) and 2 (4 j + i) + 1): what a cut makes, and that
// taking it out gives back the navmesh exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "PathingTestWorld.h"
#include "QXPathfinding/QXNavmeshObstacleCutRecord.h"
#include "QXPathfinding/QXNavmeshObstacleCutter.h"

namespace {

// Holds the parts of a navmesh that a cut changes and that must come back. The default comparison
// goes member by member, with no tolerance on vertices and with the order of the lists included.
struct Snapshot {
  std::vector<NiPoint3> vertices;
  std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint32_t>> triangles;
  // Pairs a triangle with the address of its cut record. The address is only compared, never
  // followed, so it may outlive the record.
  std::vector<std::pair<uint16_t, const void*>> entries;
  std::vector<uint16_t> obstacleVertices;
  std::vector<uint16_t> cover;
  bool operator==(const Snapshot&) const = default;
};

// ignoredFlags is masked out of the triangle flags only. Two snapshots can be compared only if
// both were taken with the same mask.
Snapshot Take(const QXNavmesh& mesh, uint32_t ignoredFlags = 0) {
  Snapshot s;
  for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v) s.vertices.push_back(*mesh.GetVertex(v));
  for (uint32_t t = 0; t < mesh.GetTriangleCount(); ++t) {
    const QXNavmeshTriangle& r = *mesh.GetTriangle(t);
    s.triangles.emplace_back(r.vertices[0], r.vertices[1], r.vertices[2], r.edgeLinks[0], r.edgeLinks[1],
                             r.edgeLinks[2], r.flags & ~ignoredFlags);
  }
  // Looks well past the 32 triangles of the grid instead of stopping at the triangle count, so an
  // entry left behind for a removed triangle shows up too.
  for (uint16_t t = 0; t < 2000; ++t) {
    QXTSmartPointer<QXNavmeshObstacleCutRecord> entry;
    if (mesh.FindCutTriangleEntry(t, entry)) s.entries.emplace_back(t, entry.Get());
  }
  for (uint32_t i = 0; i < mesh.GetObstacleVertices().GetSize(); ++i) s.obstacleVertices.push_back(mesh.GetObstacleVertices()[i]);
  for (uint32_t i = 0; i < mesh.GetCoverTriangles().GetSize(); ++i) s.cover.push_back(mesh.GetCoverTriangles()[i]);
  return s;
}

// The area is signed: counterclockwise corners give a positive value. For (0, 0), (100, 0), (100,
// 100) it is 0.5 * (100 * 100 - 0 * 100) = 5000. Requiring it to be above 0 therefore checks the
// winding as well as the size.
float Area2D(const QXNavmesh& mesh, uint32_t t) {
  NiPoint3 a, b, c;
  mesh.GetTriangleVertices(t, a, b, c);
  return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// The PathingTestWorld base is complete before mesh is initialised, so Add can be called there.
// The world owns the navmesh, and mesh is a reference into it.
struct CutWorld : PathingTestWorld {
  CutWorld() : mesh(Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(4); })) {}
  // Gives triangle 0's border edge 0 (y = 0) a kind-0 portal record.
  void AddPortal() {
    QXNavmeshEdgeExtraInfo record;
    record.type = 0;
    record.navmeshID = 2;
    record.triangle = 5;
    const uint16_t index = mesh.AddEdgeExtraInfo(record);
    // With the flag set, the link of edge 0 is an index into the extra infos and no longer a
    // neighbouring triangle, so the link and the flag have to change together.
    mesh.GetTriangle(0)->edgeLinks[0] = index;
    mesh.GetTriangle(0)->flags |= 1u;
  }
  TestNavmesh& mesh;
};

bool Listed(const QXTArray<NavmeshEdgeRef>& list, const NavmeshEdgeRef& ref) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] == ref) return true;
  }
  return false;
}

TEST(QXNavmeshObstacleCutter, ACutFillsTheHoleAndTakingItOutRestoresTheNavmeshExactly) {
  // Half a square is 5000. The box at (50, 50) lies on a diagonal and disables two triangles,
  // hence 10000, and its footprint is 20 * 20 = 400. The box at (50, 0) reaches from y = -10 to
  // 10, so only 20 * 10 = 200 of it lies inside the navmesh.
  struct Case {
    const char* name;
    NiPoint3 at;
    NiPoint3 half;
    float freed;  // the area of the disabled triangles inside the navmesh
    float hole;   // the footprint's area inside the navmesh
    bool portal;
  };
  const Case cases[] = {
      {"in one triangle", {60, 30, 0}, {5, 5, 50}, 5000, 100, false},
      {"across an edge", {50, 50, 0}, {10, 10, 50}, 10000, 400, false},
      {"beside a portal", {50, 10, 0}, {5, 5, 50}, 5000, 100, true},
      {"past the border", {50, 0, 0}, {10, 10, 50}, 5000, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathingReportCapture capture;
    CutWorld world;
    if (c.portal) world.AddPortal();
    // Taken after AddPortal, so the portal's link and flag are part of what has to come back.
    const Snapshot before = Take(world.mesh);
    const uint32_t vertices = world.mesh.GetVertexCount(), triangles = world.mesh.GetTriangleCount();
    // Adding half.z back to the lower corner puts the bottom at 0: a half of (5, 5, 50) gives (-5,
    // -5, 0) to (5, 5, 50).
    const auto box = MakeObstacleBox(c.at, c.half * -1.0f + NiPoint3(0, 0, c.half.z), c.half);
    QXNavmeshObstacleScratch lists;
    ASSERT_TRUE(world.mesh.ApplyObstacle(*box, lists));
    ASSERT_EQ(world.mesh.GetObstacleCount(), 1u);
    // This counted reference keeps the record alive after RemoveObstacle, when its portalRemaps
    // are still read.
    const QXTSmartPointer<QXNavmeshObstacleCutRecord> held(world.mesh.GetObstacle(0));
    const QXNavmeshObstacleCutRecord& record = *held.Get();
    EXPECT_EQ(record.kind, QXNavmeshObstacleCutRecord::kApplied);
    // The record keeps the array lengths from before the cut. These are also the indices of the
    // first added vertex and triangle, which is how the rest of the test tells new geometry from
    // old.
    EXPECT_EQ(record.savedVertexCount, vertices);
    EXPECT_EQ(record.firstAddedTriangle, triangles);
    EXPECT_EQ(record.addedVertexCount, world.mesh.GetVertexCount() - vertices);
    EXPECT_EQ(record.addedTriangleCount, world.mesh.GetTriangleCount() - triangles);
    ASSERT_GT(record.addedTriangleCount, 0u);
    EXPECT_EQ(world.mesh.GetObstacleVertices().GetSize(), record.addedVertexCount);
    // The added triangles cover what the disabled ones did, less the footprint.
    float added = 0.0f;
    for (uint32_t t = triangles; t < world.mesh.GetTriangleCount(); ++t) {
      EXPECT_GT(Area2D(world.mesh, t), 0.0f) << t;
      EXPECT_EQ(QXNavmeshObstacleCutter::GetDepth(world.mesh.GetTriangle(t)->flags), 1u);
      QXTSmartPointer<QXNavmeshObstacleCutRecord> entry;
      EXPECT_TRUE(world.mesh.FindCutTriangleEntry(uint16_t(t), entry) && entry.Get() == &record);
      added += Area2D(world.mesh, t);
    }
    float freed = 0.0f;
    for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) {
      EXPECT_NE(world.mesh.GetTriangle(record.disabledTriangles[i])->flags & QXNavmeshTriangle::kDisabled, 0u);
      // Disabled triangles keep their corners and their place in the array, so their area can
      // still be measured.
      freed += Area2D(world.mesh, record.disabledTriangles[i]);
    }
    EXPECT_NEAR(freed, c.freed, 0.01f);
    // For the box in one triangle this is 5000 - 100 = 4900.
    EXPECT_NEAR(added, c.freed - c.hole, 0.5f);
    // Every neighbour of the cut links to an added triangle or to nothing, and the link is returned.
    for (uint32_t i = 0; i < record.boundsTriangles.GetSize(); ++i) {
      const uint16_t n = record.boundsTriangles[i].triangle;
      const QXNavmeshTriangle& bounds = *world.mesh.GetTriangle(n);
      EXPECT_NE(bounds.flags & QXNavmeshTriangle::kCutter, 0u);
      EXPECT_EQ(QXNavmeshObstacleCutter::GetDepth(bounds.flags), 1u);
      for (uint32_t k = 0; k < 3; ++k) {
        const uint16_t link = bounds.GetEdgeLink(k);
        // A link below triangles leads to a neighbour from before the cut. A link to an added
        // triangle must be returned by one of that triangle's three edges, or the path graph would
        // be one-way there.
        if (link == QXNavmeshTriangle::kNoNeighbour || link < triangles) continue;
        const QXNavmeshTriangle& other = *world.mesh.GetTriangle(link);
        EXPECT_TRUE(other.GetEdgeLink(0) == n || other.GetEdgeLink(1) == n || other.GetEdgeLink(2) == n);
      }
    }
    if (c.portal) {
      // The portal edge moved to an added triangle, with its record.
      ASSERT_EQ(record.portalRemaps.GetSize(), 1u);
      const PortalRemap& moved = record.portalRemaps[0];
      EXPECT_EQ(moved.from, (NavmeshEdgeRef{0, 0, 0}));
      ASSERT_GE(moved.to.triangle, triangles);
      EXPECT_TRUE(world.mesh.GetTriangle(moved.to.triangle)->HasExtraInfo(moved.to.edge));
      // The extra info is not copied: the new edge carries the same index, 0.
      EXPECT_EQ(world.mesh.GetTriangle(moved.to.triangle)->edgeLinks[moved.to.edge], 0u);
      EXPECT_TRUE(Listed(lists.changedPortals, moved.to));
      EXPECT_TRUE(Listed(lists.removedPortals, moved.from));
    }

    ASSERT_TRUE(world.mesh.RemoveObstacle(*box, lists));
    EXPECT_EQ(world.mesh.GetObstacleCount(), 0u);
    EXPECT_TRUE(Take(world.mesh) == before);
    if (c.portal) {
      // Once the cut is out, both lists name the original edge. The edge on the added triangle no
      // longer exists, so neither list may still hold it.
      EXPECT_TRUE(Listed(lists.changedPortals, NavmeshEdgeRef{0, 0, 0}));
      EXPECT_TRUE(Listed(lists.removedPortals, NavmeshEdgeRef{0, 0, 0}));
      EXPECT_FALSE(Listed(lists.changedPortals, record.portalRemaps[0].to));
      EXPECT_FALSE(Listed(lists.removedPortals, record.portalRemaps[0].to));
    }
    EXPECT_TRUE(capture.m_reports.empty());
  }
}

// The second cut disables triangles that the first one added, so it has to come out first. Each
// removal is compared with the snapshot taken just before the matching cut.
TEST(QXNavmeshObstacleCutter, TwoOverlappingCutsComeOutInReverse) {
  PathingReportCapture capture;
  CutWorld world;
  const Snapshot before = Take(world.mesh);
  QXNavmeshObstacleScratch lists;
  const auto first = MakeObstacleBox({50, 50, 0}, {-10, -10, 0}, {10, 10, 50});
  // This box spans x 60 to 80 and begins where the first footprint ends, so it lands among the
  // triangles added around that footprint.
  const auto second = MakeObstacleBox({70, 55, 0}, {-10, -10, 0}, {10, 10, 50});
  ASSERT_TRUE(world.mesh.ApplyObstacle(*first, lists));
  // kCutter is masked here and after the second cut is removed, because marks on that cut's
  // neighbours may remain. The last comparison masks nothing, so by then the marks must be gone as
  // well.
  const Snapshot once = Take(world.mesh, QXNavmeshTriangle::kCutter);
  const uint32_t firstAdded = world.mesh.GetObstacle(0)->firstAddedTriangle;
  ASSERT_TRUE(world.mesh.ApplyObstacle(*second, lists));
  ASSERT_EQ(world.mesh.GetObstacleCount(), 2u);
  const QXNavmeshObstacleCutRecord& later = *world.mesh.GetObstacle(1);
  // The second cut goes into the first one's triangles, one level deeper.
  bool intoFirst = false;
  for (uint32_t i = 0; i < later.disabledTriangles.GetSize(); ++i) intoFirst |= later.disabledTriangles[i] >= firstAdded;
  EXPECT_TRUE(intoFirst);
  EXPECT_EQ(QXNavmeshObstacleCutter::GetDepth(world.mesh.GetTriangle(later.firstAddedTriangle)->flags), 2u);
  ASSERT_TRUE(world.mesh.RemoveObstacle(*second, lists));
  EXPECT_TRUE(Take(world.mesh, QXNavmeshTriangle::kCutter) == once);
  ASSERT_TRUE(world.mesh.RemoveObstacle(*first, lists));
  EXPECT_TRUE(Take(world.mesh) == before);
  EXPECT_TRUE(capture.m_reports.empty());
}

// Added triangles lie one level above the triangle they replace, up to 7: level 0 gives 1, 6 gives
// 7, and 7 stays 7.
TEST(QXNavmeshObstacleCutter, CutLevelsRiseToSevenAndAZeroLevelStaysZero) {
  PathingReportCapture capture;
  CutWorld world;
  for (const uint32_t level : {0u, 6u, 7u}) {
    QXNavmeshTriangle& under = *world.mesh.GetTriangle(0);
    QXNavmeshObstacleCutter::SetDepth(under.flags, level);
    // Taken after the level is set, so the removal has to bring back that level and not 0.
    const Snapshot before = Take(world.mesh);
    QXNavmeshObstacleScratch lists;
    const auto box = MakeObstacleBox({60, 30, 0}, {-5, -5, 0}, {5, 5, 50});
    ASSERT_TRUE(world.mesh.ApplyObstacle(*box, lists));
    const QXNavmeshObstacleCutRecord& record = *world.mesh.GetObstacle(0);
    EXPECT_EQ(QXNavmeshObstacleCutter::GetDepth(world.mesh.GetTriangle(record.firstAddedTriangle)->flags),
              std::min(level + 1, 7u));
    ASSERT_TRUE(world.mesh.RemoveObstacle(*box, lists));
    EXPECT_TRUE(Take(world.mesh) == before) << level;
  }
  // A neighbour whose level went back to 0 meanwhile stays at 0.
  QXNavmeshObstacleScratch lists;
  const auto box = MakeObstacleBox({60, 30, 0}, {-5, -5, 0}, {5, 5, 50});
  ASSERT_TRUE(world.mesh.ApplyObstacle(*box, lists));
  const uint16_t neighbour = world.mesh.GetObstacle(0)->boundsTriangles[0].triangle;
  // Taking a cut out lowers its neighbours by the level it gave them. This one is already at 0,
  // and another step down must not wrap round.
  QXNavmeshObstacleCutter::SetDepth(world.mesh.GetTriangle(neighbour)->flags, 0);
  ASSERT_TRUE(world.mesh.RemoveObstacle(*box, lists));
  EXPECT_EQ(QXNavmeshObstacleCutter::GetDepth(world.mesh.GetTriangle(neighbour)->flags), 0u);
  EXPECT_TRUE(capture.m_reports.empty());
}

// A half of 4 makes a side of exactly 8, which gets no cover; 4.05 makes 8.1, which does. The
// value follows the height of the box and not the length of the side: 100 gives 6 for both
// lengths, and 300 gives 15.
TEST(QXNavmeshObstacleCutter, FootprintSidesLongerThanEightUnitsCarryTheBoxHeightAsCover) {
  struct Case {
    float half;
    float height;
    uint32_t cover;
  };
  const Case cases[] = {{4.0f, 100, 0}, {4.05f, 100, 6}, {10, 300, 15}, {10, 100, 6}};
  for (const Case& c : cases) {
    CutWorld world;
    QXNavmeshObstacleScratch lists;
    const auto box = MakeObstacleBox({60, 30, 0}, {-c.half, -c.half, 0}, {c.half, c.half, c.height});
    ASSERT_TRUE(world.mesh.ApplyObstacle(*box, lists));
    const QXNavmeshObstacleCutRecord& record = *world.mesh.GetObstacle(0);
    uint32_t found = 0;
    for (uint32_t t = record.firstAddedTriangle; t < world.mesh.GetTriangleCount(); ++t) {
      const QXNavmeshTriangle& r = *world.mesh.GetTriangle(t);
      // Covers edges 0 and 1, for which vertices[k + 1] stays within the triangle's three corners.
      for (uint32_t k = 0; k < 2; ++k) {
        // Vertices from savedVertexCount on came with the cut. An edge with both ends there is
        // taken as a side of the footprint, and the other edges checked must have no cover.
        const bool footprint = r.vertices[k] >= record.savedVertexCount && r.vertices[k + 1] >= record.savedVertexCount;
        if (footprint) {
          found = std::max(found, r.GetCoverValue(k));
        } else {
          EXPECT_EQ(r.GetCoverValue(k), 0u);
        }
      }
    }
    EXPECT_EQ(found, c.cover) << c.half << " " << c.height;
  }
}

// The box crosses the border y = 0 close to the grid vertex at (100, 0). At 100.005 the crossing
// takes over that vertex and five vertices are added; at 100.5 it is too far away and becomes a
// sixth.
TEST(QXNavmeshObstacleCutter, ACrossingBesideAnOutlineVertexTakesThatVertex) {
  for (const auto& [right, added] : {std::pair<float, uint32_t>{100.005f, 5}, {100.5f, 6}}) {
    PathingReportCapture capture;
    CutWorld world;
    const Snapshot before = Take(world.mesh);
    QXNavmeshObstacleScratch lists;
    const auto box = MakeObstacleBox({70, 0, 0}, {-30, -10, 0}, {right - 70, 10, 50});
    ASSERT_TRUE(world.mesh.ApplyObstacle(*box, lists));
    EXPECT_EQ(world.mesh.GetObstacle(0)->addedVertexCount, added) << right;
    ASSERT_TRUE(world.mesh.RemoveObstacle(*box, lists));
    EXPECT_TRUE(Take(world.mesh) == before);
    EXPECT_TRUE(capture.m_reports.empty());
  }
}

// The first box is far above the grid and finds nothing. For the second, the vertex array is
// filled to 65533, and four more corners would pass the largest 16-bit index, 65535. Both attempts
// return false without a report and leave no cut record.
TEST(QXNavmeshObstacleCutter, ACutThatCannotBeMadeLeavesTheNavmeshAsItWas) {
  PathingReportCapture capture;
  CutWorld world;
  QXNavmeshObstacleScratch lists;
  // Nothing under the box.
  const Snapshot before = Take(world.mesh);
  EXPECT_FALSE(world.mesh.ApplyObstacle(*MakeObstacleBox({50, 50, 5000}, {-10, -10, 0}, {10, 10, 50}), lists));
  EXPECT_TRUE(Take(world.mesh) == before);
  EXPECT_EQ(world.mesh.GetObstacleCount(), 0u);
  // No room left for the footprint's corners: 16-bit indices would wrap.
  while (world.mesh.GetVertexCount() < 0xFFFF - 2) world.mesh.AddVertex({-1000, -1000, 0});
  // Only the marks of the cut's neighbours may stay.
  const Snapshot full = Take(world.mesh, QXNavmeshTriangle::kCutter);
  EXPECT_FALSE(world.mesh.ApplyObstacle(*MakeObstacleBox({60, 30, 0}, {-5, -5, 0}, {5, 5, 50}), lists));
  EXPECT_TRUE(Take(world.mesh, QXNavmeshTriangle::kCutter) == full);
  EXPECT_EQ(world.mesh.GetObstacleCount(), 0u);
  EXPECT_EQ(capture.m_reports, std::vector<std::string>{});
}

TEST(QXNavmeshObstacleCutter, OnlyTheLastCutsGeometryComesOffTheArrays) {
  PathingReportCapture capture;
  CutWorld world;
  QXNavmeshObstacleScratch lists;
  ASSERT_TRUE(world.mesh.ApplyObstacle(*MakeObstacleBox({60, 30, 0}, {-5, -5, 0}, {5, 5, 50}), lists));
  // This cut is in the opposite corner of the grid and shares no triangle with the first, so the
  // refusal below comes from the order of the arrays alone.
  ASSERT_TRUE(world.mesh.ApplyObstacle(*MakeObstacleBox({350, 350, 0}, {-5, -5, 0}, {5, 5, 50}), lists));
  const uint32_t triangles = world.mesh.GetTriangleCount();
  QXNavmeshObstacleCutter cutter;
  // Added geometry sits at the end of the arrays. Shortening them for the first cut would take the
  // second one's triangles too, so the call is refused and the count stays the same.
  EXPECT_FALSE(cutter.Undo(world.mesh, *world.mesh.GetObstacle(0)));
  EXPECT_EQ(world.mesh.GetTriangleCount(), triangles);
  EXPECT_EQ(capture.m_reports, std::vector<std::string>{"Only the last cut's geometry can be removed"});
  // Taken out, the last cut's triangles stay disabled and unmapped until its geometry goes.
  QXNavmeshObstacleCutRecord& last = *world.mesh.GetObstacle(1);
  // Removal has two stages, called here one by one. Restore withdraws the cut: its triangles are
  // disabled and lose their entries, but the arrays keep their length.
  ASSERT_TRUE(cutter.Restore(world.mesh, last, lists));
  EXPECT_EQ(last.kind, QXNavmeshObstacleCutRecord::kWithdrawn);
  EXPECT_EQ(world.mesh.GetTriangleCount(), triangles);
  QXTSmartPointer<QXNavmeshObstacleCutRecord> entry;
  EXPECT_NE(world.mesh.GetTriangle(last.firstAddedTriangle)->flags & QXNavmeshTriangle::kDisabled, 0u);
  EXPECT_FALSE(world.mesh.FindCutTriangleEntry(uint16_t(last.firstAddedTriangle), entry));
  // Undo then shortens the arrays to the lengths saved in the record, which works because this is
  // the last cut.
  EXPECT_TRUE(cutter.Undo(world.mesh, last));
  EXPECT_EQ(world.mesh.GetTriangleCount(), last.firstAddedTriangle);
  EXPECT_EQ(world.mesh.GetVertexCount(), last.savedVertexCount);
}

}  // namespace
