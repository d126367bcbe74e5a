// The stair pass: open edges facing each other across a small vertical gap are stitched.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

using navgen_test::T;
using navgen_test::V;

namespace {

// A flat rectangle of two triangles (p00, p10, p11) + (p00, p11, p01): the
// low-y edge is the first's AB (running +x), the high-y edge the second's BC (running -x).
struct Step {
  NavGenTriangle* low;
  NavGenTriangle* high;
};
Step MakeStep(float x0, float y0, float width, float depth, float z) {
  NavGenVertex* p00 = V(x0, y0, z);
  NavGenVertex* p10 = V(x0 + width, y0, z);
  NavGenVertex* p11 = V(x0 + width, y0 + depth, z);
  NavGenVertex* p01 = V(x0, y0 + depth, z);
  return {T(p00, p10, p11), T(p00, p11, p01)};
}

NavGenOutsideEdge Edge(NavGenTriangle* triangle, uint32_t code) {
  NavGenOutsideEdge edge;
  edge.triangle = triangle;
  edge.edgeCode = code;
  triangle->GetEdgeVertices(code, edge.start, edge.end);
  return edge;
}

bool HasVertexAt(const NiPoint3& where) {
  for (NavGenVertex* vertex : NavGenMesh::Get().vertices) {
    if ((vertex->position - where).Length() < 1e-3f) return true;
  }
  return false;
}

uint32_t CountOutsideEdges() {
  QXTArray<NavGenOutsideEdge> edges;
  NavMeshGenerator::CollectOutsideEdges(edges);
  return edges.GetSize();
}

class NavMeshGeneratorStairsTest : public testing::Test {
 protected:
  void SetUp() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
};

TEST_F(NavMeshGeneratorStairsTest, APairOfFacingEdgesIsTestedForAStairGap) {
  struct Case {
    const char* name;
    float upperY;  // where the upper step starts (the lower one ends at y = 0)
    float upperZ;
    float upperX;  // the upper step's first x, and its width
    float upperWidth;
    bool bridge;  // a steep strip joins the two steps between the edges
    bool accepted;
    uint32_t merges;
    uint32_t moves;
  };
  const Case cases[] = {
      {"10 up and 2 across", 2, 10, 0, 10, false, true, 2, 0},
      {"30 up, over the step height", 2, 30, 0, 10, false, false, 0, 0},
      {"flatter than 45 degrees", 10, 2, 0, 10, false, false, 0, 0},
      {"already joined along the walk", 2, 10, 0, 10, true, false, 0, 0},
      {"a short edge inside a long one", 2, 10, 15, 10, false, true, 0, 2},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    const float lowerWidth = item.upperWidth + 2.0f * item.upperX;
    const Step lower = MakeStep(0, -10, lowerWidth, 10, 0);
    const Step upper = MakeStep(item.upperX, item.upperY, item.upperWidth, 10, item.upperZ);
    const NavGenOutsideEdge lowerTop = Edge(lower.high, NGE_BC);
    const NavGenOutsideEdge upperBottom = Edge(upper.low, NGE_AB);
    if (item.bridge) {
      T(lowerTop.end, lowerTop.start, upperBottom.end);
      T(lowerTop.end, upperBottom.end, upperBottom.start);
    }
    QXTArray<NavGenStairConnection> records;
    EXPECT_EQ(NavMeshGenerator::TestStairEdgePair(lowerTop, upperBottom, 25.0f, records), item.accepted);
    uint32_t merges = 0;
    uint32_t moves = 0;
    for (const NavGenStairConnection& record : records) {
      merges += record.kind == NavGenStairConnection::kMerge ? 1 : 0;
      moves += record.kind == NavGenStairConnection::kOntoEdge ? 1 : 0;
      if (record.kind == NavGenStairConnection::kOntoEdge) {
        EXPECT_EQ(record.triangle, lower.high);
        EXPECT_EQ(record.edgeCode, uint32_t(NGE_BC));
      }
    }
    EXPECT_EQ(merges, item.merges);
    EXPECT_EQ(moves, item.moves);
  }
  // Two edges of one triangle are never a stair.
  NavGenMesh::Get().Clear();
  const Step alone = MakeStep(0, 0, 10, 10, 0);
  QXTArray<NavGenStairConnection> records;
  EXPECT_FALSE(NavMeshGenerator::TestStairEdgePair(Edge(alone.low, NGE_AB), Edge(alone.low, NGE_BC), 25.0f, records));
  EXPECT_EQ(records.GetSize(), 0u);
}

TEST_F(NavMeshGeneratorStairsTest, StepsWithinTheStepHeightBecomeOneSurfaceAtTheGapsMiddle) {
  struct Case {
    float rise;
    uint32_t vertices;
    uint32_t outsideEdges;
  };
  const Case cases[] = {{10, 6, 6}, {30, 8, 8}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.rise);
    NavGenMesh::Get().Clear();
    MakeStep(0, -10, 10, 10, 0);
    MakeStep(0, 2, 10, 10, item.rise);
    NavMeshGenerator::ConnectStairs(25.0f, 0.0f, nullptr);
    EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), item.vertices);
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 4u);
    EXPECT_EQ(CountOutsideEdges(), item.outsideEdges);
    EXPECT_TRUE(CheckNavGenMesh());
  }
  // The merged vertices sit halfway between the two steps.
  NavGenMesh::Get().Clear();
  MakeStep(0, -10, 10, 10, 0);
  MakeStep(0, 2, 10, 10, 10);
  NavMeshGenerator::ConnectStairs(25.0f, 0.0f, nullptr);
  EXPECT_TRUE(HasVertexAt({0, 1, 5}));
  EXPECT_TRUE(HasVertexAt({10, 1, 5}));
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Connecting Stairs on 2 Edges", 0), 0u);
}

TEST_F(NavMeshGeneratorStairsTest, VerticesPutOntoOneEdgeSplitItsTriangleOnceEach) {
  // The upper step's front edge is two edges (from two triangles) sharing the
  // vertex at x = 20: both pairs find the move of that vertex, which is done once.
  const Step lower = MakeStep(0, -10, 40, 10, 0);
  NavGenVertex* left = V(15, 2, 10);
  NavGenVertex* middle = V(20, 2, 10);
  NavGenVertex* right = V(25, 2, 10);
  NavGenVertex* backRight = V(25, 12, 10);
  NavGenVertex* backLeft = V(15, 12, 10);
  NavGenTriangle* frontLeft = T(left, middle, backLeft);
  T(middle, backRight, backLeft);
  NavGenTriangle* frontRight = T(middle, right, backRight);
  EXPECT_EQ(lower.high->CountNeighbours(NGE_BC), 0u);
  NavMeshGenerator::ConnectStairs(25.0f, 0.0f, nullptr);
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 8u);
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 9u);
  EXPECT_EQ(frontLeft->CountNeighbours(NGE_AB), 1u);
  EXPECT_EQ(frontRight->CountNeighbours(NGE_AB), 1u);
  // Each moved halfway towards the lower step's edge.
  for (NavGenVertex* vertex : {left, middle, right}) {
    EXPECT_GT(vertex->position.z, 0.0f);
    EXPECT_LT(vertex->position.z, 10.0f);
    EXPECT_LT(vertex->position.y, 2.0f);
  }
  EXPECT_TRUE(CheckNavGenMesh());
}

}  // namespace
