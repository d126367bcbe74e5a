// The cell record read and written through the data file reader and the
// record buffer: flags, lighting, grid, water height, max-height data and
// the sub-records of the other kind of cell, the grass cache that a save in
// the other byte order embeds; the group placement rules of
// cells and the inherit rules of the lighting getters.

#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QRNShared/QRNForms/IFormFactory.h"

using record_test::GroupHeader;

namespace {

// The bytes are copied, not converted, so the sub-records hold the float's exact pattern, NaN
// included: -256.0f becomes 0xC3800000.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// The signature is taken as an array of five characters, four letters and the terminator, so a
// literal of another length does not compile.
std::string Record(const char (&signature)[5], uint32_t formID, const std::string& subRecords) {
  return FixtureBuilder(false).Record(signature, formID, subRecords);
}

// The DATA sub-record is written in its two-byte form. In these tests bit 0x1 makes the cell an
// interior and bit 0x2 gives it water.
std::string Flags(uint16_t flags) { return Bytes().Chunk("DATA", Bytes().U16(flags).Get()).Get(); }

// A fresh XCLL of 92 bytes: 23 words, fog near colour and fog far colour as given.
std::string Lighting(uint32_t fogNearColor, uint32_t fogFarColor) {
  // Most words hold their own index, so a field read from the wrong place shows which word it got:
  // word 5 comes back as the XY rotation and word 10 as the first directional ambient colour. Fog
  // near is word 2, fog far word 18, and the inherit flags are word 22, the last.
  Bytes data;
  data.U32(0x00010203).U32(0x00040506).U32(fogNearColor);
  for (uint32_t i = 3; i < 18; ++i) data.U32(i);
  data.U32(fogFarColor);
  for (uint32_t i = 19; i < 22; ++i) data.U32(i);
  data.U32(0x79F);
  return data.Get();
}

// Tests build a record's bytes, load them through a real file in the temporary folder, and inspect
// the form or save it again. Reports raised on the way land in m_capture, which a test clears
// between cases when it counts them.
class CellRecordTest : public ::testing::Test {
 protected:
  // Reads the one record of contents into a form made by its type's factory.
  template <class Form>
  std::unique_ptr<Form> Load(const std::string& contents) {
    // Each load overwrites the same file, so only the most recent record is on disk. The factory
    // is chosen by the type found in the record, not by the template argument, and a failure at
    // any step gives null for the caller to assert on.
    m_folder.Write("Cells.qdp", contents);
    QRNFile file("Cells.qdp", "");
    if (!file.OpenForRead() || !file.ReadNextRecord()) return nullptr;
    IFormFactory* factory = IFormFactory::GetFormFactory(file.GetFormType());
    if (factory == nullptr) return nullptr;
    std::unique_ptr<QRNForm> form(factory->Create());
    if (!form->Load(&file)) return nullptr;
    // The file is a local of this function, so the form has to drop its list of files before
    // returning or it would refer to a destroyed one.
    form->ClearFileList();
    // The cast gives null when the record turned out to hold another type of form than the one
    // asked for.
    return std::unique_ptr<Form>(dynamic_cast<Form*>(form.release()));
  }
  std::unique_ptr<QRNObjectCELL> LoadCell(const std::string& subRecords, uint32_t formID = 0x801) {
    return Load<QRNObjectCELL>(Record("CELL", formID, subRecords));
  }
  // The record buffer is static and shared by all forms, so the bytes are copied out before it is
  // freed. A caller can then save again and compare the two strings.
  static std::string Saved(QRNForm& form) {
    form.SaveData();
    std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNForm::FreeRecordBuffer();
    return bytes;
  }

  TemporaryWorkingFolder m_folder;
  FatalCapture m_capture;
};

}  // namespace

TEST_F(CellRecordTest, CellFlagsComeFromADataOfOneOrTwoBytesAndAnExteriorCellAlwaysHasWater) {
  struct Case {
    std::string data;
    uint16_t flags;
    int reports;
  } cases[] = {
      {std::string("\x80", 1), 0x80 | 0x2, 0},          // one byte, exterior: water forced
      {std::string("\x01", 1), 0x01, 0},                // interior: kept as stored
      {Bytes().U16(0x0101).Get(), 0x0101, 0},           // two bytes
      {Bytes().U16(0x0000).Get(), 0x0002, 0},           // exterior without the water bit
      {std::string("\x80\x00\x07", 3), 0x0082, 1},      // three: reported, two bytes read
      {std::string(), 0x0002, 1},                       // empty: reported, nothing read past it
  };
  for (const Case& c : cases) {
    // Reports are cleared per case, so the expected 0 or 1 belongs to this case alone.
    m_capture.m_reports.clear();
    auto cell = LoadCell(Bytes().Chunk("DATA", c.data).Get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetCellFlags(), c.flags) << c.data.size();
    EXPECT_EQ(m_capture.Count("Cell flag data is not a short or char"), c.reports) << c.data.size();
    // A cell holds either lighting data or exterior data, never both, and the interior bit in the
    // flags just read decides which.
    EXPECT_EQ(cell->GetLightingData() != nullptr, cell->IsInterior());
    EXPECT_EQ(cell->GetExteriorData() != nullptr, !cell->IsInterior());
  }
}

TEST_F(CellRecordTest, InteriorLightingIsReadFieldByFieldAndWrittenBackInOrder) {
  // Both fog colours are nonzero and differ, so the rule that replaces a zero far colour does not
  // come into play and the saved bytes can match the loaded ones.
  const std::string lighting = Lighting(0x00AA0000, 0x00BB0000);
  const std::string subRecords = Bytes()
                                     .Chunk("EDID", std::string("Hall", 5))
                                     .Raw(Flags(0x81))
                                     .Chunk("XCLL", lighting)
                                     .Chunk("LTMP", Bytes().U32(0).Get())
                                     .Chunk("XCLW", Bytes().U32(Bits(-40.0f)).Get())
                                     .Get();
  auto cell = LoadCell(subRecords);
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->GetFormEditorID(), "Hall");
  EXPECT_EQ(cell->GetAmbientColor(), 0x00010203u);
  EXPECT_EQ(cell->GetFogNearColor(), 0x00AA0000u);
  EXPECT_EQ(cell->GetFogFarColor(), 0x00BB0000u);
  // 5 and 10 are the indices of the words these fields are read from.
  EXPECT_EQ(cell->GetDirectionalRotationXY(), 5);
  EXPECT_EQ(cell->GetDirectionalAmbientColors().m_colors[0], 10u);
  EXPECT_EQ(cell->GetLightingData()->m_inheritFlags, 0x79Fu);
  // Loading only reads the sub-records; initialising the form is a separate step that has not been
  // run.
  EXPECT_FALSE(cell->IsInitialized());
  // The saved record: the same sub-records, compressed as cells are stored.
  EXPECT_EQ(Saved(*cell), FixtureBuilder(false).CompressedRecord("CELL", 0x801, subRecords));
}

// A stored far colour of zero counts as not given, so the cell takes over the near colour after
// reading the sub-record.
TEST_F(CellRecordTest, FogFarColourZeroBecomesTheFogNearColour) {
  auto cell = LoadCell(Flags(1) + Bytes().Chunk("XCLL", Lighting(0x00123456, 0)).Get());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetFogFarColor(), 0x00123456u);
}

TEST_F(CellRecordTest, ShortAndLongLightingKeepTheUnreadFieldsAndReadNoMore) {
  // 40 bytes: the ten leading words; fog far colour and the rest keep the defaults.
  auto shortCell = LoadCell(Flags(1) + Bytes().Chunk("XCLL", Lighting(0x00000077, 0x00000088).substr(0, 40)).Get());
  ASSERT_NE(shortCell, nullptr);
  // Fog near is word 2, at bytes 8 to 11, so it lies inside the 40 bytes that were kept. Fog far
  // is word 18, at byte 72, and was cut off.
  EXPECT_EQ(shortCell->GetFogNearColor(), 0x00000077u);
  EXPECT_EQ(shortCell->GetFogFarColor(), 0x00000077u);  // the default 0, then the near colour
  EXPECT_EQ(shortCell->GetLightingData()->m_directionalAmbient.m_colors[0], 0x00FFFFFFu);
  // Word 22 was cut off too, so this 0x79F is the cell's default and not the equal value that
  // Lighting writes.
  EXPECT_EQ(shortCell->GetLightingData()->m_inheritFlags, 0x79Fu);
  // 96 bytes: the first 92, and the overlong sub-record is reported.
  auto longCell = LoadCell(Flags(1) + Bytes().Chunk("XCLL", Lighting(1, 2) + std::string("\xFF\xFF\xFF\xFF", 4)).Get());
  ASSERT_NE(longCell, nullptr);
  // The flags come from the last word of the known 92 bytes; had the four extra bytes been read
  // into them they would be 0xFFFFFFFF.
  EXPECT_EQ(longCell->GetLightingData()->m_inheritFlags, 0x79Fu);
  EXPECT_EQ(m_capture.Count("too big in chunk XCLL_ID"), 1);
}

// Reading DATA sets up the cell's data afresh, so the lighting read earlier is replaced by the
// defaults: fog near colour 0 and fog max 1. In a record, DATA therefore has to come before XCLL.
TEST_F(CellRecordTest, ADataAfterTheLightingDiscardsIt) {
  auto cell = LoadCell(Flags(1) + Bytes().Chunk("XCLL", Lighting(0x00112233, 0x00445566)).Get() + Flags(1));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetFogNearColor(), 0u);
  EXPECT_EQ(cell->GetFogMax(), 1.0f);
}

TEST_F(CellRecordTest, SubRecordsOfTheOtherKindOfCellAreIgnored) {
  // The Y coordinate -4 is stored as the unsigned word with the same bits and must come back
  // signed. The last word, 0x01, sets the land hide bit of quarter 0.
  const std::string grid = Bytes().Chunk("XCLC", Bytes().U32(3).U32(uint32_t(-4)).U32(0x01).Get()).Get();
  const std::string mhdt = Bytes().Chunk("MHDT", std::string(1028, '\x02')).Get();
  auto interior = LoadCell(Flags(1) + grid + mhdt + Bytes().Chunk("TVDT", std::string(8, '\xFF')).Get());
  ASSERT_NE(interior, nullptr);
  EXPECT_EQ(interior->GetGridX(), 0);
  EXPECT_EQ(interior->GetExteriorData(), nullptr);
  // The grid comes after the ignored lighting sub-records, so reading it correctly also shows that
  // skipping them leaves the reader at the right place.
  auto exterior = LoadCell(Flags(0) + Bytes().Chunk("XCLL", Lighting(5, 6)).Chunk("LNAM", Bytes().U32(1).Get()).Get() + grid, 0x802);
  ASSERT_NE(exterior, nullptr);
  EXPECT_EQ(exterior->GetLightingData(), nullptr);
  EXPECT_EQ(exterior->GetFogNearColor(), 0u);
  EXPECT_EQ(exterior->GetFogPower(), 1.0f);
  EXPECT_EQ(exterior->GetGridX(), 3);
  EXPECT_EQ(exterior->GetGridY(), -4);
  EXPECT_TRUE(exterior->IsLandHideBitSet(0));
  // Ignoring a sub-record of the other kind must be silent, so any report captured during the two
  // loads fails the test.
  for (const CapturedReport& report : m_capture.m_reports) ADD_FAILURE() << report.m_text;
}

TEST_F(CellRecordTest, WaterHeightIsRoundedToAWholeNumberUnlessItMeansNotSet) {
  const float nan = std::nanf("");
  // The results are those of adding 0.5 and cutting off the fraction: 12.6 gives 13.1 and then 13,
  // and -12.6 gives -12.1 and then -12, where rounding to the nearest would give -13. Values
  // outside the range of a 32-bit integer, from 2147483648 up, are kept as stored.
  struct Case {
    float stored;
    float loaded;
  } cases[] = {{12.6f, 13.0f}, {-12.6f, -12.0f}, {12.4f, 12.0f}, {12.5f, 13.0f}, {3.0e9f, 3.0e9f},
               {-3.0e9f, -3.0e9f}, {2147483648.0f, 2147483648.0f}};
  for (const Case& c : cases) {
    auto cell = LoadCell(Flags(1) + Bytes().Chunk("XCLW", Bytes().U32(Bits(c.stored)).Get()).Get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetWaterHeightValue(), c.loaded) << c.stored;
  }
  // NaN passes through the rounding unchanged. It is unequal to itself, so it is tested with isnan
  // and kept out of the table.
  auto unset = LoadCell(Flags(1) + Bytes().Chunk("XCLW", Bytes().U32(Bits(nan)).Get()).Get());
  EXPECT_TRUE(std::isnan(unset->GetWaterHeightValue()));
  EXPECT_EQ(LoadCell(Flags(1))->GetWaterHeightValue(), 3.4028234663852886e38f);  // none read: FLT_MAX
}

TEST_F(CellRecordTest, MaxHeightDataIsTakenOnlyWhole) {
  // The data is a base height of 4 bytes followed by 32 * 32 one-byte steps, 1028 bytes in all.
  // The steps are stored column by column, which puts column 1, row 2 at byte 4 + 32 + 2 = 38.
  std::string block = Bytes().U32(Bits(-256.0f)).Get() + std::string(1024, '\0');
  block[4 + 1 * 32 + 2] = 3;  // column 1, row 2
  struct Case {
    uint32_t size;
    bool kept;
  } cases[] = {{1028, true}, {1000, false}, {1100, false}, {4, false}};
  for (const Case& c : cases) {
    m_capture.m_reports.clear();
    std::string data = block;
    // Resizing cuts the block short or pads it with 0x09 bytes. Any size but 1028 has to drop the
    // whole block, not just the missing or surplus part.
    data.resize(c.size, '\x09');
    auto cell = LoadCell(Bytes().Chunk("EDID", std::string("Hill", 5)).Raw(Flags(0)).Get() +
                         Bytes().Chunk("XCLC", Bytes().U32(2).U32(3).U32(0).Get()).Chunk("MHDT", data).Get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetExteriorData()->m_maxHeight != nullptr, c.kept) << c.size;
    const std::string warning = "Max height data of cell 'Hill' (00000801) in file 'Cells.qdp' is " +
                                std::to_string(c.size) + " bytes instead of 1028. The data was dropped.";
    EXPECT_EQ(m_capture.Count(warning), c.kept ? 0 : 1) << c.size;
    float height = 0.0f;
    bool inside = false;
    // The point is 133 units into the cell in x and 263 in y. With squares of 128 units that is
    // column 1, row 2, the one raised step. The return value tells whether the cell has height
    // data at all.
    EXPECT_EQ(cell->GetMaxHeightAt(2 * 4096 + 128 + 5, 3 * 4096 + 256 + 7, &height, &inside), c.kept);
    if (c.kept) {
      EXPECT_TRUE(inside);
      // The stored step 3 counts 128 units each above the base: -256 + 384 = 128.
      EXPECT_EQ(height, -256.0f + 3 * 128.0f);
      EXPECT_TRUE(cell->GetMaxHeightAt(3 * 4096, 3 * 4096, &height, &inside));  // the east edge lies outside
      EXPECT_FALSE(inside);
      // The call still returns true, since the data exists, but a NaN or a huge coordinate belongs
      // to no square and is reported as outside.
      EXPECT_TRUE(cell->GetMaxHeightAt(std::nanf(""), 1.0e30f, &height, &inside));
      EXPECT_FALSE(inside);
    }
  }
}

TEST_F(CellRecordTest, AnExteriorCellIsWrittenWithItsGridAndData) {
  // The cell is at grid (-1, 33), and the last word, 0x04, is bit 2, the land hide bit of quarter
  // 2.
  const std::string xclc = Bytes().U32(uint32_t(-1)).U32(33).Get() + std::string("\x04\x00\x00\x00", 4);
  std::string mhdt = Bytes().U32(Bits(8.0f)).Get() + std::string(1024, '\x01');
  const std::string subRecords = Bytes()
                                     .Raw(Flags(2))
                                     .Chunk("XCLC", xclc)
                                     .Chunk("TVDT", Bytes().U32(0x80000001).U32(7).Get())
                                     .Chunk("MHDT", mhdt)
                                     .Chunk("LTMP", Bytes().U32(0).Get())
                                     .Chunk("XCLW", Bytes().U32(Bits(3.0e9f)).Get())
                                     .Get();
  auto cell = LoadCell(subRecords, 0x900);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->IsLandHideBitSet(2));
  // Grid column -1 covers x from -4096 up to 0, so -1.0 has to be rounded down to column -1;
  // cutting off the fraction would put it in column 0.
  EXPECT_TRUE(cell->IsPointInCell(-1.0f, 33 * 4096.0f + 10.0f));
  EXPECT_FALSE(cell->IsPointInCell(std::nanf(""), 33 * 4096.0f));
  EXPECT_FALSE(cell->IsPointInCell(-1.0f, 1.0e20f));
  // Compressed as cells are stored: read back through the reader it is the same record.
  const std::string saved = Saved(*cell);
  auto again = Load<QRNObjectCELL>(saved);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetGridY(), 33);
  EXPECT_EQ(again->GetExteriorData()->m_maxHeight->m_baseHeight, 8.0f);
  // The compressed flag is taken off before saving again, and the bytes still match: a cell is
  // saved compressed whatever its flag said.
  again->SetFlags(again->GetFlags() & ~QRNForm::kFlagCompressed);
  EXPECT_EQ(Saved(*again), saved);
}

TEST_F(CellRecordTest, OnlyASaveInTheOtherByteOrderEmbedsTheCellsGrassCacheUnchanged) {
  QRNWorldSpace world;
  world.SetEditorID("Vardel");
  auto cell = std::make_unique<QRNObjectCELL>();
  cell->SetWorldSpace(&world);
  cell->SetGridCoordinates(2, -3);
  // The length is given because the text contains zero bytes: 4 leading bytes and 11 characters.
  // The file name joins the worldspace's editor ID with the grid, each coordinate padded to four
  // characters with the sign included, so -3 becomes -003.
  const std::string cache("\x01\x00\x00\x00grass cache", 15);
  m_folder.Write("Data/Grass/Vardelx0002y-003.gid", cache);
  for (bool swapped : {false, true}) {
    // The record as built, before the compression cells are stored with.
    SetByteSwappedSave(swapped);
    // With compression deferred, the buffer still holds the plain record, and the cache's bytes
    // can be searched for directly.
    QRNRecordBuffer::SetDeferredCompression(true);
    cell->SaveData();
    uint32_t length = 0;
    bool compress = false;
    const uint8_t* record = QRNRecordBuffer::PeekRecord(&length, &compress);
    // The string takes a copy, because the peeked pointer refers to the shared buffer that is
    // freed on the next line. The two switches are static as well and are turned off again before
    // the check.
    const std::string saved = record != nullptr ? std::string(reinterpret_cast<const char*>(record), length) : "";
    QRNForm::FreeRecordBuffer();
    QRNRecordBuffer::SetDeferredCompression(false);
    SetByteSwappedSave(false);
    EXPECT_EQ(saved.find(cache) != std::string::npos, swapped) << swapped;
  }
  cell->SetWorldSpace(nullptr);
}

TEST_F(CellRecordTest, GroupLabelsFollowTheFormIndexOrTheGrid) {
  QRNObjectCELL interior;
  interior.SetInterior(true);
  interior.AllocateCellData();
  interior.SetFormID(0x01002049, false);  // index 0x2049 = 8265
  // For interiors the numbers are the last two decimal digits of the index, without the file's top
  // byte: 8265 % 10 = 5 for the block and 8265 / 10 % 10 = 6 for the sub-block.
  EXPECT_EQ(interior.GetBlockNumber(), 5u);
  EXPECT_EQ(interior.GetSubBlockNumber(), 6u);
  QRNObjectCELL exterior;
  exterior.SetGridCoordinates(-1, 33);
  // For exteriors X goes in the high half and Y in the low half, both rounded down. Blocks are 32
  // cells wide: -1 gives -1 (0xFFFF) and 33 gives 1. Sub-blocks are 8 wide: -1 gives -1 and 33
  // gives 4.
  EXPECT_EQ(exterior.GetBlockNumber(), 0xFFFF0001u);
  EXPECT_EQ(exterior.GetSubBlockNumber(), 0xFFFF0004u);
  QRNObjectCELL empty;
  // A cell with neither interior nor exterior data has no index or grid to work from and answers
  // 0.
  EXPECT_EQ(empty.GetBlockNumber(), 0u);

  char text[200];
  interior.SetEditorID("Hall");
  interior.GetDescription(text, sizeof(text));
  EXPECT_STREQ(text, "'Hall' (01002049)");
  exterior.GetDescription(text, sizeof(text));
  // Without an editor ID the cell is called Wilderness, and without a worldspace the grid
  // coordinates are left out. The next checks add the worldspace and then the persistent flag to
  // the same cell.
  EXPECT_STREQ(text, "'Wilderness' (00000000) Invalid WorldSpace");
  QRNWorldSpace world;
  world.SetEditorID("Vale");
  exterior.SetWorldSpace(&world);
  exterior.GetDescription(text, sizeof(text));
  EXPECT_STREQ(text, "'Wilderness' (00000000) (-1, 33) in WorldSpace 'Vale' (00000000)");
  exterior.SetFlags(exterior.GetFlags() | QRNForm::kFlagPersistent);
  exterior.GetDescription(text, sizeof(text));
  EXPECT_STREQ(text, "Persistent cell 'Wilderness' (00000000) (-1, 33) in WorldSpace 'Vale' (00000000)");
}

TEST_F(CellRecordTest, CellsFindTheGroupsThatHoldThem) {
  QRNWorldSpace world;
  world.SetFormID(0x00000A10, false);
  QRNObjectCELL interior;
  interior.SetInterior(true);
  interior.AllocateCellData();
  interior.SetFormID(0x00000801, false);  // block 9, sub-block 4
  QRNObjectCELL exterior;
  exterior.SetWorldSpace(&world);
  exterior.SetGridCoordinates(-1, 33);
  exterior.SetFormID(0x00000813, false);
  // A persistent cell sits directly in its worldspace's group, outside the blocks, so it is given
  // cell data but no grid position.
  QRNObjectCELL persistent;
  persistent.SetWorldSpace(&world);
  persistent.AllocateCellData();
  persistent.SetFlags(persistent.GetFlags() | QRNForm::kFlagPersistent);
  persistent.SetFormID(0x00000811, false);
  const uint32_t cellCode = GetFormTypeSignature(kFormTypeCELL);
  const uint32_t worldCode = GetFormTypeSignature(kFormTypeWRLD);
  const uint32_t block = exterior.GetBlockNumber();
  const uint32_t subBlock = exterior.GetSubBlockNumber();

  // The first flag is the answer when outer groups count as well; the second is the answer for the
  // innermost group alone. For an interior, block 9 holds it only in the first sense, while
  // sub-block 4 holds it in both. The type 6 group with the interior's own form ID does not hold
  // the cell.
  struct InCase {
    const QRNObjectCELL* cell;
    QRNRecordHeader group;
    bool anywhere;
    bool direct;
  } inCases[] = {
      {&interior, GroupHeader(0, cellCode), true, false},       {&interior, GroupHeader(0, worldCode), false, false},
      {&interior, GroupHeader(2, 9), true, false},              {&interior, GroupHeader(2, 4), false, false},
      {&interior, GroupHeader(3, 4), true, true},               {&interior, GroupHeader(6, 0x801), false, false},
      {&exterior, GroupHeader(0, worldCode), true, false},      {&exterior, GroupHeader(0, cellCode), false, false},
      {&exterior, GroupHeader(1, 0x0A10), true, false},         {&exterior, GroupHeader(1, 0x0A11), false, false},
      {&exterior, GroupHeader(4, block), true, false},          {&exterior, GroupHeader(5, subBlock), true, true},
      {&exterior, GroupHeader(3, subBlock), false, false},      {&persistent, GroupHeader(1, 0x0A10), true, true},
      {&persistent, GroupHeader(4, 0), false, false},           {&persistent, GroupHeader(5, 0), false, false},
  };
  for (const InCase& c : inCases) {
    EXPECT_EQ(c.cell->IsInTopGroup(&c.group, true, false), c.anywhere)
        << c.cell->GetFormID() << " type " << c.group.GetGroupType();
    EXPECT_EQ(c.cell->IsInTopGroup(&c.group, false, false), c.direct)
        << c.cell->GetFormID() << " type " << c.group.GetGroupType();
  }
  EXPECT_FALSE(interior.IsInTopGroup(nullptr, true, false));

  // The next group down towards the cell (type 0xFF: none).
  struct FillCase {
    const QRNObjectCELL* cell;
    bool hasParent;
    QRNRecordHeader parent;
    uint32_t type;
    uint32_t label;
  } fillCases[] = {
      {&interior, false, {}, 0, cellCode},
      {&interior, true, GroupHeader(0, cellCode), 2, 9},
      {&interior, true, GroupHeader(2, 9), 3, 4},
      {&interior, true, GroupHeader(2, 8), 0xFF, 0},
      {&interior, true, GroupHeader(3, 4), 0xFF, 0},
      {&exterior, false, {}, 0xFF, 0},
      {&exterior, true, GroupHeader(0, cellCode), 0xFF, 0},  // an exterior cell under the CELL top group gets nothing
      {&exterior, true, GroupHeader(0, worldCode), 1, 0x0A10},
      {&exterior, true, GroupHeader(1, 0x0A10), 4, block},
      {&exterior, true, GroupHeader(4, block), 5, subBlock},
      {&persistent, true, GroupHeader(0, worldCode), 1, 0x0A10},
      {&persistent, true, GroupHeader(1, 0x0A10), 0xFF, 0},
  };
  for (const FillCase& c : fillCases) {
    // The header starts out fresh for each row, so where no group is needed it must be left as
    // something that is not a group.
    QRNRecordHeader out;
    c.cell->FillTopGroupHeader(&out, c.hasParent ? &c.parent : nullptr);
    if (c.type == 0xFF) {
      EXPECT_FALSE(out.IsGroup()) << c.cell->GetFormID() << " under " << c.parent.GetGroupType();
      continue;
    }
    ASSERT_TRUE(out.IsGroup()) << c.cell->GetFormID() << " under " << c.parent.GetGroupType();
    EXPECT_EQ(out.GetGroupType(), c.type);
    EXPECT_EQ(out.GetGroupLabel(), c.label);
    // The size is still zero at this point, as the group has no contents yet.
    EXPECT_EQ(out.m_dataSize, 0u);
  }
}

TEST_F(CellRecordTest, CellsSortInteriorFirstThenPersistentThenByBlockSubBlockAndID) {
  QRNWorldSpace world;
  // The interior bit is set before the cell data is allocated, because it decides whether the cell
  // gets lighting or exterior data.
  auto interiorCell = [](uint32_t formID) {
    auto cell = std::make_unique<QRNObjectCELL>();
    cell->SetInterior(true);
    cell->AllocateCellData();
    cell->SetFormID(formID, false);
    return cell;
  };
  auto exteriorCell = [&world](uint32_t formID, int32_t x, int32_t y) {
    auto cell = std::make_unique<QRNObjectCELL>();
    cell->SetWorldSpace(&world);
    cell->SetGridCoordinates(x, y);
    cell->SetFormID(formID, false);
    return cell;
  };
  auto a = interiorCell(0x803);   // block 1 (2051), sub-block 5
  auto b = interiorCell(0x80D);   // block 1 (2061), sub-block 6
  auto c = interiorCell(0x812);   // block 6 (2066), sub-block 6
  auto d = exteriorCell(0x900, 0, 0);
  auto e = exteriorCell(0x901, -8, 0);    // block 0xFFFF0000 (unsigned: after block 0)
  auto f = exteriorCell(0x8FF, 0, 9);     // block 0, sub-block 0x00000001
  auto p = exteriorCell(0x999, 0, 0);
  p->SetFlags(p->GetFlags() | QRNForm::kFlagPersistent);
  // The rows set the rules against each other: d comes before f by sub-block although f has the
  // lower form ID, and p comes before d because it is persistent although its ID is higher. A cell
  // is not below itself, as a strict sort order requires.
  struct Case {
    const QRNObjectCELL* first;
    const QRNObjectCELL* second;
    bool below;
  } cases[] = {
      {a.get(), b.get(), true},  {b.get(), a.get(), false}, {b.get(), c.get(), true},  {c.get(), a.get(), false},
      {c.get(), d.get(), true},  {d.get(), c.get(), false}, {p.get(), d.get(), true},  {d.get(), p.get(), false},
      {d.get(), e.get(), true},  {e.get(), d.get(), false}, {d.get(), f.get(), true},  {f.get(), e.get(), true},
      {a.get(), a.get(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.first->FormTypeBelow(c.second), c.below) << std::hex << c.first->GetFormID() << " " << c.second->GetFormID();
  }
  // Interior cells precede worldspaces; a cell precedes a group below its sub-block.
  EXPECT_TRUE(a->FormTypeBelow(&world));
  // Cell a is in block 1, so it comes before the group of block 5. The second group is labelled 1,
  // a's own block, and a does not precede that one.
  const QRNRecordHeader later = GroupHeader(2, 5);
  const QRNRecordHeader earlier = GroupHeader(2, 1);
  EXPECT_TRUE(a->PrecedesGroup(&later));
  EXPECT_FALSE(a->PrecedesGroup(&earlier));
  EXPECT_FALSE(d->PrecedesGroup(&later));
  const QRNRecordHeader exteriorBlock = GroupHeader(4, 0);
  // A persistent cell is written ahead of the exterior blocks, even block 0, and an interior cell
  // precedes them as well.
  EXPECT_TRUE(p->PrecedesGroup(&exteriorBlock));
  EXPECT_TRUE(a->PrecedesGroup(&exteriorBlock));
}

TEST_F(CellRecordTest, InheritedLightingComesFromTheTemplateOnlyWhenThereIsOne) {
  DataHandlerScope handler;
  VLTLightingTemplate lighting;
  lighting.SetFogNearColor(0x00000011);
  lighting.SetFogFarColor(0x00000022);
  lighting.SetFogNear(5.0f);
  lighting.GetDirectionalAmbientColors().m_fresnelPower = 3.0f;
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.AllocateCellData();
  cell.SetFogNearColor(0x00000033);
  cell.SetFogFarColor(0x00000044);
  cell.SetFogNear(7.0f);
  // New lighting data starts with several inherit bits set, so all of them are cleared first and
  // the fog colour bit is turned on alone.
  cell.SetLightingInheritFlags(0x7FF, false);
  cell.SetLightingInheritFlags(InteriorLightingData::kInheritFogColor, true);
  // With bit 0x4 and no template: the cell's own colours.
  EXPECT_EQ(cell.GetFogNearColor(), 0x33u);
  EXPECT_EQ(cell.GetFogFarColor(), 0x44u);
  cell.SetLightingTemplate(&lighting);
  EXPECT_EQ(cell.GetFogNearColor(), 0x11u);
  EXPECT_EQ(cell.GetFogFarColor(), 0x22u);
  // Inheritance is decided bit by bit: the fog colours now come from the template, while the fog
  // distance and the ambient colours remain the cell's own until their bits are set.
  EXPECT_EQ(cell.GetFogNear(), 7.0f);  // bit 0x8 clear
  EXPECT_EQ(cell.GetDirectionalAmbientColors().m_fresnelPower, 1.0f);
  cell.SetLightingInheritFlags(InteriorLightingData::kInheritAmbient, true);
  EXPECT_EQ(cell.GetDirectionalAmbientColors().m_fresnelPower, 3.0f);
  // Setters clamp the rotations and do nothing under sky lighting.
  cell.SetDirectionalRotationXY(500);
  // The rotation is held within 0 to 360. 500 is cut to 360, and -1 ends up at 360 as well, not at
  // 0.
  EXPECT_EQ(cell.GetLightingData()->m_directionalRotationXY, 360);
  cell.SetDirectionalRotationZ(-1);
  EXPECT_EQ(cell.GetLightingData()->m_directionalRotationZ, 360);
  // Under sky lighting the setter leaves the stored value alone, so the 9 is dropped and the
  // earlier 7 is read back.
  cell.SetCellFlag(QRNObjectCELL::kCellFlagUseSkyLighting, true);
  cell.SetFogNear(9.0f);
  EXPECT_EQ(cell.GetFogNear(), 7.0f);
  cell.SetLightingTemplate(nullptr);
}

TEST_F(CellRecordTest, AnotherUsersInteriorCellUnderVersionControlIsWrittenAsItsHeaderAndEditorID) {
  FakeVersionControl versionControl;  // current user 3
  // The setting is shared by the whole program, so its value is remembered here and put back at
  // the end.
  const bool wasOn = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  const std::string full = Bytes().Chunk("EDID", std::string("Vault", 6)).Raw(Flags(1)).Chunk("XCLL", Lighting(1, 2)).Get();
  auto cell = LoadCell(full);
  ASSERT_NE(cell, nullptr);
  cell->SetFlags(cell->GetFlags() | QRNForm::kFlagMasterFile);
  // The top byte of the stamp is the user: 5 << 24 belongs to user 5 and 3 << 24 to the current
  // user. The record shrinks to its header and editor ID for another user's cell, but not while a
  // master is being checked in, as the third row shows.
  struct Case {
    uint32_t stamp;
    QRNFile* checkIn;
    bool headerOnly;
  } cases[] = {{5u << 24, nullptr, true}, {3u << 24, nullptr, false}, {5u << 24, reinterpret_cast<QRNFile*>(&versionControl), false}};
  for (const Case& c : cases) {
    cell->SetStamp(c.stamp);
    versionControl.m_checkInMaster = c.checkIn;
    const std::string saved = Saved(*cell);
    ASSERT_GE(saved.size(), 24u);
    // The flags word is at byte 8 of the 24-byte record header, and bit 0x4000 marks a record
    // written without its full contents. The bytes after the header can be compared directly
    // because the short record is not compressed.
    const uint32_t flags = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(saved.data() + 8), false);
    EXPECT_EQ((flags & 0x4000) != 0, c.headerOnly) << std::hex << c.stamp;
    if (c.headerOnly) {
      EXPECT_EQ(saved.substr(24), Bytes().Chunk("EDID", std::string("Vault", 6)).Get());
    }
  }
  versionControl.m_checkInMaster = nullptr;
  QRNLoadSettings::bUseVersionControl.SetBool(wasOn);
}

// The lookup takes any form and finds the list through a function that the registration puts in
// place. A cell gives the address of its own list, not a copy, while a form without one and a null
// form both give null.
TEST(CellExtraDataList, ExtraDataReachesACellsOwnListThroughTheCellAndNothingForOtherForms) {
  RegisterWorldFormFactories();  // as start-up does; other tests may have replaced the function
  QRNObjectCELL cell;
  EXPECT_EQ(ExtraDataList::GetFormList(&cell), &cell.GetExtraDataList());
  VLTLightingTemplate lightingTemplate;
  EXPECT_EQ(ExtraDataList::GetFormList(&lightingTemplate), nullptr);
  EXPECT_EQ(ExtraDataList::GetFormList(nullptr), nullptr);
}
