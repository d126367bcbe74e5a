/*
 * Checks how a PathingCell describes itself, follows the load state of its cell and survives
 * saving and loading, then does the same kind of byte check for a whole QXNavmeshInfo and for the
 * master file streams. The tests that need real forms build a CellWorld, which registers one world
 * space, one exterior cell and one interior cell for the cell code to look up by form ID. The
 * storage tests write through pathing_test::Saved, read back through pathing_test::LoadEach and
 * compare both raw bytes and fields, so a change of layout shows even when reading and writing
 * still agree.
 */
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/Pathfinding/PathingStreamTestSupport.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXPathfinding/NavmeshTestSupport.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXTPathingFactory.h"
#include "QXSystem/QXFixedString.h"

namespace {

// The capture is declared before the handler, so it is built first and destroyed last and still
// exists while the handler is torn down.
struct CellWorld {
  ReportCapture capture;
  HandlerTestScope handler;
  // Handed to the handler by AddForm below; the fixture itself never deletes it.
  QRNWorldSpace* world = new QRNWorldSpace();
  QRNObjectCELL* farm = nullptr;
  QRNObjectCELL* cellar = nullptr;

  CellWorld() {
    world->SetFormID(0x3000, false);
    world->SetEditorID("Tamrel");
    handler->AddForm(world);
    farm = handler->NewCell("Farm", -2, 7, world);
    cellar = handler->NewInteriorCell("Cellar");
  }
  ~CellWorld() { handler->ClearData(); }
};

TEST(PathingCell, DescribesExteriorInteriorAndUnknownCellsAndTellsItsLoadState) {
  CellWorld w;
  struct Case {
    uint32_t world;
    int16_t x, y;
    uint32_t interior;
    // Null for the interior cell, whose expected text holds a form ID known only at run time.
    const char* text;
  } const cases[] = {
      {0x3000, -2, 7, 0, "Farm (Tamrel[-2,7])"},
      {0x3000, 5, 5, 0, "Tamrel[5,5]"},
      {0, 0, 0, w.cellar->GetFormID(), nullptr},
      {0, 0, 0, 0x00ABCDEF, "(Unknown Cell 00abcdef)"},
  };
  for (const Case& c : cases) {
    PathingCell cell;
    cell.m_worldSpaceID = c.world;
    cell.m_gridX = c.x;
    cell.m_gridY = c.y;
    cell.m_interiorCellID = c.interior;
    char text[260];
    cell.GetDescription(text, sizeof text);
    // Used only by the row with a null text. The handler picks the cellar's ID, so it is formatted
    // here as eight hex digits, in the same way as the unknown cell 00abcdef.
    char expected[64];
    std::snprintf(expected, sizeof expected, "Cellar (%08x)", w.cellar->GetFormID());
    EXPECT_STREQ(text, c.text != nullptr ? c.text : expected);
  }
  PathingCell farm;
  farm.m_worldSpaceID = 0x3000;
  farm.m_gridX = -2;
  farm.m_gridY = 7;
  // State 3 is neither loaded nor attached, 4 and 6 are loaded but not attached, and 7 is both.
  for (uint8_t state : {uint8_t(3), uint8_t(4), uint8_t(6), uint8_t(7)}) {
    w.farm->SetLoadState(state);
    EXPECT_EQ(farm.IsLoaded(), state != 3) << int(state);
    EXPECT_EQ(farm.IsAttached(), state == 7) << int(state);
  }
  PathingCell interior;
  interior.m_interiorCellID = w.cellar->GetFormID();
  EXPECT_FALSE(farm.IsInSameSpace(interior));
  // Only the world space is filled in. The grid stays at its default while the farm is at -2,7, so
  // the match must rest on the world space and not on the grid square.
  PathingCell otherFarm = PathingCell();
  otherFarm.m_worldSpaceID = 0x3000;
  EXPECT_TRUE(farm.IsInSameSpace(otherFarm));
  EXPECT_FALSE(PathingCell().IsValid());
}

TEST(PathingCell, SavesAndLoadsExteriorInteriorAndNoCell) {
  CellWorld w;
  struct Case {
    uint32_t world;
    int16_t x, y;
    uint32_t interior;
    // Two 32-bit words. With a world space the second packs the grid, x in the high half and y in
    // the low half: -2 is 0xFFFE and 7 is 0x0007, giving 0xFFFE0007. Without one the second word
    // is the interior cell's ID, or 0 for no cell.
    std::string bytes;
  } const cases[] = {
      {0x3000, -2, 7, 0, Bytes().U32(0x3000).U32(0xFFFE0007).Get()},
      {0, 0, 0, 0x3001, Bytes().U32(0).U32(0x3001).Get()},
      {0, 0, 0, 0, Bytes().U32(0).U32(0).Get()},
  };
  for (const Case& c : cases) {
    PathingCell cell;
    cell.m_worldSpaceID = c.world;
    cell.m_gridX = c.x;
    cell.m_gridY = c.y;
    cell.m_interiorCellID = c.interior;
    const std::string bytes =
        pathing_test::Saved([&](QXPathingStreamWrite& stream) { return cell.Save(stream); }, false);
    EXPECT_EQ(bytes, c.bytes);
    PathingCell loaded;
    // LoadEach answers with one result per record given, so a single record must yield exactly one
    // true.
    EXPECT_EQ(pathing_test::LoadEach({bytes}, false, [&](QXPathingStreamRead& s) { return loaded.Load(s); }),
              std::vector<bool>{true});
    EXPECT_EQ(loaded.m_worldSpaceID, c.world);
    EXPECT_EQ(loaded.m_gridX, c.x);
    EXPECT_EQ(loaded.m_gridY, c.y);
    EXPECT_EQ(loaded.m_interiorCellID, c.interior);
  }
}

TEST(PathingCell, LoadedOffOtherStreamsItForgetsFormsThatDoNotExist) {
  CellWorld w;
  // CellWorld registers 0x3000, while no form has the ID 0x3999.
  for (uint32_t world : {0x3000u, 0x3999u}) {
    MemoryStream stream;
    stream.WriteFormRef(world);
    stream.WriteInt32(0x00010002);
    PathingCell cell;
    EXPECT_TRUE(cell.Load(stream));
    EXPECT_EQ(cell.m_worldSpaceID, world == 0x3000u ? world : 0u);
    // 0x00010002 is x 1 and y 2. The grid is still read when the world space is unknown; only the
    // world's ID falls back to 0.
    EXPECT_EQ(cell.m_gridY, 2);
  }
  // A zero world reference makes the second word a form reference to an interior cell. That form
  // does not exist either, so the load succeeds and leaves the ID at 0.
  MemoryStream stream;
  stream.WriteFormRef(0);
  stream.WriteFormRef(0x3999);
  PathingCell cell;
  EXPECT_TRUE(cell.Load(stream));
  EXPECT_EQ(cell.m_interiorCellID, 0u);
}

TEST(NavmeshInfoStoredLayout, AnInfoWithBoundsAndACellRoundTripsInBothByteOrders) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    QXNavmeshInfo info;
    info.m_navmeshID = 0x00000E01;
    info.m_flags = 0x48;
    info.m_centre = {1.5f, -2.0f, 3.0f};
    info.m_preferredFraction = 0.25f;
    const uint32_t standard[] = {0x0E02, 0x0E03};
    const uint32_t preferred[] = {0x0E04};
    // Both lists end up in one array, standard first: 0x0E02 and 0x0E03 take slots 0 and 1, so the
    // preferred 0x0E04 is expected in slot 2 after loading.
    info.SetAdjacency(standard, 2, preferred, 1);
    auto* door = new PathingDoor;
    door->m_doorID = 0x0D00;
    // The empty second slot is deliberate input: it must still be counted after loading and come
    // back as null rather than be dropped.
    QXTSmartPointer<QXPathingDoor> doors[2] = {door, nullptr};
    info.SetDoors(doors, 2);
    auto* cell = new PathingCell;
    cell->m_interiorCellID = 0x0C00;
    info.m_parentCell = cell;
    QXNavmeshExpandedBounds hull;
    hull.SetBox({0, 0, 0}, {100, 50, 10});
    hull.m_vertices.Add({0, 0, 0});
    hull.m_vertices.Add({100, 0, 10});
    hull.m_vertices.Add({50, 50, 5});
    for (uint16_t index : {0, 1, 2}) hull.m_triangles.Add(index);
    info.SetBounds(&hull);
    // The returned lambda keeps a reference to its source, so the info passed in must outlive it.
    // Both uses below finish within one statement while the info is still in scope.
    const auto save = [](const QXNavmeshInfo& source) {
      return [&source](QXPathingStreamWrite& stream) { return source.Save(stream); };
    };
    const std::string bytes = pathing_test::Saved(save(info), swap);
    QXNavmeshInfo loaded;
    ASSERT_EQ(pathing_test::LoadEach({bytes}, swap, [&](QXPathingStreamRead& s) { return loaded.Load(s); }),
              std::vector<bool>{true});
    // Saving the loaded copy and comparing bytes also covers stored fields that have no check of
    // their own below.
    EXPECT_EQ(pathing_test::Saved(save(loaded), swap), bytes);
    // One bit more than was assigned above: 0x48 with 0x20 added is 0x68.
    EXPECT_EQ(loaded.m_flags, 0x68);
    EXPECT_EQ(loaded.m_standardAdjacencyCount, 2);
    EXPECT_EQ(loaded.m_adjacent[2], 0x0E04u);
    ASSERT_EQ(loaded.m_doorCount, 2);
    EXPECT_FALSE(loaded.m_doors[1]);
    QXNavmeshExpandedBounds back;
    ASSERT_TRUE(loaded.GetBounds(back));
    // Bounds come back approximately, not exactly. The tolerance follows the size of the box on
    // each axis: 0.4 for the extent of 100 in x, 0.04 for the extent of 10 in z.
    EXPECT_NEAR(back.m_vertices[2].x, 50.0f, 0.4f);
    EXPECT_NEAR(back.m_vertices[2].z, 5.0f, 0.04f);
    // Every cut of the record is refused.
    const std::vector<bool> cuts = pathing_test::LoadEach(pathing_test::Cuts(bytes), swap, [](QXPathingStreamRead& s) {
      // A new target for each cut, so nothing left by one partial load can help the next one
      // succeed.
      QXNavmeshInfo target;
      return target.Load(s);
    });
    for (size_t i = 0; i < cuts.size(); ++i) EXPECT_FALSE(cuts[i]) << i;
  }
}

TEST(MasterFilePathingStreams, StringsTruncateInPlaceAndUnusedSlotsAreRefused) {
  ReportCapture capture;
  const std::string longText(300, 'x');
  // Each string is a 32-bit length followed by its characters. The reader must step over all 300
  // characters even though it keeps 259; otherwise the next length would be taken from the
  // remaining x's and "abc" and 77 would not be found.
  const std::string payload = Bytes().U32(300).Raw(longText).U32(3).Raw("abc").U32(0).U32(77).Get();
  ASSERT_EQ(pathing_test::LoadEach({payload}, false,
                                   [&](QXPathingStreamRead& stream) {
                                     QXFixedString first;
                                     QXFixedString second;
                                     QXFixedString empty;
                                     uint32_t after = 0;
                                     EXPECT_TRUE(stream.ReadString(&first));
                                     EXPECT_TRUE(stream.ReadString(&second));
                                     EXPECT_TRUE(stream.ReadString(&empty));
                                     EXPECT_TRUE(stream.ReadUInt32(&after));
                                     EXPECT_EQ(std::string(first.c_str()).size(), 259u);
                                     EXPECT_STREQ(second.c_str(), "abc");
                                     EXPECT_STREQ(empty.c_str(), "");
                                     EXPECT_EQ(after, 77u);
                                     // The payload ends after 77, so one more read has to fail.
                                     EXPECT_FALSE(stream.ReadUInt32(&after));
                                     EXPECT_FALSE(stream.ReadTypedValue2(&after));
                                     EXPECT_EQ(stream.GetDataVersion(), 40u);
                                     EXPECT_EQ(stream.GetDynamicVersion(), 0u);
                                     return true;
                                   }),
            std::vector<bool>{true});
  EXPECT_EQ(capture.Count("PathingStreamMasterFileRead() - temp string buffer is too small, truncating string",
                          int(WarningCategory::Pathfinding)),
            1);
  EXPECT_EQ(capture.Count("Unsupported data type on this stream", int(WarningCategory::Pathfinding)), 1);
  EXPECT_EQ(capture.Count("This stream type doesn't return a dynamic version number", -1), 1);
  // The size counter adds up what would be written: 4 bytes of length and 3 characters for "abc",
  // 8 for the double and 1 for the bool, 16 in all. The refused typed value adds nothing.
  MasterFilePathingStreamGetSize counter;
  EXPECT_FALSE(counter.WriteTypedValue1(nullptr));
  EXPECT_TRUE(counter.WriteString("abc"));
  EXPECT_TRUE(counter.WriteDouble(1.0));
  EXPECT_TRUE(counter.WriteBool(true));
  EXPECT_EQ(counter.GetSize(), 7u + 8u + 1u);
  // Loading a stored cell or door by type depends on a creator being registered under its key, so
  // both lookups must find one.
  EXPECT_EQ(QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton().Find(0xA5E9A03C) != nullptr, true);
  EXPECT_EQ(QXTSmartPointerPathingFactoryManager<QXPathingDoor>::GetSingleton().Find(0xE48B73F3) != nullptr, true);
}

}  // namespace
