// Deleting a navmesh triangle: its door portal and the door's record of it
// go, the last triangle takes its index with its links and door portal, and
// another navmesh's portals to it follow.

#include <gtest/gtest.h>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

struct DoorScope {
  explicit DoorScope(uint32_t id) : reference(new QRNObjectREFR()) { reference->SetFormID(id, false); }
  ~DoorScope() { QRNObjectREFR::Release(reference); }
  QRNObjectREFR* reference;
};

void AddDoorPortal(NavMesh& mesh, DoorScope& door, uint16_t triangle) {
  auto* pathingDoor = new PathingDoor;
  pathingDoor->m_doorID = door.reference->GetFormID();
  mesh.AddDoor({pathingDoor, triangle});
  mesh.GetTriangle(triangle)->flags |= NavMesh::kTriangleFlagDoor;
  const ExtraNavMeshPortal extra(mesh.GetFormID(), triangle);
  door.reference->GetExtraDataList().AddNavMeshPortal(&extra);
}

}  // namespace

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
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = 0x00000991;
    info->m_navmesh = other.Get();
    const uint32_t adjacent[] = {0x00000990};
    info->SetAdjacency(adjacent, 1, nullptr, 0);
    NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));

    mesh->DeleteTriangle(2);

    ASSERT_EQ(mesh->GetTriangleCount(), 4u);
    EXPECT_FALSE(mesh->IsFinalized());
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
