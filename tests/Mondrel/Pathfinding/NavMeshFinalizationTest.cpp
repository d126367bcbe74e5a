// Finalization of cells built in code: navmeshes of two masters are checked
// out against their own master's side files, each opened once for the run;
// a teleport door whose linked door's marker stands on a navmesh gets its
// door portal, a marker off the navmeshes is warned about and a door held by
// another user is refused in a box; a door keeps one portal. The navmesh
// check's warnings are pruned and their triangles deleted as the Select
// Triangle dialog does.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"
#include "Mondrel/misc/NavMesh/NavMeshWarnings.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "tests/Mondrel/Pathfinding/NavMeshCellFixtures.h"

namespace {

// Side files of their own for each master; check-out entries by side file and form index.
class PerMasterSideFiles : public VersionControlUsers {
 public:
  // Counts the open and hands out the address of the map's int for this master and kind, cast to
  // the file type. The result is only an identity: nothing may read through it as a real side
  // file.
  QRNBitArrayFile* OpenSideFile(QRNFile* master, QRNSideFile which, bool* opened) override {
    if (opened != nullptr) *opened = true;
    ++m_opens[{master, which}];
    return reinterpret_cast<QRNBitArrayFile*>(&m_files[{master, which}]);
  }
  void CloseSideFile(QRNBitArrayFile*) override { ++m_closes; }
  // Looking up an entry that was never set creates it as 0, so an untouched form reads 0 instead
  // of failing.
  uint8_t GetCheckOutEntry(QRNBitArrayFile* file, uint32_t index) override { return m_entries[{file, index}]; }
  void SetCheckOutEntry(QRNBitArrayFile* file, uint32_t index, uint8_t user) override {
    m_entries[{file, index}] = user;
  }
  // Gives the same address as OpenSideFile for the same pair but leaves m_opens alone, so the test
  // can look up entries without disturbing the counts it checks.
  QRNBitArrayFile* File(QRNFile* master, QRNSideFile which) {
    return reinterpret_cast<QRNBitArrayFile*>(&m_files[{master, which}]);
  }

  // The int values are never used, only their addresses. They serve as handles because std::map
  // does not move its elements when others are added.
  std::map<std::pair<QRNFile*, QRNSideFile>, int> m_files;
  std::map<std::pair<QRNFile*, QRNSideFile>, int> m_opens;
  // The handle is part of the key, so the same form index under two masters is two separate
  // entries.
  std::map<std::pair<QRNBitArrayFile*, uint32_t>, uint8_t> m_entries;
  int m_closes = 0;
};

using NavMeshCellFixtures::ReleaseNavMeshes;
using NavMeshCellFixtures::SquareNavMesh;
using NavMeshCellFixtures::VersionControlSetting;

}  // namespace

TEST(NavMeshFinalization, EachNavMeshIsCheckedOutAgainstItsOwnMastersSideFilesOpenedOnceForTheRun) {
  HandlerTestScope handler(0x00006000);
  // Paired with DestroyNavMeshInfoMap at the end. The braces in between make the cells, files and
  // navmesh pointers go out of scope before the map is destroyed.
  QRN::GetNavMeshInfoMap();
  {
    PerMasterSideFiles services;
    VersionControlSetting setting(true);
    QRNFile first("First.qdm", "");
    QRNFile second("Second.qdm", "");
    first.SetStateFlags(0x1);
    second.SetStateFlags(0x1);
    QRNObjectCELL hall;
    QRNObjectCELL cellar;
    hall.SetFormID(0x6101, false);
    cellar.SetFormID(0x6102, false);
    hall.SetInterior(true);
    cellar.SetInterior(true);
    // Two navmeshes of the first master (one in each cell), one of the second.
    const struct {
      // The first master's navmeshes lie in both cells and the cellar mixes both masters. Opening
      // side files cell by cell would therefore count two opens for the first master and fail the
      // check for one.
      QRNObjectCELL* cell;
      uint32_t formID;
      QRNFile* master;
    } meshes[] = {{&hall, 0x6201, &first}, {&cellar, 0x6202, &second}, {&cellar, 0x6203, &first}};
    // Loaded from their masters and not checked out by anyone.
    for (const auto& m : meshes) {
      const QXTSmartPointer<NavMesh> navMesh = SquareNavMesh(*m.cell, m.formID);
      navMesh->AddFile(m.master);
      navMesh->SetStamp(0);
    }

    QXTArray<QRNObjectCELL*> cells;
    cells.Add(&hall);
    cells.Add(&cellar);
    FinalizeCellList(cells, true);

    for (const auto& m : meshes) {
      SCOPED_TRACE(m.formID);
      QRNFile* other = m.master == &first ? &second : &first;
      // The entry index is the low 24 bits of the form ID, here 0x6201 to 0x6203. Each must be 3
      // under its own master and still 0 under the other, which shows that no navmesh was checked
      // out against the wrong file.
      EXPECT_EQ(services.GetCheckOutEntry(services.File(m.master, QRNSideFile::kCheckOut), m.formID & 0xFFFFFF), 3u);
      EXPECT_EQ(services.GetCheckOutEntry(services.File(other, QRNSideFile::kCheckOut), m.formID & 0xFFFFFF), 0u);
    }
    for (QRNFile* master : {&first, &second}) {
      // The extra parentheses are needed: without them the preprocessor would split the macro's
      // arguments at the comma inside the braces.
      EXPECT_EQ((services.m_opens[{master, QRNSideFile::kCheckOut}]), 1);
      EXPECT_EQ((services.m_opens[{master, QRNSideFile::kVersion}]), 1);
    }
    // Two masters with two side files each make four opens, and each is closed again.
    EXPECT_EQ(services.m_closes, 4);
    // Clears the navmeshes' cell before emptying the arrays, while the cells, which are locals of
    // this block, still exist.
    ReleaseNavMeshes(hall);
    ReleaseNavMeshes(cellar);
  }
  QRN::DestroyNavMeshInfoMap();
}

TEST(NavMeshFinalization, ATeleportDoorGetsItsPortalWhereItsLinkedDoorsMarkerStandsOnTheNavMesh) {
  struct Case {
    const char* name;
    // The hall's navmesh covers 0 to 512 on both axes and the door's y is 100, so x = 100 puts the
    // marker on it and x = 2000 well outside.
    float doorX;  // the door of the hall, where the other door's marker stands
    bool heldByOther;
    uint32_t portals;
    int warnings;
    // Null where finalizing must not show a box.
    const char* box;
  } cases[] = {
      {"the marker on the navmesh", 100, false, 1, 0, nullptr},
      {"the marker off every navmesh", 2000, false, 0, 1, nullptr},
      {"the door checked out by another user", 100, true, 0, 0,
       "Door portal could not be created because door (00006308) in cell Hall checked out by Ilsa."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    HandlerTestScope handler(0x00006000);
    QRN::GetNavMeshInfoMap();
    // The built-in forms are shared beyond this test and doorMarker lives for one pass only, so
    // the previous form is kept here and put back before the pass ends.
    QRNForm* previousMarker = QRNBuiltInForms::Get(BuiltInForm::DoorMarker);
    QRNForm doorMarker;
    QRNBuiltInForms::Set(BuiltInForm::DoorMarker, &doorMarker);
    {
      VersionControlUsers users;
      VersionControlSetting setting(c.heldByOther);
      QRNFile master("Doors.qdm", "");
      master.SetStateFlags(0x1);
      QRNObjectCELL hall;
      QRNObjectCELL street;
      hall.SetFormID(0x6301, false);
      street.SetFormID(0x6302, false);
      hall.SetInterior(true);
      street.SetInterior(true);
      hall.SetEditorID("Hall");
      const QXTSmartPointer<NavMesh> navMesh = SquareNavMesh(hall, 0x6303);
      QRNObjectREFR* hallDoor = new QRNObjectREFR();
      QRNObjectREFR* streetDoor = new QRNObjectREFR();
      hallDoor->SetFormID(0x6308, false);
      streetDoor->SetFormID(0x6309, false);
      hallDoor->SetPosition({c.doorX, 100, 0});
      hall.AddReference(hallDoor);
      street.AddReference(streetDoor);
      // Only this case gives the door a master and a stamp, together with the version-control
      // setting turned on above. The marker still stands on the navmesh, so the check-out alone
      // prevents the portal.
      if (c.heldByOther) {
        hallDoor->AddFile(&master);
        hallDoor->SetStamp(0x07000000);
      }
      hallDoor->GetOrCreateTeleportData()->SetLinkedDoor(streetDoor);
      // The marker finalizing looks for belongs to the street door but stands at the hall door.
      // The hall door's position and cell and the link to it are therefore set before the marker
      // is placed, and the assertion confirms it landed in the hall.
      TeleportData* through = streetDoor->GetOrCreateTeleportData();
      through->SetLinkedDoor(hallDoor);
      through->PlaceMarkerAtDoor();
      ASSERT_EQ(through->GetMarker()->GetParentCell(), &hall);
      MessageBoxRecorder boxes;

      QXTArray<QRNObjectCELL*> cells;
      cells.Add(&hall);
      FinalizeCellList(cells, true);

      EXPECT_EQ(navMesh->GetDoorCount(), c.portals);
      const ExtraNavMeshPortal* portal = hallDoor->GetExtraDataList().GetNavMeshPortal();
      EXPECT_EQ(portal != nullptr, c.portals == 1);
      // EXPECT_EQ above does not stop the test, so the pointer is tested again before it is read.
      if (c.portals == 1 && portal != nullptr) {
        // The portal is recorded on both sides: the navmesh's door entry names the door, the
        // door's extra data names the navmesh, and both must agree on the triangle, which also
        // carries the door flag.
        EXPECT_EQ(NavMesh::GetPortalDoorID(*navMesh->GetDoor(0)), 0x6308u);
        EXPECT_EQ(portal->m_navMeshID, 0x6303u);
        EXPECT_EQ(portal->m_triangle, navMesh->GetDoor(0)->triangle);
        EXPECT_NE(navMesh->GetTriangle(navMesh->GetDoor(0)->triangle)->flags & NavMesh::kTriangleFlagDoor, 0u);
        // Door portals made again over the kept ones add none.
        CreateDoorPortals(&hall, false);
        EXPECT_EQ(navMesh->GetDoorCount(), 1u);
      }
      EXPECT_EQ(capture.Count("Finalize NavMesh: Teleport marker for door  (00006308) in cell Hall (00006301) is not "
                              "sitting on a navmesh",
                              int(WarningCategory::Pathfinding)),
                c.warnings);
      // An assertion rather than an expectation, because the first box is indexed right after it.
      ASSERT_EQ(boxes.m_boxes.size(), c.box != nullptr ? 1u : 0u);
      if (c.box != nullptr) {
        EXPECT_EQ(boxes.m_boxes[0].caption, "Operation failure");
        EXPECT_EQ(boxes.m_boxes[0].text, c.box);
      }
      // Teleport data goes first, since the street door's marker stands in the hall. The doors
      // then leave their cells before being released, so neither cell is left holding a released
      // reference.
      hallDoor->RemoveTeleportData();
      streetDoor->RemoveTeleportData();
      hall.RemoveReference(hallDoor);
      street.RemoveReference(streetDoor);
      QRNObjectREFR::Release(hallDoor);
      QRNObjectREFR::Release(streetDoor);
      ReleaseNavMeshes(hall);
    }
    QRNBuiltInForms::Set(BuiltInForm::DoorMarker, previousMarker);
    QRN::DestroyNavMeshInfoMap();
  }
}

TEST(NavMeshFinalization, WarningsKeepTheHighestPriorityPerTriangleAndTheirTrianglesAreDeletedExactly) {
  HandlerTestScope handler(0x00006000);
  QRN::GetNavMeshInfoMap();
  {
    QRNObjectCELL cell;
    cell.SetFormID(0x6401, false);
    cell.SetInterior(true);
    const QXTSmartPointer<NavMesh> navMesh = SquareNavMesh(cell, 0x6402);
    // A third triangle apart from the square: indices 0, 1, 2.
    const uint16_t a = navMesh->AddVertex(NiPoint3(1000, 0, 0));
    // These vertices are shared with no other triangle, so deleting this one leaves the square's
    // two untouched.
    const uint16_t b = navMesh->AddVertex(NiPoint3(1100, 0, 0));
    const uint16_t d = navMesh->AddVertex(NiPoint3(1000, 100, 0));
    navMesh->AddTriangleOriented(a, b, d);
    // SquareNavMesh built the grid before the third triangle existed, so it is built again.
    navMesh->BuildGrid();
    const auto record = [](uint16_t triangle, uint32_t priority) {
      NavMeshProblem problem;
      problem.navmeshID = 0x6402;
      problem.triangleA = triangle;
      problem.priority = priority;
      return problem;
    };
    struct Case {
      const char* name;
      // Two rules are at work. Triangle 1 has priorities 2 and 5 and keeps only 5, while a lone 3
      // goes although nothing competes with it. A 4 stays, so the threshold lies above 3 and no
      // higher than 4.
      std::vector<NavMeshProblem> found;
      std::vector<std::pair<uint16_t, uint32_t>> kept;
    } cases[] = {
        {"2 and 5 on one triangle keep 5", {record(1, 2), record(0, 4), record(1, 5)}, {{0, 4}, {1, 5}}},
        {"a lone 3 is pruned", {record(2, 3)}, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      NavMeshWarnings warnings;
      warnings.Reset();
      for (const NavMeshProblem& p : c.found) warnings.GetWarnings().Add(p);
      warnings.PruneWarnings(NavMeshWarnings::kHighPriority);
      std::vector<std::pair<uint16_t, uint32_t>> kept;
      for (const NavMeshProblem& p : warnings.GetWarnings()) kept.push_back({p.triangleA, p.priority});
      // Compares the order too: the survivors stay in the order they were found, triangle 0 before
      // the later record for triangle 1.
      EXPECT_EQ(kept, c.kept);
    }
    // The warned last triangle (2) and an earlier one (0) go; triangle 1 stays.
    const NiPoint3 middleOfOne = navMesh->GetTriangleCenter(1);
    NavMeshWarnings warnings;
    warnings.Reset();
    warnings.GetWarnings().Add(record(0, 5));
    // With three triangles, removing 0 first leaves only indices 0 and 1, so the recorded 2 would
    // no longer name the third triangle. This pair fails if deletion uses outdated indices.
    warnings.GetWarnings().Add(record(2, 5));
    EXPECT_EQ(warnings.DeleteWarnedTriangles(-1), 2u);
    ASSERT_EQ(navMesh->GetTriangleCount(), 1u);
    const NiPoint3 left = navMesh->GetTriangleCenter(0);
    EXPECT_FLOAT_EQ(left.x, middleOfOne.x);
    EXPECT_FLOAT_EQ(left.y, middleOfOne.y);
    // After a deletion the next-warning button refuses until the next check.
    MessageBoxRecorder boxes;
    uint32_t id = 0;
    uint16_t triangle = 0;
    EXPECT_FALSE(warnings.NextWarning(id, triangle));
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Warnings");
    EXPECT_EQ(boxes.m_boxes[0].text, "No valid warning data, please run Check NavMeshes First");
    // A check of the sound navmesh left finds nothing and says so.
    EXPECT_EQ(warnings.CheckAndOfferDeletion(&cell), 0u);
    ASSERT_EQ(boxes.m_boxes.size(), 2u);
    EXPECT_EQ(boxes.m_boxes[1].caption, "Warnings");
    EXPECT_EQ(boxes.m_boxes[1].text, "No Warnings Found");
    EXPECT_TRUE(warnings.IsValid());
    ReleaseNavMeshes(cell);
  }
  QRN::DestroyNavMeshInfoMap();
}
