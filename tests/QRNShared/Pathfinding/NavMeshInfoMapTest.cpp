// The navmesh info map: its NAVI record in both byte orders, records of
// several files merging, the infos a save writes, the set-up after loading,
// filling an info from its navmesh and the IDs a check-in changes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

PathingCell* InteriorCell(uint32_t cellID) {
  auto* cell = new PathingCell;
  cell->m_interiorCellID = cellID;
  return cell;
}

// Fills each kind of content a record carries: centre, cell, both adjacency groups, a door and the
// preferred fraction. Standard neighbours come first, so m_adjacent[0] is 0xA01, which the
// remapping test relies on. The x of the centre is left to the caller so that two versions of one
// info can be told apart.
std::unique_ptr<QXNavmeshInfo> MakeInfo(uint32_t id, uint32_t cellID, float x) {
  auto info = std::make_unique<QXNavmeshInfo>();
  info->m_navmeshID = id;
  info->m_centre = NiPoint3(x, 2.0f, 3.0f);
  info->m_parentCell = InteriorCell(cellID);
  const uint32_t standard[] = {0x00000A01};
  const uint32_t preferred[] = {0x00000A02, 0x00000A03};
  info->SetAdjacency(standard, 1, preferred, 2);
  auto* door = new PathingDoor;
  door->m_doorID = 0x00000D0D;
  const QXTSmartPointer<QXPathingDoor> doors[] = {door};
  info->SetDoors(doors, 1);
  info->m_preferredFraction = 0.5f;
  return info;
}

class NavMeshInfoMapTest : public ::testing::Test {
 protected:
  NavMeshInfoMapTest() { QRN::GetNavMeshInfoMap(); }
  ~NavMeshInfoMapTest() override {
    m_navMeshes.clear();
    QRN::DestroyNavMeshInfoMap();
  }

  static NavMeshInfoMap& Map() { return *NavMeshInfoMap::Get(); }

  // Saves the map and returns the record's bytes. The byte-swap setting outlives the call, so it
  // is put back at once and later saves start in native order. The bytes are copied with an
  // explicit length, because they contain zeros, and before the record buffer is freed.
  static std::string Saved(bool swap) {
    SetByteSwappedSave(swap);
    Map().SaveData();
    SetByteSwappedSave(false);
    std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNForm::FreeRecordBuffer();
    return bytes;
  }

  // Takes the record through a real file: the bytes become the whole content of a file under Data,
  // which is then opened by its bare name. The swap setting must precede ReadNextRecord, which
  // already reads numbers from the record's header. A failed ASSERT here leaves this function but
  // not the calling test.
  void Load(const std::string& record, bool swap, const std::string& name = "Infos.qdp") {
    m_folder.Write("Data/" + name, record);
    QRNFile file(name.c_str());
    ASSERT_TRUE(file.OpenForRead());
    file.SetNeedsByteSwap(swap);
    file.SetLoadIndex(0);
    ASSERT_TRUE(file.ReadNextRecord());
    EXPECT_TRUE(Map().Load(&file));
    file.CloseQRN();
    // The map's file list would otherwise keep a pointer to the local file object after this
    // function returns.
    Map().ClearFileList();
  }

  // A navmesh with that ID, linked to the map's info of it when there is one.
  NavMesh* Linked(uint32_t id) {
    NavMeshPointer navMesh(new NavMesh());
    navMesh->SetFormID(id, false);
    if (QXNavmeshInfo* info = Map().GetNavmeshInfo(id)) {
      info->m_navmesh = navMesh.Get();
      navMesh->SetNavmeshInfo(info);
    }
    // The list keeps the navmesh alive, since the caller gets a bare pointer. Clear it before
    // destroying the map.
    m_navMeshes.push_back(navMesh);
    return navMesh.Get();
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_capture;
  std::vector<NavMeshPointer> m_navMeshes;
};

TEST_F(NavMeshInfoMapTest, TheRecordRoundTripsByteForByteInBothByteOrders) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    Map().SetFormID(0x00000950, false);
    // Neither info has a navmesh, and a save writes such infos whether or not they are marked
    // modified, so both appear in the first save and again in the one after loading.
    Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 1.0f));
    Map().AddNavmeshInfo(MakeInfo(0x00000991, 0x00000C01, 2.0f));
    const std::string first = Saved(swap);
    // NVER 12, two NVMI, NVPP of no paths.
    EXPECT_NE(first.find(swap ? std::string("REVN\0\x04\0\0\0\x0C", 10) : std::string("NVER\x04\0\x0C\0\0\0", 10)),
              std::string::npos);
    // The lengths are spelled out because the strings contain zeros, at which a plain literal
    // would end. Swapping reverses the tag as well as the numbers: NVPP with size 08 00 becomes
    // PPVN with 00 08, followed by eight zero bytes either way.
    EXPECT_NE(first.find(swap ? std::string("PPVN\0\x08", 6) + std::string(8, '\0')
                              : std::string("NVPP\x08\0", 6) + std::string(8, '\0')),
              std::string::npos);
    // After this, Map() hands out a fresh map, so the two infos counted below can only have come
    // from the loaded record.
    QRN::DestroyNavMeshInfoMap();
    Load(first, swap);
    ASSERT_EQ(Map().GetInfoCount(), 2u);
    // Equal bytes also demand that the infos keep their order through the load and that the map's
    // own form ID comes back from the record, as it is not set again here.
    EXPECT_EQ(Saved(swap), first);
    QRN::DestroyNavMeshInfoMap();
  }
}

TEST_F(NavMeshInfoMapTest, ALaterFilesInfoReplacesTheContentAndKeepsTheNavMeshLink) {
  Map().SetFormID(0x00000950, false);
  Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 1.0f));
  const std::string earlier = Saved(false);
  QRN::DestroyNavMeshInfoMap();
  Map().SetFormID(0x00000950, false);
  Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 9.0f));
  const std::string later = Saved(false);
  QRN::DestroyNavMeshInfoMap();

  Load(earlier, false, "Earlier.qdp");
  // The navmesh is linked between the two loads, so the second load meets an info already in use.
  NavMesh* navMesh = Linked(0x00000990);
  QXNavmeshInfo* info = Map().GetNavmeshInfo(0x00000990);
  Load(later, false, "Later.qdp");
  EXPECT_EQ(Map().GetInfoCount(), 1u);
  // The same object must survive, not just the same ID: the navmesh holds a plain pointer to it,
  // which would dangle if the later file's info took its place. Only the content changes, here x
  // from 1 to 9.
  EXPECT_EQ(Map().GetNavmeshInfo(0x00000990), info);
  EXPECT_EQ(info->m_centre.x, 9.0f);
  EXPECT_EQ(info->m_navmesh, navMesh);
  EXPECT_EQ(navMesh->GetNavmeshInfo(), info);
}

TEST_F(NavMeshInfoMapTest, TheSaveWritesInfosThatChangedOrWhoseNavMeshChangedOrIsMissing) {
  struct Case {
    bool modified;
    bool withNavMesh;
    bool altered;
    bool written;
  };
  // An info is written when it is modified, has no navmesh or has an altered navmesh. Just the
  // last case, unmodified with an unaltered navmesh, leaves it out.
  const Case cases[] = {
      {true, true, false, true},
      {false, false, false, true},
      {false, true, true, true},
      {false, true, false, false},
  };
  for (const Case& c : cases) {
    Map().SetFormID(0x00000950, false);
    Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 1.0f));
    QXNavmeshInfo* info = Map().GetNavmeshInfo(0x00000990);
    if (c.withNavMesh) {
      NavMesh* navMesh = Linked(0x00000990);
      // The flag is set or cleared outright, so the case does not depend on how a new navmesh
      // starts out.
      navMesh->SetFlags(c.altered ? navMesh->GetFlags() | QRNForm::kFlagAltered : navMesh->GetFlags() & ~QRNForm::kFlagAltered);
    }
    // Set last, so that neither adding the info nor linking its navmesh can change the value under
    // test.
    info->m_modified = c.modified;
    EXPECT_EQ(Saved(false).find("NVMI") != std::string::npos, c.written);
    m_navMeshes.clear();
    QRN::DestroyNavMeshInfoMap();
  }
}

TEST_F(NavMeshInfoMapTest, SetUpFilesInfosByCellAndDropsThoseWithoutASpace) {
  QRNObjectCELL hall;
  hall.SetInterior(true);
  hall.SetFormID(0x00000C01, false);
  QRNObjectCELL generation;
  generation.SetInterior(true);
  generation.SetFormID(NavMesh::kGenerationCellFormID, false);
  // The three infos take the three ways through InitItem: 0x990 lies in an existing cell and
  // stays, 0x991 lies in the generation cell and goes without a report, and 0x992 names a cell
  // that does not exist and goes with one.
  Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 1.0f));
  Map().AddNavmeshInfo(MakeInfo(0x00000991, NavMesh::kGenerationCellFormID, 1.0f));
  Map().AddNavmeshInfo(MakeInfo(0x00000992, 0x00000C77, 1.0f));
  Map().InitItem();
  EXPECT_EQ(Map().GetInfoCount(), 1u);
  EXPECT_NE(Map().GetNavmeshInfo(0x00000990), nullptr);
  EXPECT_EQ(m_capture.Count("导航网格信息 00000992 没有父级空间.已忽略.", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(m_capture.Count("00000991"), 0);
  const QXTArray<QXNavmeshInfo*>* list = Map().GetInfosForCell(&hall);
  // Asserted rather than expected, because the next line dereferences the list.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSize(), 1u);
}

// Portal edges reach navmesh 0xA01 and 0xA02 in the triangles' order; the
// preferred flag of each triangle decides the group.
TEST_F(NavMeshInfoMapTest, FillingAnInfoPutsPreferredNeighboursAfterTheOthers) {
  struct Case {
    std::vector<std::pair<uint32_t, bool>> edges;  // target, preferred
    std::vector<uint32_t> adjacency;
    uint16_t split;
  };
  // The split is the index of the first preferred neighbour. In the first case 0xA01 goes in, then
  // 0xA02 in front of it, giving {A02, A01} with split 2. In the third, 0xA01 starts as the one
  // standard neighbour with split 1; its second edge is preferred, so it changes group and the
  // split falls to 0.
  const Case cases[] = {
      {{{0xA01, false}, {0xA02, false}}, {0xA02, 0xA01}, 2},  // non-preferred: newest first
      {{{0xA01, true}, {0xA02, true}}, {0xA01, 0xA02}, 0},    // preferred: in order
      {{{0xA01, false}, {0xA01, true}}, {0xA01}, 0},          // first non-preferred, then preferred
      {{{0xA01, true}, {0xA01, false}}, {0xA01}, 0},          // preferred stays
      {{}, {}, 0},
  };
  QRNObjectCELL hall;
  hall.SetInterior(true);
  hall.SetFormID(0x00000C01, false);
  for (uint32_t id : {0xA01u, 0xA02u}) {
    Map().AddNavmeshInfo(MakeInfo(id, 0x00000C01, 0.0f));
    Linked(id);
  }
  for (const Case& c : cases) {
    NavMeshPointer navMesh(new NavMesh());
    navMesh->SetFormID(0x00000990, false);
    navMesh->SetPathingCellFromCell(&hall);
    for (int i = 0; i < 3; ++i) navMesh->AddVertex({float(i), float(i * i), 0.0f});
    for (const auto& [target, preferred] : c.edges) {
      QXNavmeshTriangle triangle;
      triangle.vertices[0] = 0;
      triangle.vertices[1] = 1;
      triangle.vertices[2] = 2;
      triangle.flags = preferred ? QXNavmeshTriangle::kPreferred : 0;
      const uint16_t index = navMesh->AddTriangle(triangle);
      // Each edge of the case gets a triangle of its own, because the preferred flag belongs to
      // the triangle and not to the portal record.
      QXNavmeshEdgeExtraInfo* record = navMesh->GetOrCreateEdgeExtraInfo(index, 0);
      record->type = 3;
      record->navmeshID = target;
      record->triangle = 0;
    }
    QXNavmeshInfo info;
    Map().FillNavMeshInfo(info, *navMesh);
    ASSERT_EQ(info.m_adjacencyCount, c.adjacency.size());
    for (size_t i = 0; i < c.adjacency.size(); ++i) EXPECT_EQ(info.m_adjacent[i], c.adjacency[i]);
    EXPECT_EQ(info.m_standardAdjacencyCount, c.split);
    // The last case adds vertices but no triangle, and there the info must be flagged empty.
    EXPECT_EQ((info.m_flags & QXNavmeshInfo::kFlagEmpty) != 0, c.edges.empty());
    // The vertices have x 0, 1 and 2, so the centre is at 1. This holds even in the case without
    // triangles.
    EXPECT_EQ(info.m_centre.x, 1.0f);
    EXPECT_TRUE(info.m_modified);
  }
}

TEST_F(NavMeshInfoMapTest, AnEnsuredInfoOverAnInfoOfTheSameIDTakesThatInfoOver) {
  QRNObjectCELL hall;
  hall.SetInterior(true);
  hall.SetFormID(0x00000C01, false);
  Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 5.0f));
  // Kept to show below that the navmesh adopts this very object and that no second info is made
  // for the ID.
  QXNavmeshInfo* existing = Map().GetNavmeshInfo(0x00000990);
  NavMeshPointer navMesh(new NavMesh());
  navMesh->SetFormID(0x00000990, false);
  navMesh->SetPathingCellFromCell(&hall);
  // The navmesh has not been linked, yet the map knows its ID. The clash is reported, then the
  // info is linked both ways and refilled, which removes the three neighbours MakeInfo gave it.
  navMesh->EnsureNavMeshInfo();
  EXPECT_EQ(m_capture.Count("Navmesh doesn't have an info, but there is an info with our form ID in the map"), 1);
  EXPECT_EQ(Map().GetInfoCount(), 1u);
  EXPECT_EQ(navMesh->GetNavmeshInfo(), existing);
  EXPECT_EQ(existing->m_navmesh, navMesh.Get());
  EXPECT_EQ(existing->m_adjacencyCount, 0u);  // refilled from the navmesh
}

TEST_F(NavMeshInfoMapTest, ACheckInsNewIDsRefileTheInfos) {
  QRNObjectCELL hall;
  hall.SetInterior(true);
  hall.SetFormID(0x00000C01, false);
  Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 1.0f));
  // Files the infos by cell first, so the remapping has to keep the cell lists in step as well as
  // the lookup by ID.
  Map().InitItem();
  FormIDRemapTable table;
  // One entry changes the info's own ID, the other a neighbour it names. Both must be applied: the
  // map's key moves from 0x990 to 0x999, and m_adjacent[0] goes from 0xA01 to 0xAAA.
  table.Add(0x00000990, 0x00000999);
  table.Add(0x00000A01, 0x00000AAA);
  Map().RemapFormIDs(table);
  EXPECT_EQ(Map().GetNavmeshInfo(0x00000990), nullptr);
  QXNavmeshInfo* info = Map().GetNavmeshInfo(0x00000999);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_navmeshID, 0x00000999u);
  EXPECT_EQ(info->m_adjacent[0], 0x00000AAAu);
  // The interior cell's list keeps its key.
  EXPECT_NE(Map().GetInfosForCell(&hall), nullptr);
  EXPECT_EQ(m_capture.Count("FixupNumericIDs"), 0);
}

}  // namespace

TEST_F(NavMeshInfoMapTest, AFilesNavMeshIDIsLookedUpInTheLoadOrderOfTheMapsLastFile) {
  QRNFile file("Later.qdp");
  // With load index 2 and no masters, the file's own top byte 00 stands for 02 in the load order,
  // so file ID 0x00000990 is looked up as 0x02000990.
  file.SetLoadIndex(2);
  Map().AddFile(&file);
  Map().AddNavmeshInfo(MakeInfo(0x02000990, 0x00000C01, 1.0f));
  EXPECT_EQ(Map().GetNavmeshInfoByFileID(0x00000990), Map().GetNavmeshInfo(0x02000990));
  // Needed beside the comparison above, which would also hold if both lookups returned null.
  EXPECT_NE(Map().GetNavmeshInfoByFileID(0x00000990), nullptr);
  EXPECT_EQ(Map().GetNavmeshInfoByFileID(0x00000991), nullptr);
  // The file is a local of this test, so the map must let go of it before the test ends.
  Map().ClearFileList();
}

TEST_F(NavMeshInfoMapTest, TheInfosAdjacentToAnInfoAreThoseOfItsCellThatNameIt) {
  QRNObjectCELL hall;
  hall.SetInterior(true);
  hall.SetFormID(0x00000C01, false);
  QRNObjectCELL cellar;
  cellar.SetInterior(true);
  cellar.SetFormID(0x00000C02, false);
  struct Entry {
    uint32_t id;
    uint32_t cell;
    uint32_t adjacent[2];
  };
  // 0x991 names the start twice but may be listed once only, 0x992 names it from another cell, and
  // 0x993 names an ID that is not the start. A zero second entry means a single neighbour.
  const Entry entries[] = {{0x00000990, 0x00000C01, {0x00000991, 0}},
                           {0x00000991, 0x00000C01, {0x00000990, 0x00000990}},
                           {0x00000992, 0x00000C02, {0x00000990, 0}},
                           {0x00000993, 0x00000C01, {0x00000999, 0}}};
  for (const Entry& entry : entries) {
    std::unique_ptr<QXNavmeshInfo> info = MakeInfo(entry.id, entry.cell, 0.0f);
    info->SetAdjacency(entry.adjacent, entry.adjacent[1] != 0 ? 2 : 1, nullptr, 0);
    Map().AddNavmeshInfo(std::move(info));
  }
  // Both cells exist, so InitItem drops none of the infos and this reference holds through both
  // passes. The change in the count, from two to one, comes from the search alone.
  const QXNavmeshInfo& start = *Map().GetNavmeshInfo(0x00000990);
  // Before the cell lists exist every info is looked at; afterwards those of the start's cell.
  for (bool initialised : {false, true}) {
    SCOPED_TRACE(initialised ? "cell lists" : "all infos");
    if (initialised) Map().InitItem();
    QXTArray<QXNavmeshInfo*> adjacent;
    Map().GetNavmeshInfosAdjacentTo(start, adjacent);
    ASSERT_EQ(adjacent.GetSize(), initialised ? 1u : 2u);
    EXPECT_EQ(adjacent[0]->m_navmeshID, 0x00000991u);
    if (!initialised) {
      EXPECT_EQ(adjacent[1]->m_navmeshID, 0x00000992u);
    }
  }
}

namespace {

// Two infos of the hall that lead into each other, with their road paths built.
void AddRoadInfos(NavMeshInfoMap& map) {
  for (uint32_t id : {0x00000990u, 0x00000991u}) {
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = id;
    info->m_parentCell = InteriorCell(0x00000C01);
    info->m_flags = QXNavmeshInfo::kFlagRoad;
    // Flipping the lowest bit pairs the two IDs: 0x990 gives 0x991 and the other way round.
    const uint32_t other[] = {id ^ 1u};
    info->SetAdjacency(other, 1, nullptr, 0);
    map.AddNavmeshInfo(std::move(info));
  }
  // Build takes pointers to the infos in the map, so both must have been added before they are
  // collected.
  QXTArray<QXNavmeshInfo*> roads;
  roads.Add(map.GetNavmeshInfo(0x00000990));
  roads.Add(map.GetNavmeshInfo(0x00000991));
  map.Build(roads);
}

// Views the map as its path-map base. This matters for GetInfoCount, which counts different things
// in the two classes: after a damaged path record the base gives 0 while the map itself still
// gives 2.
PrecomputedNavmeshInfoPathMap& Paths(NavMeshInfoMap& map) { return map; }

}  // namespace

TEST_F(NavMeshInfoMapTest, TheRoadPathsRoundTripByteForByteInBothByteOrders) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    Map().SetFormID(0x00000950, false);
    AddRoadInfos(Map());
    const std::string first = Saved(swap);
    // Four slots after the infos: P = 4 in the record's byte order.
    const size_t nvpp = first.find(swap ? "PPVN" : "NVPP");
    ASSERT_NE(nvpp, std::string::npos);
    // The last NVMI is searched for, so the paths must follow all the infos. They refer to infos
    // that have to be loaded first.
    EXPECT_GT(nvpp, first.rfind(swap ? "IMVN" : "NVMI"));
    // The offset of 6 skips the four-byte tag and the two-byte size.
    EXPECT_EQ(first.substr(nvpp + 6, 4), swap ? std::string("\0\0\0\x04", 4) : std::string("\x04\0\0\0", 4));
    QRN::DestroyNavMeshInfoMap();
    Load(first, swap);
    QXNavmeshInfo* start = Map().GetNavmeshInfo(0x00000990);
    QXNavmeshInfo* goal = Map().GetNavmeshInfo(0x00000991);
    const QXPrecomputedNavmeshInfoPath* path = Paths(Map()).GetPath(start, goal);
    ASSERT_NE(path, nullptr);
    // A path includes both ends, so two directly connected infos give two nodes with the goal at
    // index 1.
    ASSERT_EQ(path->m_nodes.GetSize(), 2u);
    EXPECT_EQ(path->m_nodes[1], goal);
    EXPECT_EQ(Saved(swap), first);
    QRN::DestroyNavMeshInfoMap();
  }
  EXPECT_EQ(m_capture.Count(""), 0);
}

TEST_F(NavMeshInfoMapTest, ADamagedRoadPathRecordLeavesNoPathsAndTheInfos) {
  Map().SetFormID(0x00000950, false);
  AddRoadInfos(Map());
  std::string record = Saved(false);
  // Three slots where four are stored: the rest no longer adds up.
  const size_t nvpp = record.find("NVPP");
  ASSERT_NE(nvpp, std::string::npos);
  // The save is in native order, so this is the low byte of the count: 04 00 00 00 becomes 03 00
  // 00 00, while the stored size and the data behind it stay as they were.
  record[nvpp + 6] = '\x03';
  QRN::DestroyNavMeshInfoMap();
  // Load itself expects success, so damage in the path data must not fail the whole record.
  Load(record, false);
  EXPECT_EQ(m_capture.Count("Invalid Precomputed Path map", -1), 1);
  EXPECT_EQ(Paths(Map()).GetInfoCount(), 0u);
  EXPECT_EQ(Map().GetInfoCount(), 2u);
  // The next save writes no paths.
  const std::string saved = Saved(false);
  EXPECT_NE(saved.find(std::string("NVPP\x08\0", 6) + std::string(8, '\0')), std::string::npos);
}

TEST_F(NavMeshInfoMapTest, TheEditorForgetsEveryInfoTheMapDrops) {
  // Static because the hook is a lambda without captures, and cleared because its content would
  // outlast a repeated run of the test.
  static std::vector<const QXNavmeshInfo*> forgotten;
  forgotten.clear();
  // The hooks go back as they were however the test ends.
  struct HooksScope {
    NavMeshEditorHooks saved = NavMeshEditorHooks::Get();
    // Runs when the test body ends, before the fixture's destructor, so destroying the map there
    // no longer calls this test's hook.
    ~HooksScope() { NavMeshEditorHooks::Install(saved); }
  } scope;
  NavMeshEditorHooks hooks;
  hooks.m_forgetInfo = [](const QXNavmeshInfo* info) { forgotten.push_back(info); };
  NavMeshEditorHooks::Install(hooks);
  Map().AddNavmeshInfo(MakeInfo(0x00000990, 0x00000C01, 1.0f));
  Map().AddNavmeshInfo(MakeInfo(0x00000991, 0x00000C01, 1.0f));
  // Kept for its address alone. The info is gone after the delete, so it may be compared but not
  // dereferenced.
  const QXNavmeshInfo* first = Map().GetNavmeshInfo(0x00000990);
  Map().DeleteNavmeshInfo(0x00000990);
  ASSERT_EQ(forgotten.size(), 1u);
  EXPECT_EQ(forgotten[0], first);
  // One info is still in the map, yet the hook gets a single null instead of its pointer. A hook
  // has to treat null as a call to forget every info.
  QRN::DestroyNavMeshInfoMap();
  ASSERT_EQ(forgotten.size(), 2u);
  EXPECT_EQ(forgotten[1], nullptr);  // the whole map at once
}
