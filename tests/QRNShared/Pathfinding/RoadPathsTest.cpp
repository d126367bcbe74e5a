// The road paths the save computes: the road markers of the loaded data,
// the infos they stand on and the paths between those infos.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/ClearPrecomputedPathFlag.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

// A loaded hall with two navmeshes (A at x 0 to 1000, B at x 5000 to 6000)
// that do not touch, and a static named as the road marker.
struct RoadWorld {
  ReportCapture capture;
  // Members are destroyed in reverse order of declaration, so the navmesh pointers go first, then
  // the handler, and the capture last.
  HandlerTestScope handler;
  QRNObjectCELL* hall = nullptr;
  QRNObjectSTAT* marker = new QRNObjectSTAT();
  std::vector<QXTSmartPointer<NavMesh>> navMeshes;

  RoadWorld() {
    // The result of GetNavMeshInfoMap is dropped: the call is made for its effect and is paired
    // with DestroyNavMeshInfoMap in the destructor. It comes before the navmeshes so that the map
    // is there for the infos.
    Pathing::Create();
    QRN::GetNavMeshInfoMap();
    hall = handler->NewInteriorCell("RoadHall");
    hall->SetLoadState(QRNObjectCELL::kLoadStateActive);
    marker->SetFormID(0x00000700, false);
    handler->AddForm(marker);
    VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTDefaultObjectManager::kRoadMarker, marker);
    // Navmesh i gets form ID 0xA01 + i and one right triangle with legs of 1000 units starting at
    // x = i * 5000. A marker at (100, 100) is inside A's triangle, since 100 + 100 is below 1000,
    // and one at (5100, 100) is inside B's in the same way.
    for (uint32_t i = 0; i < 2; ++i) {
      QXTSmartPointer<NavMesh> navMesh(new NavMesh());
      navMesh->SetFormID(0x00000A01 + i, false);
      navMesh->SetPathingCellFromCell(hall);
      const float x = float(i) * 5000.0f;
      navMesh->AddVertex({x, 0.0f, 0.0f});
      navMesh->AddVertex({x + 1000.0f, 0.0f, 0.0f});
      navMesh->AddVertex({x, 1000.0f, 0.0f});
      QXNavmeshTriangle triangle;
      triangle.vertices[0] = 0;
      triangle.vertices[1] = 1;
      triangle.vertices[2] = 2;
      navMesh->AddTriangle(triangle);
      navMesh->EnsureNavMeshInfo();
      hall->GetNavMeshArray().AddNavMesh(navMesh);
      navMeshes.push_back(navMesh);
    }
    // Runs once both navmeshes have an info and stand in the hall's array; the tests then look the
    // infos up by navmesh ID.
    NavMeshInfoMap::Get()->InitItem();
  }
  // The default object is held by a singleton that outlives this world, so it is reset before the
  // marker's data goes. The hall's array and the local pointers then let go of the navmeshes
  // before the info map is destroyed. ClearData comes last because the hall, used above, came from
  // the handler.
  ~RoadWorld() {
    VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTDefaultObjectManager::kRoadMarker, nullptr);
    hall->GetNavMeshArray().RemoveAllNavMeshes();
    navMeshes.clear();
    QRN::DestroyNavMeshInfoMap();
    handler->ClearData();
  }

  // Places a reference to the marker static in the hall at y = 100, 10 units above the plane of
  // the navmeshes. Callers choose the navmesh by x alone: 0 to 900 falls on A, 5000 to 5900 on B.
  QRNObjectREFR* AddMarker(uint32_t id, const char* name, float x, bool deleted = false) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(id, false);
    reference->SetEditorID(name);
    reference->SetBaseObject(marker);
    reference->SetPosition({x, 100.0f, 10.0f});
    hall->AddReference(reference);
    reference->SetParentCell(hall);
    // Only the flag: a deleted reference stays in its cell until the next save.
    if (deleted) reference->SetFlags(reference->GetFlags() | QRNForm::kFlagDeleted);
    return reference;
  }

  // Dereferences the lookup directly, so the ID has to be one the map holds, here 0xA01 or 0xA02.
  // The result is a reference, and the tests write flags through it into the map's own info.
  static QXNavmeshInfo& Info(uint32_t id) { return *NavMeshInfoMap::Get()->GetNavmeshInfo(id); }

  // The NVPP payload of a save.
  static std::string SavedPaths() {
    // SaveData leaves the record in the shared record buffer. It is copied into a string before
    // the buffer is freed; the parsing below works on that copy.
    NavMeshInfoMap::Get()->SaveData();
    const std::string record(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNForm::FreeRecordBuffer();
    const size_t at = record.find("NVPP");
    if (at == std::string::npos) return "";
    // The tag is followed by a two-byte size, low byte first, and then the payload at offset 6. A
    // payload of six words has 24 bytes, so the size bytes are 0x18 and 0x00. The casts to uint8_t
    // stop a char above 0x7F from being sign-extended into the size.
    const size_t size = uint8_t(record[at + 4]) | (size_t(uint8_t(record[at + 5])) << 8);
    return record.substr(at + 6, size);
  }
};

// Builds the expected bytes with the low byte of each word first, whatever the host's byte order:
// 0xA01 becomes 01 0A 00 00.
std::string Words(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) out += char((word >> shift) & 0xFF);
  }
  return out;
}

TEST(RoadPaths, TheSaveLinksTheInfosRoadMarkersStandOn) {
  struct Case {
    const char* name;
    std::vector<float> markers;  // x of each marker, in reference order
    bool deletedSecond;
    std::string paths;
    uint8_t roadA;
    uint8_t roadB;
    std::vector<std::string> warnings;
  };
  // The cell's description follows the navmesh.
  const std::string twice =
      "Found Two Road markers on the same navmesh: Marker2 (00000b02) and Marker1 (00000b01) are both on navmesh "
      "00000a01 in cell RoadHall (";
  const std::string missing =
      "Missing a Precomputed path while saving. This indicates that a navmeshwith a road marker is un-finalized.";
  // A second marker that is deleted, or that shares A with the first, yields the same payload as a
  // single marker. In the last row both infos get the road flag although no path can join them,
  // and the save reports the missing path twice.
  const Case cases[] = {
      {"none", {}, false, Words({0, 0}), 0, 0, {}},
      {"one marker", {100.0f}, false, Words({1, 1, 0xA01, 1, 0xA01, 0}), QXNavmeshInfo::kFlagRoad, 0, {}},
      {"a deleted marker counts not", {100.0f, 5100.0f}, true, Words({1, 1, 0xA01, 1, 0xA01, 0}),
       QXNavmeshInfo::kFlagRoad, 0, {}},
      {"two on one navmesh", {100.0f, 200.0f}, false, Words({1, 1, 0xA01, 1, 0xA01, 0}), QXNavmeshInfo::kFlagRoad, 0,
       {twice}},
      {"two unconnected", {100.0f, 5100.0f}, false, "", QXNavmeshInfo::kFlagRoad, QXNavmeshInfo::kFlagRoad,
       {missing, missing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoadWorld world;
    // A flag from before goes where no marker stands.
    world.Info(0xA02).m_flags |= QXNavmeshInfo::kFlagRoad;
    for (size_t i = 0; i < c.markers.size(); ++i) {
      // The IDs become 0xB01 and 0xB02, the ones the expected warning prints. The deletion applies
      // to the second marker alone.
      world.AddMarker(0x0000B01 + uint32_t(i), i == 0 ? "Marker1" : "Marker2", c.markers[i], i == 1 && c.deletedSecond);
    }
    // Drops whatever the set-up reported, so that the warnings compared below come from Precompute
    // and from the save in SavedPaths.
    world.capture.m_reports.clear();
    NavMeshInfoMap::Get()->Precompute();
    EXPECT_EQ(world.Info(0xA01).m_flags & QXNavmeshInfo::kFlagRoad, c.roadA);
    EXPECT_EQ(world.Info(0xA02).m_flags & QXNavmeshInfo::kFlagRoad, c.roadB);
    EXPECT_TRUE(world.Info(0xA02).m_modified);
    const std::string paths = world.SavedPaths();
    // An empty string in the table means the payload is not compared, as in the unconnected case;
    // it does not demand an empty payload.
    if (!c.paths.empty()) EXPECT_EQ(paths, c.paths);
    std::vector<std::string> warnings;
    for (const CapturedReport& report : world.capture.m_reports) {
      if (report.m_text.rfind("Could not build precomputed path", 0) == 0) continue;
      warnings.push_back(report.m_text);
    }
    // The count must match before the loop, which indexes the expected warnings with the positions
    // of the captured ones.
    ASSERT_EQ(warnings.size(), c.warnings.size()) << ::testing::PrintToString(warnings);
    // rfind at position 0 is a prefix test. The expected text about two markers stops at an
    // opening bracket, so the cell description after it may be anything.
    for (size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i].rfind(c.warnings[i], 0), 0u) << warnings[i];
  }
}

TEST(RoadPaths, DeletingOrRestoringAMarkerMarksTheInfoItStandsOnModified) {
  struct Case {
    const char* name;
    bool roadMarker;  // the reference's base is the road marker static, not another
    bool bareCell;    // the reference stands in a cell without navmeshes
    bool modified;    // navmesh A's info, and with it the map
  };
  const Case cases[] = {
      {"a marker on A", true, false, true},
      {"a marker on no navmesh", true, true, false},
      {"another static on A", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoadWorld world;
    auto* other = new QRNObjectSTAT();
    other->SetFormID(0x00000701, false);
    world.handler->AddForm(other);
    QRNObjectREFR* reference = world.AddMarker(0x0000B01, "Marker1", 100.0f);
    if (!c.roadMarker) reference->SetBaseObject(other);
    if (c.bareCell) {
      QRNObjectCELL* bare = world.handler->NewInteriorCell("BareHall");
      bare->SetLoadState(QRNObjectCELL::kLoadStateActive);
      // The position stays at (100, 100), which would lie on A in the hall. What separates this
      // case from the first is the parent cell, not the coordinates.
      bare->AddReference(reference);
      reference->SetParentCell(bare);
    }
    reference->SetInitialized(true);
    NavMeshInfoMap* map = NavMeshInfoMap::Get();
    // Deletes first and then restores the same reference; both directions have to give the same
    // result.
    for (const bool deleted : {true, false}) {
      // Resets the altered state before each turn, so that IsAltered below answers for this one
      // SetDeleted call.
      map->SetAltered(false);
      reference->SetDeleted(deleted);
      ASSERT_EQ(reference->IsDeleted(), deleted);
      EXPECT_EQ(world.Info(0xA01).m_modified, c.modified) << deleted;
      EXPECT_EQ(map->IsAltered(), c.modified) << deleted;
      EXPECT_FALSE(world.Info(0xA02).m_modified) << deleted;
    }
  }
}

TEST(RoadPaths, ANavmeshsSavePreparationKeepsTheRoadFlagOfItsInfo) {
  RoadWorld world;
  for (const uint8_t road : {uint8_t(QXNavmeshInfo::kFlagRoad), uint8_t(0)}) {
    SCOPED_TRACE(int(road));
    // Assigns the whole flag field instead of setting one bit. The two rounds show that
    // PreSaveProcess neither drops a road flag that was set nor adds one that was not.
    world.Info(0xA01).m_flags = road;
    ASSERT_TRUE(world.navMeshes[0]->PreSaveProcess());
    EXPECT_EQ(world.Info(0xA01).m_flags & QXNavmeshInfo::kFlagRoad, road);
    EXPECT_TRUE(world.Info(0xA01).m_modified);
  }
}

TEST(RoadPaths, ClearingTheRoadFlagsVisitsTheMapsOwnInfosInTableOrder) {
  RoadWorld world;
  NavMeshInfoMap* map = NavMeshInfoMap::Get();
  world.Info(0xA01).m_flags |= QXNavmeshInfo::kFlagRoad;
  map->SetAltered(false);
  // An info of the same navmesh that is not the map's own: the map's loses the flag.
  QXNavmeshInfo stranger;
  // Carries A's navmesh ID but is a separate object. The visitor therefore has to find the map's
  // info by ID, report the mismatch and clear the flag there, while this object keeps its own
  // flag.
  stranger.m_navmeshID = 0xA01;
  stranger.m_flags = QXNavmeshInfo::kFlagRoad;
  world.capture.m_reports.clear();
  ClearPrecomputedPathFlag visitor(*map);
  EXPECT_TRUE(visitor.Visit(stranger));
  ASSERT_EQ(world.capture.m_reports.size(), 1u);
  EXPECT_EQ(world.capture.m_reports[0].m_text, "Got different navmesh info?");
  EXPECT_EQ(world.Info(0xA01).m_flags & QXNavmeshInfo::kFlagRoad, 0);
  EXPECT_TRUE(world.Info(0xA01).m_modified);
  EXPECT_TRUE(map->IsAltered());
  EXPECT_EQ(stranger.m_flags, QXNavmeshInfo::kFlagRoad);
  // The visit goes in table order and stops at the first false.
  struct Order : QXNavmeshInfoMap::IInfoVisitor {
    std::vector<uint32_t> seen;
    // Zero means no stop: Visit compares after the push, when the size is at least 1. With
    // stopAfter = 1 the first visit already returns false, so 0xA02 is not seen and
    // VisitNavmeshInfos passes the false on.
    size_t stopAfter = 0;
    bool Visit(QXNavmeshInfo& info) override {
      seen.push_back(info.m_navmeshID);
      return seen.size() != stopAfter;
    }
  };
  Order all;
  EXPECT_TRUE(map->VisitNavmeshInfos(all));
  EXPECT_EQ(all.seen, (std::vector<uint32_t>{0xA01, 0xA02}));
  Order first;
  first.stopAfter = 1;
  EXPECT_FALSE(map->VisitNavmeshInfos(first));
  EXPECT_EQ(first.seen, (std::vector<uint32_t>{0xA01}));
}

}  // namespace
