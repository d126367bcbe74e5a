// The generation working mesh: welding, find-or-create, adjacency upkeep,
// neighbour queries and edge-info moves, each case followed by the checker.

#include "Mondrel/Pathfinding/NavGenMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "NavGenMeshChecker.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

namespace {

// Drives the process-wide generation mesh through small hand-built shapes and checks the links
// left between its vertices and triangles. The fixture empties that shared mesh and resets its
// counters on both sides of a test, so nothing carries over from one to the next. V and T build
// the shapes by calling straight into the mesh. The table test runs its cases within a single
// set-up, with the checker and a Clear after each case, while the later tests cover linear
// welding, the bucket grid and the order of the triangle list.
class NavGenMeshTest : public testing::Test {
 protected:
  void SetUp() override {
    // The weld distance is a global parameter, so the old value is kept for TearDown; the
    // distances in the weld tests below are chosen around 2.5.
    m_savedWeld = NavGenParams::Get().WieldVertexDistance;
    NavGenParams::Get().WieldVertexDistance = 2.5f;
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
  }
  void TearDown() override {
    NavGenMesh::Get().Clear();
    // Clear leaves nextVertexId where it was, so the counters need a reset of their own.
    NavGenMesh::Get().ResetCounters();
    NavGenParams::Get().WieldVertexDistance = m_savedWeld;
    NavGenStatus::Reset();
  }

  static NavGenVertex* V(float x, float y, float z = 0.0f) {
    NavGenMesh& mesh = NavGenMesh::Get();
    // The last argument turns welding off. With it on, points such as (0, 0) and (0, 0.2) in the
    // small-area case would lie within 2.5 and collapse into one vertex. Passing nextVertexId
    // gives the new vertex the next free id.
    return mesh.FindOrCreateVertex({x, y, z}, mesh.nextVertexId, false);
  }
  static NavGenTriangle* T(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, uint16_t flags = 0,
                           NavGenTriangle* parent = nullptr) {
    return NavGenMesh::Get().FindOrCreateTriangle(a, b, c, parent, flags);
  }

  float m_savedWeld = 2.5f;
};

struct MeshCase {
  const char* name;
  std::function<void()> run;
};

TEST_F(NavGenMeshTest, EdgeCasesKeepTheMeshConsistent) {
  // Each case starts with an empty mesh but not with fresh counters, so a case compares pointers,
  // or the id of a triangle it made, rather than literal ids.
  const MeshCase cases[] = {
      {"requested twice",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenVertex* c = V(0, 10);
         NavGenTriangle* first = T(a, b, c, NavGenTriangle::NGT_SPLIT);
         // The corners come in the rotated order (c, a, b) and still match the listed triangle.
         // The second request adds its own flags to the first one's, plus NGT_REQUESTED_AGAIN, and
         // lists nothing new.
         NavGenTriangle* second = T(c, a, b, NavGenTriangle::NGT_STEEP);
         EXPECT_EQ(first, second);
         EXPECT_EQ(first->flags, NavGenTriangle::NGT_SPLIT | NavGenTriangle::NGT_STEEP |
                                     NavGenTriangle::NGT_REQUESTED_AGAIN);
         EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 1u);
         EXPECT_EQ(first->originId, NavGenTriangle::kNoOrigin);
       }},
      {"loose triangle",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenVertex* c = V(0, 10);
         // A loose triangle is linked into its vertices' triangle and neighbour sets but stays out
         // of the mesh's list, so whoever made it has to unlink and free it.
         NavGenTriangle* loose = NavGenMesh::Get().CreateLooseTriangle(a, b, c, NavGenTriangle::NGT_CUTTER, nullptr);
         EXPECT_TRUE(NavGenMesh::Get().triangles.IsEmpty());
         EXPECT_TRUE(a->triangles.Contains(loose));
         EXPECT_TRUE(a->neighbours.Contains(c));
         NavGenTriangle* listed = T(a, b, V(10, 10));
         // The cutter lies on edge a-b too and is linked to both vertices, yet it does not count
         // as a neighbour.
         EXPECT_EQ(listed->CountNeighbours(NGE_AB), 0u);
         // Unlink goes first: the vertices still point at the triangle, and Free alone would leave
         // those pointers dangling. No other triangle joins a and c, so their neighbour link goes
         // as well.
         loose->Unlink();
         NavGenTriangle::Free(loose);
         EXPECT_FALSE(a->neighbours.Contains(c));
       }},
      {"winding against the parent",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenVertex* c = V(0, 10);
         NavGenVertex* d = V(10, 10);
         NavGenTriangle* parent = T(a, b, c);
         // These three settings are what the child must inherit; the parent's preferred value, its
         // keep flag and its extra id are all set before the child is made.
         parent->preferred = 1;
         parent->flags |= NavGenTriangle::NGT_KEEP;
         parent->extraIds.Add(77);
         NavGenTriangle* child = T(b, c, d, 0, parent);  // clockwise: normal down
         // For (b, c, d) the cross product of the edges has z = -100, against the parent's upward
         // normal. Swapping the first and last corners gives (d, c, b) with z = +100.
         EXPECT_EQ(child->vertexA, d);
         EXPECT_EQ(child->vertexC, b);
         EXPECT_GT(child->normal.z, 0.99f);
         EXPECT_EQ(child->originId, parent->id);
         EXPECT_NE(child->flags & NavGenTriangle::NGT_KEEP, 0);
         // The mask holds just the mark for an inherited preferred value, with no edge bits set.
         EXPECT_EQ(child->edgeInfoMask, NavGenTriangle::kPreferredInherited);
         EXPECT_EQ(child->preferred, 1);
         EXPECT_EQ(child->locked, 0);
         ASSERT_EQ(child->extraIds.GetSize(), 1u);
         EXPECT_EQ(child->extraIds[0], 77u);
         EXPECT_NEAR(child->minAngle, 45.0f, 1e-3f);
         // The origin is passed down the chain: a grandchild names the first ancestor, not the
         // triangle it was made from.
         NavGenTriangle* grandchild = T(a, d, c, 0, child);
         EXPECT_EQ(grandchild->originId, parent->id);
       }},
      {"degenerate and small areas",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(1, 0);
         NavGenVertex* c = V(0, 0.2f);
         // A repeated corner does not make the request fail. The triangle is created with the
         // degenerate flag, an area of exactly 0 and a default normal.
         NavGenTriangle* twice = T(a, a, b);
         EXPECT_NE(twice->flags & NavGenTriangle::NGT_DEGENERATE, 0);
         EXPECT_EQ(twice->area, 0.0f);
         EXPECT_EQ(twice->normal, NiPoint3());
         // Legs of 1 and 0.2 give 0.5 * 1 * 0.2 = 0.1, which is small but not degenerate, so
         // NGT_SMALL is the only flag.
         NavGenTriangle* small = T(a, b, c);
         EXPECT_NEAR(small->area, 0.1f, 1e-6f);
         EXPECT_EQ(small->flags, NavGenTriangle::NGT_SMALL);
         // This triangle has an area of 0.5 of its own; the degenerate flag comes down from its
         // parent.
         NavGenTriangle* child = T(b, c, V(1, 1), 0, twice);
         EXPECT_NE(child->flags & NavGenTriangle::NGT_DEGENERATE, 0);
       }},
      {"third boundary neighbour locks",
       [] {
         NavGenVertex* hub = V(0, 0);
         NavGenVertex* ends[3] = {V(10, 0), V(0, 10), V(-10, 0)};
         hub->boundaryCount = 1;
         hub->AddBoundaryEdge(ends[0]);
         // A vertex on a border line has two boundary neighbours, one each way, so the second edge
         // leaves the count at 1. The third distinct neighbour raises it to the locked value.
         hub->AddBoundaryEdge(ends[1]);
         EXPECT_EQ(hub->boundaryCount, 1);
         hub->AddBoundaryEdge(ends[2]);
         // An edge from a vertex to itself is ignored, which is why three neighbours are expected
         // below and not four.
         hub->AddBoundaryEdge(hub);
         EXPECT_EQ(hub->boundaryCount, NavGenVertex::kLockedBoundaryCount);
         EXPECT_EQ(hub->boundaryNeighbours.GetCount(), 3u);
         EXPECT_TRUE(ends[2]->boundaryNeighbours.Contains(hub));
         // Boundary links are kept on both ends, so removing one from the hub must also clear it
         // at the far vertex.
         hub->RemoveBoundaryEdge(ends[2]);
         EXPECT_FALSE(ends[2]->boundaryNeighbours.Contains(hub));
       }},
      {"split boundary edge",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenVertex* middle = V(5, 0);
         a->boundaryCount = b->boundaryCount = 1;
         a->AddBoundaryEdge(b);
         // The edge a-b becomes a-middle and middle-b. The middle vertex had no count set here, so
         // the 1 expected next is given to it by the replacement.
         a->ReplaceBoundaryEdge(b, middle);
         EXPECT_EQ(middle->boundaryCount, 1);
         EXPECT_FALSE(a->boundaryNeighbours.Contains(b));
         EXPECT_TRUE(a->boundaryNeighbours.Contains(middle));
         EXPECT_TRUE(b->boundaryNeighbours.Contains(middle));
       }},
      {"unlink of the only joining triangle",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenVertex* c = V(0, 10);
         NavGenVertex* d = V(10, 10);
         NavGenTriangle* left = T(a, b, c);
         T(b, d, c);
         a->boundaryCount = b->boundaryCount = 1;
         a->AddBoundaryEdge(b);
         // Only this triangle joins a and b, so unlinking it drops their neighbour link and their
         // boundary edge in both directions. The edge b-c is also held by the other triangle and
         // stays. The triangle leaves the mesh's list too, which brings the count down to 1.
         left->Unlink();
         NavGenTriangle::Free(left);
         EXPECT_FALSE(a->neighbours.Contains(b));
         EXPECT_FALSE(b->neighbours.Contains(a));
         EXPECT_FALSE(a->boundaryNeighbours.Contains(b));
         EXPECT_FALSE(b->boundaryNeighbours.Contains(a));
         EXPECT_TRUE(b->neighbours.Contains(c));
         EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 1u);
       }},
      {"replace a vertex",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenVertex* c = V(0, 10);
         NavGenVertex* e = V(20, 0);
         NavGenTriangle* triangle = T(a, b, c);
         // Moving the corner from (10, 0) to (20, 0) refreshes the derived values: the area
         // becomes 20 * 10 / 2 = 100. The old vertex loses its triangle and its neighbours.
         EXPECT_TRUE(triangle->ReplaceVertex(b, e));
         EXPECT_EQ(triangle->vertexB, e);
         EXPECT_FALSE(b->neighbours.Contains(a));
         EXPECT_TRUE(b->triangles.IsEmpty());
         EXPECT_NEAR(triangle->area, 100.0f, 1e-3f);
         const float angle = triangle->minAngle;
         NavGenVertex* flat = V(0, 20);
         // The point (0, 20) is in line with (0, 0) and (0, 10), so the triangle would be flat.
         // The call reports false and minAngle keeps its last value.
         EXPECT_FALSE(triangle->ReplaceVertex(e, flat));
         EXPECT_EQ(triangle->minAngle, angle);
       }},
      {"neighbour queries",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenTriangle* first = T(a, b, V(5, 10));
         NavGenTriangle* second = T(b, a, V(5, -10));
         // Here a is the first corner and b the third, so the shared edge is this triangle's CA,
         // while it is AB for the other two.
         NavGenTriangle* third = T(a, V(5, 0, 10), b);
         // A fourth triangle on the edge, but a cutter, so the count below stays at 2.
         T(a, b, V(5, 0, -10), NavGenTriangle::NGT_CUTTER);
         EXPECT_EQ(first->CountNeighbours(NGE_AB), 2u);
         EXPECT_EQ(first->CountNeighbours(NGE_BC), 0u);
         QXTArray<NavGenTriangle*> across;
         QXTArray<uint32_t> codes;
         ASSERT_EQ(first->GetNeighboursWithEdges(NGE_AB, across, codes), 2u);
         for (uint32_t i = 0; i < across.GetSize(); ++i) {
           // The code names the edge as the neighbour sees it, not as the asking triangle does.
           // The final 0 stands for a triangle that should not be there and makes the comparison
           // fail.
           const uint32_t expected = across[i] == second ? NGE_AB : (across[i] == third ? NGE_CA : 0u);
           EXPECT_EQ(codes[i], expected);
         }
         QXTArray<NavGenTriangle*> collected;
         QXTArray<NavGenVertexPair> pairs;
         // With false, the two triangles across a-b are not collected, but the edge is entered in
         // the pair list.
         EXPECT_TRUE(first->CollectNeighbourEdges(collected, false, &pairs));
         EXPECT_EQ(collected.GetSize(), 0u);
         EXPECT_EQ(pairs.GetSize(), 1u);
         // The pair list carries over: a-b is this triangle's only shared edge and is already
         // entered, so the call has nothing new to report.
         EXPECT_FALSE(second->CollectNeighbourEdges(collected, false, &pairs));
         EXPECT_TRUE(first->CollectNeighbourEdges(collected, true, nullptr));
         EXPECT_EQ(collected.GetSize(), 2u);
         EXPECT_EQ(first->FindDuplicate(), nullptr);
         EXPECT_TRUE(first->SharesEdge(*second));
         // The direction does not matter: the edge runs from a to b in the triangle and is asked
         // for as (b, a).
         EXPECT_EQ(first->FindEdgeIndex(b, a), 0);
         EXPECT_EQ(first->GetCornerVertex(NavGenTriangle::OppositeCorner(NGE_AB)), first->vertexC);
         EXPECT_EQ(first->GetCornerVertex(7), nullptr);
         // The reference is set on one side only. Clearing from the triangle pointed at has to
         // find the one pointing to it, null its partner and hand it back in the list.
         second->flipPartner = first;
         QXTArray<NavGenTriangle*> cleared;
         first->ClearFlipReferences(cleared);
         EXPECT_EQ(second->flipPartner, nullptr);
         EXPECT_EQ(cleared.GetSize(), 1u);
         // The new triangle joins the point to edge BC and counts as a split product of the first,
         // so it takes that triangle's id as its origin.
         NavGenTriangle* fan = first->CreateFanTriangle(V(5, 5), NGE_BC);
         EXPECT_EQ(fan->flags & NavGenTriangle::NGT_SPLIT, NavGenTriangle::NGT_SPLIT);
         EXPECT_EQ(fan->originId, first->id);
         first->flags |= NavGenTriangle::NGT_VISITED;
         EXPECT_NE(NavGenMesh::Get().FirstUnvisitedTriangle(), first);
       }},
      {"rotation with both info edges",
       [] {
         NavGenTriangle* triangle = T(V(0, 0), V(10, 0), V(0, 10));
         NavGenVertex* a = triangle->vertexA;
         triangle->SetEdgeInfoField(0, 3, true, false);
         triangle->SetEdgeInfoField(1, 4, false, true);
         // Edge i is marked by bit 1 << (i + 1), so 0x6 marks edges 0 and 1 together. With both in
         // use there is no free place to turn to: the rotation returns 0 and changes nothing.
         triangle->edgeInfoMask = 0x6;
         const uint32_t before = triangle->edgeInfo;
         EXPECT_EQ(triangle->RotateForEdgeInfo(), 0);
         EXPECT_EQ(triangle->edgeInfo, before);
         EXPECT_EQ(triangle->vertexA, a);
       }},
      {"rotation moves info and the flip edge",
       [] {
         NavGenVertex* a = V(0, 0);
         NavGenVertex* b = V(10, 0);
         NavGenVertex* c = V(0, 10);
         NavGenTriangle* triangle = T(a, b, c);
         NavGenTriangle* partner = T(c, b, V(10, 10));
         triangle->SetEdgeInfoField(1, 5, false, false);
         triangle->edgeInfoMask = 0x4;
         triangle->flipPartner = partner;
         triangle->flipEdge = NGE_BC;
         // Turning by one makes the corners (b, c, a), so the edge b-c moves from index 1 to 0.
         // Its value, its mask bit (0x4 to 0x2) and the flip edge must move with it, or they would
         // describe another side.
         EXPECT_EQ(triangle->RotateForEdgeInfo(), 1);
         EXPECT_EQ(triangle->vertexA, b);
         EXPECT_EQ(triangle->vertexC, a);
         EXPECT_EQ(triangle->GetEdgeInfoValue(0), 5u);
         EXPECT_EQ(triangle->GetEdgeInfoValue(1), 0u);
         EXPECT_EQ(triangle->edgeInfoMask, 0x2);
         EXPECT_EQ(triangle->flipEdge, uint32_t(NGE_AB));
         // With the info now on edge 0, the next call turns the other way and restores the first
         // arrangement.
         EXPECT_EQ(triangle->RotateForEdgeInfo(), -1);
         EXPECT_EQ(triangle->vertexA, a);
         EXPECT_EQ(triangle->GetEdgeInfoValue(1), 5u);
         EXPECT_EQ(triangle->flipEdge, uint32_t(NGE_BC));
       }},
      {"edge info of an interior removal",
       [] {
         NavGenVertex* centre = V(0, 0);
         std::vector<NavGenVertex*> ring;
         for (int i = 0; i < 6; ++i) {
           const float angle = float(i) * 1.0471976f;
           ring.push_back(V(10 * std::cos(angle), 10 * std::sin(angle)));
         }
         std::vector<NavGenTriangle*> fan;
         // Each triangle is (centre, ring[i], ring[i + 1]), and the modulo closes the fan at the
         // last one.
         for (int i = 0; i < 6; ++i) fan.push_back(T(centre, ring[i], ring[(i + 1) % 6]));
         fan[0]->SetEdgeInfoField(1, 3, true, false);
         fan[0]->edgeInfoMask = 0x4;
         // Once the centre goes to ring[0], fan[0] collapses and its outer edge ring[0]-ring[1]
         // needs a new holder. In fan[1] the edge centre-ring[1] becomes that same edge, and it is
         // edge 0 there, hence mask bit 0x2.
         fan[0]->TransferEdgeInfo(centre, ring[0]);
         EXPECT_EQ(fan[1]->GetEdgeInfoValue(0), 3u);
         EXPECT_NE(fan[1]->edgeInfoMask & 0x2, 0);
       }},
      {"edge info of a boundary removal",
       [] {
         NavGenVertex* b0 = V(0, 0);
         NavGenVertex* b1 = V(10, 0);
         NavGenVertex* b2 = V(20, 0);
         NavGenVertex* u0 = V(0, 10);
         NavGenVertex* u1 = V(10, 10);
         NavGenVertex* u2 = V(20, 10);
         NavGenTriangle* going = T(b0, b1, u1);
         T(b0, u1, u0);
         NavGenTriangle* taker = T(b2, u2, b1);
         T(b1, u2, u1);
         // The counts and the two boundary edges mark b0-b1-b2 as a border line, which sets this
         // case apart from the interior one.
         b0->boundaryCount = b1->boundaryCount = b2->boundaryCount = 1;
         b0->AddBoundaryEdge(b1);
         b1->AddBoundaryEdge(b2);
         going->SetEdgeInfoField(0, 5, true, false);
         going->edgeInfoMask = 0x2;
         // With b1 moved to b0, the border edge b0-b1 vanishes and b1-b2 becomes b0-b2, so the
         // value 5 passes to the triangle holding b1-b2. That one is turned from (b2, u2, b1) to
         // (u2, b1, b2), which brings the edge from index 2 to 1.
         going->TransferEdgeInfo(b1, b0);
         EXPECT_EQ(taker->vertexA, u2);  // rotated: (b1, b2) was its edge 2
         EXPECT_EQ(taker->FindEdgeIndex(b1, b2), 1);
         EXPECT_EQ(taker->GetEdgeInfoValue(1), 5u);
         EXPECT_NE(taker->edgeInfoMask & 0x4, 0);
       }},
  };
  for (const MeshCase& meshCase : cases) {
    SCOPED_TRACE(meshCase.name);
    meshCase.run();
    // The checker has to run before Clear, or it would only see an empty mesh.
    EXPECT_TRUE(CheckNavGenMesh());
    NavGenMesh::Get().Clear();
    EXPECT_TRUE(NavGenMesh::Get().triangles.IsEmpty());
    EXPECT_TRUE(NavGenMesh::Get().vertices.IsEmpty());
  }
}

TEST_F(NavGenMeshTest, LinearWeldTakesTheNearestWithinTheDistance) {
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenVertex* first = V(0, 0);
  NavGenVertex* second = V(3, 0);
  // The point is 2 away from the first vertex and 1 from the second. Both are within 2.5, so the
  // nearer one must win, and only that one is flagged as welded.
  NavGenVertex* welded = mesh.FindOrCreateVertex({2, 0, 0}, mesh.nextVertexId, true);
  EXPECT_EQ(welded, second);
  EXPECT_EQ(second->flags, NavGenVertex::NGV_WELDED);
  EXPECT_EQ(first->flags, 0);
  // An id above the counter is taken as given and pushes the counter to 41; the lower id 5 further
  // down leaves it alone. New vertices go to the front of the list.
  NavGenVertex* fresh = mesh.FindOrCreateVertex({10, 0, 0}, 40, true);
  EXPECT_EQ(fresh->id, 40u);
  EXPECT_EQ(mesh.nextVertexId, 41u);
  EXPECT_EQ(*mesh.vertices.begin(), fresh);
  mesh.FindOrCreateVertex({20, 0, 0}, 5, false);
  EXPECT_EQ(mesh.nextVertexId, 41u);
  mesh.Clear();
  EXPECT_EQ(mesh.nextVertexId, 41u);  // only the generator's set-up resets the counters
}

TEST_F(NavGenMeshTest, WeldGridBucketsAndRequests) {
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenVertexGrid& grid = mesh.grid;
  // The bounds split into 1000 / 50 = 20 buckets along x and y and 100 / 20 = 5 along z.
  grid.SetBounds({0, 0, 0}, {1000, 1000, 100}, 2.5f);
  EXPECT_EQ(grid.bucketSize, NiPoint3(50, 50, 20));
  int x, y, z;
  // Indices are rounded down and clamped: -5 goes to 0, 120 / 50 to 2 and 99 / 20 to 4.
  grid.GetBucket({-5, 120, 99}, x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Converting NaN or a huge float straight to an int is undefined, so such values must be settled
  // beforehand: NaN goes to bucket 0 and the huge ones to the nearest end.
  grid.GetBucket({nan, 1e38f, -1e38f}, x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 19);
  EXPECT_EQ(z, 0);

  NavGenVertex* plain = grid.FindOrCreateVertex({110, 110, 10}, false, false);
  EXPECT_EQ(grid.FindOrCreateVertex({110, 110, 10}, false, false), plain);
  EXPECT_EQ(grid.FindOrCreateVertex({111, 110, 10}, false, false), plain);
  // Across the face at x = 100: the neighbouring bucket is searched.
  NavGenVertex* nearFace = grid.FindOrCreateVertex({101, 300, 10}, false, false);
  EXPECT_EQ(grid.FindOrCreateVertex({99, 300, 10}, false, false), nearFace);
  // The vertex is stored only in its own bucket, 101 / 50 = 2, and the request from x = 99 in
  // bucket 1 added nothing there.
  EXPECT_EQ(grid.GetBucketVertices(2, 6, 0).GetSize(), 1u);
  EXPECT_EQ(grid.GetBucketVertices(1, 6, 0).GetSize(), 0u);
  EXPECT_EQ(grid.GetBucketVertices(2, 2, 0).GetSize(), 1u);

  // A wide vertex brings its own larger reach, even for a plain request: 20 units away still
  // welds, 26 does not. All three points fall in the same bucket, so only the distance decides.
  NavGenVertex* wide = grid.FindOrCreateVertex({420, 420, 10}, true, false);
  EXPECT_EQ(wide->flags, NavGenVertex::NGV_WIDE_WELD);
  EXPECT_EQ(grid.FindOrCreateVertex({440, 420, 10}, false, false), wide);
  EXPECT_NE(grid.FindOrCreateVertex({446, 420, 10}, false, false), wide);

  // Not welding works both ways: the vertex is not handed out to a later plain request at the same
  // point, nor to another unwelded one.
  NavGenVertex* single = grid.FindOrCreateVertex({620, 620, 10}, false, true);
  EXPECT_EQ(single->flags, NavGenVertex::NGV_NO_WELD);
  EXPECT_NE(grid.FindOrCreateVertex({620, 620, 10}, false, false), single);
  EXPECT_NE(grid.FindOrCreateVertex({620, 620, 10}, false, true), single);

  grid.Clear();
  EXPECT_EQ(grid.bucketSize, NiPoint3());
  // With a bucket size of zero there is nothing to divide by, so any point has to give bucket (0,
  // 0, 0).
  grid.GetBucket({500, 500, 50}, x, y, z);
  EXPECT_EQ(x + y + z, 0);
  EXPECT_TRUE(CheckNavGenMesh());
}

}  // namespace

namespace {

TEST_F(NavGenMeshTest, RemovedTrianglesLeaveTheListInItsOrderWhereverTheyStood) {
  // Triangles 0 .. 39 of a strip, listed newest first.
  std::vector<NavGenTriangle*> made;
  for (int i = 0; i < 40; ++i) made.push_back(T(V(float(i) * 10, 0), V(float(i) * 10 + 10, 0), V(float(i) * 10, 10)));
  std::vector<NavGenTriangle*> expected(made.rbegin(), made.rend());
  // The newest (the head), the oldest (the tail), one between, then most of
  // the rest, so that the dropped nodes outnumber the listed ones.
  std::vector<size_t> order = {39, 0, 20};
  for (size_t i = 1; i < 39; ++i) {
    // Multiples of 7 are kept, so 7, 14, 21, 28 and 35 are the five triangles left after the loop
    // below.
    if (i != 20 && i % 7 != 0) order.push_back(i);
  }
  for (size_t index : order) {
    NavGenTriangle::Remove(made[index]);
    expected.erase(std::find(expected.begin(), expected.end(), made[index]));
    std::vector<NavGenTriangle*> listed;
    for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) listed.push_back(triangle);
    // The whole list is compared after each removal, so a wrong order shows up at the index that
    // caused it.
    ASSERT_EQ(listed, expected) << index;
    ASSERT_EQ(NavGenMesh::Get().triangles.GetCount(), expected.size());
    // A triangle made now comes first and goes again at once.
    NavGenTriangle* extra = T(V(-10, -10), V(-5, -10), V(-10, -5));
    ASSERT_EQ(*NavGenMesh::Get().triangles.begin(), extra);
    NavGenTriangle::Remove(extra);
  }
  EXPECT_TRUE(CheckNavGenMesh());
  // The last five go one at a time instead of through Clear, which takes the list down to empty by
  // removal alone.
  for (NavGenTriangle* left : std::vector<NavGenTriangle*>(expected)) NavGenTriangle::Remove(left);
  EXPECT_TRUE(NavGenMesh::Get().triangles.IsEmpty());
}

}  // namespace
