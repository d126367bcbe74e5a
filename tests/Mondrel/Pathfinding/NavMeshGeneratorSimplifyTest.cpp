// Simplification and cleanup passes over small meshes in an exterior cell at grid (0, 0).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

using navgen_test::T;
using navgen_test::V;

namespace {

// Runs the simplification, island, thin-strip and covering passes on small meshes built by hand,
// then judges the result by total area, triangle count and CheckNavGenMesh. The passes work on the
// one global NavGenMesh, so a test fills that mesh first and reads the outcome back from it.
// NavGenParams is global too, which is why the fixture copies it at the start and writes it back
// at the end. The generator is bound to an exterior cell at grid (0, 0), whose west and south
// sides lie at coordinate 0.
class NavMeshGeneratorSimplifyTest : public testing::Test {
 protected:
  // The cell's kind and grid position must be set before the generator is built, because the
  // constructor derives its bounds from them.
  void SetUp() override {
    m_saved = NavGenParams::Get();
    m_cell.SetInterior(false);
    m_cell.SetGridCoordinates(0, 0);
    m_generator = std::make_unique<NavMeshGenerator>(&m_cell);
  }
  // The generator goes first, while m_cell is still alive; its destructor also empties the working
  // mesh. The counters are reset so that ids in the next test start from 0 again.
  void TearDown() override {
    m_generator.reset();
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
    NavGenParams::Get() = m_saved;
  }

  NavGenParams m_saved;
  QRNObjectCELL m_cell;
  std::unique_ptr<NavMeshGenerator> m_generator;
};

TEST_F(NavMeshGeneratorSimplifyTest, AFlatGridCollapsesToFewerTrianglesOverTheSameArea) {
  navgen_test::Grid(6, 6, 20, 1000, 1000);
  const uint32_t before = NavGenMesh::Get().triangles.GetCount();
  NavGenMesh::Get().ClassifyBoundaries();
  EXPECT_GT(m_generator->CollapseVertices(NavGenParams::Get().SimplificationLevel, 0.495f, false), 0u);
  EXPECT_LT(NavGenMesh::Get().triangles.GetCount(), before);
  // Six squares of 20 make a side of 120, so the area is 14400. Collapsing may drop inner
  // vertices, but pulling in a corner of the outline would show up here as lost area.
  EXPECT_NEAR(navgen_test::TotalArea(), 120.0f * 120.0f, 1.0f);
  EXPECT_TRUE(CheckNavGenMesh());
  // The collapse-done bit is a working mark of the pass, and surviving vertices must come out
  // without it.
  for (NavGenVertex* vertex : NavGenMesh::Get().vertices) {
    EXPECT_EQ(vertex->flags & NavGenVertex::NGV_COLLAPSE_DONE, 0u);
  }
}

TEST_F(NavMeshGeneratorSimplifyTest, FixedValuesLastForOneCall) {
  // A reference to the global object, not a copy, so the checks below read what Simplify left
  // behind.
  NavGenParams& params = NavGenParams::Get();
  params.SimplificationLevel = 7.0f;
  params.CornerSimplifyThreshold = 0.5f;
  params.LongestEdge = 300.0f;
  // Two single bits, then the low five bits together, so the values must survive separate steps as
  // well as the combined run.
  for (uint32_t flags : {0x01u, 0x10u, 0x1Fu}) {
    SCOPED_TRACE(flags);
    NavGenMesh::Get().Clear();
    navgen_test::Grid(4, 4, 20, 1000, 1000);
    m_generator->Simplify(flags);
    EXPECT_FLOAT_EQ(params.SimplificationLevel, 7.0f);
    EXPECT_FLOAT_EQ(params.CornerSimplifyThreshold, 0.5f);
    EXPECT_FLOAT_EQ(params.LongestEdge, 300.0f);
    EXPECT_NEAR(navgen_test::TotalArea(), 80.0f * 80.0f, 1.0f);
    EXPECT_TRUE(CheckNavGenMesh());
  }
  // rfind with position 0 tests for a prefix: it returns 0 only if the text starts with these
  // words, whatever follows them.
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Performing Simplification on", 0), 0u);
}

TEST_F(NavMeshGeneratorSimplifyTest, SmallIslandsGoUnlessLockedOrCarryingEdgeInfo) {
  struct Case {
    const char* name;
    uint8_t locked;
    uint8_t edgeInfoMask;
    uint32_t left;
  };
  const Case cases[] = {{"plain", 0, 0, 2}, {"locked", 1, 0, 3}, {"edge info", 0, 2, 3}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    // One square of 200 gives two triangles of 20000 each. Both are under the limit of 22500 used
    // below, but their island totals 40000, so the floor stays only if areas are summed per
    // island.
    navgen_test::Grid(1, 1, 200, 1000, 1000);
    // Area 12.5 and no vertex shared with the floor, so it forms an island of its own, far below
    // the limit. With no mark it goes and 2 triangles are left; a lock or an edge info bit keeps
    // it, leaving 3.
    NavGenTriangle* small = T(V(2000, 2000), V(2005, 2000), V(2000, 2005));
    small->locked = item.locked;
    small->edgeInfoMask = item.edgeInfoMask;
    QXTArray<NavGenIsland> islands;
    EXPECT_EQ(NavMeshGenerator::CollectIslands(islands), 2u);
    NavMeshGenerator::RemoveIslands(150.0f * 150.0f);
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), item.left);
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorSimplifyTest, AJoinedIslandIsDetachedSmallestFirst) {
  // Three pieces join along the one edge p-q: a middle-sized triangle, a
  // small one and a large piece of two triangles, made in that order.
  NavGenVertex* p = V(1000, 1000);
  NavGenVertex* q = V(1100, 1000);
  // Base 100 and height 200 give an area of 10000. The small piece has height 50, so 2500, and the
  // large one has 10000 + 13750 = 23750.
  NavGenTriangle* middle = T(p, q, V(1050, 800));
  // Kept as a number rather than a pointer, since the piece is looked up again in the result and
  // recognised by its area.
  const float smallArea = T(p, q, V(1050, 950))->area;
  NavGenVertex* top = V(1050, 1200);
  T(p, q, top);
  T(q, V(1200, 1150), top);
  QXTArray<NavGenIsland> collected;
  ASSERT_EQ(NavMeshGenerator::CollectIslands(collected), 3u);
  // Three triangles meet on p-q, so the edge does not join them into one island; the contact is
  // recorded in pairs instead.
  for (const NavGenIsland& island : collected) ASSERT_FALSE(island.pairs.IsEmpty());
  ASSERT_LT(smallArea, middle->area);

  // Only the small piece goes onto copies of p and q; the edge then joins the
  // other two, which make one island.
  QXTArray<NavGenIsland> islands;
  EXPECT_EQ(NavMeshGenerator::SeparateIslands(islands), 2u);
  ASSERT_EQ(islands.GetSize(), 2u);
  // The order of the result is left open, so the islands are told apart by size: the middle
  // triangle plus the large piece's two make 3.
  const NavGenIsland& joined = islands[0].triangles.GetSize() == 3 ? islands[0] : islands[1];
  const NavGenIsland& detached = &joined == &islands[0] ? islands[1] : islands[0];
  EXPECT_EQ(joined.triangles.GetSize(), 3u);
  EXPECT_TRUE(joined.triangles.Contains(middle));
  ASSERT_EQ(detached.triangles.GetSize(), 1u);
  const NavGenTriangle* smallPiece = detached.triangles[0];
  EXPECT_FLOAT_EQ(smallPiece->area, smallArea);
  EXPECT_FALSE(smallPiece->HasVertex(p) || smallPiece->HasVertex(q));
  EXPECT_TRUE(middle->HasVertex(p) && middle->HasVertex(q));
  // Detaching copies vertices, not triangles: 1 + 1 + 2 is still 4.
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 4u);
  for (const NavGenIsland& island : islands) EXPECT_TRUE(island.pairs.IsEmpty());
  EXPECT_TRUE(CheckNavGenMesh());
}

TEST_F(NavMeshGeneratorSimplifyTest, ThinStripsGoButWideOnesAndTheCellBorderStay) {
  struct Case {
    const char* name;
    int columns;
    float width;
    float y;
    bool removes;
    bool empties;
  };
  // On the border only the triangles reaching it stay.
  const Case cases[] = {
      {"50 wide", 10, 50, 1000, true, true},
      {"70 wide", 8, 70, 1000, false, false},
      {"50 wide on the cell border", 10, 50, 0, true, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    // A strip one square deep, so width is also its depth: 10 columns of 50 give 500 by 50, under
    // the limit of 64, while 70 is over it. With y = 0 the long side lies on the cell's south
    // border.
    navgen_test::Grid(item.columns, 1, item.width, 1000, item.y);
    const uint32_t removed = m_generator->RemoveThinTriangles(64.0f);
    // Compares two booleans, so the exact number removed is not fixed; it is printed on failure.
    EXPECT_EQ(removed > 0, item.removes) << removed;
    EXPECT_EQ(NavGenMesh::Get().triangles.IsEmpty(), item.empties);
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
      if (item.y == 0) {
        EXPECT_TRUE(m_generator->TriangleNearCellBorder(*triangle));
      }
    }
    // An untouched strip keeps its full area, here 8 * 70 * 70 = 39200.
    if (!item.removes) {
      EXPECT_NEAR(navgen_test::TotalArea(), float(item.columns) * item.width * item.width, 1.0f);
    }
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

}  // namespace

namespace {

// Adds nothing to the base fixture; it gives the covering tests their own suite name with the same
// set-up and clean-up.
class NavMeshGeneratorCoveringTest : public NavMeshGeneratorSimplifyTest {};

TEST_F(NavMeshGeneratorCoveringTest, ACutterCoversASampleFromTheMarginUpUnlessItDescendsFromIt) {
  struct Case {
    const char* name;
    float above;
    bool descends;
    uint32_t removed;
  };
  const Case cases[] = {
      {"just under the margin", 0.000005f, false, 0},
      {"well above", 5.0f, false, 1},
      {"descends from it", 5.0f, true, 0},
  };
  // Near 100 neighbouring floats are about 0.0000076 apart, so 100 + 0.000005 rounds up to the
  // next one: the first cutter really is above the floor, yet within the margin.
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    NavGenTriangle* floor = T(V(1000, 1000, 100), V(1010, 1000, 100), V(1000, 1010, 100));
    floor->originId = 7;
    // A cutter well beyond the triangle in plan view, item.above over it.
    NavGenTriangle* cutter = NavGenMesh::Get().CreateLooseTriangle(
        V(900, 900, 100 + item.above), V(1200, 900, 100 + item.above), V(900, 1200, 100 + item.above),
        NavGenTriangle::NGT_CUTTER, nullptr);
    // Sharing origin id 7 with the floor marks the cutter as a descendant of the same triangle,
    // and then it must not remove the floor even from 5 above.
    cutter->originId = item.descends ? 7 : NavGenTriangle::kNoOrigin;
    QXTArray<NavGenTriangle*> cutters;
    cutters.Add(cutter);
    NavGenTriangleGrid grid;
    ASSERT_TRUE(grid.CreateFilled(20, cutters, NavGenMesh::Get().vertices));
    grid.BuildLineLists();
    EXPECT_EQ(NavMeshGenerator::RemoveContainedTriangles(grid), item.removed);
    // The grid was filled from the cutters, so it is torn down before they are deleted.
    grid.Destroy();
    NavMeshGenerator::DeleteTriangles(cutters);
  }
}

// The floor spans 1000 to 1400 with grid lines every 100, and the box spans 1150 to 1250. It
// therefore covers parts of four squares around (1200, 1200), and the pass has to split triangles
// rather than just drop whole ones.
TEST_F(NavMeshGeneratorCoveringTest, ABoxStandingOnTheFloorCutsAHoleUnderItself) {
  navgen_test::Grid(4, 4, 100, 1000, 1000);
  // A 100 x 100 x 96 box on the floor's middle, as raw triangles (normals out).
  const NiPoint3 low(1150, 1150, 0);
  const NiPoint3 high(1250, 1250, 96);
  // Corners 0 to 3 run counter-clockwise round the bottom, starting at the low corner, and 4 to 7
  // repeat them at the top.
  for (int k = 0; k < 8; ++k) {
    m_generator->RawVertices.Add(NiPoint3((k == 1 || k == 2 || k == 5 || k == 6) ? high.x : low.x,
                                          (k == 2 || k == 3 || k == 6 || k == 7) ? high.y : low.y,
                                          k >= 4 ? high.z : low.z));
  }
  const uint32_t quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {3, 0, 4, 7}, {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
  for (const auto& quad : quads) {
    // Splits a quad along its 0-2 diagonal and keeps the winding: {0, 3, 2, 1} gives (0, 3, 2) and
    // (2, 1, 0).
    for (const uint32_t* corners : {quad, quad + 2}) {
      NavGenRawTriangle raw;
      raw.indices[0] = corners[0];
      raw.indices[1] = corners[1];
      raw.indices[2] = corners == quad ? quad[2] : quad[0];
      m_generator->RawTriangles.Add(raw);
    }
  }
  m_generator->CutByRawTriangles();
  EXPECT_TRUE(m_generator->CuttingTriangles.IsEmpty());
  EXPECT_NEAR(navgen_test::TotalArea(), 400.0f * 400.0f - 100.0f * 100.0f, 1.0f);
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    NiPoint3 centroid;
    // The area check says how much was cut, not where; the centroids show that the hole is under
    // the box.
    triangle->Centroid(centroid);
    const bool under = centroid.x > low.x && centroid.x < high.x && centroid.y > low.y && centroid.y < high.y;
    EXPECT_FALSE(under) << centroid.x << ", " << centroid.y;
  }
  EXPECT_TRUE(CheckNavGenMesh());
}

}  // namespace
