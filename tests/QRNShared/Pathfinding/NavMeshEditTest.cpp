// The navmesh form's edits: deleting a triangle (its door portal and the
// door's record of it go, the last triangle takes its index with its links
// and door portal, another navmesh's portals to it follow), links rebuilt,
// merges, edge splits, appending, and the save's split into pieces; each
// leaves a consistent navmesh.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "Platform/Gamebryo/NiTransform.h"

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxWorld.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// The constructor gives the reference its form ID and the destructor releases it. The tests
// declare each DoorScope before the navmesh or cell that uses it; locals are destroyed in reverse
// order, so the reference is still there while those pointers are let go.
struct DoorScope {
  explicit DoorScope(uint32_t id) : reference(new QRNObjectREFR()) { reference->SetFormID(id, false); }
  ~DoorScope() { QRNObjectREFR::Release(reference); }
  QRNObjectREFR* reference;
};

// A door portal is recorded in three places that must agree: the navmesh's door entry, the door
// flag on the triangle, and the portal on the door's own reference. The last takes the navmesh's
// form ID as it is at this moment, so a test that sets an ID by hand does so before calling this.
void AddDoorPortal(NavMesh& mesh, DoorScope& door, uint16_t triangle) {
  auto* pathingDoor = new PathingDoor;
  pathingDoor->m_doorID = door.reference->GetFormID();
  mesh.AddDoor({pathingDoor, triangle});
  mesh.GetTriangle(triangle)->flags |= NavMesh::kTriangleFlagDoor;
  const ExtraNavMeshPortal extra(mesh.GetFormID(), triangle);
  door.reference->GetExtraDataList().AddNavMeshPortal(&extra);
}

// Every index in range, ordinary links both ways over the same two
// vertices, portal edges on records, the door flag exactly on door triangles.
void ExpectConsistent(const NavMesh& mesh) {
  for (uint32_t i = 0; i < mesh.GetTriangleCount(); ++i) {
    const QXNavmeshTriangle& t = *mesh.GetTriangle(i);
    for (uint16_t vertex : t.vertices) EXPECT_LT(vertex, mesh.GetVertexCount()) << "triangle " << i;
    // Comparing the two as booleans fails both ways: on a flag left behind after its door moved,
    // and on a door whose triangle was never flagged.
    EXPECT_EQ((t.flags & NavMesh::kTriangleFlagDoor) != 0, mesh.HasDoorPortalOn(uint16_t(i))) << "triangle " << i;
    for (uint32_t edge = 0; edge < 3; ++edge) {
      // On an edge with extra info the same edgeLinks slot holds an index into the extra info
      // records instead of a triangle. It has to be told apart first, or a record index would be
      // followed as if it were a neighbour.
      if (t.HasExtraInfo(edge)) {
        EXPECT_LT(t.edgeLinks[edge], mesh.GetEdgeExtraInfoCount()) << "triangle " << i << " edge " << edge;
        continue;
      }
      const uint16_t link = t.edgeLinks[edge];
      if (link == 0xFFFF) continue;
      // A fatal check, because the link is used as an index right after. It leaves this helper but
      // not the test that called it.
      ASSERT_LT(link, mesh.GetTriangleCount()) << "triangle " << i << " edge " << edge;
      const QXNavmeshTriangle& n = *mesh.GetTriangle(link);
      bool back = false;
      // Edge k runs from vertices[k] to vertices[(k + 1) % 3], and two triangles wound the same
      // way run along their shared edge in opposite directions. In a quad made of (0, 2, 3) and
      // (0, 3, 1), edge 2 of the first goes 3 to 0 and edge 0 of the second goes 0 to 3, so each
      // start matches the other's end.
      for (uint32_t k = 0; k < 3; ++k) {
        back = back || (n.GetEdgeLink(k) == i && n.vertices[k] == t.vertices[(edge + 1) % 3] &&
                        n.vertices[(k + 1) % 3] == t.vertices[edge]);
      }
      EXPECT_TRUE(back) << "triangle " << i << " edge " << edge << " -> " << link;
    }
  }
  for (uint32_t i = 0; i < mesh.GetDoorCount(); ++i) EXPECT_LT(mesh.GetDoor(i)->triangle, mesh.GetTriangleCount());
}

// A row of quads (two triangles each) from x0, rows of vertices at y 0 and
// 100, linked through RebuildAllLinks.
void AddQuads(NavMesh& mesh, int quads, float x0) {
  // New vertices are numbered after those already present, so a second call adds a separate row.
  // Column c gets base + 2c at y 0 and base + 2c + 1 at y 100.
  const uint16_t base = uint16_t(mesh.GetVertexCount());
  for (int column = 0; column <= quads; ++column) {
    mesh.AddVertex({x0 + float(column) * 100.0f, 0.0f, 0.0f});
    mesh.AddVertex({x0 + float(column) * 100.0f, 100.0f, 0.0f});
  }
  for (int q = 0; q < quads; ++q) {
    const uint16_t v = uint16_t(base + 2 * q);
    // In an empty navmesh quad q becomes triangles 2q and 2q + 1. Edge 1 of the first is the
    // quad's right side, edge 2 of the second is its left side, and the diagonal joins the two.
    // The tests rely on this numbering when they place portals by triangle and edge.
    mesh.AddTriangleOriented(v, uint16_t(v + 2), uint16_t(v + 3));
    mesh.AddTriangleOriented(v, uint16_t(v + 3), uint16_t(v + 1));
  }
  // This relinks the whole navmesh, not just the new row, and drops portal records on the way, so
  // portals have to be added after the last call to AddQuads.
  mesh.RebuildAllLinks();
}

// Counts directions, not edges: two triangles sharing an edge add 2. Border edges add nothing, and
// the tests expect the same of edges that carry a portal.
uint32_t CountLinks(const NavMesh& mesh) {
  uint32_t links = 0;
  for (uint32_t i = 0; i < mesh.GetTriangleCount(); ++i) {
    for (uint32_t edge = 0; edge < 3; ++edge) links += mesh.GetTriangle(i)->GetEdgeLink(edge) != 0xFFFF ? 1 : 0;
  }
  return links;
}

// A navmesh whose cut-triangle map a test can fill.
class CutNavMesh : public NavMesh {
 public:
  void AddCut(uint16_t triangle, QXNavmeshObstacleCutRecord* record) { m_cutTriangles->SetAt(triangle, record); }
};

}  // namespace

TEST(NavMeshEdit, ACopyTakesTheDataButNotTheDoorsAndACloneTakesTheCutsToo) {
  QXTSmartPointer<CutNavMesh> source(new CutNavMesh());
  AddQuads(*source, 2, 0.0f);
  source->SetVertexP(1);
  source->SetVertexN(4);
  source->BuildGrid();
  QXTSmartPointer<QXNavmeshObstacleCutRecord> record(new QXNavmeshObstacleCutRecord());
  source->AddObstacle(record);
  source->AddCut(2, record.Get());
  for (bool clone : {false, true}) {
    SCOPED_TRACE(clone ? "clone" : "copy");
    NavMeshPointer target(new NavMesh());
    // The target starts with 4 vertices, 2 triangles and a door of its own. Ending with 6 and 4
    // shows that the contents were replaced, as appending would give 10 and 6. The source has no
    // doors, so a door count of 1 means the target kept the one it had.
    AddQuads(*target, 1, 900.0f);
    target->AddDoor({new PathingDoor, 0});
    if (clone) {
      source->CloneNavMeshInto(*target);
    } else {
      source->CopyNavmeshDataTo(*target);
    }
    EXPECT_EQ(target->GetVertexCount(), 6u);
    ASSERT_EQ(target->GetTriangleCount(), 4u);
    EXPECT_EQ(*target->GetVertex(5), *source->GetVertex(5));
    EXPECT_EQ(CountLinks(*target), CountLinks(*source));
    EXPECT_TRUE(target->IsVertexP(1));
    EXPECT_TRUE(target->IsVertexN(4));
    EXPECT_EQ(target->GetObstacleCount(), 1u);
    EXPECT_EQ(target->GetDoorCount(), 1u);
    // The point lies in the second quad, 50 across and 30 up, which is below the diagonal and so
    // in triangle 2. Asking both navmeshes compares the lookup itself, not just the copied arrays.
    EXPECT_EQ(target->FindTriangleDefault({150, 30, 0}), source->FindTriangleDefault({150, 30, 0}));
    QXTSmartPointer<QXNavmeshObstacleCutRecord> cut;
    // The obstacle arrives either way, but the entry that ties triangle 2 to its cut record comes
    // with the clone alone. After a plain copy the lookup fails and leaves the pointer null.
    EXPECT_EQ(target->FindCutTriangleEntry(2, cut), clone);
    EXPECT_EQ(cut.Get(), clone ? record.Get() : nullptr);
  }
}

TEST(NavMeshEdit, TransformedVerticesMoveAndTheGridFollows) {
  NavMeshPointer mesh(new NavMesh());
  AddQuads(*mesh, 1, 0.0f);
  mesh->BuildGrid();
  NiTransform transform;
  transform.m_Rotate.FromEulerAnglesXYZ(0.0f, 0.0f, float(M_PI / 2));
  transform.m_Translate = {1000.0f, 0.0f, 0.0f};
  transform.m_fScale = 2.0f;
  // Worked out before the call, because TransformVertices changes the vertex in place and its old
  // position is then gone.
  const NiPoint3 expected = transform * *mesh->GetVertex(2);  // (100, 0, 0)
  mesh->TransformVertices(transform);
  EXPECT_NEAR(mesh->GetVertex(2)->x, 1000.0f, 0.01f);
  // Scaled by 2 and turned a quarter, (100, 0, 0) lies 200 along the y axis, and the translation
  // then puts x at 1000. The absolute value leaves open which way the rotation turns; the exact
  // comparison that follows settles it.
  EXPECT_NEAR(std::fabs(mesh->GetVertex(2)->y), 200.0f, 0.01f);
  EXPECT_EQ(*mesh->GetVertex(2), expected);
  // The old middle of the quad must now miss and its transformed position must hit. A grid still
  // built for the old positions would get these lookups wrong.
  EXPECT_EQ(mesh->FindTriangleDefault({50, 50, 0}), 0xFFFF);
  EXPECT_NE(mesh->FindTriangleDefault(transform * NiPoint3{50, 50, 0}), 0xFFFF);
}

TEST(NavMeshEdit, ACoverRayMeasuresToTheFirstBodyThatIsNotTransparent) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  EXPECT_FLOAT_EQ(NavMesh::CastCoverRay(cell, {0, 0, 0}, {1000, 0, 0}), -1.0f);  // no physics world yet
  cell.AttachCell(nullptr);
  cell.FinishAttach(true);
  phxWorld* world = cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  struct Case {
    uint32_t layer;
    float distance;  // -1: no cover
  };
  // A box one physics unit (69.99125 world units) wide, centred at x 500.
  const float face = 500.0f - 0.5f * 69.99125f;
  // The ray starts at x 0, so a hit on the near face measures 500 - 34.996 = 465.004. The same box
  // stands in the same place for each layer, so the layer alone decides between that distance and
  // -1.
  const Case cases[] = {{1, face}, {3, -1.0f}, {26, -1.0f}, {28, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    NiPointer<phxRigidBody> box = PhysicsTest::UnitBox(hkpMotionType::MOTION_FIXED,
                                                       world->ToWorldPosition({500, 0, 0}), {}, c.layer);
    world->LockForWrite();
    world->GetWorld()->addEntity(box->GetBody());
    world->UnlockWrite();
    EXPECT_NEAR(NavMesh::CastCoverRay(cell, {0, 0, 0}, {1000, 0, 0}), c.distance, 0.5f);
    // The box reaches about 35 units to either side of y 0, so a ray along y 100 has nothing to
    // meet, whatever the layer.
    EXPECT_FLOAT_EQ(NavMesh::CastCoverRay(cell, {0, 100, 0}, {1000, 100, 0}), -1.0f);  // past the box
    // The box has to leave the world before the next case. Otherwise the one on layer 1 would
    // still stop the ray at 465 while a transparent layer is being tested.
    world->LockForWrite();
    world->GetWorld()->removeEntity(box->GetBody());
    world->UnlockWrite();
  }
  cell.DetachCell(true);
  cell.ClearLoadedState();
}

TEST(NavMeshEdit, TrianglesAreWoundUpwardAndNearlyStraightCornersCountAsCollinear) {
  NavMeshPointer mesh(new NavMesh());
  for (const NiPoint3& p : {NiPoint3{0, 0, 0}, NiPoint3{100, 0, 0}, NiPoint3{0, 100, 0}}) mesh->AddVertex(p);
  // Given as 0, 2, 1 the normal would point down, so the last two vertices change places and the
  // triangle is stored as 0, 1, 2. Code that fills in per-edge data afterwards must use the stored
  // order, not the order it passed in.
  const uint16_t t = mesh->AddTriangleOriented(0, 2, 1);  // clockwise seen from above
  EXPECT_EQ(mesh->GetTriangle(t)->vertices[1], 1);
  EXPECT_EQ(mesh->GetTriangle(t)->vertices[2], 2);
  EXPECT_GE(mesh->GetTriangleNormal(t).z, 0.0f);

  struct Case {
    NiPoint3 c;
    bool collinear;
  };
  // Seen from the middle point (100, 0, 0), the third point strays 0.05 over 100 units in the
  // second case and still counts as straight; 5 over 100, close to 3 degrees, does not. A third
  // point equal to the first makes a triangle without area and counts as collinear. The last case
  // leaves the line in height as well as in y.
  const Case cases[] = {
      {{200, 0, 0}, true}, {{200, 0.05f, 0}, true}, {{200, 5, 0}, false}, {{0, 0, 0}, true}, {{50, 50, 50}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(NavMesh::IsNearlyCollinear({0, 0, 0}, {100, 0, 0}, c.c), c.collinear) << c.c.x << " " << c.c.y;
  }
  // With three equal points there is no direction to compare, and the answer still has to be true.
  EXPECT_TRUE(NavMesh::IsNearlyCollinear({1, 1, 1}, {1, 1, 1}, {1, 1, 1}));
}

TEST(NavMeshEdit, LinksAreRebuiltFromSharedEdgesAndOneTriangleRelinksAlone) {
  NavMeshPointer mesh(new NavMesh());
  AddQuads(*mesh, 3, 0.0f);
  // Three quads: two links inside each, one between neighbouring quads.
  EXPECT_EQ(CountLinks(*mesh), 2u * (3u + 2u));
  ExpectConsistent(*mesh);
  // A portal on triangle 2 goes with the rebuild.
  mesh->GetOrCreateEdgeExtraInfo(2, 0)->navmeshID = 0x00000D00;
  // Edge 0 of triangle 2 lies on the border at y 0, so losing its portal brings no new link and
  // the count is 10 as before.
  mesh->RebuildAllLinks();
  EXPECT_EQ(mesh->GetEdgeExtraInfoCount(), 0u);
  EXPECT_EQ(CountLinks(*mesh), 10u);

  QXNavmeshTriangle* middle = mesh->GetTriangle(2);
  // Just this triangle's side is cleared; triangles 3 and 5 still link to it, so 8 links remain.
  // RelinkTriangle has to find both neighbours again through the shared vertices, which restores
  // 10.
  for (uint16_t& link : middle->edgeLinks) link = 0xFFFF;
  mesh->RelinkTriangle(2);
  EXPECT_EQ(CountLinks(*mesh), 10u);
  ExpectConsistent(*mesh);

  // The walk from triangle 0 reaches all six, in depth-first order, each once.
  QXTArray<uint16_t> reached;
  mesh->CollectConnectedTriangles(0, &reached);
  EXPECT_EQ(reached.GetSize(), 6u);
  EXPECT_EQ(reached[0], 0);
  // The walk leaves its mark on the triangles it reached. Code that uses it must clear the flag
  // afterwards, as the save is expected to do in the island test.
  for (uint32_t i = 0; i < mesh->GetTriangleCount(); ++i) {
    EXPECT_NE(mesh->GetTriangle(i)->flags & NavMesh::kTriangleFlagWalked, 0u);
  }
}

TEST(NavMeshEdit, TwoTrianglesWhoseUnionIsATriangleMergeOnlyWhenStraightAndOfOneKind) {
  struct Case {
    const char* name;
    float middleY;  // the shared corner on the long side, or off it
    uint32_t secondFlags;
    bool merged;
  };
  // With the middle corner at y 0 the union is the triangle (0,0) (200,0) (0,200), and the corner
  // lies on its long side. At y -40 the union has four real corners and must stay two triangles.
  // The other two cases keep the straight shape and differ in one flag, so shape alone is not
  // enough to merge.
  const Case cases[] = {{"straight", 0.0f, 0, true},
                        {"preferred differs", 0.0f, QXNavmeshTriangle::kPreferred, false},
                        {"water differs", 0.0f, QXNavmeshTriangle::kWater, false},
                        {"bent", -40.0f, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshPointer mesh(new NavMesh());
    // (0,0) (100,y) (0,200) and (100,y) (200,0) (0,200), with a neighbour over (200,0)-(0,200).
    for (const NiPoint3& p : {NiPoint3{0, 0, 0}, NiPoint3{100, c.middleY, 0}, NiPoint3{200, 0, 0},
                              NiPoint3{0, 200, 0}, NiPoint3{200, 200, 0}}) {
      mesh->AddVertex(p);
    }
    mesh->AddTriangleOriented(0, 1, 3);
    mesh->AddTriangleOriented(1, 2, 3);
    mesh->AddTriangleOriented(2, 4, 3);
    mesh->RebuildAllLinks();
    // The flag goes on one triangle of the pair, so the two differ in kind while their geometry
    // still allows the merge.
    mesh->GetTriangle(1)->flags |= c.secondFlags;

    EXPECT_EQ(mesh->MergeTriangles(1, 0), c.merged);
    ExpectConsistent(*mesh);
    EXPECT_EQ(mesh->GetTriangleCount(), c.merged ? 2u : 3u);
    // The corner in the middle of the long side belongs to no triangle after the merge, so it is
    // removed too. The indices behind it shift down, which the consistency check covers through
    // its vertex range.
    EXPECT_EQ(mesh->GetVertexCount(), c.merged ? 4u : 5u);
    // Three triangles in a row share two edges, giving 4 links. The merge removes the inner edge,
    // and what stays is the neighbour's link and the one back to it.
    EXPECT_EQ(CountLinks(*mesh), c.merged ? 2u : 4u);
  }
}

TEST(NavMeshEdit, MarkedTrianglesMergeAndLoseTheirMarks) {
  NavMeshPointer mesh(new NavMesh());
  for (const NiPoint3& p : {NiPoint3{0, 0, 0}, NiPoint3{100, 0, 0}, NiPoint3{200, 0, 0}, NiPoint3{0, 200, 0}}) {
    mesh->AddVertex(p);
  }
  mesh->AddTriangleOriented(0, 1, 3);
  mesh->AddTriangleOriented(1, 2, 3);
  mesh->RebuildAllLinks();
  for (uint16_t t : {0, 1}) mesh->GetTriangle(t)->flags |= NavMesh::kTriangleFlagMergeMark | 0x00030000u;
  mesh->MergeMarkedTriangles(false);
  ASSERT_EQ(mesh->GetTriangleCount(), 1u);
  // The mask covers bits 16 to 27 and bit 30. The 0x00030000 bits set on both triangles fall
  // inside it, so they must not survive on the merged one.
  EXPECT_EQ(mesh->GetTriangle(0)->flags & 0x4FFF0000u, 0u);
  ExpectConsistent(*mesh);
}

TEST(NavMeshEdit, SplittingEdge0AddsAVertexAndTwoTrianglesLinkedAlongTheNewEdge) {
  ReportCapture capture;
  DoorScope door(0x00000D05);
  NavMeshPointer mesh(new NavMesh());
  mesh->SetFormID(0x00000995, false);
  for (const NiPoint3& p : {NiPoint3{0, 0, 0}, NiPoint3{100, 0, 0}, NiPoint3{0, 100, 0}, NiPoint3{100, 100, 0}}) {
    mesh->AddVertex(p);
  }
  mesh->AddTriangleOriented(0, 1, 2);
  mesh->AddTriangleOriented(1, 3, 2);
  mesh->RebuildAllLinks();
  mesh->SetEdgeInfo(0, 1, 6, true, false);  // the edge to the neighbour keeps its cover
  AddDoorPortal(*mesh, door, 0);

  // Edge 0 runs from vertex 0 to vertex 1 along y 0 and has no neighbour. One half stays at index
  // 0 and the other is appended as triangle 2, so triangle 1 keeps its number while its link may
  // have to change to the half that now borders it.
  mesh->SplitTriangleEdge(0, 0, {50, 0, 0});

  ASSERT_EQ(mesh->GetVertexCount(), 5u);
  ASSERT_EQ(mesh->GetTriangleCount(), 3u);
  ExpectConsistent(*mesh);
  // Both new triangles use the new vertex and are linked to each other.
  uint32_t linkedPairs = 0;
  for (uint16_t a : {0, 2}) {
    const QXNavmeshTriangle& t = *mesh->GetTriangle(a);
    EXPECT_TRUE(t.vertices[0] == 4 || t.vertices[1] == 4 || t.vertices[2] == 4);
    // Triangle 0 looks for a link to 2 and triangle 2 for a link to 0. Each must have exactly one,
    // so the sum over both is 2.
    for (uint32_t edge = 0; edge < 3; ++edge) linkedPairs += t.GetEdgeLink(edge) == (a == 0 ? 2 : 0) ? 1 : 0;
  }
  EXPECT_EQ(linkedPairs, 2u);
  EXPECT_EQ(CountLinks(*mesh), 4u);  // the inner edge and the old neighbour, both ways
  // The neighbour's cover edge and the door stay with the triangles that took them over.
  uint32_t covered = 0;
  // The test does not fix which half inherits the old edge, so it adds up both. A total of 6 means
  // the cover was handed over once: lost it would be 0, copied to both halves 12.
  for (uint16_t a : {0, 2}) covered += mesh->GetTriangle(a)->GetCoverValue(0) + mesh->GetTriangle(a)->GetCoverValue(1);
  EXPECT_EQ(covered, 6u);
  ASSERT_EQ(mesh->GetDoorCount(), 1u);
  ASSERT_NE(door.reference->GetExtraDataList().GetNavMeshPortal(), nullptr);
  // The door may end up on either half. What matters is that the navmesh's entry and the door's
  // own record name the same one.
  EXPECT_EQ(door.reference->GetExtraDataList().GetNavMeshPortal()->m_triangle, mesh->GetDoor(0)->triangle);
  EXPECT_EQ(capture.Count("Triangle edge being split"), 0) << "a border edge splits quietly";
}

TEST(NavMeshEdit, AppendingThreeTrianglesToTenNumbersThem10To12AndClearsTheOther) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRN::GetNavMeshInfoMap();
  {
    DoorScope door(0x00000D06);
    NavMeshPointer mesh(new NavMesh());
    // Five quads give triangles 0 to 9 and vertices 0 to 11. The row ends at x 500 and the other
    // navmesh begins at x 600, so the two share no edge.
    AddQuads(*mesh, 5, 0.0f);
    NavMeshPointer other(new NavMesh());
    for (const NiPoint3& p : {NiPoint3{600, 0, 0}, NiPoint3{700, 0, 0}, NiPoint3{600, 100, 0}, NiPoint3{700, 100, 0},
                              NiPoint3{800, 0, 0}}) {
      other->AddVertex(p);
    }
    other->AddTriangleOriented(0, 1, 3);
    other->AddTriangleOriented(0, 3, 2);
    other->AddTriangleOriented(1, 4, 3);
    other->RebuildAllLinks();
    // Set on triangle 2 of the other navmesh, so after the append the door belongs to triangle 10
    // + 2 = 12, in the door entry as well as on the reference.
    AddDoorPortal(*other, door, 2);

    mesh->AppendNavMesh(*other, true);

    ASSERT_EQ(mesh->GetTriangleCount(), 13u);
    EXPECT_EQ(mesh->GetVertexCount(), 17u);
    ExpectConsistent(*mesh);
    EXPECT_EQ(mesh->GetTriangle(10)->vertices[0], 12);  // other's vertex 0 after the 12 of this one
    // Links move up by 10 together with their triangles: the other's link from 0 to 1 becomes 10
    // to 11. A link below 10 would be one that was copied without the shift.
    for (uint16_t t : {10, 11, 12}) {
      for (uint32_t edge = 0; edge < 3; ++edge) {
        const uint16_t link = mesh->GetTriangle(t)->GetEdgeLink(edge);
        if (link != 0xFFFF) {
          EXPECT_TRUE(link >= 10 && link <= 12);
        }
      }
    }
    ASSERT_EQ(mesh->GetDoorCount(), 1u);
    EXPECT_EQ(mesh->GetDoor(0)->triangle, 12);
    ASSERT_NE(door.reference->GetExtraDataList().GetNavMeshPortal(), nullptr);
    EXPECT_EQ(door.reference->GetExtraDataList().GetNavMeshPortal()->m_navMeshID, mesh->GetFormID());
    EXPECT_EQ(door.reference->GetExtraDataList().GetNavMeshPortal()->m_triangle, 12);
    EXPECT_EQ(other->GetTriangleCount(), 0u);
    EXPECT_EQ(other->GetDoorCount(), 0u);
    EXPECT_TRUE(other->IsDeleted());
  }
  // The map is destroyed after the inner block has let go of the door and the navmeshes, and the
  // next test starts without entries from this one.
  QRN::DestroyNavMeshInfoMap();
}

TEST(NavMeshEdit, AppendingANeighbourLeavesThePortalsBetweenThemPairedInsideTheNavMesh) {
  ReportCapture capture;
  QRN::GetNavMeshInfoMap();
  {
    auto cell = std::make_unique<QRNObjectCELL>();
    cell->SetInterior(true);
    cell->SetFormID(0x0000A0A2, false);
    NavMeshPointer mesh(new NavMesh());
    mesh->SetFormID(0x00000983, false);
    AddQuads(*mesh, 1, 0.0f);
    NavMeshPointer other(new NavMesh());
    other->SetFormID(0x00000984, false);
    AddQuads(*other, 1, 100.0f);
    // The side x = 100: edge 1 of the first's triangle 0, edge 2 of the other's triangle 1.
    *mesh->GetOrCreateEdgeExtraInfo(0, 1) = {NavMesh::kPortalKind, 0x00000984, 1};
    *other->GetOrCreateEdgeExtraInfo(1, 2) = {NavMesh::kPortalKind, 0x00000983, 0};
    for (NavMesh* navMesh : {mesh.Get(), other.Get()}) cell->AddNavMesh(NavMeshPointer(navMesh));
    for (NavMesh* navMesh : {mesh.Get(), other.Get()}) navMesh->EnsureNavMeshInfo();

    // The other's triangles 0 and 1 become 2 and 3 here. The portal on triangle 0 that named
    // triangle 1 of 0x984 must then name triangle 3 of 0x983, while the one that arrives on
    // triangle 3 already names the right triangle 0.
    mesh->AppendNavMesh(*other, true);

    ASSERT_EQ(mesh->GetTriangleCount(), 4u);
    ExpectConsistent(*mesh);
    // Each side's portal now names the other side in this navmesh.
    for (const auto& [triangle, edge, partner] : {std::tuple{0, 1, 3}, std::tuple{3, 2, 0}}) {
      QXNavmesh* across = nullptr;
      uint16_t found = 0xFFFF;
      int32_t foundEdge = -1;
      // GetMatchingEdge is asked from both sides, so a pair in which just one portal was renamed
      // fails in one of the two directions.
      ASSERT_TRUE(mesh->GetMatchingEdge(uint32_t(triangle), uint32_t(edge), across, found, foundEdge)) << triangle;
      EXPECT_EQ(across, mesh.Get());
      EXPECT_EQ(found, partner);
    }
    EXPECT_TRUE(other->IsDeleted());
  }
  QRN::DestroyNavMeshInfoMap();
}

TEST(NavMeshEdit, AppendingWithoutItsRecordsLeavesTheOtherAndMakesItsPortalsBorders) {
  NavMeshPointer mesh(new NavMesh());
  AddQuads(*mesh, 1, 0.0f);
  NavMeshPointer other(new NavMesh());
  AddQuads(*other, 1, 100.0f);
  other->GetOrCreateEdgeExtraInfo(0, 0)->navmeshID = 0x00000D07;
  mesh->AppendNavMesh(*other, false);
  EXPECT_EQ(mesh->GetTriangleCount(), 4u);
  // No record comes along, so the copied edge must also stop being marked as one with extra info.
  // If the mark stayed, its index would be out of range of zero records and the consistency check
  // would fail.
  EXPECT_EQ(mesh->GetEdgeExtraInfoCount(), 0u);
  ExpectConsistent(*mesh);
  EXPECT_EQ(other->GetTriangleCount(), 2u);
  EXPECT_EQ(other->GetEdgeExtraInfoCount(), 1u);
}

TEST(NavMeshEdit, MovedTrianglesMeetTheRestThroughPortalPairsAndOtherNavMeshesFollowThem) {
  ReportCapture capture;
  QRN::GetNavMeshInfoMap();
  {
    NavMeshPointer mesh(new NavMesh());
    mesh->SetFormID(0x00000980, false);
    AddQuads(*mesh, 2, 0.0f);  // triangles 2 and 3 are the second quad
    NavMeshPointer target(new NavMesh());
    target->SetFormID(0x00000981, false);
    // A third navmesh with a portal to triangle 3, named in the map as adjacent to mesh.
    NavMeshPointer other(new NavMesh());
    other->SetFormID(0x00000982, false);
    AddQuads(*other, 1, 200.0f);
    *other->GetOrCreateEdgeExtraInfo(0, 0) = {NavMesh::kPortalKind, 0x00000980, 3};
    auto cell = std::make_unique<QRNObjectCELL>();
    cell->SetInterior(true);
    cell->SetFormID(0x0000A0A1, false);
    for (NavMesh* navMesh : {mesh.Get(), target.Get(), other.Get()}) cell->AddNavMesh(NavMeshPointer(navMesh));
    for (NavMesh* navMesh : {mesh.Get(), target.Get(), other.Get()}) navMesh->EnsureNavMeshInfo();
    ASSERT_EQ(NavMeshInfoMap::Get()->GetNavmeshInfo(0x00000982)->m_adjacencyCount, 1u);

    // Listing a triangle twice refuses the whole request: triangle 2 does not move even once, and
    // both navmeshes keep their counts.
    QXTArray<uint16_t> twice;
    twice.Add(2);
    twice.Add(2);
    mesh->MoveTrianglesToNavMesh(twice, *target);  // refused whole
    EXPECT_EQ(target->GetTriangleCount(), 0u);
    EXPECT_EQ(mesh->GetTriangleCount(), 4u);

    // The order of the list sets the new numbers: old triangle 3 becomes triangle 0 of the target
    // and old triangle 2 becomes triangle 1.
    QXTArray<uint16_t> moved;
    moved.Add(3);
    moved.Add(2);
    mesh->MoveTrianglesToNavMesh(moved, *target);

    ASSERT_EQ(mesh->GetTriangleCount(), 2u);
    ASSERT_EQ(target->GetTriangleCount(), 2u);
    // The six vertices become four on each side, because the two at x 100 are needed by both
    // navmeshes and now exist twice.
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(target->GetVertexCount(), 4u);
    ExpectConsistent(*mesh);
    ExpectConsistent(*target);
    EXPECT_EQ(CountLinks(*target), 2u);  // the quad's own diagonal, both ways
    // The edge the two quads share is a portal pair now.
    ASSERT_EQ(mesh->GetEdgeExtraInfoCount(), 1u);
    ASSERT_EQ(target->GetEdgeExtraInfoCount(), 1u);
    const QXNavmeshEdgeExtraInfo* here = mesh->GetEdgeExtraInfo(0, 1);  // the right side of the first quad
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->type, NavMesh::kPortalKind);
    EXPECT_EQ(here->navmeshID, 0x00000981u);
    QXNavmesh* across = nullptr;
    uint16_t triangle = 0xFFFF;
    int32_t edge = -1;
    ASSERT_TRUE(mesh->GetMatchingEdge(0, 1, across, triangle, edge));
    EXPECT_EQ(across, target.Get());
    // The third navmesh's portal to old triangle 3 (the first moved) names target's triangle 0.
    const QXNavmeshEdgeExtraInfo* followed = other->GetEdgeExtraInfo(0, 0);
    ASSERT_NE(followed, nullptr);
    // Both the navmesh ID and the triangle have to change. With the old ID the portal would name
    // triangle 3 of a navmesh that has just two triangles left.
    EXPECT_EQ(followed->navmeshID, 0x00000981u);
    EXPECT_EQ(followed->triangle, 0u);
    EXPECT_EQ(capture.Count("mismatched connection"), 0);
  }
  QRN::DestroyNavMeshInfoMap();
}

TEST(NavMeshEdit, ASaveSplitsTwoIslandsIntoTwoNavMeshesOfTheCell) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRN::GetNavMeshInfoMap();
  {
    // Declared before the door that links to it, so it is released after that door.
    DoorScope otherSide(0x00000D09);
    DoorScope door(0x00000D08);
    door.reference->GetOrCreateTeleportData()->SetLinkedDoor(otherSide.reference);
    auto cell = std::make_unique<QRNObjectCELL>();
    cell->SetInterior(true);
    cell->SetFormID(0x0000A0A0, false);
    NavMeshPointer mesh(new NavMesh());
    AddQuads(*mesh, 1, 0.0f);
    // The second row takes vertices 4 to 7 and triangles 2 and 3. With 400 units between the rows
    // no edge is shared, so a walk over the links from triangle 0 cannot reach them.
    AddQuads(*mesh, 1, 500.0f);
    mesh->SetVertexP(5);  // a vertex of the second island
    AddDoorPortal(*mesh, door, 3);
    cell->AddNavMesh(mesh);
    mesh->EnsureNavMeshInfo();
    mesh->SetFinalized(true);

    // The first island stays in the original navmesh and the second moves to a new one, taking
    // along the marked vertex 5 and the door on triangle 3. Both were placed there so that the
    // move of each can be checked.
    EXPECT_TRUE(mesh->PreSaveProcess());
    EXPECT_EQ(capture.m_reports.size(), 0u);

    ASSERT_EQ(cell->GetNavMeshCount(), 2u);
    const NavMeshPointer piece = cell->GetNavMeshArray().GetNavMesh(1);
    ASSERT_TRUE(piece);
    EXPECT_NE(piece->GetFormID(), mesh->GetFormID());
    EXPECT_EQ(mesh->GetTriangleCount(), 2u);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(piece->GetTriangleCount(), 2u);
    EXPECT_EQ(piece->GetVertexCount(), 4u);
    ExpectConsistent(*mesh);
    ExpectConsistent(*piece);
    EXPECT_EQ(piece->GetParentCell(), cell.get());
    EXPECT_TRUE(piece->IsFinalized());
    EXPECT_TRUE(mesh->IsFinalized());
    EXPECT_TRUE(piece->IsAltered());
    EXPECT_EQ(mesh->GetVertexSetP().GetSize(), 0u);
    EXPECT_EQ(piece->GetVertexSetP().GetSize(), 1u);
    QXNavmeshInfo* info = NavMeshInfoMap::Get()->GetNavmeshInfo(piece->GetFormID());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_navmesh, piece.Get());
    EXPECT_EQ(info->m_doorCount, 1u);
    EXPECT_EQ(mesh->GetDoorCount(), 0u);
    ASSERT_EQ(piece->GetDoorCount(), 1u);
    const ExtraNavMeshPortal* extra = door.reference->GetExtraDataList().GetNavMeshPortal();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->m_navMeshID, piece->GetFormID());
    EXPECT_EQ(extra->m_triangle, piece->GetDoor(0)->triangle);
    // Splitting must not leave walk marks in either navmesh, or a later walk could take these
    // triangles for visited ones.
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(mesh->GetTriangle(i)->flags & NavMesh::kTriangleFlagWalked, 0u);
      EXPECT_EQ(piece->GetTriangle(i)->flags & NavMesh::kTriangleFlagWalked, 0u);
    }
  }
  QRN::DestroyNavMeshInfoMap();
}

TEST(NavMeshEdit, DeletingTriangle2Of5MovesTheLastIntoItsPlaceAndEverythingFollows) {
  ReportCapture capture;
  QRN::GetNavMeshInfoMap();
  {
    DoorScope gone(0x00000D01);
    DoorScope moved(0x00000D02);
    NavMeshPointer mesh(new NavMesh());
    mesh->SetFormID(0x00000990, false);
    mesh->SetFinalized(true);
    for (int i = 0; i < 7; ++i) mesh->AddVertex({float(i) * 10.0f, float(i % 2) * 10.0f, 0.0f});
    // A strip: triangle i's edge 1 links to i + 1, its edge 2 to i - 1.
    for (uint16_t i = 0; i < 5; ++i) {
      QXNavmeshTriangle t;
      t.vertices[0] = i, t.vertices[1] = uint16_t(i + 1), t.vertices[2] = uint16_t(i + 2);
      t.edgeLinks[1] = i < 4 ? uint16_t(i + 1) : uint16_t(0xFFFF);
      t.edgeLinks[2] = i > 0 ? uint16_t(i - 1) : uint16_t(0xFFFF);
      mesh->AddTriangle(t);
    }
    // The two doors cover the two outcomes: the one on triangle 2 disappears with it, and the one
    // on triangle 4 is renumbered to 2.
    AddDoorPortal(*mesh, gone, 2);
    AddDoorPortal(*mesh, moved, 4);

    // Another navmesh with portals to triangles 2 and 4, adjacent to this one in the map.
    NavMeshPointer other(new NavMesh());
    other->SetFormID(0x00000991, false);
    for (int i = 0; i < 3; ++i) other->AddVertex({float(i), 0.0f, 0.0f});
    QXNavmeshTriangle t;
    t.vertices[0] = 0, t.vertices[1] = 1, t.vertices[2] = 2;
    other->AddTriangle(t);
    for (uint32_t edge : {0u, 1u}) {
      QXNavmeshEdgeExtraInfo* portal = other->GetOrCreateEdgeExtraInfo(0, edge);
      portal->type = 3;
      portal->navmeshID = 0x00000990;
      portal->triangle = edge == 0 ? 2 : 4;
    }
    // This navmesh belongs to no cell here, so its entry in the map is made by hand, with the
    // adjacency to 0x990 stated directly.
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = 0x00000991;
    info->m_navmesh = other.Get();
    const uint32_t adjacent[] = {0x00000990};
    info->SetAdjacency(adjacent, 1, nullptr, 0);
    NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));

    mesh->DeleteTriangle(2);

    ASSERT_EQ(mesh->GetTriangleCount(), 4u);
    EXPECT_FALSE(mesh->IsFinalized());
    // Index 2 is still valid after the deletion but now means old triangle 4. A link left at 2
    // would silently join triangle 1 to the wrong triangle, so links to the deleted one must be
    // cut before those to 4 are renamed to 2. Triangle 3 shows both: its edge 1 goes from 4 to 2,
    // its edge 2 from 2 to none.
    EXPECT_EQ(mesh->GetTriangle(1)->edgeLinks[1], 0xFFFF);  // linked to the deleted one
    EXPECT_EQ(mesh->GetTriangle(3)->edgeLinks[1], 2);       // linked to the moved one
    EXPECT_EQ(mesh->GetTriangle(3)->edgeLinks[2], 0xFFFF);
    EXPECT_EQ(mesh->GetTriangle(2)->edgeLinks[2], 3);       // the moved one keeps its own links
    ASSERT_EQ(mesh->GetDoorCount(), 1u);
    EXPECT_EQ(mesh->GetDoor(0)->triangle, 2);
    EXPECT_EQ(gone.reference->GetExtraDataList().GetNavMeshPortal(), nullptr);
    ASSERT_NE(moved.reference->GetExtraDataList().GetNavMeshPortal(), nullptr);
    EXPECT_EQ(moved.reference->GetExtraDataList().GetNavMeshPortal()->m_triangle, 2);
    ASSERT_EQ(other->GetEdgeExtraInfoCount(), 1u);
    EXPECT_EQ(other->GetEdgeExtraInfo(0, 1)->triangle, 2);
    EXPECT_EQ(other->GetEdgeExtraInfo(0, 0), nullptr);
  }
  QRN::DestroyNavMeshInfoMap();
}

TEST(NavMeshEdit, OnlyPortalsOfKindZeroGoWhenTheyAreCleared) {
  NavMeshPointer mesh(new NavMesh());
  for (int i = 0; i < 3; ++i) mesh->AddVertex({float(i), float(i * i), 0.0f});
  QXNavmeshTriangle t;
  t.vertices[0] = 0, t.vertices[1] = 1, t.vertices[2] = 2;
  mesh->AddTriangle(t);
  for (uint32_t edge : {0u, 1u, 2u}) {
    QXNavmeshEdgeExtraInfo* portal = mesh->GetOrCreateEdgeExtraInfo(0, edge);
    // The kinds are 0, 3, 0, so the record that stays lies between two that go. It moves from
    // index 1 to index 0, and edge 1 must follow it there to be found again.
    portal->type = edge == 1 ? 3 : 0;
    portal->navmeshID = 0x00000D00 + edge;
    portal->triangle = 0;
  }
  mesh->RemoveKindZeroPortals();
  ASSERT_EQ(mesh->GetEdgeExtraInfoCount(), 1u);
  ASSERT_NE(mesh->GetEdgeExtraInfo(0, 1), nullptr);
  EXPECT_EQ(mesh->GetEdgeExtraInfo(0, 1)->type, 3u);
  EXPECT_EQ(mesh->GetEdgeExtraInfo(0, 0), nullptr);
  EXPECT_EQ(mesh->GetEdgeExtraInfo(0, 2), nullptr);
}
