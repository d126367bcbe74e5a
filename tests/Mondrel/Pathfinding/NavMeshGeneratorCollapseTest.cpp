// Boundary classification, collapse costs and targets, and the collapses.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

using navgen_test::T;
using navgen_test::V;

namespace {

// Builds small grids, fans and a fold in the shared NavGenMesh and checks the steps of
// simplification on them: boundary classification, the choice and cost of a collapse, the search
// for the cheapest one, the collapse itself and welding. The steps lean on each other, so
// ClassifyBoundaries runs before costs are computed or vertices collapsed. Parameters and
// curvature limit are shared state too, which SetUp fixes and TearDown puts back or clears. A
// separate test at the end compares the quick slope checks with the slope itself.
class NavMeshGeneratorCollapseTest : public testing::Test {
 protected:
  void SetUp() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    // The copy has to be taken before SetDefaults overwrites the shared parameters; TearDown
    // assigns it back, which also undoes changes made inside a test.
    m_saved = NavGenParams::Get();
    NavGenParams::Get().SetDefaults(false);
    NavGenParams::Get().Validate();
    // Just under the curvature of 0.5 across the fold, so collapses over the fold are forbidden
    // until a test raises the limit.
    MaxCollapseCurvature = 0.495f;
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenParams::Get() = m_saved;
    MaxCollapseCurvature = 0.0f;
    SwapSlopeMode = false;
    NavGenStatus::Reset();
  }
  // Finds a vertex by its exact position, for meshes built inside a case's function that hands no
  // pointers back. Returns null when nothing matches.
  static NavGenVertex* At(float x, float y, float z = 0) {
    for (NavGenVertex* vertex : NavGenMesh::Get().vertices) {
      if (vertex->position == NiPoint3(x, y, z)) return vertex;
    }
    return nullptr;
  }

  NavGenParams m_saved;
};

// A count of 1024 means the vertex is locked. A straight boundary gives 2 and stays free to
// collapse, while a 90 degree corner locks although it has the same two links.
TEST_F(NavMeshGeneratorCollapseTest, BoundaryCountsLockCornersAndIsolatedTriangles) {
  struct Case {
    const char* name;
    std::function<void()> build;
    NiPoint3 at;
    uint16_t count;
    uint32_t links;
  };
  const Case cases[] = {
      {"isolated triangle", [] { T(V(0, 0), V(10, 0), V(0, 10)); }, {0, 0, 0}, 1024, 2},
      {"straight boundary (180 degrees)", [] { navgen_test::Grid(2, 1, 10); }, {10, 0, 0}, 2, 2},
      {"strip corner (90 degrees)", [] { navgen_test::Grid(2, 1, 10); }, {0, 0, 0}, 1024, 2},
      {"interior vertex", [] { navgen_test::Grid(2, 2, 10); }, {10, 10, 0}, 0, 0},
      {"non-manifold edge", [] {
         // Edge a-b belongs to three triangles and a's other three edges to one each. The four
         // links are therefore b and the three tips, so an edge shared by three triangles counts
         // as boundary as well.
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         T(a, b, V(5, 5));
         T(b, a, V(5, -5));
         T(a, b, V(5, 0, 5));
       }, {0, 0, 0}, 1024, 4},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    item.build();
    NavGenMesh::Get().ClassifyBoundaries();
    NavGenVertex* vertex = At(item.at.x, item.at.y, item.at.z);
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->boundaryCount, item.count);
    EXPECT_EQ(vertex->boundaryNeighbours.GetCount(), item.links);
    // 1024 is also the ceiling: counts do not add up past it.
    for (NavGenVertex* other : NavGenMesh::Get().vertices) EXPECT_LE(other->boundaryCount, 1024);
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorCollapseTest, ACollapseTargetNeedsTrianglesThatSurviveTheMove) {
  NavGenVertex* a = V(0, 0);
  NavGenVertex* b = V(10, 0);
  T(a, b, V(0, 10));
  float meanArea = 0;
  EXPECT_FALSE(a->CanCollapseOnto(b, meanArea));  // its only triangle holds the target
  // With no surviving triangle to average, the mean area comes back as -1.
  EXPECT_EQ(meanArea, -1.0f);

  NavGenMesh::Get().Clear();
  const std::vector<NavGenVertex*> fan = navgen_test::Fan(6, 10);
  NavGenMesh::Get().ClassifyBoundaries();
  // Of the six triangles round the centre, two contain fan[1] and vanish. The other four keep
  // their facing, so the move is allowed.
  EXPECT_TRUE(fan[0]->CanCollapseOnto(fan[1], meanArea));
  EXPECT_GT(meanArea, 0.0f);
  // A rim vertex moved onto the far side would turn triangles over.
  EXPECT_FALSE(fan[1]->CanCollapseOnto(fan[4], meanArea));
  // The limit is a squared length, so 50 stands for about 7.07, and an edge of 10 already squares
  // to 100.
  NavGenParams::Get().LongestEdgeSquared = 50.0f;  // the new edges of 10 are too long
  EXPECT_FALSE(fan[0]->CanCollapseOnto(fan[1], meanArea));
}

TEST_F(NavMeshGeneratorCollapseTest, CostsFollowCurvatureEdgeInfoAndPreferred) {
  // A flat interior vertex: curvature 0, its nearest neighbours at 10.
  const std::vector<NavGenVertex*> fan = navgen_test::Fan(6, 10);
  NavGenMesh::Get().ClassifyBoundaries();
  // The return value tells the outcome: 2 here, where a target is found, and 3 below for a locked
  // vertex.
  EXPECT_EQ(fan[0]->ChooseCollapseTarget(), 2);
  EXPECT_NEAR(fan[0]->collapseCost, -1014.0f, 1e-3f);
  EXPECT_NEAR(fan[0]->collapseLength, 10.0f, 1e-4f);
  EXPECT_NE(fan[0]->collapseTarget, nullptr);
  EXPECT_EQ(fan[1]->ChooseCollapseTarget(), 3);  // the hexagon's rim turns 60 degrees: locked
  EXPECT_EQ(fan[1]->collapseCost, 5000000.0f);
  (*fan[0]->triangles.begin())->preferred = 1;
  // One preferred triangle at the vertex is enough to rule the collapse out.
  EXPECT_EQ(fan[0]->ComputeCollapseCost(fan[1]), FLT_MAX);

  // The fold: across it the curvature is 0.5, along it 0.
  NavGenMesh::Get().Clear();
  const navgen_test::Fold fold = navgen_test::MakeFold();
  EXPECT_EQ(fold.middle->ComputeCollapseCost(fold.wall), FLT_MAX);
  EXPECT_EQ(fold.middle->ComputeCollapseCost(fold.floor), FLT_MAX);
  EXPECT_EQ(fold.middle->ComputeCollapseCost(fold.along), 0.0f);
  // A curvature equal to the limit passes. The cost is then curvature times edge length, 0.5 * 10
  // = 5, which is also why moving along the fold, with curvature 0, costs 0.
  MaxCollapseCurvature = 0.5f;
  EXPECT_NEAR(fold.middle->ComputeCollapseCost(fold.wall), 0.5f * 10.0f, 1e-4f);

  // A boundary vertex between two edge triangles: unequal edge info forbids the collapse along the boundary.
  struct InfoCase {
    uint32_t left, right;
    bool forbidden;
  };
  // Collapsing the middle vertex onto p[0] turns two boundary edges into one, which can carry only
  // one value. Equal values, 0/0 or 3/3, survive that; 1/2 would lose one.
  for (const InfoCase& item : {InfoCase{0, 0, false}, InfoCase{3, 3, false}, InfoCase{1, 2, true}}) {
    NavGenMesh::Get().Clear();
    const std::vector<NavGenVertex*> p = navgen_test::Grid(2, 1, 10);
    NavGenMesh::Get().ClassifyBoundaries();
    NavGenVertex* middle = p[1];
    ASSERT_EQ(middle->boundaryNeighbours.GetCount(), 2u);
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
      // Edge 0 of (p0, p1, p4) and (p1, p2, p5) is the bottom boundary.
      if (triangle->vertexA == p[0] && triangle->vertexB == p[1]) triangle->SetEdgeInfoField(0, item.left, false, false);
      if (triangle->vertexA == p[1] && triangle->vertexB == p[2]) triangle->SetEdgeInfoField(0, item.right, false, false);
      if (triangle->GetEdgeInfoValue(0) != 0) triangle->edgeInfoMask |= 0x2;
    }
    EXPECT_EQ(middle->ComputeCollapseCost(p[0]) == FLT_MAX, item.forbidden) << item.left << "/" << item.right;
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorCollapseTest, TheCheapestCollapseComesFirst) {
  struct Case {
    const char* name;
    std::vector<float> costs;
    std::vector<float> lengths;
    std::vector<uint32_t> steep;
    float limit;
    int expected;  // index, -1 for none
  };
  // In the steep case 50 and 70 are over the limit of 10, but the steep vertex is held to the
  // longest edge instead, so its 600 wins. In the last case the walk meets 4, then -2, and stops
  // there without reaching -5.
  const Case cases[] = {
      {"lowest cost", {5, 3, 4}, {1, 1, 1}, {0, 0, 0}, 10, 1},
      {"equal cost, shorter", {3, 3, 4}, {2, 1, 1}, {0, 0, 0}, 10, 1},
      {"over the limit", {50, 60, 70}, {1, 1, 1}, {0, 0, 0}, 10, -1},
      {"steep vertices reach the longest edge", {50, 600, 70}, {1, 1, 1}, {0, 1, 0}, 10, 1},
      {"a negative cost at once, not the lowest", {-5, -2, 4}, {1, 1, 1}, {0, 0, 0}, 10, 1},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    std::vector<NavGenVertex*> vertices;
    for (size_t k = 0; k < item.costs.size(); ++k) {
      NavGenVertex* vertex = V(float(k), 0);
      // Costs are written straight into the vertices, so the search is tested apart from the cost
      // computation.
      vertex->collapseCost = item.costs[k];
      vertex->collapseLength = item.lengths[k];
      vertex->steepCount = item.steep[k];
      vertices.push_back(vertex);
    }
    // The list runs newest first: index 0 is walked last.
    NavGenVertex* found = NavMeshGenerator::FindCheapestCollapse(item.limit);
    EXPECT_EQ(found, item.expected < 0 ? nullptr : vertices[size_t(item.expected)]);
  }
}

TEST_F(NavMeshGeneratorCollapseTest, CollapsesMoveTrianglesAndBoundaryOntoTheTarget) {
  // Collapsing the fan's centre onto a rim vertex leaves four triangles.
  std::vector<NavGenVertex*> fan = navgen_test::Fan(6, 10);
  NavGenMesh::Get().ClassifyBoundaries();
  // Two of the six triangles hold both vertices and disappear; the other four are re-pointed at
  // fan[1].
  EXPECT_EQ(NavMeshGenerator::CollapseVertex(fan[0], fan[1]), 1u);
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 4u);
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 6u);
  // 43.30127 is the area of an equilateral triangle of side 10. The hexagon's outline does not
  // change, so four triangles still cover what six did.
  EXPECT_NEAR(navgen_test::TotalArea(), 6 * 43.30127f, 0.05f);
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) EXPECT_TRUE(triangle->HasVertex(fan[1]));
  EXPECT_TRUE(CheckNavGenMesh());
  // Collapsing a vertex onto itself is refused with 0 and must not delete it.
  EXPECT_EQ(NavMeshGenerator::CollapseVertex(fan[1], fan[1]), 0u);

  // Along a boundary: the collapsed vertex's other boundary link moves to the target.
  NavGenMesh::Get().Clear();
  const std::vector<NavGenVertex*> p = navgen_test::Grid(2, 1, 10);
  NavGenMesh::Get().ClassifyBoundaries();
  // Only one of the four triangles has the edge p[0]-p[1], so three remain. p[1] lay on the
  // straight line from p[0] to p[2], which keeps the area at 200.
  EXPECT_EQ(NavMeshGenerator::CollapseVertex(p[1], p[0]), 1u);
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 3u);
  // Boundary links are held on both ends, so both directions are checked.
  EXPECT_TRUE(p[0]->boundaryNeighbours.Contains(p[2]));
  EXPECT_TRUE(p[2]->boundaryNeighbours.Contains(p[0]));
  EXPECT_NEAR(navgen_test::TotalArea(), 200.0f, 1e-3f);
  EXPECT_TRUE(CheckNavGenMesh());

  // The simplification's form keeps the emptied vertex and records its neighbours.
  NavGenMesh::Get().Clear();
  // This form is a member that fills CollapseRecords, so it needs a generator; no cell is
  // involved.
  NavMeshGenerator generator(nullptr);
  const std::vector<NavGenVertex*> rebuilt = navgen_test::Fan(6, 10);
  NavGenMesh::Get().ClassifyBoundaries();
  // Distinct costs make a record that was paired with the wrong vertex show up below.
  for (size_t k = 1; k < rebuilt.size(); ++k) rebuilt[k]->collapseCost = float(k);
  generator.CollapseVertexOnto(rebuilt[0], rebuilt[1]);
  // One record for each of the six former neighbours, the target included.
  EXPECT_EQ(generator.CollapseRecords.GetSize(), 6u);
  for (const NavGenCollapseRecord& record : generator.CollapseRecords) {
    EXPECT_EQ(record.cost, record.vertex->collapseCost);
  }
  EXPECT_TRUE(NavGenMesh::Get().vertices.Contains(rebuilt[0]));
  EXPECT_EQ(rebuilt[0]->flags, NavGenVertex::NGV_COLLAPSE_DONE);
  // The largest float, so the emptied vertex, which is still in the mesh, cannot win a later
  // search for the cheapest collapse.
  EXPECT_EQ(rebuilt[0]->collapseCost, 3.4028235e38f);
  EXPECT_TRUE(rebuilt[0]->triangles.IsEmpty());
  EXPECT_TRUE(rebuilt[0]->neighbours.IsEmpty());
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 4u);
  EXPECT_TRUE(CheckNavGenMesh());
  // The vertex left without triangles is taken out by this later pass, not by the collapse.
  EXPECT_EQ(NavMeshGenerator::RemoveOrphanVertices(), 1u);
}

TEST_F(NavMeshGeneratorCollapseTest, CloseVerticesWeldUnlessLocked) {
  const std::vector<NavGenVertex*> p = navgen_test::Grid(3, 3, 10);
  p[5]->position = {11, 11, 0};  // (1, 1) next to nothing closer than 9
  p[6]->position = {12, 10.5f, 0};  // (2, 1) moved within 1.2 of it
  // Positions were changed directly, so the stored normals and areas are out of date until they
  // are recomputed.
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) triangle->ComputeNormalAndArea();
  NavGenMesh::Get().ClassifyBoundaries();
  // The gap is sqrt(1 + 0.25), about 1.12, under the distance of 2. One weld takes the 16 vertices
  // to 15.
  EXPECT_EQ(NavMeshGenerator::WeldCloseVertices(2.0f), 1u);
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 15u);
  EXPECT_TRUE(CheckNavGenMesh());

  NavGenMesh::Get().Clear();
  const std::vector<NavGenVertex*> q = navgen_test::Grid(3, 3, 10);
  q[6]->position = {11, 10.5f, 0};
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    triangle->ComputeNormalAndArea();
    // The gap to q[5] is again about 1.12, close enough by distance; the triangles round both
    // vertices are locked, and nothing is welded.
    if (triangle->HasVertex(q[5]) || triangle->HasVertex(q[6])) triangle->locked = 1;
  }
  EXPECT_EQ(NavMeshGenerator::WeldCloseVertices(2.0f), 0u);
}

}  // namespace

namespace {

TEST(NavGenSlopeTest, ASlopeLimitIsAnsweredAsTheArcCosineAnswersIt) {
  // Normals (not of unit length) at angles about each limit, coarse and fine.
  const float limits[] = {0.0f, 0.001f, 0.3f, 0.7853982f, 1.2f, 1.5707964f, 3.0f};
  // The coarse step sweeps 0.3 radians to either side of the limit. The finest is smaller than the
  // spacing of floats near most of these limits, so it lands on the values right beside them.
  const float steps[] = {1e-3f, 1e-6f, 1e-8f};
  for (const float limit : limits) {
    for (const float step : steps) {
      for (int k = -300; k <= 300; ++k) {
        const float angle = limit + float(k) * step;
        const NiPoint3 normal(3.0f * std::sin(angle), 0.5f * std::sin(angle), 3.0f * std::cos(angle));
        // The horizontal part has length sqrt(9.25), about 3.04, against 3 for z, so the slope is
        // not quite the angle. The expected answer therefore comes from Slope, not from comparing
        // the angle.
        const bool steep = NavGenTriangle::Slope(normal) >= limit;
        ASSERT_EQ(NavGenTriangle::IsSlopeAtLeast(normal, limit), steep) << limit << " " << angle;
        NiPoint3 unit = normal;
        unit.Unitize();
        const int side = NavGenTriangle::SlopeSide(unit.z, limit);
        // 0 means z alone does not settle the question, so only a definite side has to agree.
        if (side != 0) {
          ASSERT_EQ(side > 0, NavGenTriangle::Slope(unit) >= limit) << limit << " " << angle;
        }
      }
    }
  }
  // A zero normal reads straight sideways, as Slope has it.
  EXPECT_TRUE(NavGenTriangle::IsSlopeAtLeast(NiPoint3(0, 0, 0), 0.5f));
  // Sideways is a slope of pi / 2, about 1.571, which reaches 0.5 but not 2.0.
  EXPECT_FALSE(NavGenTriangle::IsSlopeAtLeast(NiPoint3(0, 0, 0), 2.0f));
}

}  // namespace
