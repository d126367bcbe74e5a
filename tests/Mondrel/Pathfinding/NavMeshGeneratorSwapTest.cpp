// Diagonal swaps on small quadrilaterals.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "NavGenMeshChecker.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Checks when two triangles sharing a diagonal are paired for a swap, and what the swap does to
// the mesh. FindFlipPartner picks a partner and records edge and gain on the triangle,
// FlipTrianglePair exchanges the diagonal, and FlipEdges runs the whole loop. Most tests use a
// thin quad on its long diagonal, where a swap pays off. The angle limit and the slope mode are
// globals, so the fixture sets them before a test and puts them back to 0 and false after it.
class NavMeshGeneratorSwapTest : public testing::Test {
 protected:
  void SetUp() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    MaxSwapNormalAngle = 30.0f;
    SwapSlopeMode = false;
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    MaxSwapNormalAngle = 0.0f;
    SwapSlopeMode = false;
    NavGenStatus::Reset();
  }
  static NavGenVertex* V(float x, float y, float z = 0.0f) {
    NavGenMesh& mesh = NavGenMesh::Get();
    return mesh.FindOrCreateVertex({x, y, z}, mesh.nextVertexId, false);
  }
  static NavGenTriangle* T(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c) {
    return NavGenMesh::Get().FindOrCreateTriangle(a, b, c, nullptr, 0);
  }
};

TEST_F(NavMeshGeneratorSwapTest, PartnersAreSetOnlyWhereASwapRaisesTheSmallestAngle) {
  struct Case {
    const char* name;
    NiPoint3 points[4];  // the pair (0, 1, 2) and (0, 2, 3) over the diagonal 0-2
    bool partner;
  };
  // In the square both diagonals give a smallest angle of 45 degrees, so nothing is gained. In the
  // thin quad it rises from about 5.7 to 11.4 degrees. Lifting the last point by 8 tilts the
  // second triangle by about 83 degrees, beyond the limit of 30. In the last case the line through
  // points 1 and 3 crosses y = 0 at x = -3.33, outside the diagonal from 0 to 10.
  const Case cases[] = {
      {"square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, false},
      {"thin quad on its long diagonal", {{0, 0, 0}, {10, -1, 0}, {20, 0, 0}, {10, 1, 0}}, true},
      {"normals too far apart", {{0, 0, 0}, {10, -1, 0}, {20, 0, 0}, {10, 1, 8}}, false},
      {"non-convex", {{0, 0, 0}, {-5, -1, 0}, {10, 0, 0}, {5, 5, 0}}, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenVertex* v[4];
    for (int k = 0; k < 4; ++k) v[k] = V(item.points[k].x, item.points[k].y, item.points[k].z);
    NavGenTriangle* first = T(v[0], v[1], v[2]);
    NavGenTriangle* second = T(v[0], v[2], v[3]);
    first->FindFlipPartner(nullptr);
    second->FindFlipPartner(nullptr);
    // The pairing may be recorded on either triangle, so one of the two is enough.
    EXPECT_EQ(first->flipPartner != nullptr || second->flipPartner != nullptr, item.partner);
    if (first->flipPartner != nullptr) {
      EXPECT_EQ(first->flipPartner, second);
      // A useful swap has a negative gain. The shared diagonal 0-2 is edge CA of the first
      // triangle, whose vertices are 0, 1, 2.
      EXPECT_LT(first->flipGain, -0.0001f);
      EXPECT_EQ(first->flipEdge, uint32_t(NGE_CA));
    }
    EXPECT_TRUE(CheckNavGenMesh());
    // The cases reuse positions such as the origin, so the mesh is emptied to keep one case's
    // triangles from becoming neighbours in the next.
    NavGenMesh::Get().Clear();
  }
}

TEST_F(NavMeshGeneratorSwapTest, LockedAndPreferredMismatchesForbidASwap) {
  NavGenVertex* v[4] = {V(0, 0), V(10, -1), V(20, 0), V(10, 1)};
  NavGenTriangle* first = T(v[0], v[1], v[2]);
  NavGenTriangle* second = T(v[0], v[2], v[3]);
  first->locked = 1;
  // A marker value: a locked triangle must be turned away before its gain is written, so 7 has to
  // survive.
  first->flipGain = 7.0f;
  first->FindFlipPartner(nullptr);
  EXPECT_EQ(first->flipPartner, nullptr);
  EXPECT_EQ(first->flipGain, 7.0f);
  second->FindFlipPartner(nullptr);  // locked differs
  EXPECT_EQ(second->flipPartner, nullptr);
  first->locked = 0;
  // With the lock gone, the preferred mark on one side alone must still block a pair that would
  // otherwise be worth swapping.
  first->edgeInfoMask = NavGenTriangle::kPreferredInherited;
  second->FindFlipPartner(nullptr);
  EXPECT_EQ(second->flipPartner, nullptr);
}

TEST_F(NavMeshGeneratorSwapTest, TheLoopSwapsAndOuterEdgeInfoFollows) {
  NavGenVertex* v[4] = {V(0, 0), V(10, -1), V(20, 0), V(10, 1)};
  NavGenTriangle* first = T(v[0], v[1], v[2]);
  T(v[0], v[2], v[3]);
  first->SetEdgeInfoField(0, 3, true, true);  // the outer edge v0-v1
  first->edgeInfoMask = 0x2;
  EXPECT_EQ(NavMeshGenerator::FlipEdges(30.0f), 1u);
  EXPECT_EQ(MaxSwapNormalAngle, 30.0f);
  ASSERT_EQ(NavGenMesh::Get().triangles.GetCount(), 2u);
  int withInfo = 0;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    // Both results must contain v1 and v3, the ends of the new diagonal.
    EXPECT_TRUE(triangle->HasVertex(v[1]) && triangle->HasVertex(v[3]));
    EXPECT_NE(triangle->flags & NavGenTriangle::NGT_FLIPPED, 0);
    EXPECT_EQ(triangle->flipPartner, nullptr);
    const int edge = triangle->FindEdgeIndex(v[0], v[1]);
    // A negative index means that the triangle lacks the edge v0-v1; of the two results only one
    // has it, which withInfo confirms.
    if (edge < 0) continue;
    ++withInfo;
    ASSERT_LT(edge, 2);
    uint16_t value = 0;
    bool left = false;
    bool right = false;
    QXNavmeshTriangle::GetEdgeInfo(triangle->edgeInfo, uint16_t(edge), value, left, right);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(left && right);
    EXPECT_NE(triangle->edgeInfoMask & NavGenTriangle::EdgeCode(edge), 0);
    // The new diagonal did not exist before, so it must start without a value instead of picking
    // up the outer edge's 3.
    const int diagonal = triangle->FindEdgeIndex(v[1], v[3]);
    EXPECT_EQ(triangle->GetEdgeInfoValue(diagonal), 0u);
  }
  EXPECT_EQ(withInfo, 1);
  EXPECT_TRUE(CheckNavGenMesh());
}

TEST_F(NavMeshGeneratorSwapTest, ANewTriangleThatExistedLosesItsPartner) {
  NavGenVertex* v[4] = {V(0, 0), V(10, -1), V(20, 0), V(10, 1)};
  NavGenTriangle* first = T(v[0], v[1], v[2]);
  NavGenTriangle* second = T(v[0], v[2], v[3]);
  // This is one of the two triangles that the swap is about to make, so the swap meets it instead
  // of creating it.
  NavGenTriangle* existing = T(v[1], v[2], v[3]);
  NavGenTriangle* far = T(V(100, 100), V(110, 100), V(100, 110));
  // Stands for a pairing made earlier, which must be dropped when the swap asks for this triangle
  // again.
  existing->flipPartner = far;
  NavMeshGenerator::FlipTrianglePair(first, second, NGE_CA, false);
  EXPECT_EQ(existing->flipPartner, nullptr);
  EXPECT_NE(existing->flags & NavGenTriangle::NGT_REQUESTED_AGAIN, 0);
  // Four triangles, less the swapped pair, plus one new one, since the other already existed.
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 3u);
  EXPECT_TRUE(CheckNavGenMesh());
}

}  // namespace
