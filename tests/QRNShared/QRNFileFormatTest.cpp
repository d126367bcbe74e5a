// The data file layout: record, group and sub-record headers, the header
// record, form ID file bytes, the "XXXX" escape and compressed records, in
// both byte orders. Expected bytes are built from the layout tables.

#include "QRNShared/FileIO/QRNFile.h"

#include <gtest/gtest.h>

#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <cstring>
#include <vector>

namespace {

struct Field {
  uint32_t m_offset;
  uint32_t m_width;
  uint32_t m_value;
};

// The 24 bytes of a header laid out field by field as the table gives them.
std::string FromTable(const std::vector<Field>& fields, bool big) {
  // Bytes that no field covers stay zero. The group table stops at offset 19, so it also demands
  // zeros in the last four bytes.
  std::string bytes(24, '\0');
  for (const Field& field : fields) {
    for (uint32_t i = 0; i < field.m_width; ++i) {
      // Big-endian puts the highest byte first. For the 2-byte value 40 the shifts are 8 and 0,
      // giving 00 28; little-endian uses 0 and 8, giving 28 00.
      const uint32_t shift = 8 * (big ? field.m_width - 1 - i : i);
      bytes[field.m_offset + i] = static_cast<char>(field.m_value >> shift);
    }
  }
  return bytes;
}

class QRNFileFormatTest : public ::testing::Test {
 protected:
  // Writing an empty file makes sure the Data folder is there before a test creates data files in
  // it.
  void SetUp() override { m_folder.Write("Data/.keep", ""); }
  // The byte order switch and the record buffer are shared by the whole process. Resetting them
  // here also covers a test that an ASSERT ends halfway through its big-endian pass.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
};

}  // namespace

TEST_F(QRNFileFormatTest, RecordAndGroupHeadersHaveTheTableLayoutInBothByteOrders) {
  QRNRecordHeader record;
  record.m_signature = CodeOf("WEAP");
  record.m_dataSize = 0x1234;
  record.m_flags = 0x00040400;
  record.m_formID = 0x01000ABC;
  record.m_stamp = 0x05060708;
  record.m_formVersion = 40;
  record.m_revision = 0x0009;
  const std::vector<Field> recordTable = {{0, 4, CodeOf("WEAP")}, {4, 4, 0x1234},     {8, 4, 0x00040400},
                                          {12, 4, 0x01000ABC},    {16, 4, 0x05060708}, {20, 2, 40},
                                          {22, 2, 0x0009}};
  // Groups use the same header structure with other meanings for the fields. The two fields set
  // last for the record stay at their defaults here and must encode as zeros.
  QRNRecordHeader group;
  group.m_signature = CodeOf("GRUP");
  group.m_dataSize = 24 + 100;  // the group's size includes its header
  group.m_flags = CodeOf("WEAP");  // label
  group.m_formID = 0;  // group type
  group.m_stamp = 0x00020304;
  const std::vector<Field> groupTable = {{0, 4, CodeOf("GRUP")}, {4, 4, 124}, {8, 4, CodeOf("WEAP")},
                                         {12, 4, 0},             {16, 4, 0x00020304}};
  for (bool big : {false, true}) {
    for (const auto& [header, table] : {std::pair{record, recordTable}, std::pair{group, groupTable}}) {
      uint8_t bytes[24];
      header.Encode(bytes, big);
      const std::string expected = FromTable(table, big);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 24), expected) << big;
      // Decoding starts from the table's bytes and not from Encode's output, so matching mistakes
      // in the two directions cannot cancel out.
      const QRNRecordHeader decoded = QRNRecordHeader::Decode(reinterpret_cast<const uint8_t*>(expected.data()), big);
      EXPECT_EQ(std::memcmp(&decoded, &header, sizeof(header)), 0);
    }
  }
  // Reversing a header field by field turns one byte order into the other.
  uint8_t native[24];
  uint8_t swapped[24];
  record.Encode(native, false);
  record.Encode(swapped, true);
  QRNFile::SwapFormHeader(swapped);
  EXPECT_EQ(std::memcmp(native, swapped, 24), 0);
  // The code is swapped as one 4-byte number and the size as a 2-byte number, so "LLUF" becomes
  // "FULL" and 01 02 becomes 02 01.
  uint8_t chunk[6] = {'L', 'L', 'U', 'F', 0x01, 0x02};
  QRNFile::SwapChunkHeader(chunk);
  EXPECT_EQ(std::memcmp(chunk, "FULL\x02\x01", 6), 0);
  // In a little-endian file the characters of a code stand in reading order.
  uint8_t bytes[24];
  record.Encode(bytes, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "WEAP");
  record.Encode(bytes, true);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "PAEW");
}

TEST_F(QRNFileFormatTest, TheHeaderRecordIsWrittenByteExactlyAndReadBackInBothByteOrders) {
  // The content is only filler: what counts is the size of 300 bytes, which the plugin stores with
  // the master's name.
  m_folder.Write("Data/Master.qdm", std::string(300, 'm'));
  QRNFile master("Master.qdm");
  master.SetStateFlag0(true);
  for (bool big : {false, true}) {
    // The switch decides the byte order of what is saved, so it is set before the plugin is
    // created on disk.
    SetByteSwappedSave(big);
    QRNFile plugin("Plugin.qdp");
    plugin.SetAuthor("Ann");
    plugin.SetDescription("Test");
    plugin.AddMaster("Master.qdm");
    plugin.SetNextStringID(7);
    plugin.SetLoadIndex(1);
    // The top byte is the plugin's load index, 1. The header stores only the low part, 0x805.
    plugin.SetNextFormID(0x01000805);
    // A reference of the master that the plugin changes goes into ONAM.
    QRNPlaceholderForm changed(kFormTypeREFR);
    changed.SetFormID(0x00000900, false);
    changed.AddFile(&master);
    changed.AddFile(&plugin);
    QRNForm* forms[] = {&changed};
    plugin.CollectOverriddenForms(forms);

    // The file has to be created before its header record is written, and the header data is
    // rewritten while it is still open. After closing, the result stands under its final name and
    // Plugin.qrn is gone.
    ASSERT_TRUE(plugin.CreateQRN());
    ASSERT_EQ(plugin.WriteHeaderRecord(), QRNFile::kErrorNone);
    ASSERT_EQ(plugin.RewriteHeaderData(), QRNFile::kErrorNone);
    ASSERT_TRUE(plugin.CloseQRN());

    Layout data(big);
    // 12 bytes: the version as float bits, which read back as 0.94, then a record count of 1 and
    // the next form ID.
    data.Sig("HEDR").U16(12).U32(0x3F70A3D7).U32(1).U32(0x805);
    // Text sizes include the closing zero: 4 for "Ann", 5 for "Test" and 11 for "Master.qdm".
    data.Sig("CNAM").U16(4).Text("Ann");
    data.Sig("SNAM").U16(5).Text("Test");
    data.Sig("MAST").U16(11).Text("Master.qdm");
    if (big) {
      data.Sig("DATA").U16(8).U32(0).U32(300);  // one big-endian 64-bit value
    } else {
      data.Sig("DATA").U16(8).U32(300).U32(0);  // low word, high word
    }
    data.Sig("ONAM").U16(4).U32(0x00000900);
    data.Sig("INTV").U16(4).U32(7);
    EXPECT_EQ(m_folder.Read("Data/Plugin.qdp"), RecordBytes("QRN4", 0, 0, data.Get(), big)) << big;
    EXPECT_FALSE(m_folder.Exists("Data/Plugin.qrn"));

    // With the save switch off again, the reader has to find the byte order from the file itself.
    SetByteSwappedSave(false);
    QRNFile read("Data\\", "Plugin.qdp", 0, false);
    EXPECT_EQ(read.GetErrorState(), QRNFile::kErrorNone);
    EXPECT_EQ(read.NeedsByteSwap(), big);
    EXPECT_FLOAT_EQ(read.GetVersion(), 0.94f);
    EXPECT_FALSE(read.IsTooNew());
    EXPECT_EQ(read.GetRecordCount(), 1u);
    EXPECT_EQ(read.PeekNextFormID(), 0xFF000805u);  // its top byte is the load index, not given yet
    EXPECT_STREQ(read.GetAuthor(), "Ann");
    EXPECT_STREQ(read.GetDescription(), "Test");
    ASSERT_EQ(read.GetMasterCount(), 1u);
    // Masters are numbered from 1, so with one master the number 2 already gives null.
    EXPECT_STREQ(read.GetMasterName(1), "Master.qdm");
    EXPECT_EQ(read.GetMasterName(2), nullptr);
    EXPECT_EQ(read.GetMasterSize(1), 300u);
    // The size stored in the plugin, 300, still equals that of the master on disk.
    EXPECT_FALSE(read.MastersChanged());
    EXPECT_EQ(read.GetOverrideList(), std::vector<uint32_t>{0x900});
    EXPECT_EQ(read.GetNextStringID(), 7u);
    EXPECT_FALSE(read.GetStateFlag0());
    EXPECT_TRUE(read.HasGroups());
  }
  // The message indexes the first report, which is fine because gtest evaluates it only when the
  // check fails, and then the list is not empty.
  EXPECT_TRUE(m_reports.m_reports.empty()) << m_reports.m_reports[0].m_text;
}

TEST_F(QRNFileFormatTest, AFileNamedQdmIsWrittenAsAMasterAndStateFlagsComeFromTheHeader) {
  QRNFile file("X.QDM");
  ASSERT_TRUE(file.CreateQRN());
  ASSERT_EQ(file.WriteHeaderRecord(), QRNFile::kErrorNone);
  ASSERT_TRUE(file.CloseQRN());
  const std::string bytes = m_folder.Read("Data/X.QDM");
  ASSERT_GE(bytes.size(), 24u);
  // The flags follow the 4-byte signature and the 4-byte size, hence offset 8. The upper-case
  // extension was recognised as well.
  EXPECT_EQ(QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, false), 0x1u);

  // Header flags 0x1, 0x10 and 0x80 become the state bits master, optimised and localized.
  m_folder.Write("Data/Flags.qdm", HeaderRecordBytes(1, false, 0x3F70A3D7, 0x91 | 0x2));
  QRNFile flags("Data\\", "Flags.qdm", 0, false);
  // 0x91 is 0x80 + 0x10 + 0x1, the three flags that carry over. The mask limits the comparison to
  // the low eight state bits.
  EXPECT_EQ(flags.GetStateFlags() & 0xFF, 0x91u | QRNFile::kStateNativeByteOrder);
  flags.SetSelected(true);
  EXPECT_FALSE(flags.IsSelected());  // an optimised copy cannot be selected
}

TEST_F(QRNFileFormatTest, RecordHeaderFormIDsTakeTheLoadIndexOfTheFileTheirFileByteNames) {
  struct Case {
    uint32_t m_stored;
    uint32_t m_loaded;
  };
  const Case cases[] = {
      {0x00000123, 0x00000123},  // built-in: file byte 0 whatever is stored
      {0x05000123, 0x00000123},  //
      {0x00000ABC, 0x03000ABC},  // first master
      {0x01000ABC, 0x04000ABC},  // second master
      {0x02000ABC, 0x06000ABC},  // the file itself
      {0x07000ABC, 0x07000ABC},  // any higher byte names no file: kept as stored
  };
  std::string records;
  for (const Case& c : cases) records += RecordBytes("MISC", 0, c.m_stored, Layout().Chunk("EDID", "a").Get());
  m_folder.Write("Data/Ids.qdp", HeaderRecordBytes(8) + GroupBytes(0x12345678, 0, records));
  QRNFile first("First.qdm");
  QRNFile second("Second.qdm");
  // Load indexes 3, 4 and 6 differ from the file bytes 0, 1 and 2, so an ID left untranslated
  // shows up. With two masters, byte 2 means the file itself: 0x02000ABC becomes 0x06000ABC.
  first.SetLoadIndex(3);
  second.SetLoadIndex(4);
  QRNFile file("Ids.qdp");
  file.AddMaster(&first);
  file.AddMaster(&second);
  file.SetLoadIndex(6);
  ASSERT_TRUE(file.OpenQRN(false, false));
  // A group header is a step of its own, so the first call stops on the group and the records
  // inside it follow.
  ASSERT_TRUE(file.NextForm());
  ASSERT_TRUE(file.GetCurrentHeader().IsGroup());
  EXPECT_EQ(file.GetCurrentHeader().GetGroupLabel(), 0x12345678u);  // group labels are never rewritten
  for (const Case& c : cases) {
    ASSERT_TRUE(file.NextForm());
    EXPECT_EQ(file.GetFormID(), c.m_loaded) << std::hex << c.m_stored;
  }
  EXPECT_FALSE(file.NextForm());
  // Six records and one group make seven. The counter is static and may already include forms from
  // other files, so only a lower bound can be checked.
  EXPECT_EQ(QRNFile::GetGlobalFormCounter() >= 7u, true);
}

TEST_F(QRNFileFormatTest, LargeSubRecordsAndCompressedRecordsReadInBothByteOrders) {
  // A sub-record's size field has 16 bits and ends at 65,535, so 70,000 bytes force the escape.
  std::string large(70000, '\0');
  // Since 13 is odd, the pattern runs through 256 different byte values before it repeats, so data
  // read from a slightly wrong offset does not match.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 13);
  for (bool big : {false, true}) {
    // "XXXX" with the real size, then the sub-record with a size field of 0.
    const std::string plain =
        Layout(big).Sig("XXXX").U16(4).U32(70000).Sig("DATA").U16(0).Raw(large).Chunk("NAME", "n1").Get();
    std::string deflated(Zlib::CompressBound(plain.size()), '\0');
    size_t written = 0;
    ASSERT_TRUE(Zlib::Compress(plain.data(), plain.size(), deflated.data(), deflated.size(), &written, 9));
    deflated.resize(written);
    // A compressed record's data begins with its unpacked size as 4 bytes in the file's byte
    // order. The zlib stream after it is the same in both orders.
    const std::string compressed = Layout(big).U32(uint32_t(plain.size())).Raw(deflated).Get();
    m_folder.Write("Data/Large.qdp", HeaderRecordBytes(3, big) + RecordBytes("STAT", 0, 0x801, plain, big) +
                                         RecordBytes("NPC_", 0x40000, 0x802, compressed, big));
    QRNFile file("Large.qdp");
    ASSERT_TRUE(file.OpenQRN(false, false));
    EXPECT_EQ(file.NeedsByteSwap(), big);
    // The plain record and the compressed one hold the same sub-records, so the same checks must
    // pass for both.
    for (uint32_t formID : {0x801u, 0x802u}) {
      ASSERT_TRUE(file.NextForm());
      EXPECT_EQ(file.GetFormID(), formID);
      // The escape itself is never reported: the first sub-record seen is DATA, already with its
      // real size.
      EXPECT_EQ(file.GetChunkType(), CodeOf("DATA"));
      EXPECT_EQ(file.GetChunkSize(), 70000u);
      std::string data(70000, '\0');
      ASSERT_TRUE(file.GetWholeChunkData(data.data()));
      EXPECT_EQ(data, large);
      ASSERT_TRUE(file.NextChunk());  // 70,006 bytes on from the second header
      EXPECT_EQ(file.GetChunkType(), CodeOf("NAME"));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetChunkPointer()), file.GetChunkSize()), "n1");
      EXPECT_FALSE(file.NextChunk());
      // Past the last sub-record the type reads 0. FirstChunk then goes back to the start and has
      // to resolve the escape again.
      EXPECT_EQ(file.GetChunkType(), 0u);
      file.FirstChunk();
      EXPECT_EQ(file.GetChunkType(), CodeOf("DATA"));
    }
    EXPECT_FALSE(file.NextForm());
    file.CloseQRN();
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(QRNFileFormatTest, NumbersInSubRecordsAreReadInTheFilesByteOrder) {
  for (bool big : {false, true}) {
    // The three sub-records cover one 4-byte number, one 2-byte number and an array. The digits of
    // the larger values differ, so a missed swap changes them.
    const std::string data = Layout(big).Sig("INAM").U16(4).U32(0x01020304).Sig("SNAM").U16(2).U16(0x0506)
                                 .Sig("LIST").U16(8).U32(7).U32(0x08090A0B).Get();
    m_folder.Write("Data/Numbers.qdp", HeaderRecordBytes(2, big) + RecordBytes("MISC", 0, 0x800, data, big));
    QRNFile file("Numbers.qdp");
    ASSERT_TRUE(file.OpenQRN(false, false));
    ASSERT_TRUE(file.NextForm());
    uint32_t word = 0;
    EXPECT_TRUE(file.GetChunkDataUInt32(&word));
    EXPECT_EQ(word, 0x01020304u);
    ASSERT_TRUE(file.NextChunk());
    uint16_t half = 0;
    EXPECT_TRUE(file.ReadUInt16(&half));
    EXPECT_EQ(half, 0x0506u);
    ASSERT_TRUE(file.NextChunk());
    uint32_t words[2] = {};
    // The words are swapped one by one. Reversing the 8 bytes as a whole would also make 7 and
    // 0x08090A0B trade places.
    EXPECT_TRUE(file.GetChunkUInt32Array(words, 2));
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[1], 0x08090A0Bu);
  }
}
