// Repairs: T-junctions, collinear chains, slivers and long edges.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include <string>

#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

using navgen_test::T;
using navgen_test::V;

namespace {

class NavMeshGeneratorRepairTest : public testing::Test {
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
  static uint32_t CountWithFlags(uint16_t flags) {
    uint32_t count = 0;
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) count += (triangle->flags & flags) == flags ? 1 : 0;
    return count;
  }
};

TEST_F(NavMeshGeneratorRepairTest, AnOpenEdgeSplitsAtAVertexWithinTheTolerance) {
  struct Case {
    const char* name;
    float offset;  // of the other triangle's corner from the edge, inward positive
    bool edgeInfo;
    uint32_t splits;
  };
  const Case cases[] = {
      {"exactly at the tolerance", 1.25f, false, 1},
      {"inside the tolerance", 0.5f, false, 1},
      {"outside the tolerance", 1.3f, false, 0},
      {"outer side of the edge", -0.5f, false, 0},
      {"edge info", 0.5f, true, 0},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    NavGenVertex* s = V(0, 0);
    NavGenVertex* e = V(10, 0);
    NavGenTriangle* open = T(s, e, V(5, 10));
    if (item.edgeInfo) open->edgeInfoMask = NavGenTriangle::kPreferredInherited;
    // Another triangle at S whose corner lies near the open edge S-E.
    NavGenVertex* p = V(5, item.offset);
    T(s, p, V(-5, 5));
    const float area = navgen_test::TotalArea();
    EXPECT_EQ(NavMeshGenerator::FixTJunctions(1.25f), item.splits);
    // The corner on the edge becomes the pieces' corner: the sliver between them and the edge goes.
    EXPECT_NEAR(navgen_test::TotalArea(), area - (item.splits != 0 ? 5.0f * item.offset : 0.0f), 1e-3f);
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 2 + item.splits);
    EXPECT_EQ(CountWithFlags(NavGenTriangle::NGT_TJUNCTION_SPLIT), 2 * item.splits);
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorRepairTest, ACollinearChainSplitsTheEdgeItRunsAlong) {
  for (bool edgeInfo : {false, true}) {
    SCOPED_TRACE(edgeInfo ? "with edge info" : "plain");
    NavGenMesh::Get().Clear();
    NavGenVertex* b = V(0, 0);
    NavGenVertex* c = V(30, 0);
    NavGenVertex* d = V(10, 0.2f);
    NavGenVertex* f = V(20, -0.2f);
    // Below: one long triangle on B-C. Above: a fan over B, D, F, C.
    NavGenTriangle* below = T(c, b, V(15, -20));
    if (edgeInfo) below->edgeInfoMask = NavGenTriangle::kPreferredInherited;
    NavGenVertex* apex = V(15, 20);
    T(b, d, apex);
    T(d, f, apex);
    T(f, c, apex);
    NavMeshGenerator::SplitCollinearChains(1.25f);
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), edgeInfo ? 4u : 6u);
    bool onD = false;
    bool onF = false;
    // The lower side now has the chain's vertices as corners.
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
      onD = onD || (triangle->HasVertex(d) && !triangle->HasVertex(apex));
      onF = onF || (triangle->HasVertex(f) && !triangle->HasVertex(apex));
    }
    EXPECT_EQ(onD, !edgeInfo);
    EXPECT_EQ(onF, !edgeInfo);
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorRepairTest, SliversGoAndTheirLongEdgeNeighboursSplitAtTheThinCorner) {
  struct Case {
    const char* name;
    int rotation;  // of the sliver's corners: longest edge 2, 8 or 4
    bool shortNeighbour;
    uint32_t triangles;  // left after removal
  };
  const Case cases[] = {
      {"longest edge 2", 0, true, 3},  {"longest edge 8", 1, true, 3},
      {"longest edge 4", 2, true, 3},  {"no neighbour on the short edges", 0, false, 1},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    NavGenVertex* p0 = V(0, 0);
    NavGenVertex* p1 = V(10, 0);
    NavGenVertex* o = V(5, 0.01f);
    NavGenVertex* corners[3] = {p0, p1, o};
    NavGenTriangle* sliver = T(corners[item.rotation % 3], corners[(item.rotation + 1) % 3],
                               corners[(item.rotation + 2) % 3]);
    T(p1, p0, V(5, -10));  // across the long edge
    if (item.shortNeighbour) T(p1, V(12, 5), o);
    EXPECT_EQ(NavMeshGenerator::MarkSlivers(0.005f), 1u);
    EXPECT_NE(sliver->flags & NavGenTriangle::NGT_SLIVER, 0);
    EXPECT_EQ(NavMeshGenerator::RemoveSlivers(), 1u);
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), item.triangles);
    EXPECT_EQ(CountWithFlags(0x48), item.shortNeighbour ? 2u : 0u);
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
      if ((triangle->flags & 0x48) == 0x48) {
        EXPECT_TRUE(triangle->HasVertex(o));
      }
    }
    EXPECT_TRUE(CheckNavGenMesh());
  }
  // A degenerate neighbour across the long edge: its far corner merges into the thin corner and it goes.
  NavGenMesh::Get().Clear();
  NavGenVertex* p0 = V(0, 0);
  NavGenVertex* p1 = V(10, 0);
  NavGenVertex* o = V(5, 0.01f);
  NavGenVertex* flat = V(4, 0);
  NavGenTriangle* sliver = T(p0, p1, o);
  NavGenTriangle* degenerate = T(p1, p0, flat);
  T(p1, V(12, 5), o);
  degenerate->flags |= NavGenTriangle::NGT_DEGENERATE;
  const uint32_t vertices = NavGenMesh::Get().vertices.GetCount();
  EXPECT_TRUE(NavMeshGenerator::RemoveSliver(sliver));
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 1u);
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), vertices - 1);
  EXPECT_FALSE(NavGenMesh::Get().vertices.Contains(flat));
  EXPECT_TRUE(CheckNavGenMesh());

  // Edge info keeps a sliver; FixDegenerates marks and removes in one call.
  NavGenMesh::Get().Clear();
  NavGenTriangle* kept = T(V(0, 0), V(10, 0), V(5, 0.01f));
  kept->edgeInfoMask = NavGenTriangle::kPreferredInherited;
  T(V(20, 0), V(30, 0), V(25, 0.01f));
  EXPECT_EQ(NavMeshGenerator::FixDegenerates(0.005f), 1u);
  ASSERT_EQ(NavGenMesh::Get().triangles.GetCount(), 1u);
  EXPECT_EQ(*NavGenMesh::Get().triangles.begin(), kept);
}

float g_clockNow = 0.0f;
float SteppingClock() { return g_clockNow += 1.0f; }

TEST_F(NavMeshGeneratorRepairTest, LongEdgesHalveUntilNoneIsOverTheMaximum) {
  for (float maximum : {512.0f, 128.0f}) {
    SCOPED_TRACE(maximum);
    NavGenMesh::Get().Clear();
    NavGenStatus::Reset();
    T(V(0, 0), V(2000, 0), V(0, 300));
    NavGenStatus::SetClock(&SteppingClock);
    NavMeshGenerator::SplitLongEdges(maximum);
    NavGenStatus::SetClock(nullptr);
    EXPECT_NEAR(navgen_test::TotalArea(), 300000.0f, 1.0f);
    EXPECT_GT(NavGenMesh::Get().triangles.GetCount(), 4u);
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
      float length = 0;
      EXPECT_EQ(triangle->LongestEdgeOver(maximum, length), 0u);
      EXPECT_GT(triangle->normal.z, 0.0f);
    }
    EXPECT_TRUE(CheckNavGenMesh());
  }
  // Every eleventh record shows the records left and the length being split.
  EXPECT_NE(std::string(NavGenStatus::GetText()).find(" triangles, longest edge "), std::string::npos)
      << NavGenStatus::GetText();
}

}  // namespace
