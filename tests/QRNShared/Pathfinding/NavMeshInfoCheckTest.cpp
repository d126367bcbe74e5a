// The navmesh info map's consistency check: each finding with its message
// and its repair.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// Public: the cases' set-up functions build on the fixture.
class NavMeshInfoCheckTest : public ::testing::Test {
 public:
  // The map is requested before any case runs, so each set-up function starts with one in place.
  // The cell's editor ID matters as well: the expected messages print it as CheckHall.
  NavMeshInfoCheckTest() {
    QRN::GetNavMeshInfoMap();
    m_cell.SetInterior(true);
    m_cell.SetFormID(0x00000C01, false);
    m_cell.SetEditorID("CheckHall");
  }
  // The navmeshes are released before the map, because each holds a plain pointer to an info that
  // the map owns.
  ~NavMeshInfoCheckTest() override {
    m_navMeshes.clear();
    QRN::DestroyNavMeshInfoMap();
  }

  static NavMeshInfoMap& Map() { return *NavMeshInfoMap::Get(); }

  // A navmesh of one triangle in the hall with its info (in the map).
  NavMesh& AddNavMesh(uint32_t id) {
    NavMeshPointer navMesh(new NavMesh());
    navMesh->SetFormID(id, false);
    navMesh->SetPathingCellFromCell(&m_cell);
    // Squaring i for y keeps the three points off one line: (0,0), (1,1) and (2,4) span a triangle
    // of area 1.
    for (int i = 0; i < 3; ++i) navMesh->AddVertex({float(i), float(i * i), 0.0f});
    QXNavmeshTriangle triangle;
    triangle.vertices[0] = 0;
    triangle.vertices[1] = 1;
    triangle.vertices[2] = 2;
    navMesh->AddTriangle(triangle);
    auto info = std::make_unique<QXNavmeshInfo>();
    // Filling comes before adding, since it is what gives the info the navmesh ID under which
    // InfoOf finds it later.
    Map().FillNavMeshInfo(*info, *navMesh);
    info->m_navmesh = navMesh.Get();
    // The link is made while the unique_ptr still holds the info. After the move the map owns it,
    // and the pointer stays good because the object itself does not move.
    navMesh->SetNavmeshInfo(info.get());
    Map().AddNavmeshInfo(std::move(info));
    m_cell.GetNavMeshArray().AddNavMesh(navMesh);
    m_navMeshes.push_back(navMesh);
    return *navMesh;
  }

  // Dereferences the lookup, so use it just for infos that must exist. Checks for a dropped info
  // ask GetNavmeshInfo and compare with null.
  static QXNavmeshInfo& InfoOf(uint32_t id) { return *Map().GetNavmeshInfo(id); }

  static QXTSmartPointer<QXPathingDoor> Door(uint32_t id) {
    auto* door = new PathingDoor;
    door->m_doorID = id;
    return QXTSmartPointer<QXPathingDoor>(door);
  }

  QRNObjectCELL m_cell;
  std::vector<NavMeshPointer> m_navMeshes;
  ReportCapture m_capture;
};

TEST_F(NavMeshInfoCheckTest, EachFindingIsReportedAndRepaired) {
  // The checks take no fixture and reach the state through the static Map() and InfoOf(). The
  // messages are compared whole, in order.
  struct Case {
    const char* name;
    std::function<void(NavMeshInfoCheckTest&)> setUp;
    std::vector<std::string> messages;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"an info without a space is dropped",
       [](NavMeshInfoCheckTest& test) {
         test.AddNavMesh(0xA01);
         // No cell with ID 0xC77 is created, so the info's space cannot be found and the message
         // has an empty cell name before its comma.
         auto* nowhere = new PathingCell;
         nowhere->m_interiorCellID = 0x00000C77;
         InfoOf(0xA01).m_parentCell = nowhere;
       },
       {"导航网格信息 00000a01 再单元 , 没有空间,已从地图上移除。"},
       [] { EXPECT_EQ(Map().GetNavmeshInfo(0xA01), nullptr); }},
      {"an info without a navmesh is cut off and dropped",
       [](NavMeshInfoCheckTest& test) {
         auto lone = std::make_unique<QXNavmeshInfo>();
         lone->m_navmeshID = 0xA02;
         lone->m_parentCell = PathingCell::ForCell(test.m_cell);
         Map().AddNavmeshInfo(std::move(lone));
         test.AddNavMesh(0xA01);
         // 0xA01 names the lone info as its neighbour, so dropping 0xA02 must also take it out of
         // this adjacency. That happens without a message of its own.
         const uint32_t standard[] = {0xA02};
         InfoOf(0xA01).SetAdjacency(standard, 1, nullptr, 0);
       },
       {"导航网格信息 00000a02 再单元 CheckHall, 没有匹配导航网格,已从地图上删除。"},
       [] {
         EXPECT_EQ(Map().GetNavmeshInfo(0xA02), nullptr);
         EXPECT_EQ(InfoOf(0xA01).m_adjacencyCount, 0u);
       }},
      {"a deleted navmesh's info goes silently",
       [](NavMeshInfoCheckTest& test) { test.AddNavMesh(0xA01).SetDeleted(true); },
       {},
       [] { EXPECT_EQ(Map().GetNavmeshInfo(0xA01), nullptr); }},
      {"two missing neighbours in a row are both removed",
       [](NavMeshInfoCheckTest& test) {
         test.AddNavMesh(0xA01);
         // Two entries in a row catch a loop that steps on after a removal: with 0xB01 gone, 0xB02
         // moves to index 0 and would be skipped.
         const uint32_t standard[] = {0xB01, 0xB02};
         InfoOf(0xA01).SetAdjacency(standard, 2, nullptr, 0);
       },
       {"导航网格信息 00000a01 再单元 CheckHall, 入口没有导航网格，已移除入口。",
        "导航网格信息 00000a01 再单元 CheckHall, 入口没有导航网格，已移除入口。"},
       [] {
         EXPECT_EQ(InfoOf(0xA01).m_adjacencyCount, 0u);
         EXPECT_TRUE(InfoOf(0xA01).m_modified);
       }},
      {"a neighbour without a triangle portal regenerates the info",
       [](NavMeshInfoCheckTest& test) {
         test.AddNavMesh(0xA01);
         test.AddNavMesh(0xA02);
         // Both navmeshes exist, but no edge of 0xA01 leads to 0xA02. Refilling the info from its
         // navmesh therefore leaves no neighbour.
         const uint32_t standard[] = {0xA02};
         InfoOf(0xA01).SetAdjacency(standard, 1, nullptr, 0);
       },
       {"导航网格信息 00000a01 has a portal to 导航网格信息 00000a02, but there is no triangle portal between the two, "
        "updating the 导航网格"},
       [] { EXPECT_EQ(InfoOf(0xA01).m_adjacencyCount, 0u); }},
      {"a portal to a navmesh that does not exist is removed",
       [](NavMeshInfoCheckTest& test) {
         NavMesh& navMesh = test.AddNavMesh(0xA01);
         QXNavmeshEdgeExtraInfo* record = navMesh.GetOrCreateEdgeExtraInfo(0, 1);
         record->type = 3;
         record->navmeshID = 0xBAD;
         record->triangle = 0;
         // Making the edge record may mark the navmesh altered. Clearing the mark here means that
         // the IsAltered check afterwards can be met just by the repair.
         navMesh.SetAltered(false);
       },
       {"NavMesh 00000a01 contains portal pointing to invalid NavMesh ID 00000bad, removing portal, consider "
        "refinalizing the space"},
       [] {
         const auto* navMesh = static_cast<NavMesh*>(InfoOf(0xA01).m_navmesh);
         EXPECT_EQ(navMesh->GetEdgeExtraInfo(0, 1), nullptr);
         EXPECT_TRUE(navMesh->IsAltered());
       }},
      {"a door without its reference regenerates the info",
       [](NavMeshInfoCheckTest& test) {
         test.AddNavMesh(0xA01);
         const QXTSmartPointer<QXPathingDoor> doors[] = {Door(0xD0D)};
         InfoOf(0xA01).SetDoors(doors, 1);
       },
       {"导航网格信息 00000a01 再单元 CheckHall, 有一个无效的入口门窗体 00000d0d, 已移除入口"},
       [] { EXPECT_EQ(InfoOf(0xA01).m_doorCount, 0u); }},
      {"a door portal the info lacks regenerates the info",
       [](NavMeshInfoCheckTest& test) {
         NavMesh& navMesh = test.AddNavMesh(0xA01);
         QXNavmeshDoorPortal portal;
         portal.door = Door(0xD0E);
         portal.triangle = 0;
         // The door is added after AddNavMesh filled the info, so the navmesh has one door and the
         // info none until it is regenerated.
         navMesh.AddDoor(portal);
       },
       {"导航网格信息 00000a01 再单元 CheckHall, doesn't have a door portal to door <Unknown Door> that the navmesh has, regenerating "
        "info"},
       [] { EXPECT_EQ(InfoOf(0xA01).m_doorCount, 1u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp(*this);
    // Drops whatever the set-up reported, so that the comparison covers the check alone.
    m_capture.m_reports.clear();
    Map().CheckNavmeshInfos();
    std::vector<std::string> pathfinding;
    for (const CapturedReport& report : m_capture.m_reports) {
      if (report.m_category == int(WarningCategory::Pathfinding)) pathfinding.push_back(report.m_text);
    }
    // An empty expected list demands silence in this category, while reports of other categories
    // are ignored.
    EXPECT_EQ(pathfinding, c.messages);
    c.check();
    // The cases reuse IDs such as 0xA01, so each ends by letting go of both holders of the
    // navmeshes, the cell's array and the fixture's list, and by replacing the map. This must
    // follow c.check(), which still reads them.
    m_cell.GetNavMeshArray().RemoveAllNavMeshes();
    m_navMeshes.clear();
    QRN::DestroyNavMeshInfoMap();
    QRN::GetNavMeshInfoMap();
  }
}

}  // namespace
