// Local edits of the working mesh: splits at edge and inside vertices,
// detaching, flooding, edge queries and walks.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/RecordsTestSupport.h"

using navgen_test::T;
using navgen_test::V;

namespace {

// Tests the small edits and queries that the larger passes build on: splitting one triangle,
// detaching a group, flooding an island, looking up edges and walking from triangle to triangle.
// The fixture supplies three corners of a right triangle, and the split tests compare the pieces
// with them by slot, inherited marks and total area. Pieces reach the test through an output array
// while the mesh's list changes at the same time, so both are checked. CheckNavGenMesh follows the
// edits to confirm that the mesh still holds together.
class NavMeshGeneratorLocalEditsTest : public testing::Test {
 protected:
  void SetUp() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    m_a = V(0, 0);
    m_b = V(10, 0);
    m_c = V(0, 10);
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
  NavGenTriangle* Parent() {
    // The keep flag and the preferred value of 2 are the marks that CheckPieces later looks for on
    // each piece.
    NavGenTriangle* triangle = T(m_a, m_b, m_c, NavGenTriangle::NGT_KEEP);
    triangle->preferred = 2;
    return triangle;
  }
  static bool Is(const NavGenTriangle* triangle, NavGenVertex* a, NavGenVertex* b, NavGenVertex* c) {
    // Slots must match exactly; the same corners in rotated order do not pass, because edge codes
    // depend on the slots.
    return triangle->vertexA == a && triangle->vertexB == b && triangle->vertexC == c;
  }
  // Marks every piece inherits, their upward winding and the area they cover.
  static void CheckPieces(const QXTArray<NavGenTriangle*>& pieces, uint32_t parentId, float area) {
    float total = 0;
    for (NavGenTriangle* piece : pieces) {
      // Pieces carry the id of the triangle they came from.
      EXPECT_EQ(piece->originId, parentId);
      EXPECT_EQ(piece->preferred, 2);
      EXPECT_EQ(piece->flags & (NavGenTriangle::NGT_KEEP | NavGenTriangle::NGT_SPLIT),
                NavGenTriangle::NGT_KEEP | NavGenTriangle::NGT_SPLIT);
      EXPECT_GT(piece->normal.z, 0.0f);
      EXPECT_GT(piece->area, 0.0f);
      total += piece->area;
    }
    EXPECT_NEAR(total, area, 1e-3f);
    // Equal counts show that the parent has left the mesh and that no piece is missing from the
    // list.
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), pieces.GetSize());
    EXPECT_TRUE(CheckNavGenMesh());
  }

  // Clearing the mesh takes these vertices away, so a test that clears it between cases creates
  // them again.
  NavGenVertex* m_a = nullptr;
  NavGenVertex* m_b = nullptr;
  NavGenVertex* m_c = nullptr;
};

TEST_F(NavMeshGeneratorLocalEditsTest, AnEdgeVertexSplitsFromTheOppositeCornerOrAddsOutsideTheWedge) {
  struct Case {
    const char* name;
    NiPoint3 at;
    bool check;
    bool own;  // split at corner A
    bool result;
    int pieces;  // triangles in the result array
    int listed;  // triangles left in the mesh
  };
  // The check compares the vertex with the angle at corner C. (15, 0) is on the line through A and
  // B but past B, so it lies outside that angle: the call returns false, keeps the triangle and
  // adds another. Splitting at corner A itself succeeds with no pieces and removes the triangle.
  const Case cases[] = {
      {"midpoint, check clear", {5, 0, 0}, false, false, true, 2, 2},
      {"midpoint, check set", {5, 0, 0}, true, false, true, 2, 2},
      {"beyond P on N-P, check set", {15, 0, 0}, true, false, false, 2, 2},
      {"own corner", {0, 0, 0}, true, true, true, 0, 0},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    m_a = V(0, 0);
    m_b = V(10, 0);
    m_c = V(0, 10);
    m_a->boundaryCount = m_b->boundaryCount = 1;
    // The boundary edge is recorded on A and points to B, so the split has to redirect it.
    m_a->AddBoundaryEdge(m_b);
    NavGenTriangle* triangle = T(m_a, m_b, m_c);
    NavGenVertex* v = item.own ? m_a : V(item.at.x, item.at.y);
    QXTArray<NavGenTriangle*> out;
    EXPECT_EQ(NavMeshGenerator::SplitAtEdgeVertex(triangle, NGC_C, NGE_AB, v, out, item.check), item.result);
    ASSERT_EQ(out.GetSize(), uint32_t(item.pieces));
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), uint32_t(item.listed));
    if (item.pieces == 2 && item.result) {
      // Corner 12: K = C, N = A, P = B.
      EXPECT_TRUE(Is(out[0], m_c, m_a, v));
      EXPECT_TRUE(Is(out[1], m_b, m_c, v));
      // The midpoint divides the area of 50 into two halves of 25.
      EXPECT_NEAR(out[0]->area + out[1]->area, 50.0f, 1e-4f);
    }
    // On this path the original triangle stays in the mesh as the second result, beside a new one
    // that joins v to the ends of the edge.
    if (!item.result) {
      EXPECT_TRUE(out[0]->HasVertex(v) && out[0]->HasVertex(m_a) && out[0]->HasVertex(m_b));
      EXPECT_EQ(out[1], triangle);
    }
    if (!item.own) {
      // The boundary edge from N (A) to P (B) now runs to v.
      EXPECT_TRUE(m_a->boundaryNeighbours.Contains(v));
      EXPECT_FALSE(m_a->boundaryNeighbours.Contains(m_b));
    }
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorLocalEditsTest, AnEdgeAndAnInsideVertexGiveFourPiecesInOrder) {
  NavGenTriangle* triangle = Parent();
  // The id is read before the split, because the parent is gone from the mesh afterwards.
  const uint32_t parentId = triangle->id;
  NavGenVertex* w = V(5, 0);
  NavGenVertex* v = V(3, 3);
  m_a->boundaryCount = m_b->boundaryCount = 1;
  m_a->AddBoundaryEdge(m_b);
  QXTArray<NavGenTriangle*> out;
  EXPECT_TRUE(NavMeshGenerator::SplitAtEdgeAndInteriorVertex(triangle, NGE_AB, w, v, out));
  ASSERT_EQ(out.GetSize(), 4u);
  // The edge vertex w halves the bottom edge, and each half is joined to v. The other two pieces
  // join v to the remaining sides. Their areas are 7.5, 7.5, 20 and 15, which add up to the
  // parent's 50.
  EXPECT_TRUE(Is(out[0], m_a, w, v));
  EXPECT_TRUE(Is(out[1], w, m_b, v));
  EXPECT_TRUE(Is(out[2], v, m_b, m_c));
  EXPECT_TRUE(Is(out[3], m_a, v, m_c));
  EXPECT_TRUE(m_a->boundaryNeighbours.Contains(w));
  CheckPieces(out, parentId, 50.0f);
}

TEST_F(NavMeshGeneratorLocalEditsTest, SplitsAtTheirOwnCornersAreReportedOrRemoveTheTriangle) {
  struct Case {
    const char* name;
    int operation;  // 0 edge and inside vertex, 1 rejecting split
    bool ownInside;
    bool result;
    const char* message;  // null: nothing reported
    int listed;
  };
  // An inside vertex that is already a corner is an error: it is reported and the triangle is
  // handed back untouched. An edge vertex that is a corner is accepted in silence and the triangle
  // disappears. RejectOwnVertexSplit returns false either way, but reports and hands the triangle
  // back just when the vertex is one of its corners.
  const Case cases[] = {
      {"inside vertex is a corner", 0, true, false,
       "Navmesh Generation: Trying to tessellate a triangle with one of its own verts.", 1},
      {"edge vertex is a corner", 0, false, true, nullptr, 0},
      {"rejected own vertex", 1, true, false,
       "Navmesh Generation: Trying to tesselate a triangle with one of its own verts.", 1},
      {"rejected other vertex", 1, false, false, nullptr, 1},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    m_a = V(0, 0);
    m_b = V(10, 0);
    m_c = V(0, 10);
    NavGenTriangle* triangle = T(m_a, m_b, m_c);
    NavGenVertex* inside = V(3, 3);
    QXTArray<NavGenTriangle*> out;
    bool result;
    {
      ReportCapture capture;
      if (item.operation == 0) {
        // The first call gets a proper edge vertex at (5, 0), so the corner passed as the inside
        // vertex is its one fault.
        result = item.ownInside ? NavMeshGenerator::SplitAtEdgeAndInteriorVertex(triangle, NGE_AB, V(5, 0), m_c, out)
                                : NavMeshGenerator::SplitAtEdgeAndInteriorVertex(triangle, NGE_AB, m_a, inside, out);
      } else {
        result = NavMeshGenerator::RejectOwnVertexSplit(triangle, NGC_A, item.ownInside ? m_b : inside, out);
      }
      ASSERT_EQ(capture.m_reports.size(), item.message != nullptr ? 1u : 0u);
      if (item.message != nullptr) {
        EXPECT_EQ(capture.m_reports[0].m_text, item.message);
      }
    }
    EXPECT_EQ(result, item.result);
    EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), uint32_t(item.listed));
    // The output array holds the untouched triangle in the reported cases and is empty in the
    // silent ones.
    EXPECT_EQ(out.GetSize(), item.message != nullptr ? 1u : 0u);
    if (out.GetSize() == 1) {
      EXPECT_EQ(out[0], triangle);
    }
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorLocalEditsTest, TwoInsidePointsGiveFivePiecesEvenNearOneEdge) {
  struct Case {
    const char* name;
    NiPoint3 first;
    NiPoint3 second;
  };
  // Points farther than the snap distance from every edge of a 100-unit triangle.
  const Case cases[] = {
      {"both nearest edge 2", {30, 10, 0}, {60, 15, 0}},
      {"both nearest edge 2, swapped", {60, 15, 0}, {30, 10, 0}},
      {"edges 2 and 8", {40, 10, 0}, {10, 50, 0}},
      {"edges 8 and 4", {10, 75, 0}, {50, 40, 0}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    m_a = V(0, 0);
    m_b = V(100, 0);
    m_c = V(0, 100);
    NavGenTriangle* triangle = Parent();
    const uint32_t parentId = triangle->id;
    float first[3];
    float second[3];
    uint32_t code = 0;
    // The split takes the three edge distances as input, so they are measured first. A result of 0
    // confirms that the point snaps to no edge.
    ASSERT_EQ(triangle->ClassifyPoint(item.first, code, first), 0);
    ASSERT_EQ(triangle->ClassifyPoint(item.second, code, second), 0);
    NavGenVertex* u1 = V(item.first.x, item.first.y);
    NavGenVertex* u2 = V(item.second.x, item.second.y);
    QXTArray<NavGenTriangle*> out;
    EXPECT_TRUE(NavMeshGenerator::SplitAtTwoInteriorVertices(triangle, first, second, u1, u2, out));
    // One triangle becomes three at the first inside vertex, and the second adds two more.
    ASSERT_EQ(out.GetSize(), 5u);
    // The cut is an edge of the mesh.
    bool cutIsEdge = false;
    // The line between the two points is the cut the split is made for, so some piece must have
    // both as corners.
    for (NavGenTriangle* piece : out) cutIsEdge = cutIsEdge || (piece->HasVertex(u1) && piece->HasVertex(u2));
    EXPECT_TRUE(cutIsEdge);
    CheckPieces(out, parentId, 5000.0f);
  }
}

TEST_F(NavMeshGeneratorLocalEditsTest, DetachingGivesTheGroupItsOwnVertices) {
  // One triangle: rebuilt on three new vertices with its marks.
  NavGenVertex* d = V(10, 10);
  // The two triangles share the edge from m_a to d, which is edge CA of the lower one.
  NavGenTriangle* lower = T(m_a, m_b, d);
  NavGenTriangle* upper = T(m_a, d, m_c);
  upper->originId = 77;
  upper->flags |= NavGenTriangle::NGT_KEEP;
  upper->edgeInfoMask = 0x2;
  upper->SetEdgeInfoField(0, 3, true, false);
  upper->preferred = 4;
  upper->locked = 1;
  // Read before the detach, which replaces the triangle with a rebuilt one.
  const uint32_t info = upper->edgeInfo;
  NavGenDetachSet single;
  single.triangles.Add(upper);
  NavGenTriangle* rebuilt = NavMeshGenerator::DetachTriangles(single);
  ASSERT_NE(rebuilt, nullptr);
  // The corners keep their positions but are new vertices, and this is what separates the triangle
  // from its neighbour.
  EXPECT_FALSE(rebuilt->HasVertex(m_a) || rebuilt->HasVertex(d) || rebuilt->HasVertex(m_c));
  EXPECT_EQ(rebuilt->vertexA->position, m_a->position);
  EXPECT_EQ(rebuilt->originId, 77u);
  EXPECT_NE(rebuilt->flags & NavGenTriangle::NGT_KEEP, 0);
  EXPECT_EQ(rebuilt->edgeInfoMask, 0x2);
  EXPECT_EQ(rebuilt->edgeInfo, info);
  EXPECT_EQ(rebuilt->preferred, 4);
  EXPECT_EQ(rebuilt->locked, 1);
  // Across the old shared edge the lower triangle now finds nobody.
  EXPECT_EQ(lower->CountNeighbours(NGE_CA), 0u);
  EXPECT_TRUE(CheckNavGenMesh());

  // A strip of four: the right two leave along their joining edge.
  NavGenMesh::Get().Clear();
  const std::vector<NavGenVertex*> p = navgen_test::Grid(2, 1, 10);
  NavGenVertex* bottom = p[1];
  NavGenVertex* top = p[4];
  NavGenDetachSet group;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    // In these grids the first corner of a triangle is the lower left corner of its square, so x
    // is 0 for the left square and 10 for the right one.
    if (triangle->vertexA->position.x >= 10) group.triangles.Add(triangle);
  }
  ASSERT_EQ(group.triangles.GetSize(), 2u);
  // A group also needs the edges along which it leaves the rest: here the one from (10, 0) to (10,
  // 10).
  group.pairs.Add({bottom, top});
  // A group of several has no single rebuilt triangle to return, so the result is null.
  EXPECT_EQ(NavMeshGenerator::DetachTriangles(group), nullptr);
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    const bool inGroup = group.triangles.Contains(triangle);
    EXPECT_EQ(triangle->HasVertex(bottom) || triangle->HasVertex(top), !inGroup);
    for (uint32_t code : {uint32_t(NGE_AB), uint32_t(NGE_BC), uint32_t(NGE_CA)}) {
      QXTArray<NavGenTriangle*> across;
      triangle->GetNeighbours(code, across);
      // Neighbours must be on the same side of the cut, seen from the group and from the rest.
      for (NavGenTriangle* neighbour : across) EXPECT_EQ(group.triangles.Contains(neighbour), inGroup);
    }
  }
  // Six grid vertices plus a copy of each end of the joining edge.
  EXPECT_EQ(NavGenMesh::Get().vertices.GetCount(), 8u);
  EXPECT_TRUE(CheckNavGenMesh());
}

TEST_F(NavMeshGeneratorLocalEditsTest, FloodingStaysOnItsIsland) {
  navgen_test::Grid(2, 2, 10);
  navgen_test::Grid(1, 1, 10, 100, 100);
  NavGenTriangle* start = nullptr;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    if (triangle->vertexA->position.x < 50) start = triangle;
  }
  ASSERT_NE(start, nullptr);
  QXTArray<NavGenTriangle*> island;
  QXTArray<NavGenVertexPair> pairs;
  NavMeshGenerator::CollectConnectedTriangles(start, island, false, &pairs);
  // Two by two squares of two triangles each. The second grid starts at 100 and touches none of
  // them.
  EXPECT_EQ(island.GetSize(), 8u);
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    const bool near = triangle->vertexA->position.x < 50;
    EXPECT_EQ(island.Contains(triangle), near);
    EXPECT_EQ((triangle->flags & NavGenTriangle::NGT_VISITED) != 0, near);
  }
  // The visited flags stay set after the flood, so the next unvisited triangle is one on the other
  // island.
  EXPECT_EQ(NavGenMesh::Get().FirstUnvisitedTriangle()->vertexA->position.x, 100.0f);
}

TEST_F(NavMeshGeneratorLocalEditsTest, EdgeQueriesNameTheEdgeInEachTriangle) {
  const std::vector<NavGenVertex*> p = navgen_test::Grid(1, 1, 10);
  // (p0, p1, p3) and (p0, p3, p2).
  struct Case {
    int from, to;
    uint32_t count;
    std::vector<uint32_t> codes;
  };
  // The diagonal 0-3 is CA in the first triangle and AB in the second, whichever way it is asked
  // for. 1-2 is the other diagonal, which no triangle has as an edge.
  const Case cases[] = {{0, 3, 2, {NGE_CA, NGE_AB}}, {3, 0, 2, {NGE_CA, NGE_AB}}, {1, 3, 1, {NGE_BC}},
                        {2, 0, 1, {NGE_CA}},         {1, 2, 0, {}}};
  for (const Case& item : cases) {
    QXTArray<NavGenTriangle*> triangles;
    QXTArray<uint32_t> codes;
    EXPECT_EQ(NavMeshGenerator::GetTrianglesOnEdge(p[size_t(item.from)], p[size_t(item.to)], triangles, codes),
              item.count);
    ASSERT_EQ(codes.GetSize(), item.codes.size());
    std::vector<uint32_t> sorted(codes.GetData(), codes.GetData() + codes.GetSize());
    std::vector<uint32_t> expected = item.codes;
    // The order in which the triangles are found is not part of the check, so both lists are
    // sorted.
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << item.from << "-" << item.to;
    for (uint32_t k = 0; k < triangles.GetSize(); ++k) {
      NavGenVertex* first = nullptr;
      NavGenVertex* second = nullptr;
      triangles[k]->GetEdgeVertices(codes[k], first, second);
      EXPECT_TRUE((first == p[size_t(item.from)] && second == p[size_t(item.to)]) ||
                  (first == p[size_t(item.to)] && second == p[size_t(item.from)]));
    }
  }
  QXTArray<NavGenOutsideEdge> outside;
  NavMeshGenerator::CollectOutsideEdges(outside);
  // The four sides of the square count, while the diagonal has a triangle on both sides and does
  // not.
  ASSERT_EQ(outside.GetSize(), 4u);
  for (const NavGenOutsideEdge& edge : outside) {
    NavGenVertex* first = nullptr;
    NavGenVertex* second = nullptr;
    edge.triangle->GetEdgeVertices(edge.edgeCode, first, second);
    // Start and end follow the direction of the edge in its own triangle.
    EXPECT_EQ(edge.start, first);
    EXPECT_EQ(edge.end, second);
    EXPECT_EQ(edge.triangle->CountNeighbours(edge.edgeCode), 0u);
  }
}

TEST_F(NavMeshGeneratorLocalEditsTest, WalksCrossSharedEdgesAndStopAtTheBoundary) {
  navgen_test::Grid(4, 1, 10);
  NavGenTriangle* first = nullptr;
  NavGenTriangle* last = nullptr;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    NiPoint3 centre;
    triangle->Centroid(centre);
    // Picks the lower triangle of the first square, with its centroid at (6.67, 3.33). The next
    // condition picks the upper one of the fourth, at (33.33, 6.67).
    if (centre.x < 10 && centre.y < 5) first = triangle;
    if (centre.x > 30 && centre.y > 5) last = triangle;
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  NiPoint3 start;
  first->Centroid(start);
  NiPoint3 end;
  last->Centroid(end);
  EXPECT_TRUE(NavMeshGenerator::WalkReachesTriangle(first, start, last, end));
  // The same end point lies in another triangle than the one asked for, so arriving there does not
  // count.
  EXPECT_FALSE(NavMeshGenerator::WalkReachesTriangle(first, start, first, end));
  // To a point inside the start triangle.
  EXPECT_TRUE(NavMeshGenerator::WalkReachesTriangle(first, start, first, start + NiPoint3(0.5f, 0.2f, 0)));
  // Out over the boundary: the walk stops short and says so.
  NavGenTriangle* final = nullptr;
  // 99 is no result of a walk, so the 0 below must have been written by it.
  uint32_t entry = 99;
  EXPECT_FALSE(NavMeshGenerator::WalkAlongDirection(first, start, NiPoint3(0, -50, 0), final, entry));
  EXPECT_EQ(final, first);
  // The walk leaves over the bottom edge, which has no neighbour, so no shared edge was crossed
  // and there is no edge of entry.
  EXPECT_EQ(entry, 0u);
  // The path crosses five shared edges, alternating between upright sides and diagonals, and
  // enters the last triangle through its left side at x = 30, y = 6.25.
  EXPECT_TRUE(NavMeshGenerator::WalkAlongDirection(first, start, end - start, final, entry));
  EXPECT_EQ(final, last);
  EXPECT_NE(entry, 0u);
}

}  // namespace
