// The cell offset table of a worldspace record on a real master: written in
// place by the in-place editor and into the byte-order copy, laid out as the
// file's readers expect it (one u32 per cell of the saved bounds, row by row
// from the lowest Y, the distance from the WRLD record to the cell's record),
// and read back by our reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kPersistent = 0x400;
constexpr uint32_t kWorldID = 0x3C;

uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

std::string World(FixtureBuilder& b, float minX, float minY, float maxX, float maxY) {
  const std::string data = b.Sub()
                               .Chunk("DATA", std::string(1, char(0x01)))
                               .Chunk("NAM0", b.Sub().U32(b.Bits(minX)).U32(b.Bits(minY)).Get())
                               .Chunk("NAM9", b.Sub().U32(b.Bits(maxX)).U32(b.Bits(maxY)).Get())
                               .Get();
  return b.Record("WRLD", kWorldID, b.Text("EDID", "Main") + data);
}

// A master whose world's cells span -1..1 by 0..1, so its bounds, (-4096, 0)
// to (8192, 8192), give a table of 4 x 3 cells: a persistent cell
// with a persistent reference, then cell (-1, 0) and cell (1, 1) with a
// temporary reference between them, and a world after it with no cells.
struct Master {
  explicit Master(bool big) : b(big) {
    statics = b.Group(0, Code("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Rock") + FreshStaticSubRecords(b)));
    const auto reference = [this](uint32_t id, uint32_t flags) {
      const std::string position = b.Sub().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get();
      return b.Record("REFR", id, b.Sub().Chunk("NAME", b.Sub().U32(0x840).Get()).Chunk("DATA", position).Get(),
                      flags);
    };
    persistent = ExteriorCellRecord(b, 0x901, 0, 0, kPersistent) +
                 b.Group(6, 0x901, b.Group(8, 0x901, reference(0x911, kPersistent)));
    first = ExteriorCellRecord(b, 0x902, -1, 0) + b.Group(6, 0x902, b.Group(9, 0x902, reference(0x912, 0)));
    second = ExteriorCellRecord(b, 0x904, 1, 1);
    const uint32_t block = QRNGroupChain::ExteriorBlockLabel(0, 0, 5);
    const uint32_t subBlock = QRNGroupChain::ExteriorBlockLabel(0, 0, 3);
    children = b.Group(1, kWorldID, persistent + b.Group(4, block, b.Group(5, subBlock, first + second)));
  }
  std::string File(const std::string& world) {
    std::string file = b.File(statics + b.Group(0, Code("WRLD"), world + children));
    file[8] = 1;  // the master flag
    return file;
  }
  FixtureBuilder b;
  std::string statics, persistent, first, second, children;
};

class WorldOffsetsMaster : public ::testing::Test {
 protected:
  virtual bool Big() const { return false; }
  // Loads the master and opens it for in-place edits.
  void Load(const std::string& bytes) {
    m_data.WriteFile("Main.qdm", bytes);
    m_data.Select({"Main.qdm"});
    ASSERT_TRUE(m_data->LoadFiles(false));
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    m_file = m_data->LookupFileByName("Main.qdm");
    ASSERT_NE(m_file, nullptr);
    m_world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kWorldID));
    ASSERT_NE(m_world, nullptr);
  }
  // The world's record as it saves now, without a table.
  std::string SavedWorld() {
    const bool was = IsByteSwappedSave();
    SetByteSwappedSave(Big());
    m_world->SaveData();
    SetByteSwappedSave(was);
    std::string record(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNRecordBuffer::Free();
    return record;
  }

  DataFolderScope m_data;
  QRNFile* m_file = nullptr;
  QRNWorldSpace* m_world = nullptr;
};

class WorldOffsets : public WorldOffsetsMaster, public ::testing::WithParamInterface<bool> {
 protected:
  bool Big() const override { return GetParam(); }
};

// The world record as saved with the table appended.
std::string WorldWithTable(FixtureBuilder& b, const std::string& saved, const std::vector<uint32_t>& table) {
  Layout values = b.Sub();
  for (uint32_t value : table) values.U32(value);
  const std::string data = saved.substr(24) + b.Sub().Chunk("OFST", values.Get()).Get();
  return Layout(b.IsBig()).Sig("WRLD").U32(uint32_t(data.size())).Get() + saved.substr(8, 16) + data;
}

// The cells' distances in a file where the world record is worldLength long.
std::vector<uint32_t> ExpectedTable(const Master& m, uint32_t worldLength) {
  // Cell (-1, 0) is entry 0, cell (1, 1) entry (1 - 0) * 4 + (1 - -1) = 6.
  std::vector<uint32_t> table(12, 0);
  table[0] = uint32_t(worldLength + 24 + m.persistent.size() + 24 + 24);
  table[6] = uint32_t(table[0] + m.first.size());
  return table;
}

// The world record's table and the CELL records' offsets as our reader finds them in Data\name.
struct ReadBack {
  bool opened = false;
  bool swapped = false;
  uint32_t worldAt = 0;
  std::vector<uint32_t> table;
  std::vector<uint32_t> cells;
};

ReadBack ReadTable(const char* name) {
  ReadBack read;
  QRNFile reader(name, "Data\\");
  read.opened = reader.OpenForRead();
  if (!read.opened) return read;
  read.swapped = reader.NeedsByteSwap();
  while (reader.ReadNextRecord()) {
    if (reader.GetRecordSignature() == Code("CELL")) read.cells.push_back(reader.GetFormOffset());
    if (reader.GetRecordSignature() != Code("WRLD")) continue;
    read.worldAt = reader.GetFormOffset();
    for (uint32_t code = reader.GetChunkType(); code != 0; reader.NextChunk(), code = reader.GetChunkType()) {
      if (code != Code("OFST")) continue;
      for (uint32_t at = 0; at + 4 <= reader.GetChunkSize(); at += 4) {
        read.table.push_back(QRNRecordBuffer::GetUInt32(reader.GetChunkPointer() + at, read.swapped));
      }
    }
  }
  reader.CloseQRN();
  return read;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, WorldOffsets, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(WorldOffsets, TheWorldRecordIsWrittenInPlaceWithItsCellsDistancesAndReadBack) {
  Master m(GetParam());
  Load(m.File(World(m.b, -4096.0f, 0.0f, 8192.0f, 8192.0f)));
  const std::string saved = SavedWorld();
  // The table counted as the record will hold it.
  const uint32_t worldLength = uint32_t(saved.size() + 6 + 48);
  {
    QRNVersionControl editor(m_file);
    ASSERT_TRUE(editor.OpenFile(m_file));
    std::vector<uint32_t> built;
    ASSERT_TRUE(editor.BuildWorldOffsetArray(m_world, built));
    EXPECT_EQ(built, ExpectedTable(m, worldLength));
    ASSERT_TRUE(editor.UpdateWorldOffsets(m_world));
    // Again: the table is replaced, never doubled.
    ASSERT_TRUE(editor.UpdateWorldOffsets(m_world));
    editor.CloseFile();
    ASSERT_TRUE(editor.WasLastCloseWritten());
  }
  const std::string expected = m.File(WorldWithTable(m.b, saved, ExpectedTable(m, worldLength)));
  const std::string written = m_data.ReadFile("Main.qdm");
  // The header's counts are the editor's; the rest byte for byte.
  EXPECT_EQ(written.substr(42), expected.substr(42));
  EXPECT_EQ(written.size(), expected.size());

  // Our reader finds the table where the record ends, each entry at a CELL.
  const ReadBack read = ReadTable("Main.qdm");
  ASSERT_TRUE(read.opened);
  const uint32_t worldAt = read.worldAt;
  const std::vector<uint32_t>& table = read.table;
  const std::vector<uint32_t>& cells = read.cells;
  ASSERT_EQ(table.size(), 12u);
  ASSERT_EQ(cells.size(), 3u);  // the persistent cell has no entry
  EXPECT_EQ(worldAt + table[0], cells[1]);
  EXPECT_EQ(worldAt + table[6], cells[2]);
}

// Only a master in the native order is converted.
TEST_F(WorldOffsetsMaster, TheByteOrderCopyHoldsTheTablesOfTheConvertedFile) {
  Master m(false);
  Load(m.File(World(m.b, -4096.0f, 0.0f, 8192.0f, 8192.0f)));
  {
    QRNVersionControl editor(m_file);
    ASSERT_TRUE(editor.OpenFile(m_file));
    ASSERT_TRUE(editor.ConvertByteOrder());
    editor.CloseFile();
  }
  // Read back by the other-order reader: every entry stands at its cell.
  const ReadBack read = ReadTable("MainENDIAN.qdm");
  ASSERT_TRUE(read.opened);
  EXPECT_TRUE(read.swapped);
  const uint32_t worldAt = read.worldAt;
  const std::vector<uint32_t>& table = read.table;
  const std::vector<uint32_t>& cells = read.cells;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(table, (std::vector<uint32_t>{cells[1] - worldAt, 0, 0, 0, 0, 0, cells[2] - worldAt, 0, 0, 0, 0, 0}));
}

// Rectangles and cells the table cannot hold: false with the warning.
TEST_P(WorldOffsets, ARectangleOfAThousandCellsOrACellOutsideTheBoundsIsRefused) {
  struct Case {
    float maxX;  // the minimum X stays at cell -1
    const char* warning;
  };
  const Case cases[] = {
      {997.0f * 4096.0f, nullptr},  // 999 cells wide
      {998.0f * 4096.0f,
       "Failed to create offset array for worldspace 'Main' (0000003C) due to invalid width (1000) or height (2)."},
      {0.0f, "Cell (00000904) (1, 1) is out of bounds for worldspace 'Main' (0000003C)."},
      {-3.4e38f, "Failed to create offset array for worldspace 'Main' (0000003C) due to invalid width"},
  };
  Master m(GetParam());
  Load(m.File(World(m.b, -4096.0f, 0.0f, 8192.0f, 8192.0f)));
  QRNVersionControl editor(m_file);
  ASSERT_TRUE(editor.OpenFile(m_file));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxX);
    m_world->SetBounds(-4096.0f, 0.0f, c.maxX, 4096.0f);
    ReportCapture reports;
    EXPECT_EQ(editor.UpdateWorldOffsets(m_world), c.warning == nullptr);
    if (c.warning != nullptr) EXPECT_EQ(reports.Count(c.warning), 1);
  }
  editor.CloseFile();
}
