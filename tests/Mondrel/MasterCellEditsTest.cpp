// Deleting and moving exterior cells of a master in place. A deleted cell's
// record leaves the master with its child groups (the groups around it
// shrink, every other byte stays), and the cell with its references leaves
// the running editor, so neither the worldspace's map nor a form-ID lookup
// finds them; a cell the master does not hold is named and kept. A moved
// cell stands at its new place in the master, in the block of that place,
// with its references, and the master reads back so.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/SideFileUsers.h"
#include "Mondrel/misc/CellView/CellMoveDialog.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/EditorVersionControlServices.h"
#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

constexpr uint32_t kPersistent = 0x400;
constexpr uint32_t kWorldID = 0x3C;
constexpr uint32_t kSecondWorldID = 0x3D;

uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

// A master whose world holds a persistent cell with a persistent reference,
// cell (-1, 0) with two references and cell (1, 1) with one, each in its
// block; the cells named in `without` are left out of the file.
// With secondWorld a second worldspace follows, without a persistent cell or cells.
std::string Master(bool big, const std::vector<uint32_t>& without = {}, bool secondWorld = false) {
  FixtureBuilder b(big);
  const auto reference = [&b](uint32_t id, uint32_t flags) {
    const std::string position = b.Sub().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
    return b.Record("REFR", id, b.Sub().Chunk("NAME", b.Sub().U32(0x840).Get()).Chunk("DATA", position).Get(), flags);
  };
  const auto kept = [&without](uint32_t id) { return std::find(without.begin(), without.end(), id) == without.end(); };
  const std::string statics =
      b.Group(0, Code("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b)));
  const std::string persistent =
      ExteriorCellRecord(b, 0x901, 0, 0, kPersistent) + b.Group(6, 0x901, b.Group(8, 0x901, reference(0x911, kPersistent)));
  // Each cell in its own block and sub-block; a removed cell leaves them empty.
  std::string west, east;
  if (kept(0x902)) {
    west = ExteriorCellRecord(b, 0x902, -1, 0) +
           b.Group(6, 0x902, b.Group(9, 0x902, reference(0x912, 0) + reference(0x913, 0)));
  }
  if (kept(0x904)) east = ExteriorCellRecord(b, 0x904, 1, 1) + b.Group(6, 0x904, b.Group(9, 0x904, reference(0x914, 0)));
  const auto block = [&b](int32_t x, int32_t y, const std::string& contents) {
    return b.Group(4, QRNGroupChain::ExteriorBlockLabel(x, y, 5),
                   b.Group(5, QRNGroupChain::ExteriorBlockLabel(x, y, 3), contents));
  };
  const std::string cells = block(-1, 0, west) + block(1, 1, east);
  const std::string world = b.Record("WRLD", kWorldID, b.Text("EDID", "Main") + b.Sub().Chunk("DATA", "\x01").Get());
  const std::string second =
      secondWorld ? b.Record("WRLD", kSecondWorldID, b.Text("EDID", "Second") + b.Sub().Chunk("DATA", "\x01").Get())
                  : std::string();
  std::string file =
      b.File(statics + b.Group(0, Code("WRLD"), world + b.Group(1, kWorldID, persistent + cells) + second));
  file[big ? 11 : 8] = 1;  // the master flag
  return file;
}

// The forms of Master whose versions the side files record.
constexpr std::initializer_list<uint32_t> kMasterForms = {0x840, 0x901, 0x902, 0x904, 0x911, 0x912, 0x913, 0x914};

// The labels of the exterior block and sub-block groups (types 4 and 5) that
// hold the record with that ID, outermost first.
std::vector<uint32_t> BlockLabelsAround(const std::string& file, bool big, uint32_t id) {
  const auto u32 = [&](size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t byte = uint8_t(file[at + size_t(i)]);
      value |= big ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return value;
  };
  std::vector<std::pair<size_t, uint32_t>> open;  // (end, label) of the open block groups
  for (size_t at = 0; at + 24 <= file.size();) {
    while (!open.empty() && at >= open.back().first) open.pop_back();
    const bool group = file.compare(at, 4, big ? "PURG" : "GRUP") == 0;
    if (group) {
      const uint32_t type = u32(at + 12);
      if (type == 4 || type == 5) open.push_back({at + u32(at + 4), u32(at + 8)});
      at += 24;
      continue;
    }
    if (u32(at + 12) == id) {
      std::vector<uint32_t> labels;
      for (const auto& entry : open) labels.push_back(entry.second);
      return labels;
    }
    at += 24 + u32(at + 4);
  }
  return {};
}

// Loads bytes as the master "Main.qdm" with version control on; its worldspace (null when it did not load).
QRNWorldSpace* LoadMaster(DataFolderScope& data, const std::string& bytes) {
  data.WriteFile("Main.qdm", bytes);
  data.Select({"Main.qdm"});
  if (!data->LoadFiles(false)) return nullptr;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  return dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kWorldID));
}

class MasterCellDeletion : public ::testing::TestWithParam<bool> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, MasterCellDeletion, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(MasterCellDeletion, TheCellsLeaveTheMasterInPlaceAndTheRunningEditor) {
  struct Case {
    const char* name;
    int32_t northWestX, northWestY, southEastX, southEastY;
    std::vector<uint32_t> gone;        // cells whose records and forms go
    std::vector<uint32_t> goneForms;   // their references
    std::vector<uint32_t> keptForms;   // forms that stay in the editor
  };
  const Case cases[] = {
      {"one cell", -1, 0, -1, 0, {0x902}, {0x912, 0x913}, {0x904, 0x914, 0x911, 0x901}},
      {"both cells", -1, 1, 1, 0, {0x902, 0x904}, {0x912, 0x913, 0x914}, {0x911, 0x901, 0x840}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolderScope data;
    SideFileUsers users;
    MessageBoxRecorder boxes;
    QRNWorldSpace* world = LoadMaster(data, Master(GetParam()));
    ASSERT_NE(world, nullptr);
    CellMoveDescription move;
    move.fromWorld = move.toWorld = world;
    move.fromNorthWestX = c.northWestX;
    move.fromNorthWestY = c.northWestY;
    move.fromSouthEastX = c.southEastX;
    move.fromSouthEastY = c.southEastY;
    users.RecordVersions(data->LookupFileByName("Main.qdm"), kMasterForms);
    QRNVersionControl editor(nullptr);
    EXPECT_TRUE(DeleteExteriorCells(nullptr, move, editor));
    ASSERT_FALSE(boxes.m_boxes.empty());
    EXPECT_EQ(boxes.m_boxes.back().text, "Cell deletion complete.");
    EXPECT_EQ(boxes.m_boxes.back().caption, "Done");
    // The file as if it had been made without them; the header's counts are the editor's.
    const std::string written = data.ReadFile("Main.qdm");
    const std::string expected = Master(GetParam(), c.gone);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(written.substr(42), expected.substr(42));
    for (uint32_t id : c.gone) EXPECT_EQ(QRNForm::LookupByID(id), nullptr) << std::hex << id;
    for (uint32_t id : c.goneForms) EXPECT_EQ(QRNForm::LookupByID(id), nullptr) << std::hex << id;
    for (uint32_t id : c.keptForms) EXPECT_NE(QRNForm::LookupByID(id), nullptr) << std::hex << id;
    EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 0)), nullptr);
    EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(1, 1)) != nullptr, c.gone.size() == 1);
  }
}

// A cell the user made in memory, which the master does not hold, is named
// in its box and stays; the cell the master holds goes.
TEST_P(MasterCellDeletion, ACellTheMasterDoesNotHoldIsNamedAndKept) {
  DataFolderScope data;
  SideFileUsers users;
  MessageBoxRecorder boxes;
  QRNWorldSpace* world = LoadMaster(data, Master(GetParam()));
  ASSERT_NE(world, nullptr);
  auto* loose = new QRNObjectCELL();
  loose->SetWorldSpace(world);
  loose->SetGridCoordinates(-1, 1);
  loose->SetFormID(0x950, false);
  loose->AddFile(data->LookupFileByName("Main.qdm"));
  // Made by this user, checked out to them.
  loose->SetStamp(QRNVersionControlServices::MakeFormStamp(0));
  loose->SetAltered(true);
  ASSERT_TRUE(world->AddCell(loose));
  CellMoveDescription move;
  move.fromWorld = move.toWorld = world;
  move.fromNorthWestX = -1;
  move.fromNorthWestY = 1;
  move.fromSouthEastX = -1;
  move.fromSouthEastY = 0;
  users.RecordVersions(data->LookupFileByName("Main.qdm"), kMasterForms);
  QRNVersionControl editor(nullptr);
  EXPECT_FALSE(DeleteExteriorCells(nullptr, move, editor));
  bool named = false;
  for (const ShownBox& box : boxes.m_boxes) {
    named |= box.caption == "Operation Failure" &&
             box.text.find("' (00000950) (-1, 1) could not be deleted because it could not be located in the file.") !=
                 std::string::npos;
  }
  EXPECT_TRUE(named);
  // Not announced as complete: the box names the cell left.
  EXPECT_EQ(boxes.m_boxes.back().text,
            "Cell deletion stopped: some cells could not be deleted.\n\nCells not done: (-1, 1).");
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 1)), loose);
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 0)), nullptr);
  const std::string written = data.ReadFile("Main.qdm");
  EXPECT_EQ(written.substr(42), Master(GetParam(), {0x902}).substr(42));
}

// The cell at (-1, 0) moves with everything it holds to (-3, 2): the master
// written in place and read again holds it there, in the block and
// sub-block of its new place, with both its references, and nothing at its
// old place; the other cell is as it was.
TEST_P(MasterCellDeletion, AMovedCellStandsAtItsNewPlaceInTheMasterWithItsReferences) {
  std::string written;
  {
    DataFolderScope data;
    SideFileUsers users;
    MessageBoxRecorder boxes;
    QRNWorldSpace* world = LoadMaster(data, Master(GetParam()));
    ASSERT_NE(world, nullptr);
    users.RecordVersions(data->LookupFileByName("Main.qdm"), kMasterForms);
    CellMoveDescription move;
    move.fromWorld = move.toWorld = world;
    move.fromNorthWestX = move.fromSouthEastX = -1;
    move.toNorthWestX = -3;
    move.toNorthWestY = 2;
    QRNVersionControl editor(nullptr);
    EXPECT_TRUE(MoveExteriorCells(nullptr, move, editor));
    ASSERT_FALSE(boxes.m_boxes.empty());
    EXPECT_EQ(boxes.m_boxes.back().text, "Cell movement complete.");
    written = data.ReadFile("Main.qdm");
  }
  // The block and sub-block groups around the cell's record name its new place.
  const uint32_t wanted[] = {QRNGroupChain::ExteriorBlockLabel(-3, 2, 5), QRNGroupChain::ExteriorBlockLabel(-3, 2, 3)};
  EXPECT_EQ(BlockLabelsAround(written, GetParam(), 0x902), std::vector<uint32_t>(wanted, wanted + 2));
  DataFolderScope data;
  QRNWorldSpace* world = LoadMaster(data, written);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 0)), nullptr);
  QRNObjectCELL* moved = world->GetCellAt(QRNWorldSpace::PackCoordinates(-3, 2));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetFormID(), 0x902u);
  EXPECT_EQ(moved->GetReferenceCount(), 2u);
  for (uint32_t id : {0x912u, 0x913u}) {
    const QRNForm* reference = QRNForm::LookupByID(id);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(static_cast<const QRNObjectREFR*>(reference)->GetParentCell(), moved);
  }
  QRNObjectCELL* other = world->GetCellAt(QRNWorldSpace::PackCoordinates(1, 1));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetReferenceCount(), 1u);
}

// A cell moved into a worldspace that has no persistent cell gives that
// worldspace one in the master: a new form of the master, written there
// with the moved cell, and read back as the worldspace's persistent cell.
TEST_P(MasterCellDeletion, ACellMovedToAnotherWorldspaceGivesItAPersistentCellInTheMaster) {
  std::string written;
  uint32_t persistentID = 0;
  {
    DataFolderScope data;
    SideFileUsers users;
    MessageBoxRecorder boxes;
    QRNWorldSpace* world = LoadMaster(data, Master(GetParam(), {}, true));
    ASSERT_NE(world, nullptr);
    auto* second = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kSecondWorldID));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetPersistentCell(), nullptr);
    users.RecordVersions(data->LookupFileByName("Main.qdm"), kMasterForms);
    CellMoveDescription move;
    move.fromWorld = world;
    move.toWorld = second;
    move.fromNorthWestX = move.fromSouthEastX = -1;
    move.toNorthWestX = 2;
    move.toNorthWestY = 2;
    move.moveReferences = move.movePathGrids = move.moveLandscape = true;
    QRNVersionControl editor(nullptr);
    EXPECT_TRUE(MoveExteriorCells(nullptr, move, editor));
    ASSERT_FALSE(boxes.m_boxes.empty());
    EXPECT_EQ(boxes.m_boxes.back().text, "Cell movement complete.");
    ASSERT_NE(second->GetPersistentCell(), nullptr);
    persistentID = second->GetPersistentCell()->GetFormID();
    EXPECT_NE(persistentID & 0xFFFFFF, 0u);
    EXPECT_EQ(second->GetPersistentCell()->GetFile(0), data->LookupFileByName("Main.qdm"));
    written = data.ReadFile("Main.qdm");
  }
  DataFolderScope data;
  QRNWorldSpace* world = LoadMaster(data, written);
  ASSERT_NE(world, nullptr);
  auto* second = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kSecondWorldID));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->GetPersistentCell(), nullptr);
  EXPECT_EQ(second->GetPersistentCell()->GetFormID(), persistentID);
  QRNObjectCELL* moved = second->GetCellAt(QRNWorldSpace::PackCoordinates(2, 2));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetFormID(), 0x902u);
  EXPECT_EQ(world->GetCellAt(QRNWorldSpace::PackCoordinates(-1, 0)), nullptr);
  EXPECT_NE(world->GetPersistentCell(), nullptr);  // the source keeps its own
}
