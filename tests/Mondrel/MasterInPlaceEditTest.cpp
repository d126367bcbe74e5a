// The in-place master editor on real files in both byte orders: the walk,
// inserts, replacements and removals with their group sizes and header
// counts, the safety of the master until the edits are whole, refusal of
// damaged files, the group rules, the per-record repairs and the exclusive
// hold on the master against another process.

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/misc/DataDialog/FileDetailsList.h"
#include "Mondrel/misc/VersionControl/CheckInRecords.h"
#include "Mondrel/MasterFilePieces.h"
#include "Mondrel/OtherProcessHold.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Builds a small master file in memory, lets the in-place editor change it on disk, and compares
// the whole file with bytes laid out independently for the expected result. The fixture writes the
// master into a temporary working folder and reads its header; a test then opens an editor on that
// file, edits through pointers into the editor's view, closes it and reads the disk again. The
// close matters, because the edits reach the master there. The last test checks the group nesting
// rules on headers alone, without a file.
uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

// The pieces of the fixture master, built so that each test can lay out
// the file it expects after an edit.
struct Pieces : MasterFilePieces {
  using MasterFilePieces::MasterFilePieces;
  // The name goes into an EDID subrecord: 4 bytes of signature, 2 of length, then the text with
  // its terminator. "One" gives 10 data bytes, so with the 24-byte record header the keyword takes
  // 34 bytes; the size tests below rest on these numbers.
  std::string Keyword(uint32_t id, const std::string& name) {
    FixtureBuilder b(big);
    return b.Record("KYWD", id, b.Text("EDID", name));
  }
  // The file around a body: header record flagged as a master, record count
  // and next object ID as given.
  std::string File(const std::string& body, uint32_t count, uint32_t nextID = 0x900) {
    return HeaderRecord(1, count, nextID) + body;
  }
};

// Keywords, a cell with its children, a topic with its children, a global.
struct Master {
  // Children do not sit inside their parent's record: the group of type 6 follows the CELL record
  // and the group of type 7 follows the DIAL record, with the parent's ID as label. A "run" is the
  // parent together with that group, kept as its own string so that a test can find its offset or
  // leave it out of the expected file.
  explicit Master(bool big) : p(big) {
    keywords = p.Group(0, Code("KYWD"), p.Keyword(0x801, "One") + p.Keyword(0x802, "Two"));
    cellRun = p.Record("CELL", 0x900) + p.Group(6, 0x900, p.Group(9, 0x900, p.Record("REFR", 0x901)));
    cells = p.Group(0, Code("CELL"), p.Group(2, 0, p.Group(3, 0, cellRun)));
    topicRun = p.Record("DIAL", 0x950) + p.Group(7, 0x950, p.Record("INFO", 0x951));
    topics = p.Group(0, Code("DIAL"), topicRun);
    globals = p.Group(0, Code("GLOB"), p.Record("GLOB", 0x960));
  }
  // The header's count takes in group headers and the header record itself as well as the forms: 1
  // + 4 + 2 + 4 + 2 + 3 + 1 = 17. A change to the layout above must change this sum too, or the
  // expected files no longer match.
  std::string Bytes() { return p.File(keywords + cells + topics + globals, kCount); }
  // header, 4 top groups, 2 keywords, 2 + 2 cell groups, cell, ref, topic, its group, info, global
  static constexpr uint32_t kCount = 1 + 4 + 2 + 4 + 2 + 3 + 1;
  Pieces p;
  std::string keywords, cellRun, cells, topicRun, topics, globals;
};

// The parameter is the byte order, true for big-endian, so the tests of this fixture run once on a
// file in the machine's order and once on a swapped one.
class InPlaceEdit : public ::testing::TestWithParam<bool> {
 protected:
  // The master must be on disk before LoadHeader, which tells m_file the byte order, and the
  // reader is closed again before an editor opens the same path. The last check proves that the
  // bytes built for the parameter are recognised as that order.
  void SetUp() override {
    std::filesystem::create_directories("Data");
    m_master = Master(GetParam()).Bytes();
    Write(m_master);
    m_file.SetStateFlag0(true);
    ASSERT_EQ(m_file.LoadHeader(), QRNFile::kErrorNone);
    m_file.CloseQRN();
    ASSERT_EQ(m_file.NeedsByteSwap(), GetParam());
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // when the call returns. Earlier contents are replaced, which lets a test put its own file in
  // place of the one SetUp wrote.
  void Write(const std::string& bytes) { std::ofstream("Data/Main.qdm", std::ios::binary) << bytes; }
  std::string OnDisk() const { return m_folder.Read("Data/Main.qdm"); }
  // Searches m_master, not the disk, and returns the first match, so the piece has to be unique in
  // the file and the offset holds only while nothing before it has changed size. A miss fails the
  // test but still returns a value, because ASSERT cannot be used in a function that returns one.
  uint32_t OffsetOf(const std::string& piece) const {
    const size_t at = m_master.find(piece);
    EXPECT_NE(at, std::string::npos);
    return uint32_t(at);
  }
  // Makes the kind of entry by which the editor is told which record is meant: where it starts,
  // its type and its ID. The piece may be a whole run, since a run starts with its parent record.
  FileDetailsEntry Entry(const std::string& piece, const char (&type)[5], uint32_t id) const {
    FileDetailsEntry entry;
    entry.offset = OffsetOf(piece);
    entry.signature = Code(type);
    entry.formID = id;
    return entry;
  }

  // The order of these members counts: the temporary folder is entered first and left last, so the
  // relative "Data" paths stay valid for as long as the handler and the file exist.
  TemporaryWorkingFolder m_folder;
  HandlerTestScope m_handler;
  QRNFile m_file{"Main.qdm", "Data\\"};
  std::string m_master;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ByteOrders, InPlaceEdit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(InPlaceEdit, OpeningAndClosingWithoutEditsLeavesTheMasterAsItWas) {
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  EXPECT_EQ(editor.GetUsedSize(), m_master.size());
  // The spare buffer behind the used bytes is the room into which records grow without a new
  // mapping.
  EXPECT_EQ(editor.GetMappedSize(), m_master.size() + QRNVersionControl::kDefaultBufferSize);
  // The walk steps into groups and over records, and ends at the used end.
  int headers = 0;
  // NextRecord gives group headers as well as records, so the number of steps equals the header's
  // own count of 17.
  for (uint8_t* header = editor.Rewind(); header != nullptr; header = editor.NextRecord()) ++headers;
  EXPECT_EQ(headers, int(Master::kCount));
  editor.CloseFile();
  EXPECT_TRUE(editor.WasLastCloseWritten());
  EXPECT_EQ(OnDisk(), m_master);
  // The editor works beside the master in this file; after a completed close it must be gone.
  EXPECT_FALSE(m_folder.Exists("Data/Main.qdm.vcedit"));
}

// The removed run is four headers of 24 bytes without data, 96 bytes. The type 3 group around it
// shrinks from 120 to 24, the type 2 group from 144 to 48 and the top group from 168 to 72. No
// group is pushed as open here: RemoveFormAt has to find the enclosing ones itself.
TEST_P(InPlaceEdit, RemovingACellTakesItsChildGroupsAndTheMasterChangesOnlyAtClose) {
  Master m(GetParam());
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  ASSERT_TRUE(editor.RemoveFormAt(Entry(m.cellRun, "CELL", 0x900)));
  // Until the edits are whole the master on disk is untouched.
  EXPECT_EQ(OnDisk(), m_master);
  editor.CloseFile();
  // The cell, its group of type 6 and the temporary group inside went; the
  // following top group of type 0 stayed; the enclosing sizes shrank.
  const std::string cells = m.p.Group(0, Code("CELL"), m.p.Group(2, 0, m.p.Group(3, 0, "")));
  // Cell, reference and their two groups leave the count, 17 to 13. The emptied groups stay,
  // because taking them out is the separate step RemoveEmptyGroups.
  EXPECT_EQ(OnDisk(), m.p.File(m.keywords + cells + m.topics + m.globals, Master::kCount - 4));
  EXPECT_EQ(OnDisk().size(), m_master.size() - m.cellRun.size());
}

// The GLOB top group begins directly after the topic's children, so a removal that runs one group
// too far would take it as well. Topic, child group and info go, 17 to 14, and the DIAL group
// stays as a bare 24-byte header.
TEST_P(InPlaceEdit, RemovingATopicTakesItsTopicChildrenButNeverTheNextTopGroup) {
  Master m(GetParam());
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  ASSERT_TRUE(editor.RemoveFormAt(Entry(m.topicRun, "DIAL", 0x950)));
  editor.CloseFile();
  EXPECT_EQ(OnDisk(), m.p.File(m.keywords + m.cells + m.p.Group(0, Code("DIAL"), "") + m.globals, Master::kCount - 3));
}

TEST_P(InPlaceEdit, ReplacingGrowsKeepsOrShrinksTheRecordAndItsGroups) {
  struct Case {
    const char* name;
    std::string editorID;
  };
  // Against "One" the names change the record by +10, 0 and -2 bytes, which moves the bytes behind
  // it up, not at all, or down.
  for (const Case& c : {Case{"grow", "OneLongerName"}, Case{"equal", "Uno"}, Case{"shrink", "1"}}) {
    SCOPED_TRACE(c.name);
    // The previous case has changed the file on disk, so it starts again from the original;
    // OffsetOf also relies on that.
    Write(m_master);
    Master m(GetParam());
    const std::string replacement = m.p.Keyword(0x801, c.editorID);
    QRNVersionControl editor(&m_file);
    ASSERT_TRUE(editor.OpenFile(&m_file));
    uint8_t* old = editor.FindRecordAt(Entry(m.p.Keyword(0x801, "One"), "KYWD", 0x801));
    ASSERT_NE(old, nullptr);
    // ReplaceRecord gets no enclosing group as an argument, so the caller pushes it first. Without
    // it the keyword group's size would not follow the record.
    editor.PushOpenGroup(editor.GetView() + OffsetOf(m.keywords));
    const uint32_t used = editor.GetUsedSize();
    ASSERT_TRUE(editor.ReplaceRecord(reinterpret_cast<const uint8_t*>(replacement.data()), old));
    const int32_t delta = int32_t(replacement.size()) - int32_t(m.p.Keyword(0x801, "One").size());
    EXPECT_EQ(editor.GetUsedSize(), uint32_t(int32_t(used) + delta));
    // A shrink carries the spare bytes down: the vacated tail reads as the spare area (zeros).
    if (delta < 0) {
      // Reads past the used size but inside the mapped spare buffer. For "1" these are the last
      // two bytes the file used before.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(editor.GetView()) + editor.GetUsedSize(), size_t(-delta)),
                std::string(size_t(-delta), '\0'));
    }
    editor.CloseFile();
    const std::string keywords = m.p.Group(0, Code("KYWD"), replacement + m.p.Keyword(0x802, "Two"));
    EXPECT_EQ(OnDisk(), m.p.File(keywords + m.cells + m.topics + m.globals, Master::kCount));
  }
}

// The limit is on the whole record with its header. With a buffer of 4096, 4073 data bytes make
// 4097 and are refused, while 4072 make exactly 4096 and go in.
TEST_P(InPlaceEdit, AnInsertUpToTheBufferSizeExpandsTheMapFirstAndOneByteMoreIsRefused) {
  constexpr uint32_t kBuffer = 4096;
  Master m(GetParam());
  QRNVersionControl editor(&m_file, kBuffer);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  editor.PushOpenGroup(editor.GetView() + OffsetOf(m.globals));
  const std::string tooLarge = m.p.Record("GLOB", 0x961, std::string(kBuffer - 24 + 1, 'x'));
  const std::string fits = m.p.Record("GLOB", 0x961, std::string(kBuffer - 24, 'x'));
  // The insert position is the end of the last group, which is also the end of the used bytes. It
  // is a pointer into the current view and is not used again after the insert that remaps. The
  // refused insert before that must leave it valid.
  uint8_t* end = editor.GetView() + editor.GetUsedSize();
  {
    LoadCapture capture;
    EXPECT_FALSE(editor.InsertRecord(reinterpret_cast<const uint8_t*>(tooLarge.data()), end));
    EXPECT_EQ(capture.Count("Form (00000961) exceeds maximum size."), 1);
  }
  // used + length reaches the mapped size exactly: the map grows first.
  ASSERT_EQ(editor.GetUsedSize() + fits.size(), editor.GetMappedSize());
  LoadCapture capture;
  ASSERT_TRUE(editor.InsertRecord(reinterpret_cast<const uint8_t*>(fits.data()), end));
  // The progress messages show that the remap took place; the mapped size cannot, since the used
  // size had not grown yet and used plus one buffer gives the same number as before.
  EXPECT_EQ(capture.m_flow,
            (std::vector<std::string>{"Attempting to expand file map...\r\n", "...success.\r\n"}));
  // Remapped at the used size plus one buffer: the record fills it exactly.
  EXPECT_EQ(editor.GetMappedSize(), m_master.size() + kBuffer);
  EXPECT_EQ(editor.GetUsedSize(), editor.GetMappedSize());
  // The inserted record lies in the GLOB group opened above, whose header must take the new size
  // before the file is closed.
  editor.WriteOpenGroupHeaders(true);
  // The inserted record uses 0x961, so the next free object ID is one above it. The expected
  // header below carries this value.
  m_file.SetNextFormID(0x962);
  editor.CloseFile();
  const std::string globals = m.p.Group(0, Code("GLOB"), m.p.Record("GLOB", 0x960) + fits);
  // Exactly the used bytes, version 0.94, the new record count and next object ID.
  EXPECT_EQ(OnDisk(), m.p.File(m.keywords + m.cells + m.topics + globals, Master::kCount + 1, 0x962));
}

TEST_P(InPlaceEdit, ADamagedOrTruncatedMasterIsRefusedAndLeftAsItIs) {
  Master m(GetParam());
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string grown = m_master;
  // Both literals are 0x1000, or 4096, in the file's byte order, far past the end of this master
  // of a few hundred bytes. The length 4 is given because the text would otherwise end at its
  // first zero byte.
  grown.replace(OffsetOf(m.globals) + 4, 4, GetParam() ? std::string("\0\0\x10\0", 4) : std::string("\0\x10\0\0", 4));
  std::string zeroGroup = m_master;
  // A group's size includes its own 24-byte header, so 0 cannot be a valid size.
  zeroGroup.replace(OffsetOf(m.globals) + 4, 4, std::string(4, '\0'));
  // The refusal must name its cause once and say once that the file cannot be edited. The 30
  // garbage bytes are more than a header's 24, so there is a full header's worth to judge by its
  // signature.
  for (const Case& c : {Case{"cut", m_master.substr(0, m_master.size() - 5), "truncated"},
                        Case{"group past the end", grown, "invalid length"},
                        Case{"group of size 0", zeroGroup, "invalid length"},
                        Case{"garbage", m_master + std::string(30, 'Z'), "not a record or group"}}) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    ReportCapture capture;
    QRNVersionControl editor(&m_file);
    EXPECT_FALSE(editor.OpenFile(&m_file));
    EXPECT_EQ(capture.Count(c.message), 1);
    EXPECT_EQ(capture.Count("cannot be edited in place"), 1);
    // Closing after a refused open must write nothing and leave no working file behind.
    editor.CloseFile();
    EXPECT_EQ(OnDisk(), c.bytes);
    EXPECT_FALSE(m_folder.Exists("Data/Main.qdm.vcedit"));
  }
}

TEST_P(InPlaceEdit, ARecordTypeAndAFileVersionAreChangedInPlace) {
  Master m(GetParam());
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  // The type is the first four bytes of the record, so nothing moves and no size changes. The
  // group around it keeps its GLOB label.
  ASSERT_TRUE(editor.ChangeRecordType(Entry(m.p.Record("GLOB", 0x960), "GLOB", 0x960), Code("GMST")));
  // A stale offset is found again by its ID.
  FileDetailsEntry stale = Entry(m.p.Keyword(0x802, "Two"), "KYWD", 0x802);
  // The offset now points into the middle of the record header, where no signature starts, so the
  // editor has to fall back on the form ID.
  stale.offset += 3;
  ASSERT_TRUE(editor.ChangeRecordType(stale, Code("LCRT")));
  // The fixture's header already carries the version the editor writes, so the expected header is
  // the one it started with.
  EXPECT_TRUE(editor.SetFileVersion());
  editor.CloseFile();
  std::string keywords = m.p.Group(0, Code("KYWD"), m.p.Keyword(0x801, "One") + m.p.Keyword(0x802, "Two"));
  // The second keyword is the last record of its group, so its signature is found by counting back
  // its length from the group's end.
  keywords.replace(keywords.size() - m.p.Keyword(0x802, "Two").size(), 4, Layout(GetParam()).Sig("LCRT").Get());
  const std::string globals = m.p.Group(0, Code("GLOB"), Layout(GetParam()).Sig("GMST").Get() +
                                                             m.p.Record("GLOB", 0x960).substr(4));
  EXPECT_EQ(OnDisk(), m.p.File(keywords + m.cells + m.topics + globals, Master::kCount));
}

TEST_P(InPlaceEdit, ChildGroupLabelsAndARecordSizeAreRepaired) {
  Master m(GetParam());
  // Labels of the cell's groups wrong, the keyword's data size wrong.
  std::string damaged = m_master;
  // The CELL record has no data, so its child group starts 24 bytes on. The label is at offset 8
  // of a group header, and the nested type 9 group begins right after the first group's header.
  const uint32_t cellGroup = OffsetOf(m.cellRun) + 24;
  const std::string wrongLabel = Layout(GetParam()).U32(0x123).Get();
  damaged.replace(cellGroup + 8, 4, wrongLabel);
  damaged.replace(cellGroup + 24 + 8, 4, wrongLabel);
  const uint32_t keyword = OffsetOf(m.p.Keyword(0x801, "One"));
  // The true data size is 10. OpenFile has to accept a wrong record size like this one, and wrong
  // child labels, or they could not be repaired in place.
  damaged.replace(keyword + 4, 4, Layout(GetParam()).U32(2).Get());
  Write(damaged);
  // A plain cell is filed in no list the clear empties: the test's own.
  auto cell = std::make_unique<QRNObjectCELL>();
  cell->SetFormID(0x900, true);
  ASSERT_TRUE(m_handler->AddForm(cell.get()));
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  // Both labels, on the type 6 group and on the type 9 group within it, must come back to the
  // cell's ID 0x900 from this one call on the cell record.
  EXPECT_TRUE(editor.FixChildGroupLabels(editor.GetView() + OffsetOf(m.cellRun)));
  LoadCapture capture;
  EXPECT_TRUE(editor.UpdateFormSize(editor.GetView() + keyword));
  EXPECT_EQ(capture.m_flow, (std::vector<std::string>{"FORM length changing from 2 to 10.\r\n"}));
  editor.CloseFile();
  EXPECT_EQ(OnDisk(), m_master);
}

// At first only the type 3 group is empty. Taking it out empties the type 2 group, and that in
// turn the CELL top group, so the removal has to carry on outwards: three headers go and the count
// falls from 13 to 10.
TEST_P(InPlaceEdit, EmptyGroupsAreRemovedWithTheSizesAroundThem) {
  Master m(GetParam());
  const std::string cells = m.p.Group(0, Code("CELL"), m.p.Group(2, 0, m.p.Group(3, 0, "")));
  Write(m.p.File(m.keywords + cells + m.topics + m.globals, Master::kCount - 4));
  m_master = OnDisk();
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  // m_file read a count of 17 in SetUp, before this shorter file was written, so it is set to the
  // 13 that the file now holds.
  m_file.SetRecordCount(Master::kCount - 4);
  EXPECT_TRUE(editor.RemoveEmptyGroups());
  editor.CloseFile();
  EXPECT_EQ(OnDisk(), m.p.File(m.keywords + m.topics + m.globals, Master::kCount - 7));
}

// The four records have 1 to 4 data bytes, so a move that used the wrong record's length would
// show in the result. The order a, b, land, navmesh becomes land, navmesh, b, a; the group's size
// and the count of 6 stay.
TEST_P(InPlaceEdit, SortingATemporaryGroupPutsLandAndNavmeshFirstThenTheReferencesLastToFirst) {
  Pieces p(GetParam());
  const std::string a = p.Record("REFR", 0x901, "a");
  const std::string b = p.Record("REFR", 0x902, "bb");
  const std::string land = p.Record("LAND", 0x903, "lll");
  const std::string navmesh = p.Record("NAVM", 0x904, "nnnn");
  Write(p.File(p.Group(9, 0x900, a + b + land + navmesh), 6));
  // Plain references are filed in no list the clear empties: the test's own.
  std::vector<std::unique_ptr<QRNObjectREFR>> references;
  // Forms are registered for the two references but not for LAND and NAVM, which are expected at
  // the front without one.
  for (uint32_t id : {0x901u, 0x902u}) {
    references.push_back(std::make_unique<QRNObjectREFR>());
    references.back()->SetFormID(id, true);
    ASSERT_TRUE(m_handler->AddForm(references.back().get()));
  }
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  EXPECT_TRUE(editor.SortChildGroups());
  editor.CloseFile();
  EXPECT_EQ(OnDisk(), p.File(p.Group(9, 0x900, land + navmesh + b + a), 6));
}

// The group claims 24 bytes while two keywords of 34 follow it. The recount has to take them in
// and arrive at 24 + 34 + 34 = 92, which restores the original file.
TEST_P(InPlaceEdit, AGroupSizeIsRecountedFromWhatBelongsInIt) {
  Master m(GetParam());
  // The keyword group claims only its header; its two keywords belong in it.
  std::string damaged = m_master;
  damaged.replace(OffsetOf(m.keywords) + 4, 4, Layout(GetParam()).U32(24).Get());
  Write(damaged);
  for (uint32_t id : {0x801u, 0x802u}) {
    // The keywords are left to the handler; nothing here deletes them, unlike the cell and the
    // references that other tests hold themselves.
    auto* keyword = new VLTKeyword();
    keyword->SetFormID(id, true);
    ASSERT_TRUE(m_handler->AddForm(keyword));
  }
  QRNVersionControl editor(&m_file);
  ASSERT_TRUE(editor.OpenFile(&m_file));
  ASSERT_TRUE(editor.UpdateGroupSize(editor.GetView() + OffsetOf(m.keywords)));
  editor.CloseFile();
  EXPECT_EQ(OnDisk(), m_master);
}

// The top byte of a form ID is the index of the master it belongs to. Index 0 lies below the
// removed one and stays, 2 moves down to 1, and 1 itself becomes 2, the file's own index after its
// two remaining masters.
TEST_P(InPlaceEdit, FileIndicesFollowARemovedMaster) {
  Pieces p(GetParam());
  // After master 1 of 0, 1, 2 went: two masters stay, the file's own index is 2.
  const std::string header = Layout(GetParam())
                                 .Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(5).U32(0x900)
                                 .Chunk("MAST", std::string("A.qdm", 6)).Sig("DATA").U16(8).U32(0).U32(0)
                                 .Chunk("MAST", std::string("C.qdm", 6)).Sig("DATA").U16(8).U32(0).U32(0)
                                 .Get();
  auto file = [&](uint32_t a, uint32_t b, uint32_t c) {
    return Layout(GetParam()).Sig("QRN4").U32(uint32_t(header.size())).U32(1).U32(0).U32(0).U16(40).U16(0).Get() +
           header +
           p.Group(0, Code("KYWD"), p.Keyword(a, "A") + p.Keyword(b, "B") + p.Keyword(c, "C"));
  };
  Write(file(0x00000801, 0x01000802, 0x02000803));
  // The header read in SetUp had no masters, so it is read again for the two named here, then
  // closed before the editor takes the file.
  ASSERT_EQ(m_file.LoadHeader(), QRNFile::kErrorNone);
  m_file.CloseQRN();
  // A static call: it opens, rewrites and closes the master by itself, so the result is on disk
  // when it returns.
  ASSERT_TRUE(QRNVersionControl::RemoveFileIndex(&m_file, 1));
  EXPECT_EQ(OnDisk(), file(0x00000801, 0x02000802, 0x01000803));
}

TEST_P(InPlaceEdit, AMasterHeldByAnotherProcessMakesTheOpenWaitAndCancelFails) {
  OtherProcessHold other("Data/Main.qdm");
  ASSERT_TRUE(other.IsHolding());
  // The hook captures nothing and can reach only static variables. They outlive one run of the
  // test, hence the reset below for the second byte order.
  static int s_waits;
  static std::string s_path;
  s_waits = 0;
  SetFileInUseWaitHook([](const char* path) -> HANDLE {
    ++s_waits;
    s_path = path;
    SetLastError(ERROR_CANCELLED);
    return INVALID_HANDLE_VALUE;  // the user cancels
  });
  {
    ReportCapture capture;
    QRNVersionControl editor(&m_file);
    EXPECT_FALSE(editor.OpenFile(&m_file));
    EXPECT_FALSE(editor.IsFileOpen());
    // Exactly one wait: a cancel ends the attempt and is not asked again.
    EXPECT_EQ(s_waits, 1);
    EXPECT_EQ(s_path, "Data\\Main.qdm");
  }
  // The hook is taken out before the hold is released, so the open at the end has to succeed
  // without its help.
  SetFileInUseWaitHook(nullptr);
  other.Release();
  EXPECT_EQ(OnDisk(), m_master);
  // Once the other editor is gone the master opens.
  QRNVersionControl editor(&m_file);
  EXPECT_TRUE(editor.OpenFile(&m_file));
}

// These rules work on header values in memory, so the test needs no byte order. In a group header
// the field m_flags holds the label and m_formID the group type.
TEST(InPlaceEditRules, GroupsNestOnlyAsTheTableSays) {
  auto top = [](const char (&label)[5]) {
    QRNRecordHeader group;
    group.m_signature = QRNRecordHeader::kGroupSignature;
    group.m_flags = MakeChunkID(label);
    group.m_formID = 0;
    return group;
  };
  auto typed = [](uint32_t type) {
    QRNRecordHeader group;
    group.m_signature = QRNRecordHeader::kGroupSignature;
    group.m_formID = type;
    return group;
  };
  struct Case {
    QRNRecordHeader outer;
    std::vector<uint32_t> allowed;
  };
  // The lists hold deeper levels too, not just direct children: type 9 may stand in a WRLD top
  // group as well as in type 6. Type 0 is in no list, since top groups do not nest, and type 7 is
  // allowed under DIAL alone.
  const Case cases[] = {{top("WRLD"), {1, 4, 5, 6, 8, 9}}, {top("CELL"), {2, 3, 6, 8, 9}}, {top("DIAL"), {7}},
                        {top("KYWD"), {}},                 {typed(1), {4, 5, 6, 8, 9}},  {typed(2), {3, 6, 8, 9}},
                        {typed(3), {6, 8, 9}},             {typed(4), {5, 6, 8, 9}},     {typed(5), {6, 8, 9}},
                        {typed(6), {8, 9}},                {typed(7), {}},              {typed(8), {}},
                        {typed(9), {}},                    {typed(10), {}}};
  for (const Case& c : cases) {
    for (uint32_t inner = 0; inner <= 10; ++inner) {
      const bool expected = std::find(c.allowed.begin(), c.allowed.end(), inner) != c.allowed.end();
      EXPECT_EQ(QRNVersionControl::IsGroupTypeAllowedIn(c.outer, inner), expected)
          << "outer type " << c.outer.m_formID << " label " << c.outer.m_flags << " inner " << inner;
    }
  }
  // Where a group may end: group headers by type, then a WRLD, CELL and DIAL record.
  QRNRecordHeader world;
  world.m_signature = MakeChunkID("WRLD");
  QRNRecordHeader cell;
  cell.m_signature = MakeChunkID("CELL");
  QRNRecordHeader topic;
  topic.m_signature = MakeChunkID("DIAL");
  struct End {
    uint32_t type;
    std::vector<uint32_t> groups;
    bool world, cell, topic;
  };
  // A group can end where something begins that cannot belong inside it. Type 6 may hold type 9
  // and so does not end before it, while type 8 holds no group and does. Type 3 does not end
  // before a CELL record, because cells are its contents; type 6 does, because the next cell
  // starts there.
  const End ends[] = {{0, {0}, false, false, false},          {1, {0}, true, false, false},
                      {2, {0, 2}, false, false, false},       {3, {0, 2, 3}, false, false, false},
                      {4, {0, 4}, true, false, false},        {5, {0, 4, 5}, true, false, false},
                      {6, {0, 2, 3, 4, 5}, true, true, false}, {9, {0, 2, 3, 4, 5}, true, true, false},
                      {7, {0}, false, false, true},           {8, {0, 2, 3, 4, 5, 9}, true, true, false},
                      {10, {}, false, false, false}};
  for (const End& e : ends) {
    for (uint32_t next = 0; next <= 10; ++next) {
      const bool expected = std::find(e.groups.begin(), e.groups.end(), next) != e.groups.end();
      EXPECT_EQ(QRNVersionControl::CanGroupTypeEndBefore(e.type, typed(next)), expected)
          << "group " << e.type << " before group " << next;
    }
    // Of the record types, WRLD, CELL and DIAL are tried, the ones followed by child groups of
    // their own; a DIAL record ends just the type 7 group of the topic before it.
    EXPECT_EQ(QRNVersionControl::CanGroupTypeEndBefore(e.type, world), e.world) << e.type;
    EXPECT_EQ(QRNVersionControl::CanGroupTypeEndBefore(e.type, cell), e.cell) << e.type;
    EXPECT_EQ(QRNVersionControl::CanGroupTypeEndBefore(e.type, topic), e.topic) << e.type;
  }
}
