// The derived copies of a master on real files: the main world's land, the
// copy without visible-distant groups, the copy in the other byte order read
// back by the other-order reader, and the load-optimised layout, each against
// the bytes it must have; a copy never changes the master and a failed one
// leaves no file.

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/MasterFilePieces.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Builds small masters byte by byte, has the version-control editor write a derived copy beside
// each, and compares that copy with bytes put together from the same pieces. Pieces makes records,
// groups and markers in one byte order; the fixture's Open writes them as Data/Main.qdm, loads the
// header and hands the file to the editor. The fixture tests that ask for a copy then call one
// copy method, look in Data for its result and end with ExpectMasterUnchanged, which closes the
// editor. The group-closing test works on a buffer in memory alone. The byte-order conversion has
// tests of its own outside the fixture, since it looks up the form of each record it converts.
uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

// The file and its pieces in one byte order.
struct Pieces : MasterFilePieces {
  using MasterFilePieces::MasterFilePieces;
  // A group header as the optimised copy writes it: stamp cleared.
  std::string PlainGroup(uint32_t type, uint32_t label, const std::string& contents, uint32_t size = 0) {
    // A size of 0 means it is worked out: the contents plus the 24 bytes of the header itself, so
    // an empty group has size 24. A record's size, in contrast, leaves its header out.
    return Layout(big).Sig("GRUP").U32(size != 0 ? size : uint32_t(contents.size() + 24)).U32(label).U32(type)
               .U32(0).U16(0).U16(0).Get() + contents;
  }
  std::string Sub(const char (&type)[5], const std::string& data) { return Layout(big).Chunk(type, data).Get(); }
  // A TOFT has the 24-byte shape of a record header, with the offset standing where a record has
  // its form ID. It is used in two ways: with size 0 and an offset it marks where moved data went,
  // and with a size and offset 0 it heads a run of moved info parts.
  std::string Toft(uint32_t size, uint32_t offset) {
    return Layout(big).Sig("TOFT").U32(size).U32(0).U32(offset).U32(0).U16(0).U16(0).Get();
  }
  std::string HeaderRecord(uint32_t flags) const { return MasterFilePieces::HeaderRecord(flags, 20); }
  std::string File(const std::string& body) { return HeaderRecord(1) + body; }
  // The info record with a data part: the header of the record with another data size.
  std::string InfoHeader(uint32_t id, uint32_t size) {
    // Takes flags, form ID and the remaining header fields from a whole record, bytes 8 to 23, and
    // replaces only signature and size. Both halves of a split info therefore carry the same form
    // ID and differ in their size alone.
    const std::string record = Record("INFO", id);
    return Layout(big).Sig("INFO").U32(size).Get() + record.substr(8, 16);
  }
};

class DerivedCopies : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The setting is global to the process, so its old value is kept here and put back in
    // TearDown; otherwise later tests would run with version control on.
    m_versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    std::filesystem::create_directories("Data");
  }
  void TearDown() override { QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl); }
  // Writes the master and opens it for the copies.
  void Open(const std::string& bytes) {
    // Kept as the reference for ExpectMasterUnchanged, so a test must open its master through this
    // method before it calls that one.
    m_master = bytes;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before LoadHeader reads them.
    std::ofstream("Data/Main.qdm", std::ios::binary) << bytes;
    m_file.SetStateFlag0(true);
    ASSERT_EQ(m_file.LoadHeader(), QRNFile::kErrorNone);
    m_file.CloseQRN();
    ASSERT_TRUE(m_editor.OpenFile(&m_file));
  }
  std::string Read(const char* name) const { return m_folder.Read(std::string("Data/") + name); }
  // The master is as it was once the editor lets go of it.
  void ExpectMasterUnchanged() {
    // The editor has no file open after this, so it belongs at the end of a test, after the last
    // copy call.
    m_editor.CloseFile();
    EXPECT_EQ(Read("Main.qdm"), m_master);
  }

  // The order of the members matters: the folder comes first and so is removed last, after the
  // editor and the file are gone. The editor is built with the address of m_file and has to follow
  // it.
  TemporaryWorkingFolder m_folder;
  HandlerTestScope m_handler;
  QRNFile m_file{"Main.qdm", "Data\\"};
  QRNVersionControl m_editor{&m_file};
  std::string m_master;
  bool m_versionControl = true;
};

}  // namespace

// Each TEST_P runs twice, with false for little-endian and true for big-endian files; the lambda
// gives the runs readable names.
INSTANTIATE_TEST_SUITE_P(ByteOrders, DerivedCopies, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST_P(DerivedCopies, TheLandCopyKeepsOnlyTheMainWorldsCellsAndLand) {
  Pieces p(GetParam());
  // The keywords here and the globals below stand before and after the worlds, to show that other
  // top-level groups are dropped on both sides.
  const std::string keywords = p.Group(0, Code("KYWD"), p.Record("KYWD", 0x801));
  // This world comes before the main one, 0x3C, and has a LAND of its own, so a copy that picked
  // land by record type alone would fail. Another world, 0x3D, follows the main one to show that
  // copying stops in time.
  const std::string otherWorld = p.Record("WRLD", 0x3B) + p.Group(1, 0x3B, p.Record("CELL", 0x70) + p.Record("LAND", 0x71));
  // The length 2 takes in the terminating zero, which is part of the stored text.
  const std::string persistentCell = p.Record("CELL", 0x80, p.Sub("EDID", std::string("P", 2)));
  // Covers both cases for a child group: the type 8 group holds no land and goes completely,
  // header included, while the type 9 group stays for LAND 0x83 and loses only its reference.
  const std::string persistentChildren =
      p.Group(6, 0x80, p.Group(8, 0x80, p.Record("REFR", 0x81)) + p.Group(9, 0x80, p.Record("REFR", 0x82) + p.Record("LAND", 0x83)));
  const std::string exteriorCell = p.Record("CELL", 0x90);
  const std::string mainWorld =
      p.Record("WRLD", 0x3C) +
      p.Group(1, 0x3C,
              persistentCell + persistentChildren + p.Record("NAVM", 0x84) +
                  p.Group(4, 0, p.Group(5, 0, exteriorCell + p.Group(6, 0x90, p.Group(9, 0x90, p.Record("LAND", 0x91) + p.Record("REFR", 0x92))))));
  const std::string lastWorld = p.Record("WRLD", 0x3D) + p.Group(1, 0x3D, p.Record("CELL", 0xA0));
  const std::string globals = p.Group(0, Code("GLOB"), p.Record("GLOB", 0x960));
  Open(p.File(keywords + p.Group(0, Code("WRLD"), otherWorld + mainWorld + lastWorld) + globals));

  ASSERT_TRUE(m_editor.CreateLandOnlyCopy());
  // Nested calls to Group work out the sizes again from the inside out, so this also checks that
  // each group still open around dropped data was given its smaller size.
  const std::string expected = p.File(p.Group(
      0, Code("WRLD"),
      p.Record("WRLD", 0x3C) +
          p.Group(1, 0x3C,
                  persistentCell + p.Group(6, 0x80, p.Group(9, 0x80, p.Record("LAND", 0x83))) +
                      p.Group(4, 0, p.Group(5, 0, exteriorCell + p.Group(6, 0x90, p.Group(9, 0x90, p.Record("LAND", 0x91))))))));
  EXPECT_EQ(Read("MainIlvarisLand.qdm"), expected);
  // The copy is written under a .tmp name first; nothing may remain under that name once the copy
  // has its final one.
  EXPECT_FALSE(m_folder.Exists("Data/MainIlvarisLand.qdm.tmp"));
  ExpectMasterUnchanged();
}

// A master with worlds but without 0x3C makes the call return false, and no land file is left, not
// even one with only a header.
TEST_P(DerivedCopies, WithoutTheMainWorldNoLandCopyIsMade) {
  Pieces p(GetParam());
  Open(p.File(p.Group(0, Code("WRLD"), p.Record("WRLD", 0x3B) + p.Group(1, 0x3B, p.Record("CELL", 0x70)))));
  EXPECT_FALSE(m_editor.CreateLandOnlyCopy());
  EXPECT_FALSE(m_folder.Exists("Data/MainIlvarisLand.qdm"));
  ExpectMasterUnchanged();
}

TEST_P(DerivedCopies, ADistantGroupBecomesTheTemporaryGroupItIsFollowedBy) {
  Pieces p(GetParam());
  const std::string persistent = p.Group(8, 0x900, p.Record("REFR", 0x901));
  const std::string distant = p.Group(10, 0x900, p.Record("REFR", 0x902));
  const std::string temporary = p.Group(9, 0x900, p.Record("REFR", 0x903));
  // Wraps the children in the full nesting of an interior cell. Merging removes one 24-byte group
  // header, so the groups of type 6, 3, 2 and 0 around it must each become 24 bytes smaller;
  // building the expected file through the same lambda gives those sizes.
  const auto cells = [&p](const std::string& children) {
    return p.Group(0, Code("CELL"), p.Group(2, 0, p.Group(3, 0, p.Record("CELL", 0x900) + p.Group(6, 0x900, children))));
  };
  const std::string globals = p.Group(0, Code("GLOB"), p.Record("GLOB", 0x960));
  // Alone, a distant group is one of type 9; with a type 9 after it the two are one.
  const std::string lone = p.Group(10, 0x950, p.Record("REFR", 0x951));
  Open(p.File(cells(persistent + distant + temporary) + globals + p.Group(0, Code("CELL"), p.Group(2, 0, p.Group(3, 0, p.Record("CELL", 0x950) + p.Group(6, 0x950, lone))))));

  ASSERT_TRUE(m_editor.RemoveDistantGroups());
  // The merged group keeps the distant group's header but for its type and size.
  const std::string merged = distant.substr(0, 24) + p.Record("REFR", 0x902) + p.Record("REFR", 0x903);
  // Only the first 16 header bytes are made new: signature, size, label and type. The last 8
  // header bytes come from the distant group through substr(16), and the temporary group's own
  // header is lost. The size counts the one remaining header and both records.
  std::string mergedHeader = Layout(GetParam()).Sig("GRUP").U32(uint32_t(merged.size())).U32(0x900).U32(9).Get();
  std::string mergedGroup = mergedHeader + merged.substr(16);
  std::string loneGroup = Layout(GetParam()).Sig("GRUP").U32(uint32_t(lone.size())).U32(0x950).U32(9).Get() + lone.substr(16);
  const std::string expected =
      p.File(cells(persistent + mergedGroup) + globals +
             p.Group(0, Code("CELL"), p.Group(2, 0, p.Group(3, 0, p.Record("CELL", 0x950) + p.Group(6, 0x950, loneGroup)))));
  EXPECT_EQ(Read("MainNO_VD.qdm"), expected);
  ExpectMasterUnchanged();
}

TEST_P(DerivedCopies, TheOptimisedCopyMovesTemporaryDataBehindThePersistentData) {
  Pieces p(GetParam());
  const std::string keywordRecord = p.Record("KYWD", 0x801);
  const std::string keywords = p.Group(0, Code("KYWD"), keywordRecord);
  const std::string ref901 = p.Record("REFR", 0x901);
  // This group is expected in the copy byte for byte, header included, as is the world's block
  // below. Only the groups that stay in the persistent part, and the new type 1 group around the
  // block, have plain headers.
  const std::string temporary = p.Group(9, 0x900, p.Record("REFR", 0x902));
  const std::string interior =
      p.Group(0, Code("CELL"), p.Group(2, 0, p.Group(3, 0, p.Record("CELL", 0x900) + p.Group(6, 0x900, p.Group(8, 0x900, ref901) + temporary))));
  const std::string block = p.Group(4, 0, p.Group(5, 0, p.Record("CELL", 0x90)));
  const std::string worlds = p.Group(0, Code("WRLD"), p.Record("WRLD", 0x3C) + p.Group(1, 0x3C, p.Record("CELL", 0x80) + block));
  // A voice info, a script info, an info with neither.
  const std::string edid = p.Sub("EDID", std::string("I", 2));
  const std::string voice = p.Sub("TRDT", std::string(8, '\x02')) + p.Sub("NAM1", std::string("Hi", 3));
  const std::string condition = p.Sub("CTDA", std::string(8, '\x03'));
  const std::string script = p.Sub("SCHR", std::string(4, '\x04')) + p.Sub("SCDA", std::string(6, '\x05'));
  const std::string topics = p.Group(0, Code("DIAL"),
                                     p.Record("DIAL", 0x950) + p.Group(7, 0x950, p.Record("INFO", 0x951, edid + voice + condition) +
                                                                                   p.Record("INFO", 0x952, condition + script) +
                                                                                   p.Record("INFO", 0x953, condition)));
  Open(p.File(keywords + interior + worlds + topics));
  ASSERT_TRUE(m_editor.CreateOptimizedCopy());

  // The persistent part with its markers (their offsets filled in below).
  const uint32_t header = uint32_t(p.HeaderRecord(0x11).size());
  std::string persistentPart;
  const std::string keywordsPlain = p.PlainGroup(0, Code("KYWD"), keywordRecord);
  const std::string interiorHead = p.Record("CELL", 0x900);
  // What is left closes up around the removed voice data, and the size in the header is that of
  // the remaining sub-records only.
  const std::string info951 = p.InfoHeader(0x951, uint32_t((edid + condition).size())) + edid + condition;
  const std::string info952 = p.InfoHeader(0x952, uint32_t(condition.size())) + condition;
  const std::string part951 = p.InfoHeader(0x951, uint32_t(voice.size())) + voice;
  const std::string part952 = p.InfoHeader(0x952, uint32_t(script.size())) + script;
  // The arguments are the offsets for the interior cell, the world, the voice data and the script,
  // in that order, which is the order of the markers in the file. The moved data itself lies in
  // another order: voice, script, interior, world.
  const auto build = [&](uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4) {
    const std::string cellChildren = p.PlainGroup(6, 0x900, p.PlainGroup(8, 0x900, ref901) + p.Toft(0, m1));
    return keywordsPlain +
           p.PlainGroup(0, Code("CELL"), p.PlainGroup(2, 0, p.PlainGroup(3, 0, interiorHead + cellChildren))) +
           p.PlainGroup(0, Code("WRLD"), p.Record("WRLD", 0x3C) + p.PlainGroup(1, 0x3C, p.Record("CELL", 0x80) + p.Toft(0, m2))) +
           p.PlainGroup(0, Code("DIAL"), p.Record("DIAL", 0x950) +
                                             p.PlainGroup(7, 0x950, info951 + p.Toft(0, m3) + info952 + p.Toft(0, m4) +
                                                                        p.Record("INFO", 0x953, condition)));
  };
  // Markers have a fixed size, so a build with zero offsets is already as long as the final one.
  // That gives the end of the persistent part before any offset is known, and the second build
  // fills the real values in.
  const uint32_t persistentEnd = header + uint32_t(build(0, 0, 0, 0).size());
  // An info marker points past the 24-byte TOFT that heads the run, straight at the record. With
  // 23 bytes of voice data, part951 has 47 bytes, so if the persistent part ends at P, voiceAt is
  // P + 24 and scriptAt is P + 24 + 47 + 24 = P + 95.
  const uint32_t voiceAt = persistentEnd + 24;
  const uint32_t scriptAt = voiceAt + uint32_t(part951.size()) + 24;
  // The interior and world runs have no TOFT in front of them, so their markers point directly at
  // a group header, and no 24 is added here or in the next line.
  const uint32_t interiorRunAt = scriptAt + uint32_t(part952.size());
  const uint32_t worldRunAt = interiorRunAt + uint32_t(temporary.size());
  // Each info list is held by a TOFT with its byte count (the voice data first).
  const std::string expected = p.HeaderRecord(0x11) + build(interiorRunAt, worldRunAt, voiceAt, scriptAt) +
                               p.Toft(uint32_t(part951.size()), 0) + part951 + p.Toft(uint32_t(part952.size()), 0) +
                               part952 + temporary + p.PlainGroup(1, 0x3C, block) + "";
  const std::string copy = Read("MainOPT.qdm");
  EXPECT_EQ(copy.size(), expected.size());
  EXPECT_EQ(copy, expected);
  // Each marker's offset names its part.
  EXPECT_EQ(copy.substr(voiceAt, part951.size()), part951);
  EXPECT_EQ(copy.substr(scriptAt, part952.size()), part952);
  EXPECT_EQ(copy.substr(interiorRunAt, temporary.size()), temporary);
  // The copy reads as an optimised file, and our reader walks it record by
  // record to its end, the moved parts too.
  QRNFile optimised("MainOPT.qdm", "Data\\");
  ASSERT_EQ(optimised.LoadHeader(), QRNFile::kErrorNone);
  EXPECT_TRUE(optimised.IsOptimized());
  optimised.CloseQRN();
  {
    ReportCapture reports;
    QRNFile reader("MainOPT.qdm", "Data\\");
    ASSERT_TRUE(reader.OpenForRead());
    std::vector<uint32_t> walked;
    while (reader.ReadNextRecord()) walked.push_back(reader.GetFormOffset());
    reader.CloseQRN();
    EXPECT_EQ(reports.Count(""), 0);
    // The two info parts are read where their markers point.
    EXPECT_NE(std::find(walked.begin(), walked.end(), voiceAt), walked.end());
    EXPECT_NE(std::find(walked.begin(), walked.end(), scriptAt), walked.end());
    // The world's block is the last thing in the file and CELL 0x90 the last record in it, so its
    // offset is the file size less its own length. Ending there shows that the reader did not stop
    // at the end of the persistent part.
    const uint32_t last = uint32_t(copy.size() - p.Record("CELL", 0x90).size());
    EXPECT_EQ(walked.back(), last);
  }
  ExpectMasterUnchanged();
}

TEST_P(DerivedCopies, AnInfoWhoseSubRecordRunsPastItIsCopiedWholeWithAWarning) {
  Pieces p(GetParam());
  // TRDT claims 200 bytes in a record of 14.
  const std::string broken = Layout(GetParam()).Sig("TRDT").U16(200).Get() + std::string(8, '\x01');
  // Splitting an info depends on the sizes of its sub-records, and here one claims more than the
  // record holds. The record must then appear unchanged in the copy, which still succeeds, with
  // one report that names the form.
  const std::string info = p.Record("INFO", 0x951, broken);
  Open(p.File(p.Group(0, Code("DIAL"), p.Record("DIAL", 0x950) + p.Group(7, 0x950, info))));
  ReportCapture reports;
  ASSERT_TRUE(m_editor.CreateOptimizedCopy());
  EXPECT_EQ(reports.Count("Topic info (00000951)"), 1);
  const std::string copy = Read("MainOPT.qdm");
  EXPECT_NE(copy.find(info), std::string::npos);
  ExpectMasterUnchanged();
}

TEST_P(DerivedCopies, ClosingAGroupAtAPositionBeforeItsHeaderWarnsAndGivesItsHeaderSize) {
  QRNVersionControl::CopyTarget target;
  // The buffer and its capacity have to agree. The test fills 72 bytes of it: 48 zeros and then
  // one 24-byte header.
  target.bytes.reset(new uint8_t[256]);
  target.capacity = 256;
  target.swapped = GetParam();
  QRNRecordHeader group;
  group.m_signature = QRNRecordHeader::kGroupSignature;
  group.m_formID = 9;
  target.Append(std::string(48, '\0').data(), 48);
  // The open group is listed with its header at offset 24, although the header appended next lies
  // at 48. The first expectation on the reports therefore shows that the offset comes from this
  // list and not from the end of the buffer.
  target.groups.push_back({group, 24, 100});
  target.AppendHeader(group);
  ReportCapture reports;
  // Closing at 10 a group that starts at 24 would give a length of 10 - 24 = -14. The group
  // instead gets 24, the size of an empty group, written into its header in the target's byte
  // order, and it is taken off the list.
  QRNVersionControl::CloseGroups(target, 10, 0, true);
  EXPECT_EQ(reports.Count("Trying to close group with invalid length.\r\nGroup offset: 48\tFORM offset: 10."), 0);
  EXPECT_EQ(reports.Count("Trying to close group with invalid length.\r\nGroup offset: 24\tFORM offset: 10."), 1);
  EXPECT_EQ(QRNRecordHeader::Decode(target.bytes.get() + 24, GetParam()).m_dataSize, 24u);
  EXPECT_TRUE(target.groups.empty());
}

TEST_P(DerivedCopies, ACopyThatCannotBeWrittenLeavesNoFile) {
  Pieces p(GetParam());
  Open(p.File(p.Group(0, Code("GLOB"), p.Record("GLOB", 0x960))));
  // A folder in the way of the temporary file.
  std::filesystem::create_directories("Data/MainNO_VD.qdm.tmp/inside");
  ReportCapture reports;
  EXPECT_FALSE(m_editor.RemoveDistantGroups());
  EXPECT_EQ(reports.Count("Failed to create temp copy file with error"), 1);
  EXPECT_FALSE(m_folder.Exists("Data/MainNO_VD.qdm"));
  ExpectMasterUnchanged();
}

// The byte-order copy of a loaded master, read back by the other-order reader.
TEST(DerivedCopyByteOrder, TheConvertedCopyReadsBackAsTheSameFormsAndASwappedSourceIsLeft) {
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  FixtureBuilder b(false);
  const std::string keywords = b.Group(0, Code("KYWD"), b.Record("KYWD", 0x801, b.Text("EDID", "One")) +
                                                            b.Record("KYWD", 0x802, b.Text("EDID", "Two")));
  const std::string globals =
      b.Group(0, Code("GLOB"), b.Record("GLOB", 0x803, b.Text("EDID", "Count") + b.Sub().Chunk("FNAM", "s").Get() +
                                                           b.Sub().Chunk("FLTV", b.Sub().U32(FixtureBuilder::Bits(7.5f)).Get()).Get()));
  std::string master = b.File(keywords + globals);
  // Byte 8 is the low byte of the flags, which follow the signature and the size; this holds
  // because the file is little-endian.
  master[8] = 1;  // the master flag
  data.WriteFile("Main.qdm", master);
  data.Select({"Main.qdm"});
  // The conversion needs the forms in memory as well as the bytes on disk, so the whole master is
  // loaded here, not just its header.
  ASSERT_TRUE(data->LoadFiles(false));
  QRNFile* file = data->LookupFileByName("Main.qdm");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->IsNativeByteOrder());
  {
    QRNVersionControl editor(file);
    ASSERT_TRUE(editor.OpenFile(file));
    ASSERT_TRUE(editor.ConvertByteOrder());
    editor.CloseFile();
  }
  EXPECT_EQ(data.ReadFile("Main.qdm"), master);
  const std::string converted = data.ReadFile("MainENDIAN.qdm");
  ASSERT_GT(converted.size(), 24u);
  // Read back field by field: the same records with the same sub-records.
  QRNFile original("Main.qdm", "Data\\");
  QRNFile other("MainENDIAN.qdm", "Data\\");
  ASSERT_TRUE(original.OpenForRead());
  ASSERT_TRUE(other.OpenForRead());
  EXPECT_TRUE(other.NeedsByteSwap());
  int records = 0;
  // Both files are walked in step. A converted file that is too short fails inside the loop, one
  // that is too long fails at the check after it, and the record count shows that the loop really
  // ran over all the data.
  while (original.ReadNextRecord()) {
    ASSERT_TRUE(other.ReadNextRecord());
    EXPECT_EQ(other.GetRecordSignature(), original.GetRecordSignature());
    EXPECT_EQ(other.GetFormID(), original.GetFormID());
    for (uint32_t code = original.GetChunkType(); code != 0; code = original.GetChunkType()) {
      // Type and size are asserted before the data is touched, because the comparisons below read
      // both buffers over the same length.
      ASSERT_EQ(other.GetChunkType(), code);
      ASSERT_EQ(other.GetChunkSize(), original.GetChunkSize());
      const uint8_t* mine = original.GetChunkPointer();
      const uint8_t* theirs = other.GetChunkPointer();
      if (code == Code("HEDR") || code == Code("INTV") || code == Code("FLTV")) {
        // Numbers: the same values, each reversed.
        for (uint32_t at = 0; at + 4 <= original.GetChunkSize(); at += 4) {
          // The flag tells the reader which order the bytes are in. The value 7.5 is 0x40F00000,
          // stored as 00 00 F0 40 in the original and as 40 F0 00 00 in the copy, and both reads
          // must give the same number.
          EXPECT_EQ(QRNRecordBuffer::GetUInt32(theirs + at, true), QRNRecordBuffer::GetUInt32(mine + at, false));
        }
      } else {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(theirs), other.GetChunkSize()),
                  std::string(reinterpret_cast<const char*>(mine), original.GetChunkSize()));
      }
      original.NextChunk();
      other.NextChunk();
    }
    ++records;
  }
  EXPECT_FALSE(other.ReadNextRecord());
  EXPECT_EQ(records, 4);  // the header record and the three forms
  original.CloseQRN();
  other.CloseQRN();
  // A source already in the other order is not converted again.
  {
    QRNVersionControl editor(file);
    editor.SetBufferSize(QRNVersionControl::kDefaultBufferSize);
    std::ofstream(data.GetPath() / "Data/Swapped.qdm", std::ios::binary) << converted;
    QRNFile swapped("Swapped.qdm", "Data\\");
    swapped.SetStateFlag0(true);
    ASSERT_EQ(swapped.LoadHeader(), QRNFile::kErrorNone);
    swapped.CloseQRN();
    ASSERT_TRUE(editor.OpenFile(&swapped));
    // Having nothing to convert counts as success: the call returns true, and the missing output
    // file is what shows that it did no work.
    EXPECT_TRUE(editor.ConvertByteOrder());
    editor.CloseFile();
    EXPECT_FALSE(data.Exists("Data/SwappedENDIAN.qdm"));
  }
}

TEST(DerivedCopyByteOrder, ARecordWithoutALoadedFormEndsTheConversion) {
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  std::filesystem::create_directories(data.GetPath() / "Data");
  Pieces p(false);
  data.WriteFile("Main.qdm", p.File(p.Group(0, Code("GLOB"), p.Record("GLOB", 0x960))));
  QRNFile file("Main.qdm", "Data\\");
  file.SetStateFlag0(true);
  // Only the header is loaded and no LoadFiles follows, so the global 0x960 is in the file but has
  // no form in memory. The conversion has to fail at that record, name it once, and leave neither
  // the copy nor its temporary file.
  ASSERT_EQ(file.LoadHeader(), QRNFile::kErrorNone);
  file.CloseQRN();
  QRNVersionControl editor(&file);
  ASSERT_TRUE(editor.OpenFile(&file));
  ReportCapture reports;
  EXPECT_FALSE(editor.ConvertByteOrder());
  EXPECT_EQ(reports.Count("Failed to find form (00000960)."), 1);
  editor.CloseFile();
  EXPECT_FALSE(data.Exists("Data/MainENDIAN.qdm"));
  EXPECT_FALSE(data.Exists("Data/MainENDIAN.qdm.tmp"));
}
