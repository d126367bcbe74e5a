// The data file reader: the version rule, sub-record access, containers and
// ignored records, and what damaged files give.

#include "QRNShared/FileIO/QRNFile.h"

#include <gtest/gtest.h>

#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <vector>

namespace {

// Writes small data files byte by byte into a temporary folder, reads them back through QRNFile
// and compares headers, sub-records, walk order and warnings with values worked out from the
// layout. A header record built by the helper takes 52 bytes, and record and group headers take
// 24, which gives offsets such as 76 and 85. The tests that walk records call OpenQRN first, step
// with NextForm, then read the sub-records of the current record. The report capture is created
// before the file object, so messages from the constructor are counted too.
class QRNFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { m_folder.Write("Data/.keep", ""); }
  // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
  // the next.
  TemporaryWorkingFolder m_folder;
};

}  // namespace

TEST_F(QRNFileReaderTest, TheHeaderVersionDecidesWhetherAFileCanBeLoaded) {
  ReportCapture reports;
  struct Case {
    const char* m_name;
    std::string m_contents;
    // 0.85 is what the reader gives when it found no HEDR to take a version from; the header
    // helper's default bits are 0.94.
    float m_version;
    bool m_tooNew;
    bool m_invalid;
  };
  const Case cases[] = {
      {"Current.qdp", HeaderRecordBytes(1), 0.94f, false, false},
      {"Newer.qdp", HeaderRecordBytes(1, false, 0x3F733333 /* 0.95 */), 0.95f, true, false},
      {"NoHedr.qdp", RecordBytes("QRN4", 0, 0, Layout().Chunk("CNAM", std::string("Bo\0", 3)).Get()), 0.85f, false,
       false},
      {"Empty.qdp", "", 0.85f, false, false},
      {"Garbage.qdp", std::string(40, 'x'), 0.85f, false, true},
  };
  // Too new and invalid are separate outcomes: 0.95 is still read as a version but flagged, 40
  // bytes of 'x' are reported as invalid, and an empty file is neither.
  for (const Case& c : cases) {
    m_folder.Write(std::string("Data/") + c.m_name, c.m_contents);
    // Without this, a message from an earlier case would still be in the list while the next one
    // is checked.
    reports.m_reports.clear();
    // The getters below are asked with no OpenQRN or LoadHeader in between, so this constructor
    // form is enough to get the header's values.
    QRNFile file("Data\\", c.m_name, 0, false);
    EXPECT_FLOAT_EQ(file.GetVersion(), c.m_version) << c.m_name;
    EXPECT_EQ(file.IsTooNew(), c.m_tooNew) << c.m_name;
    EXPECT_EQ(reports.Count(std::string("File ") + c.m_name + " is a higher version than this EXE can load."),
              c.m_tooNew ? 1 : 0);
    EXPECT_EQ(reports.Count(std::string("File '") + c.m_name + "' is not a valid QRN file."), c.m_invalid ? 1 : 0)
        << c.m_name;
  }
  QRNFile missing("Data\\", "Missing.qdp", 0, false);
  EXPECT_EQ(missing.GetErrorState(), QRNFile::kErrorNotFound);
  // A header record without HEDR still has its other sub-records read: the author comes from CNAM.
  QRNFile noHedr("Data\\", "NoHedr.qdp", 0, false);
  EXPECT_STREQ(noHedr.GetAuthor(), "Bo");
}

TEST_F(QRNFileReaderTest, ChunkDataIsCutToTheCallersSizeAndCanBeReadTwice) {
  ReportCapture reports;
  m_folder.Write("Data/Chunks.qdp",
                 HeaderRecordBytes(2) + RecordBytes("MISC", 0, 0x800, Layout().Chunk("DATA", "abcdefghij").Get()));
  QRNFile file("Chunks.qdp");
  ASSERT_TRUE(file.OpenQRN(false, false));
  ASSERT_TRUE(file.NextForm());
  // One byte longer than the largest size passed below, so a byte written past the ten of the data
  // can be seen.
  char buffer[17] = {};
  ASSERT_TRUE(file.GetChunkData(buffer, 4));
  // A cut text still ends in a zero: with room for 4 bytes, three characters are kept and the
  // fourth byte is the terminator.
  EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
  EXPECT_EQ(reports.Count("Chunk size 10 too big in chunk DATA_ID in form MISC_ID (00000800).\r\nMax size is 4, "
                          "data truncated to \"abc\".",
                          static_cast<int>(WarningCategory::Forms)),
            1);
  // Size 0 means no bound, so the buffer must hold the whole sub-record. The second 16 repeats the
  // read on the same sub-record, which shows that reading does not use it up.
  for (uint32_t size : {0u, 16u, 16u}) {
    std::memset(buffer, '-', sizeof(buffer));
    ASSERT_TRUE(file.GetChunkData(buffer, size));
    EXPECT_EQ(std::string(buffer, 11), "abcdefghij-");  // the size only bounds, never pads
  }
}

TEST_F(QRNFileReaderTest, ANumberFromASubRecordOfAnotherSizeIsNotAccepted) {
  ReportCapture reports;
  // Plain literals work here because no byte is zero; data with a zero inside needs std::string
  // with an explicit length, or it would end at that zero.
  const std::string data = Layout().Chunk("DATA", "\x01\x02\x03\x04\x05\x06").Chunk("XNUM", "\x07\x08").Get();
  m_folder.Write("Data/Numbers.qdp", HeaderRecordBytes(2) + RecordBytes("MISC", 0, 0x800, data));
  QRNFile file("Numbers.qdp");
  ASSERT_TRUE(file.OpenQRN(false, false));
  ASSERT_TRUE(file.NextForm());
  uint32_t value = 0;
  // A false return does not mean the output is untouched: value has been overwritten, so callers
  // must check the result before using it.
  EXPECT_FALSE(file.GetChunkDataUInt32(&value));
  EXPECT_EQ(value, 0x04030201u);  // the first four bytes whole, never cut to three and a zero
  EXPECT_EQ(reports.Count("Chunk size 6 too big in chunk DATA_ID in form MISC_ID (00000800).",
                          static_cast<int>(WarningCategory::Forms)),
            1);
  // Filled with 9 so that leftovers would show. Bytes 05 06 land in the low half of the second
  // word and the upper half becomes 0, giving 0x0605 and not a mix with the old value.
  uint32_t words[2] = {9, 9};
  EXPECT_FALSE(file.GetChunkUInt32Array(words, 2));  // 6 of 8 bytes
  EXPECT_EQ(words[0], 0x04030201u);
  EXPECT_EQ(words[1], 0x0605u);
  uint16_t half = 0;
  // The same six-byte sub-record is read a third time, now as two bytes: the low two are given,
  // and the size mismatch still makes the call fail.
  EXPECT_FALSE(file.ReadUInt16(&half));
  EXPECT_EQ(half, 0x0201u);
  ASSERT_TRUE(file.NextChunk());
  EXPECT_TRUE(file.ReadUInt16(&half));
  EXPECT_EQ(half, 0x0807u);
  // value held 0x04030201 before this call, so the result 0x0807 proves that the upper two bytes
  // were cleared.
  EXPECT_FALSE(file.GetChunkDataUInt32(&value));  // too short: the missing bytes are 0
  EXPECT_EQ(value, 0x0807u);
}

TEST_F(QRNFileReaderTest, ContainersAreEnteredAndIgnoredRecordsSkippedWhenAsked) {
  ReportCapture reports;
  const std::string edid = Layout().Chunk("EDID", std::string("x\0", 2)).Get();
  // Each record is 24 + 8 = 32 bytes. The second carries flag 0x1000, which marks it as ignored,
  // so 0x901 must be absent from the walk below.
  std::string inner = RecordBytes("MISC", 0, 0x900, edid) + RecordBytes("MISC", 0x1000, 0x901, edid);
  // The data of this record is whole records, not sub-records. Its size field counts just those 2
  // * 32 = 64 bytes, whereas a group's size includes its own 24-byte header.
  std::string toftRecord = Layout().Sig("TOFT").U32(uint32_t(inner.size())).U32(0).U32(0x12345678).U32(0).U16(40)
                               .U16(0).Raw(inner).Get();
  const std::string file = HeaderRecordBytes(8) +
                           GroupBytes(CodeOf("KYWD"), 0, RecordBytes("KYWD", 0, 0x800, edid)) +
                           GroupBytes(CodeOf("MISC"), 0, toftRecord + RecordBytes("MISC", 0, 0x902, edid));
  m_folder.Write("Data/Containers.qdp", file);
  QRNFile data("Containers.qdp");
  data.SetLoadIndex(0);
  ASSERT_TRUE(data.OpenQRN(false, false));
  ASSERT_EQ(data.LoadHeader(), QRNFile::kErrorNone);
  EXPECT_TRUE(data.HasGroups());
  std::vector<std::string> walked;
  while (data.NextFormSkippingIgnored(true)) {
    // The signature is four characters with no terminator, hence the %.4s. For a group the form ID
    // slot holds the group type, so both top groups print as 00000000.
    char text[32];
    std::snprintf(text, sizeof(text), "%.4s:%08X", reinterpret_cast<const char*>(&data.GetCurrentHeader().m_signature),
                  data.GetCurrentHeader().m_formID);
    walked.push_back(text);
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"GRUP:00000000", "KYWD:00000800", "GRUP:00000000", "TOFT:12345678",
                                              "MISC:00000900", "MISC:00000902"}));

  // SkipGroup steps over a whole group; SeekToForm enters only the groups the form belongs in.
  data.Rewind(true);
  // The first step stops on the KYWD group's header. SkipGroup passes its contents, so the next
  // step lands on the MISC group and not on record 0x800.
  ASSERT_TRUE(data.NextForm());
  ASSERT_TRUE(data.SkipGroup());
  ASSERT_TRUE(data.NextForm());
  EXPECT_EQ(data.GetCurrentHeader().GetGroupLabel(), CodeOf("MISC"));
  QRNPlaceholderForm keyword(kFormTypeKYWD);
  keyword.SetFormID(0x800, false);
  // The reader stands in the MISC group by now, behind the record asked for, so the search cannot
  // depend on the current position. The record lies after the 52-byte file header and the 24-byte
  // group header.
  EXPECT_TRUE(data.SeekToForm(&keyword));
  EXPECT_EQ(data.GetFormOffset(), 52u + 24u);
  keyword.SetFormID(0x801, false);
  // A form that is not in the file is an ordinary false result and raises no warning, as the empty
  // report list confirms.
  EXPECT_FALSE(data.SeekToForm(&keyword));
  EXPECT_TRUE(reports.m_reports.empty());
}

TEST_F(QRNFileReaderTest, DamagedFilesAreReportedWithTheFileAndOffsetAndNeverReadPastTheirData) {
  ReportCapture reports;
  const std::string edid = Layout().Chunk("EDID", std::string("ok\0", 3)).Get();
  const std::string good = RecordBytes("MISC", 0, 0x800, edid);  // 33 bytes
  const std::string head = HeaderRecordBytes(5);                   // 52 bytes
  std::string nested = GroupBytes(CodeOf("MISC"), 0, GroupBytes(0, 7, good));
  // Byte 4 is the low byte of the size field, and 24 skips the outer header. The extra record
  // appended in the case table keeps the claimed 70 bytes inside the file, so only the check
  // against the parent can catch them.
  nested[24 + 4] = 70;  // the inner group claims 70 bytes inside a 57-byte parent
  std::string recordInGroup = GroupBytes(CodeOf("MISC"), 0, good);
  // The claimed end is 76 + 24 + 40 = 140. Two records follow the group in the case table, making
  // the file 175 bytes long, so this is not an overrun of the file.
  recordInGroup[24 + 4] = 40;  // the record claims 40 data bytes, its group holds 9
  std::string smallGroup = GroupBytes(CodeOf("MISC"), 0, "");
  smallGroup[4] = 10;
  // Compressed data starts with the inflated length as a u32, then the zlib stream. Here the
  // length is right but the stream stops after 10 bytes.
  const std::string zlibBroken = Layout().U32(64).Raw(Deflated(std::string(64, 'a')).substr(0, 10)).Get();
  const std::string zlibGarbage = Layout().U32(64).Raw("this is no zlib data").Get();
  // The stream itself is whole and inflates to 9 bytes; only the length in front is wrong.
  const std::string zlibLies = Layout().U32(0x7FFFFFFF).Raw(Deflated(edid)).Get();
  // The sub-record claims 50 bytes and has 2, so the record's data is 4 + 2 + 2 = 8 bytes, the
  // size named in the expected warning.
  const std::string overrun = Layout().Sig("EDID").U16(50).Raw("ok").Get();
  struct Case {
    const char* m_what;
    std::string m_contents;
    const char* m_message;  // the warning, which names the file and the offset
    uint32_t m_goodRecords;  // records read before the damage
    bool m_recordDamaged;    // the damage is in the data of the last record read
  };
  const Case cases[] = {
      {"truncated header", head + good + good.substr(0, 10),
       "File 'Bad.qdp' ends inside a record header: the header at offset 85 is cut short after 10", 1, false},
      {"record past the end", head + good + RecordBytes("MISC", 0, 0x801, edid).substr(0, 30),
       "Record MISC (00000801) in Bad.qdp runs past the end of the file.\r\nOffset = 85", 1, false},
      {"group past the end", head + GroupBytes(CodeOf("MISC"), 0, good).substr(0, 40),
       "Group at offset 52 in 'Bad.qdp' runs past the end of the file", 0, false},
      {"group smaller than its header", head + smallGroup + good,
       "Group at offset 52 in 'Bad.qdp' has a size of 10 bytes, smaller than its 24-byte header.", 0, false},
      {"nested group overruns its parent", head + nested + good,
       "Group GRUP (00000007) at offset 76 in 'Bad.qdp' overruns the group that holds it", 0, false},
      {"record overruns its group", head + recordInGroup + good + good,
       "Record MISC (00000800) at offset 76 in 'Bad.qdp' overruns the group that holds it", 0, false},
      {"broken zlib stream", head + RecordBytes("NPC_", 0x40000, 0x805, zlibBroken),
       "QRNFile Error: ZLib stream did not terminate.\r\nCompressed record NPC_ (00000805) in Bad.qdp", 0, true},
      {"not a zlib stream", head + RecordBytes("NPC_", 0x40000, 0x806, zlibGarbage),
       "QRNFile Error inflating ZLib stream.\r\nCompressed record NPC_ (00000806) in Bad.qdp", 0, true},
      {"lying inflated length", head + RecordBytes("NPC_", 0x40000, 0x807, zlibLies),
       "QRNFile Error inflating ZLib stream.", 0, true},
      {"sub-record past its record", head + RecordBytes("MISC", 0, 0x808, overrun),
       "Record MISC (00000808) in Bad.qdp: its sub-records overrun its data size of 8 bytes. The record is skipped. "
       "Its header is at offset 52.",
       0, true},
      {"record of type 0", head + good + std::string(24, '\0'), "", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_what);
    reports.m_reports.clear();
    m_folder.Write("Data/Bad.qdp", c.m_contents);
    QRNFile file("Data\\", "Bad.qdp", 0, false);
    // The damage lies behind the header record, so constructing the file succeeds and the fault
    // shows only during the walk.
    EXPECT_EQ(file.GetErrorState(), QRNFile::kErrorNone);
    ASSERT_TRUE(file.OpenQRN(false, false));
    uint32_t good = 0;
    bool damaged = false;
    while (file.NextForm()) {
      if (file.GetCurrentHeader().IsGroup()) continue;
      // Damage inside a record's data surfaces here and not in NextForm, because the record's own
      // size is sound. The walk can therefore go on to the next record.
      if (!file.LoadRecordData()) {
        damaged = true;
        EXPECT_EQ(file.GetChunkType(), 0u);  // a damaged record has no sub-records
        EXPECT_EQ(file.GetChunkPointer(), nullptr);
        continue;
      }
      ++good;
    }
    EXPECT_EQ(good, c.m_goodRecords);
    EXPECT_EQ(damaged, c.m_recordDamaged);
    EXPECT_FALSE(file.NextForm());  // the walk stays ended
    // An empty message marks the case with no warning to look for: the record of type 0.
    if (c.m_message[0]) {
      EXPECT_EQ(reports.Count(c.m_message, static_cast<int>(WarningCategory::MasterFile)), 1);
    }
    // Batch mode answers the question to cut the file No: it is left as it was.
    EXPECT_EQ(m_folder.Read("Data/Bad.qdp"), c.m_contents);
    EXPECT_FALSE(m_folder.Exists("Data/Bad.qdp.uncut"));
  }
}

TEST_F(QRNFileReaderTest, CuttingADamagedFileKeepsACopyOfTheUncutFileBesideItFirst) {
  YesCapture capture;
  const std::string edid = Layout().Chunk("EDID", std::string("ok\0", 3)).Get();
  const std::string good = RecordBytes("MISC", 0, 0x800, edid);
  // The header claims 40 records, but two of 33 bytes follow. The 30 zero bytes then start at 52 +
  // 33 + 33 = 118, where the file is to be cut.
  const std::string damaged = HeaderRecordBytes(40) + good + good + std::string(30, '\0');
  m_folder.Write("Data/Cut.qdp", damaged);
  QRNFile file("Cut.qdp");
  QRNFile::ResetGlobalFormCounter();
  ASSERT_TRUE(file.OpenQRN(false, false));
  ASSERT_EQ(file.LoadHeader(), QRNFile::kErrorNone);
  EXPECT_EQ(file.GetRecordCount(), 40u);
  QRNFile::ResetGlobalFormCounter();  // as the loader does per file
  uint32_t records = 0;
  while (file.NextForm()) ++records;
  EXPECT_EQ(records, 2u);
  ASSERT_EQ(capture.Questions().size(), 1u);
  EXPECT_NE(capture.Questions()[0].find("Trying to load a bad form in QRNFile::NextForm.\r\nFile = Cut.qdp\r\nOffset = "
                                        "118\r\nFile size = 148\r\n"),
            std::string::npos);
  EXPECT_EQ(m_folder.Read("Data/Cut.qdp.uncut"), damaged);
  EXPECT_EQ(capture.Count("A copy of the file as it was is kept as 'Data\\Cut.qdp.uncut'."), 1);
  // Cut at the bad record; the header's count is the header record and the records read so far.
  const std::string cut = m_folder.Read("Data/Cut.qdp");
  ASSERT_EQ(cut.size(), 118u);
  EXPECT_EQ(cut.substr(0, 24), damaged.substr(0, 24));
  // The count sits at 24 (record header) + 6 (sub-record header) + 4 (version) = 34.
  EXPECT_EQ(QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(cut.data()) + 34, false), 3u);
  // The 66 bytes are the two 33-byte records, which the cut must leave unchanged.
  EXPECT_EQ(cut.substr(52), damaged.substr(52, 66));
  file.CloseQRN();
  QRNFile again("Data\\", "Cut.qdp", 0, false);
  EXPECT_EQ(again.GetRecordCount(), 3u);
}

TEST_F(QRNFileReaderTest, MastersAreResolvedByNameAndChangesOnDiskAreNoticed) {
  ReportCapture reports;
  m_folder.Write("Data/A.qdm", std::string(10, 'a'));
  QRNFile plugin("P.qdp");
  plugin.AddMaster("A.qdm");
  plugin.AddMaster("B.qdm");  // not on disk: size 0
  plugin.AddMaster("a.QDM");  // already a master
  plugin.AddMaster("P.qdp");  // its own name
  // Names are compared without regard to case, so a.QDM counts as A.qdm; with the plugin's own
  // name also refused, two masters remain.
  ASSERT_EQ(plugin.GetMasterCount(), 2u);
  EXPECT_TRUE(plugin.HasMaster("b.qdm"));
  // B.qdm was absent when added and still is, which does not count as a change.
  EXPECT_FALSE(plugin.MastersChanged());
  m_folder.Write("Data/A.qdm", std::string(11, 'a'));
  EXPECT_TRUE(plugin.MastersChanged());

  QRNFile a("A.QDM");
  QRNFile other("Other.qdm");
  QRNFile* files[] = {&other, &a};
  EXPECT_EQ(plugin.GetFileByLocalIndex(1), nullptr);  // before resolution
  // False because B.qdm is not in the list, yet A.qdm is still resolved: a failed call leaves a
  // partly filled set of masters.
  EXPECT_FALSE(plugin.ResolveMasters(files, true));
  // Local index 0 is the plugin itself and masters start at 1. GetMasterLocalIndex also gives 0
  // for a file that is no master, so 0 must not be read as a position in the list.
  EXPECT_EQ(plugin.GetFileByLocalIndex(0), &plugin);
  EXPECT_EQ(plugin.GetFileByLocalIndex(1), &a);
  EXPECT_EQ(plugin.GetFileByLocalIndex(2), nullptr);
  EXPECT_EQ(plugin.GetMasterLocalIndex(&a), 1u);
  EXPECT_EQ(plugin.GetMasterLocalIndex(&other), 0u);
  EXPECT_EQ(reports.Count("Missing Masterfile: B.qdm", static_cast<int>(WarningCategory::MasterFile)), 1);
  EXPECT_TRUE(QRNFile::IsNameInFileList("other.QDM", files));

  // Every master-flagged file of the list that is not yet a master.
  a.SetStateFlag0(true);
  other.SetStateFlag0(true);
  // Master positions count from 1, so this drops A.qdm and B.qdm moves up to take its place.
  plugin.RemoveMaster(1);
  EXPECT_STREQ(plugin.GetMasterName(1), "B.qdm");
  EXPECT_TRUE(plugin.AddLoadedMasters(files));
  // The result tells whether something was added; the second call finds both files already listed.
  EXPECT_FALSE(plugin.AddLoadedMasters(files));
  EXPECT_EQ(plugin.GetMasterCount(), 3u);
  // New masters follow the order of the file list, Other.qdm before A.QDM, and take the spelling
  // of the file object.
  EXPECT_STREQ(plugin.GetMasterName(3), "A.QDM");
}

// The holder byte of a plugin's stamp is taken only when it names the
// current user or the region system; otherwise the form keeps the holder it
// has. Masters' and temporary forms' stamps are taken as read.
TEST_F(QRNFileReaderTest, APluginStampNamingAnotherUserLeavesTheFormsHolderAsItWas) {
  ReportCapture reports;
  FakeVersionControl services;  // current user 3
  struct Case {
    bool m_master;
    bool m_temporary;
    uint32_t m_recordHolder;
    uint32_t m_expectedHolder;
  };
  const uint32_t previousHolder = 7;
  // Holder 0 is treated like another user's: in a plugin it does not clear the previous holder 7.
  const Case cases[] = {
      {false, false, 5, previousHolder}, {false, false, 0, previousHolder}, {false, false, 3, 3},
      {false, false, 255, 255},          {true, false, 5, 5},               {false, true, 5, 5},
  };
  for (const Case& c : cases) {
    const uint32_t stamp = c.m_recordHolder << 24 | 0x00424C0C;  // last user 0x42, month count 0x4C, day 12
    const std::string name = c.m_master ? "Stamp.qdm" : "Stamp.qdp";
    m_folder.Write("Data/" + name,
                   HeaderRecordBytes(1, false, 0x3F70A3D7, c.m_master ? 1u : 0u) +
                       GroupBytes(CodeOf("GLOB"), 0, RecordBytes("GLOB", 0, 0x900, "", false, stamp, 0x0009)));
    QRNFile data(name.c_str());
    data.SetLoadIndex(0);
    ASSERT_TRUE(data.OpenQRN(false, false));
    ASSERT_EQ(data.LoadHeader(), QRNFile::kErrorNone);
    // The first step gives the GLOB group, the second the record whose header is read into the
    // form.
    ASSERT_TRUE(data.NextForm());
    ASSERT_TRUE(data.NextForm());
    PlainForm form;
    form.SetFlags(c.m_temporary ? QRNForm::kFlagTemporary : 0);
    // The lower three bytes differ from the record's, so the check below can tell that date and
    // last user were replaced even where the holder stays.
    form.SetStamp(previousHolder << 24 | 0x00110101);
    data.ReadFormHeaderInto(&form);
    EXPECT_EQ(form.GetStamp() >> 24, c.m_expectedHolder) << name << " holder " << c.m_recordHolder;
    EXPECT_EQ(form.GetStamp() & 0x00FFFFFF, 0x00424C0Cu) << name;  // date and last user as read
    EXPECT_EQ(form.GetRevision(), 9u);
    data.CloseQRN();
  }
}

// While a header is rewritten in place, a header read keeps the author,
// description and masters held in memory and takes the rest from the file.
TEST_F(QRNFileReaderTest, AHeaderReadDuringARewriteKeepsTheTextsAndMastersInMemory) {
  ReportCapture reports;
  const std::string data = Layout()
                               .Sig("HEDR").U16(12).U32(0x3F70A3D7).U32(7).U32(0x1234)
                               .Chunk("CNAM", std::string("Disk\0", 5))
                               .Chunk("SNAM", std::string("Old\0", 4))
                               .Chunk("MAST", std::string("Disk.qdm\0", 9))
                               .Sig("DATA").U16(8).U32(99).U32(0)
                               .Sig("INTV").U16(4).U32(42)
                               .Get();
  m_folder.Write("Data/Refresh.qdp", RecordBytes("QRN4", 0, 0, data));
  for (const bool refresh : {false, true}) {
    QRNFile file("Data\\", "Refresh.qdp", 0, false);
    // Set after construction, since the constructor may already have filled these from the file;
    // LoadHeader then has to choose between memory and disk.
    file.SetAuthor("Memory");
    file.SetDescription("New");
    file.ClearMasterList();
    file.AddMaster("Memory.qdm");
    // The mode is static and so shared by all QRNFile objects. It is switched off right after the
    // read, or it would carry over into later ones.
    QRNFile::SetHeaderRefreshMode(refresh);
    EXPECT_EQ(file.LoadHeader(), QRNFile::kErrorNone);
    QRNFile::SetHeaderRefreshMode(false);
    file.CloseQRN();
    EXPECT_STREQ(file.GetAuthor(), refresh ? "Memory" : "Disk");
    EXPECT_STREQ(file.GetDescription(), refresh ? "New" : "Old");
    ASSERT_EQ(file.GetMasterCount(), 1u);
    EXPECT_STREQ(file.GetMasterName(1), refresh ? "Memory.qdm" : "Disk.qdm");
    // 99 comes from the DATA that follows MAST in the header, as Disk.qdm does not exist.
    // Memory.qdm is not on disk either and got size 0 when added.
    EXPECT_EQ(file.GetMasterSize(1), refresh ? 0u : 99u);
    EXPECT_EQ(file.GetRecordCount(), 7u);
    EXPECT_EQ(file.GetNextStringID(), 42u);
  }
}
