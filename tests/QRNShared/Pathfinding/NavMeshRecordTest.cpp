// The NAVM record of a navmesh form: written, read and written again byte
// for byte in both byte orders, its sets, a deleted navmesh, a payload that
// cannot be read, and the set-up after loading.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/Pathfinding/PathingStreamTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/IAssertionHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// Chooses the pathing cell that Fill attaches: none, one with a worldspace and grid position, or
// one with an interior cell ID.
enum class CellKind { kNone, kExterior, kInterior };

// Two quads side by side (four triangles), one edge a portal to another
// navmesh, a filled and an empty door slot, the cover list and the grid.
void Fill(NavMesh& mesh, CellKind cell) {
  // Even indices lie at y = 0 and odd ones at y = 100, so vertex 2 is (100, 0) and vertex 3 is
  // (100, 100). The corner table below relies on this numbering.
  for (int i = 0; i <= 2; ++i) {
    mesh.AddVertex({float(i) * 100.0f, 0.0f, 5.0f});
    mesh.AddVertex({float(i) * 100.0f, 100.0f, 5.0f});
  }
  // The first two triangles split the quad 0, 2, 3, 1 along the diagonal 0-3, the other two split
  // 2, 4, 5, 3 along 2-5. Their corners run counterclockwise seen from above, so they face up.
  const uint16_t corners[4][3] = {{0, 2, 3}, {0, 3, 1}, {2, 4, 5}, {2, 5, 3}};
  for (const auto& triangle : corners) {
    QXNavmeshTriangle t;
    for (int k = 0; k < 3; ++k) t.vertices[k] = triangle[k];
    mesh.AddTriangle(t);
  }
  QXNavmeshEdgeExtraInfo* portal = mesh.GetOrCreateEdgeExtraInfo(0, 0);
  portal->type = 3;
  portal->navmeshID = 0x00000D01;
  portal->triangle = 7;
  if (cell != CellKind::kNone) {
    auto* pathingCell = new PathingCell;
    if (cell == CellKind::kExterior) {
      pathingCell->m_worldSpaceID = 0x00000A0B;
      pathingCell->m_gridX = -3;
      pathingCell->m_gridY = 12;
    } else {
      pathingCell->m_interiorCellID = 0x00000C0C;
    }
    mesh.SetPathingCell(pathingCell);
  }
  auto* door = new PathingDoor;
  door->m_doorID = 0x00000D00;
  mesh.AddDoor({door, 3});
  // The slot without a door still counts, so a filled navmesh has two doors and the round trip
  // must bring both back.
  mesh.AddDoor({nullptr, 2});
  // Marks triangle 1 as cover before the list is built. BuildFlaggedTriangleList collects from
  // what is set by then, and the autosave test counts on exactly one entry.
  mesh.SetEdgeInfo(1, 1, 6, true, false);
  mesh.BuildFlaggedTriangleList();
  mesh.BuildGrid();
}

class NavMeshRecordTest : public ::testing::Test {
 protected:
  // Each test gets its own info map, made before its first navmesh and destroyed at the end. The
  // folder and the report capture are members, so they exist before the map is made and outlast
  // it.
  NavMeshRecordTest() { QRN::GetNavMeshInfoMap(); }
  ~NavMeshRecordTest() override { QRN::DestroyNavMeshInfoMap(); }

  // Saves the navmesh and returns the record's bytes. The byte order is a global switch, so it is
  // turned on only around SaveData and then reset, whatever the caller asked for.
  static std::string Saved(NavMesh& mesh, bool swap) {
    SetByteSwappedSave(swap);
    mesh.SaveData();
    SetByteSwappedSave(false);
    // The length is passed explicitly because the record contains zero bytes. The copy has to be
    // taken before FreeRecordBuffer releases the data.
    std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNForm::FreeRecordBuffer();
    return bytes;
  }

  // The record read into a new navmesh; loaded tells what Load answered.
  NavMeshPointer Loaded(const std::string& record, bool swap, bool* loaded = nullptr) {
    // The record is the whole file, stored under Data in the temporary folder and opened by its
    // bare name.
    m_folder.Write("Data/Mesh.qdp", record);
    QRNFile file("Mesh.qdp");
    EXPECT_TRUE(file.OpenForRead());
    // Set before ReadNextRecord, because the record header is stored in the swapped order too.
    file.SetNeedsByteSwap(swap);
    // Load index 0 keeps the top byte of form IDs at zero, so 0x00000990 is still 0x00000990 after
    // loading.
    file.SetLoadIndex(0);
    EXPECT_TRUE(file.ReadNextRecord());
    NavMeshPointer mesh(new NavMesh());
    const bool result = mesh->Load(&file);
    if (loaded != nullptr) *loaded = result;
    file.CloseQRN();
    // The file is a local that ends with this function, so the returned navmesh must not keep it
    // in its file list.
    mesh->ClearFileList();
    return mesh;
  }

  // A NAVM record (uncompressed) of the sub-records.
  static std::string Record(uint32_t formID, const std::string& chunks, uint32_t flags = 0) {
    // The header is 24 bytes: code, size, flags, form ID and one more field of four bytes each,
    // then two of two bytes. The size counts only the sub-records after it.
    return Bytes().Sig("NAVM").U32(uint32_t(chunks.size())).U32(flags).U32(formID).U32(0).U16(40).U16(0).Get() + chunks;
  }
  // The NVNM payload of the filled navmesh.
  static std::string Payload(CellKind cell) {
    NavMesh mesh;
    Fill(mesh, cell);
    std::string bytes = pathing_test::Saved([&](QXPathingStreamWrite& stream) { return mesh.Write(stream); }, false);
    mesh.Clear();
    return bytes;
  }

  // The sub-record codes of a record (uncompressed), in order.
  static std::vector<std::string> SubRecordCodes(const std::string& record, bool swap) {
    std::vector<std::string> codes;
    // Starts after the 24-byte header. A sub-record needs at least 6 bytes, four for its code and
    // two for its length, so a shorter tail ends the walk.
    for (size_t at = 24; at + 6 <= record.size();) {
      // A swapped record stores the code back to front, so reverse iterators read the four bytes
      // from at + 3 down to at. The stored bytes DIDE come out as EDID.
      codes.push_back(swap ? std::string(record.rbegin() + long(record.size() - at - 4), record.rbegin() + long(record.size() - at))
                           : record.substr(at, 4));
      // The low length byte comes first in a normal record and second in a swapped one. A length
      // of 9 is stored as 09 00 or 00 09, and either way the walk moves on by 6 + 9 = 15 bytes.
      const uint8_t low = uint8_t(record[at + (swap ? 5 : 4)]);
      const uint8_t high = uint8_t(record[at + (swap ? 4 : 5)]);
      at += 6 + (size_t(high) << 8 | low);
    }
    return codes;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_capture;
};

TEST_F(NavMeshRecordTest, RecordsRoundTripByteForByteInBothByteOrders) {
  for (bool swap : {false, true}) {
    for (CellKind cell : {CellKind::kNone, CellKind::kExterior, CellKind::kInterior}) {
      SCOPED_TRACE(testing::Message() << swap << " " << int(cell));
      NavMeshPointer mesh(new NavMesh());
      mesh->SetFormID(0x00000990, false);
      Fill(*mesh, cell);
      // Two different vertices, because set-up after loading does not leave a vertex in both sets.
      mesh->SetVertexP(1);
      mesh->SetVertexN(2);
      const std::string first = Saved(*mesh, swap);
      const NavMeshPointer loaded = Loaded(first, swap);
      // Saving the loaded navmesh must give the first bytes again, so anything lost, reordered or
      // renumbered in loading shows up here. The checks after it cover the case that both saves
      // leave out the same thing.
      EXPECT_EQ(Saved(*loaded, swap), first);
      EXPECT_EQ(loaded->GetTriangleCount(), 4u);
      EXPECT_EQ(loaded->GetDoorCount(), 2u);
      EXPECT_TRUE(loaded->IsVertexP(1));
      EXPECT_TRUE(loaded->IsVertexN(2));
      EXPECT_EQ(loaded->HasPathingCell(), cell != CellKind::kNone);
    }
  }
}

TEST_F(NavMeshRecordTest, ThePayloadIsSizedExactlyBeforeItIsWritten) {
  NavMesh mesh;
  Fill(mesh, CellKind::kExterior);
  // Saved checks that the counted size and the bytes written agree.
  const std::string big = pathing_test::Saved([&](QXPathingStreamWrite& stream) { return mesh.Write(stream); }, true);
  // The payload opens with its version, 12, high byte first. The string needs its length of 4
  // because the literal begins with zero bytes.
  EXPECT_EQ(big.substr(0, 4), std::string("\0\0\0\x0C", 4));
  mesh.Clear();
}

// The stored IDs 7, 3, 7, 5 must come out as 3, 5, 7, so neither the order in the record nor the
// repeated 7 survives loading.
TEST_F(NavMeshRecordTest, TheGenerationSetLoadsSortedWithoutRepeats) {
  const std::string chunks =
      Bytes().Chunk("NVNM", Payload(CellKind::kNone)).Chunk("ONAM", Bytes().U32(7).U32(3).U32(7).U32(5).Get()).Get();
  const NavMeshPointer loaded = Loaded(Record(0x00000991, chunks), false);
  const QXTArray<uint32_t>& set = loaded->GetGenerationIDs();
  ASSERT_EQ(set.GetSize(), 3u);
  EXPECT_EQ(set[0], 3u);
  EXPECT_EQ(set[1], 5u);
  EXPECT_EQ(set[2], 7u);
}

TEST_F(NavMeshRecordTest, LoadingANavMeshWithoutACellChecksNothingOutAndAltersNothing) {
  auto info = std::make_unique<QXNavmeshInfo>();
  info->m_navmeshID = 0x00000994;
  NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));
  // Clears the mark after the info is added, so that an altered map at the end could only come
  // from the load.
  NavMeshInfoMap::Get()->SetAltered(false);
  const NavMeshPointer loaded = Loaded(Record(0x00000994, Bytes().Chunk("NVNM", Payload(CellKind::kNone)).Get()), false);
  EXPECT_EQ(loaded->GetParentCell(), nullptr);
  // The load must take up the info already registered under its form ID instead of making a second
  // one.
  EXPECT_EQ(loaded->GetNavmeshInfo(), NavMeshInfoMap::Get()->GetNavmeshInfo(0x00000994));
  EXPECT_FALSE(loaded->IsAltered());
  EXPECT_EQ(loaded->GetStamp() >> 24, 0u);  // no holder
  EXPECT_FALSE(NavMeshInfoMap::Get()->IsAltered());
}

TEST_F(NavMeshRecordTest, ADeletedNavMeshIsItsEditorIDAndItsLoadDropsItsInfo) {
  for (bool swap : {false, true}) {
    NavMeshPointer mesh(new NavMesh());
    mesh->SetFormID(0x00000992, false);
    mesh->SetEditorID("GoneMesh");
    Fill(*mesh, CellKind::kNone);
    mesh->SetFlags(mesh->GetFlags() | QRNForm::kFlagDeleted);
    // Fill gave this navmesh geometry, doors and a portal, yet the deleted flag reduces the record
    // to its editor ID in both byte orders.
    const std::string record = Saved(*mesh, swap);
    EXPECT_EQ(SubRecordCodes(record, swap), std::vector<std::string>{"EDID"});
    mesh = NavMeshPointer();  // its editor ID is free again

    // An info registered under the deleted navmesh's ID, so that there is something for the load
    // to drop.
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = 0x00000992;
    NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));
    // Starts as true, so the false checked below must have come from Load.
    bool loaded = true;
    const NavMeshPointer read = Loaded(record, swap, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(read->IsDeleted());
    EXPECT_EQ(NavMeshInfoMap::Get()->GetNavmeshInfo(0x00000992), nullptr);
    // Even though Load answered false, the navmesh keeps its ID, deleted flag and editor ID,
    // enough to write the same record again.
    EXPECT_EQ(Saved(*read, swap), record);
  }
}

TEST_F(NavMeshRecordTest, APayloadThatCannotBeReadIsKeptAsStoredAndOtherSubRecordsAreReported) {
  // Forty bytes of 5: the first four read as 0x05050505, where a written payload has version 12.
  const std::string junk(40, '\x05');
  const std::string chunks = Bytes().Chunk("NVNM", junk).Chunk("XXXX", std::string(3, '\x01')).Get();
  const NavMeshPointer mesh = Loaded(Record(0x00000993, chunks), false);
  EXPECT_TRUE(mesh->HasKeptPayload());
  EXPECT_EQ(m_capture.Count("Attempted to load an editor-only navmesh in-game."), 1);
  EXPECT_EQ(m_capture.Count("could not be read; it is kept as stored"), 1);
  // The save step must accept the navmesh and leave it undeleted; otherwise the kept payload would
  // be lost on the next save.
  EXPECT_TRUE(mesh->PreSaveProcess());
  EXPECT_FALSE(mesh->IsDeleted());
  const std::string saved = Saved(*mesh, false);
  // Searches for the whole sub-record, code and length included, so the junk must be written back
  // unchanged and at its full size.
  EXPECT_NE(saved.find(Bytes().Chunk("NVNM", junk).Get()), std::string::npos);
  EXPECT_EQ(NavMeshInfoMap::Get()->GetNavmeshInfo(0x00000993), nullptr);
}

TEST_F(NavMeshRecordTest, SetUpKeepsTheVertexSetsApartAndWithinTheVertices) {
  // As another writer may leave it: 4 in both sets, and an entry equal to the vertex count (6).
  const std::string chunks = Bytes()
                                 .Chunk("NVNM", Payload(CellKind::kNone))
                                 .Chunk("PNAM", Bytes().U16(4).U16(6).Get())
                                 .Chunk("NNAM", Bytes().U16(4).U16(6).Get())
                                 .Get();
  const NavMeshPointer loaded = Loaded(Record(0x00000994, chunks), false);
  ASSERT_EQ(loaded->GetVertexCount(), 6u);
  // Six vertices make 0 to 5 the valid indices. InitItem therefore drops 6 from both sets, and 4,
  // found in both, stays in the first set and leaves the second.
  loaded->InitItem();
  EXPECT_EQ(loaded->GetVertexSetP().GetSize(), 1u);
  EXPECT_TRUE(loaded->IsVertexP(4));
  EXPECT_EQ(loaded->GetVertexSetN().GetSize(), 0u);
}

// InitItem looks the generation cell up without making it, and a global
// check leaves the warning categories silenced as the user had them.
TEST_F(NavMeshRecordTest, SetUpMakesNoGenerationCellAndGivesBackTheSilencedCategories) {
  NavMeshSettings::Register();
  NavMeshSettings::GlobalNavMeshCheck()->SetBool(true);
  const int pathfinding = int(WarningCategory::Pathfinding);
  const int masterFile = int(WarningCategory::MasterFile);
  // One category is silenced beforehand and the other is not, so the checks at the end tell a real
  // restore from one that silences or opens both.
  SetWarningCategorySilenced(pathfinding, true);
  const NavMeshPointer loaded = Loaded(Record(0x00000995, Bytes().Chunk("NVNM", Payload(CellKind::kNone)).Get()), false);
  loaded->InitItem();
  // The check has run by now, and looking up the generation cell's form ID must still find
  // nothing.
  EXPECT_EQ(QRNForm::LookupByID(NavMesh::kGenerationCellFormID), nullptr);
  EXPECT_TRUE(IsWarningCategorySilenced(pathfinding));
  EXPECT_FALSE(IsWarningCategorySilenced(masterFile));
  // Both the silenced category and the setting are global, so they are put back for the tests that
  // follow.
  SetWarningCategorySilenced(pathfinding, false);
  NavMeshSettings::GlobalNavMeshCheck()->SetBool(false);
}

// An autosave stores the navmesh without its grid and cover list; the navmesh keeps both.
TEST_F(NavMeshRecordTest, AnAutosaveWritesNoGridOrCoverAndTheNavMeshKeepsThem) {
  DataHandlerScope handler;
  NavMeshPointer mesh(new NavMesh());
  mesh->SetFormID(0x00000996, false);
  Fill(*mesh, CellKind::kNone);
  // Autosaving stays on for both PreSaveProcess and the save, and goes off before the results are
  // examined.
  handler->SetAutosaving(true);
  EXPECT_TRUE(mesh->PreSaveProcess());
  const std::string saved = Saved(*mesh, false);
  handler->SetAutosaving(false);
  EXPECT_EQ(mesh->GetCoverTriangles().GetSize(), 1u);
  EXPECT_EQ(mesh->GetGrid().GetCellsPerSide(), 1);
  // The point (50, 50) lies on the diagonal shared by triangles 0 and 1. Either is a right answer,
  // so only finding none is a failure.
  EXPECT_NE(mesh->FindTriangleDefault({50.0f, 50.0f, 5.0f}), QXNavmesh::kNone);
  const NavMeshPointer loaded = Loaded(saved, false);
  EXPECT_EQ(loaded->GetTriangleCount(), 4u);
  // The stored copy comes back with its four triangles but no cover entries and a grid of 0 cells
  // per side, against 1 and 1 in the navmesh that was saved.
  EXPECT_EQ(loaded->GetCoverTriangles().GetSize(), 0u);
  EXPECT_EQ(loaded->GetGrid().GetCellsPerSide(), 0);
}

}  // namespace
