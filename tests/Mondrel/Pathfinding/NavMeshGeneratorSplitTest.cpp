// Splitting working triangles along cut segments.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "NavGenMeshChecker.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

namespace {

// Splits one right triangle, with corners (0, 0), (10, 0) and (0, 10) and area 50, along given
// points and checks the pieces. The split methods take the edges and the points on them and fill a
// list of children. CheckChildren then tests the inherited marks, the upward normals and the total
// area, while the tests look at how the boundary links were rewritten. The mesh is global, so it
// is cleared both before and after a test.
class NavMeshGeneratorSplitTest : public testing::Test {
 protected:
  // The counters must be reset before the triangle is made: m_parentId stays 0, and the children's
  // origin id is compared with it. The keep flag and preferred = 1 are set here so that their
  // inheritance can be seen.
  void SetUp() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    m_a = V(0, 0);
    m_b = V(10, 0);
    m_c = V(0, 10);
    m_triangle = NavGenMesh::Get().FindOrCreateTriangle(m_a, m_b, m_c, nullptr, NavGenTriangle::NGT_KEEP);
    m_triangle->preferred = 1;
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
  static NavGenVertex* V(float x, float y) {
    NavGenMesh& mesh = NavGenMesh::Get();
    return mesh.FindOrCreateVertex({x, y, 0}, mesh.nextVertexId, false);
  }
  // Checks the children's inherited marks and returns their total area.
  float CheckChildren(const QXTArray<NavGenTriangle*>& children) const {
    float total = 0;
    for (NavGenTriangle* child : children) {
      EXPECT_EQ(child->originId, m_parentId);
      EXPECT_EQ(child->preferred, 1);
      EXPECT_NE(child->flags & NavGenTriangle::NGT_KEEP, 0);
      EXPECT_NE(child->flags & NavGenTriangle::NGT_SPLIT, 0);
      EXPECT_GT(child->normal.z, 0.0f);
      total += child->area;
    }
    // Holds only if the parent has left the mesh and nothing else was in it, so this helper suits
    // tests with a single starting triangle.
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), children.GetSize());
    EXPECT_TRUE(CheckNavGenMesh());
    return total;
  }

  NavGenVertex* m_a = nullptr;
  NavGenVertex* m_b = nullptr;
  NavGenVertex* m_c = nullptr;
  NavGenTriangle* m_triangle = nullptr;
  uint32_t m_parentId = 0;
};

TEST_F(NavMeshGeneratorSplitTest, ACornerCutAtMidpointsLeavesAQuarterCorner) {
  NavGenVertex* onAB = V(5, 0);
  NavGenVertex* onBC = V(5, 5);
  // Marks A-B as a boundary by hand, since no classification pass runs here.
  m_a->boundaryCount = m_b->boundaryCount = 1;
  m_a->AddBoundaryEdge(m_b);
  QXTArray<NavGenTriangle*> children;
  // The edges and points are passed in matching order. The cut from (5, 5) to (5, 0) separates
  // corner B, whose area is 5 * 5 / 2 = 12.5, a quarter of 50; that piece is expected first in the
  // list.
  EXPECT_TRUE(NavMeshGenerator::SplitAtCornerCut(m_triangle, NGE_BC, NGE_AB, onBC, onAB, children));
  ASSERT_EQ(children.GetSize(), 3u);
  EXPECT_NEAR(CheckChildren(children), 50.0f, 1e-3f);
  EXPECT_TRUE(children[0]->HasVertex(m_b));
  EXPECT_NEAR(children[0]->area, 12.5f, 1e-4f);
  // The boundary edge A-B must become A-onAB and onAB-B, with the direct link gone.
  EXPECT_TRUE(m_b->boundaryNeighbours.Contains(onAB));
  EXPECT_TRUE(m_a->boundaryNeighbours.Contains(onAB));
  EXPECT_FALSE(m_a->boundaryNeighbours.Contains(m_b));
}

TEST_F(NavMeshGeneratorSplitTest, TwoPointsOnOneEdgeGiveThreeTrianglesOverTheOppositeVertex) {
  // The points divide A-B into thirds, so the three children have about 16.67 each. The one nearer
  // B is passed first.
  NavGenVertex* far = V(20.0f / 3.0f, 0);
  NavGenVertex* near = V(10.0f / 3.0f, 0);
  m_a->boundaryCount = m_b->boundaryCount = 1;
  m_a->AddBoundaryEdge(m_b);
  QXTArray<NavGenTriangle*> children;
  EXPECT_TRUE(NavMeshGenerator::SplitAtTwoEdgePoints(m_triangle, NGE_AB, far, near, children));
  ASSERT_EQ(children.GetSize(), 3u);
  EXPECT_NEAR(CheckChildren(children), 50.0f, 1e-3f);
  for (NavGenTriangle* child : children) EXPECT_TRUE(child->HasVertex(m_c));
  // A-B became A-near, near-far, far-B.
  EXPECT_EQ(m_a->boundaryNeighbours.GetCount(), 1u);
  EXPECT_TRUE(m_a->boundaryNeighbours.Contains(near));
  EXPECT_TRUE(near->boundaryNeighbours.Contains(far));
  EXPECT_TRUE(far->boundaryNeighbours.Contains(m_b));
  EXPECT_EQ(m_b->boundaryNeighbours.GetCount(), 1u);
  EXPECT_EQ(near->boundaryCount, 1);
}

TEST_F(NavMeshGeneratorSplitTest, AnIdGoesToTheFirstNeighbourHoldingAVertex) {
  NavGenVertex* d = V(10, 10);
  NavGenTriangle* neighbour = NavGenMesh::Get().FindOrCreateTriangle(m_b, d, m_c, nullptr, 0);
  // The neighbour across B-C holds both d and B, so it takes the id and the call returns false.
  // A-B has no neighbour, so the second call returns true.
  EXPECT_FALSE(NavMeshGenerator::AddIdAcrossEdge(*m_triangle, 42, NGE_BC, d, m_b));
  ASSERT_EQ(neighbour->extraIds.GetSize(), 1u);
  EXPECT_EQ(neighbour->extraIds[0], 42u);
  EXPECT_TRUE(NavMeshGenerator::AddIdAcrossEdge(*m_triangle, 43, NGE_AB, d, m_b));
}

}  // namespace
