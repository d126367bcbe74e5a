// The navmesh audit: its lines for interior, exterior and orphaned exterior
// cells, the statistics and warnings over live navmeshes, the cells it
// lists, and the file it appends to.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/misc/NavMesh/NavMeshAudit.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Fills cells with small navmeshes built from compact specs, then compares the audit's text with
// exact expected strings, so any change of wording, spacing or column order shows up here. The
// fixture sets up the shared game data and the navmesh info map, and remembers the cells that were
// given meshes so that it can empty them again. The tests go from the line of a single cell,
// through the choice and order of cells, to the written file, which holds this header followed by
// those same lines.
constexpr const char* kHeader = "WORLDSPACE,CELL NAME,TOTAL NAVMESHES,TOTAL TRIANGLES,MIN NAVMESH,MAX NAVMESH,COMMENT\n";

// An unlinked mesh counts as unconnected in the audit, and a deleted one must not count at all.
struct MeshSpec {
  uint32_t triangles;
  bool linked;
  bool deleted;
};

// The handler is a member, so it exists before SetUp and outlives TearDown, which still needs its
// cells.
class NavMeshAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRN::Create();
    QRN::GetNavMeshInfoMap();
  }
  void TearDown() override {
    for (QRNObjectCELL* cell : m_cells) {
      // Each mesh lets go of its cell before the array drops it. PeekNavMesh returns null past the
      // last mesh, which ends the loop.
      for (uint32_t i = 0; NavMesh* navMesh = cell->GetNavMeshArray().PeekNavMesh(i); ++i) {
        navMesh->SetPathingCellFromCell(nullptr);
      }
      cell->GetNavMeshArray().RemoveAllNavMeshes();
    }
    QRN::DestroyNavMeshInfoMap();
    QRN::Destroy();
  }
  void AddMeshes(QRNObjectCELL* cell, const std::vector<MeshSpec>& meshes) {
    m_cells.push_back(cell);
    for (const MeshSpec& spec : meshes) {
      QXTSmartPointer<NavMesh> navMesh(new NavMesh());
      navMesh->SetFormID(m_nextMesh++, false);
      navMesh->SetPathingCellFromCell(cell);
      navMesh->AddVertex(NiPoint3(0, 0, 0));
      navMesh->AddVertex(NiPoint3(64, 0, 0));
      navMesh->AddVertex(NiPoint3(0, 64, 0));
      QXNavmeshTriangle triangle;
      triangle.vertices[0] = 0;
      triangle.vertices[1] = 1;
      triangle.vertices[2] = 2;
      // The same triangle is added over and over, since the audit looks at the number of triangles
      // and not at their shape.
      for (uint32_t i = 0; i < spec.triangles; ++i) navMesh->AddTriangle(triangle);
      // One edge link to another mesh's ID is enough to make this mesh connected.
      if (spec.linked) navMesh->AddEdgeExtraInfo(QXNavmeshEdgeExtraInfo{0, 0x7777, 0});
      if (spec.deleted) navMesh->SetDeleted(true);
      cell->GetNavMeshArray().AddNavMesh(navMesh);
    }
  }
  QRNWorldSpace* NewWorld(const char* editorID, uint32_t formID) {
    auto* world = new QRNWorldSpace();
    world->SetEditorID(editorID);
    world->SetFormID(formID, false);
    EXPECT_TRUE(handler->AddForm(world));
    return world;
  }

  HandlerTestScope handler{0x7A00};
  std::vector<QRNObjectCELL*> m_cells;
  // Mesh IDs count up from here, above the IDs the tests give to worlds and cells by hand.
  uint32_t m_nextMesh = 0x7B00;
};

TEST_F(NavMeshAuditTest, LinesHoldTheLiveNavMeshesStatisticsAndWarnings) {
  struct Case {
    std::vector<MeshSpec> meshes;
    const char* stats;
  };
  // The columns are live meshes, total triangles, smallest and largest mesh. Meshes of 5 and 700
  // give 2, 705, 5, 700. The other rows sit on the limits: a total of 1500 warns but 1499 does
  // not, and a mesh of 10 warns but 11 does not. A deleted mesh changes neither numbers nor
  // warnings, and with no live mesh the minimum stays at -1.
  const Case cases[] = {
      {{{5, false, false}, {700, false, false}},
       ",2,705,5,700, (Warning 2 Unconnected NavMeshes)  (Warning small number of triangles in a single navmesh) \n"},
      {{{1499, true, false}}, ",1,1499,1499,1499,\n"},
      {{{1500, true, false}}, ",1,1500,1500,1500, (Warning large number of total triangles)\n"},
      {{{10, true, false}}, ",1,10,10,10, (Warning small number of triangles in a single navmesh) \n"},
      {{{11, false, false}}, ",1,11,11,11, (Warning 1 Unconnected NavMesh) \n"},
      {{{11, true, false}, {3, false, true}}, ",1,11,11,11,\n"},
      {{{3, false, true}}, ",0,0,-1,0,\n"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string name = "AuditRoomQ" + std::to_string(index++);
    QRNObjectCELL* cell = handler->NewInteriorCell(name.c_str());
    AddMeshes(cell, c.meshes);
    char location[128];
    std::snprintf(location, sizeof(location), "Interior,\"'%s'\" (%08X)", name.c_str(), cell->GetFormID());
    EXPECT_EQ(FormatNavMeshAuditLine(*cell), location + std::string(c.stats)) << name;
  }
}

TEST_F(NavMeshAuditTest, ExteriorLinesNameTheirWorldSpaceOrItsAbsence) {
  QRNWorldSpace* world = NewWorld("AuditMarchQ", 0x7A80);
  QRNObjectCELL* inWorld = handler->NewCell("AuditFieldQ", 3, -2, world);
  AddMeshes(inWorld, {{20, true, false}});
  char expected[256];
  std::snprintf(expected, sizeof(expected), "\"'AuditMarchQ' (00007A80) (3, -2)\",\"'AuditFieldQ'\" (%08X),1,20,20,20,\n",
                inWorld->GetFormID());
  EXPECT_EQ(FormatNavMeshAuditLine(*inWorld), expected);

  // Built by hand because this cell must be neither interior nor in a world. Its fixed ID lets the
  // expected line be a plain literal.
  auto* orphan = new QRNObjectCELL();
  orphan->SetFormID(0x7A81, false);
  orphan->SetEditorID("AuditStrayQ");
  orphan->SetGridCoordinates(-4, 7);
  ASSERT_TRUE(handler->AddForm(orphan));
  AddMeshes(orphan, {{20, true, false}});
  EXPECT_EQ(FormatNavMeshAuditLine(*orphan),
            "\"Invalid WorldSpace (-4, 7)\",\"'AuditStrayQ'\" (00007A81),1,20,20,20,\n");
}

TEST_F(NavMeshAuditTest, InteriorsComeFirstThenWorldSpaceCellsWithLiveNavMeshes) {
  QRNWorldSpace* world = NewWorld("AuditRealmQ", 0x7A90);
  QRNObjectCELL* field = handler->NewCell("AuditMeadowQ", 1, 1, world);
  QRNObjectCELL* bare = handler->NewCell("AuditBareQ", 2, 1, world);
  QRNObjectCELL* gone = handler->NewInteriorCell("AuditGoneQ");
  QRNObjectCELL* hall = handler->NewInteriorCell("AuditHallQ");
  AddMeshes(field, {{4, true, false}});
  AddMeshes(gone, {{4, true, true}});
  AddMeshes(hall, {{4, true, false}});
  // A live navmesh in the persistent cell must still not get it listed, as the size of 2 below
  // checks.
  if (QRNObjectCELL* persistent = world->GetPersistentCell()) AddMeshes(persistent, {{4, true, false}});
  (void)bare;
  QXTArray<QRNObjectCELL*> cells;
  // The array starts with a stale entry to show that collecting replaces earlier contents instead
  // of adding to them.
  cells.Add(bare);
  CollectAuditCells(cells);
  ASSERT_EQ(cells.GetSize(), 2u);
  EXPECT_EQ(cells[0], hall);
  EXPECT_EQ(cells[1], field);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(NavMeshAuditTest, RunsAppendToTheFileOfTheirSecond) {
  char folderTemplate[] = "/tmp/navaudit.XXXXXX";
  const std::string folder = mkdtemp(folderTemplate);
  QRNObjectCELL* hall = handler->NewInteriorCell("AuditVaultQ");
  AddMeshes(hall, {{12, true, false}});
  const std::string line = FormatNavMeshAuditLine(*hall);
  std::tm when{};
  // Months count from 0 in std::tm, so 2 becomes "03" in the file name.
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  EXPECT_EQ(NavMeshAuditFileName(when), "NavMeshAudit03_04_(05.06.07).csv");
  ASSERT_TRUE(WriteNavMeshAudit(folder, when));
  ASSERT_TRUE(WriteNavMeshAudit(folder, when));
  const std::string first = folder + "/" + NavMeshAuditFileName(when);
  // The second run in the same second appends a whole report, header included. One second later
  // the name differs, so a new file begins and the first stays as it was.
  EXPECT_EQ(ReadFile(first), kHeader + line + kHeader + line);
  when.tm_sec = 8;
  ASSERT_TRUE(WriteNavMeshAudit(folder, when));
  const std::string second = folder + "/" + NavMeshAuditFileName(when);
  EXPECT_EQ(ReadFile(second), kHeader + line);
  EXPECT_EQ(ReadFile(first), kHeader + line + kHeader + line);
  // Both reports go now because rmdir only removes an empty folder.
  std::remove(first.c_str());
  std::remove(second.c_str());

  // A folder nobody may write to gets no file and reports it.
  chmod(folder.c_str(), 0500);
  when.tm_sec = 9;
  // Root can write despite the mode, so the failure is expected only where access confirms that
  // writing is denied.
  if (access(folder.c_str(), W_OK) != 0) EXPECT_FALSE(WriteNavMeshAudit(folder, when));
  chmod(folder.c_str(), 0700);
  rmdir(folder.c_str());
}

}  // namespace
