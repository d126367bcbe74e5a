// The localization tools on real loads of small masters: the text export
// with its encoding, tagification and delocalisation through the check-in,
// and the round trips users rely on (export, change one text, compile, load;
// tagify, delocalise, load through the string tables).

#include "QRNShared/LocalizationToolsTestSupport.h"
#include "QRNShared/misc/DelocalizationManager.h"
#include "QRNShared/misc/StringTable.h"
#include "QRNShared/misc/TagificationManager.h"
#include "QRNShared/misc/TextCompile.h"
#include "QRNShared/misc/TextExportManager.h"

#include <gtest/gtest.h>

namespace {

// The name is also the export subfolder, and "Plain" reappears in the string table file name, so
// the literal paths in the tests have to change along with it.
constexpr const char* kMaster = "Plain.qdm";

// Builds the text a tagged record stores: the fixed-length ID tag directly followed by the string.
// The extra byte in the buffer is for the terminator, which the concatenation relies on.
std::string Tagged(uint32_t id, const std::string& text) {
  char tag[kStringIDTagLength + 1];
  FormatStringIDTag(tag, id);
  return tag + text;
}

// The master's header with another next string ID (the INTV value).
std::string WithNextStringID(std::string file, uint32_t next) {
  // The value starts 6 bytes after the match, past the 4-byte signature and the 2-byte chunk size.
  // The first match counts, and a file without the chunk comes back unchanged.
  const size_t at = file.find("INTV");
  if (at != std::string::npos) std::memcpy(file.data() + at + 6, &next, 4);
  return file;
}

// The flags follow the 4-byte signature and the 4-byte size of the header record, so the file must
// hold at least 12 bytes.
uint32_t HeaderFlags(const std::string& file) {
  uint32_t flags = 0;
  std::memcpy(&flags, file.data() + 8, 4);
  return flags;
}

// Returns 0 both for a stored zero and for a file without the chunk, so only a nonzero expectation
// proves that the value was found.
uint32_t StoredNextStringID(const std::string& file) {
  uint32_t next = 0;
  const size_t at = file.find("INTV");
  if (at != std::string::npos) std::memcpy(&next, file.data() + at + 6, 4);
  return next;
}

// Gives null when no form has the ID or when the form is of another class, for instance because
// its type's factory was not replaced.
LocalizedTestForm* FormOf(uint32_t formID) { return dynamic_cast<LocalizedTestForm*>(QRNForm::LookupByID(formID)); }

// A data folder whose books and topic infos are LocalizedTestForms, with
// version control (recording the checked-in records) and pass services.
class LocalizationToolsTest : public ::testing::Test {
 protected:
  // Loaded forms, string tables and the save mode live outside the fixture and would leak into the
  // next test. This runs before the members are destroyed, while the replaced factories and the
  // fakes are still in place.
  void TearDown() override {
    m_data->ClearData();
    ClearStringTables();
    SetSaveStringsAsIDs(false);
  }
  // Loads the master without version control (no network copies), then
  // switches it on for the check-ins of the tools.
  void Load() {
    // Tests call a manager's Begin before this, because the strings are gathered while the records
    // load; Run or End then works on what was gathered.
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    // A test may load several times. Clearing first makes each load read the master from disk
    // again, including records put back by ApplyCheckIns.
    m_data->ClearData();
    m_data.Select({kMaster});
    m_data->LoadFiles(false);
    // The lookup has to follow the load and be repeated after each one, since the file pointer
    // from before ClearData can't be reused.
    m_control.m_passFiles = {m_data->LookupFileByName(kMaster)};
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  // The records the last pass checked in, put back into the master on disk
  // (what the version-control pass does to the master file).
  void ApplyCheckIns() {
    // Emptying the recorder afterwards keeps the records of one pass from being counted or applied
    // again with those of the next.
    m_data.WriteFile(kMaster, ReplaceRecords(m_data.ReadFile(kMaster), m_control.m_records));
    m_control.m_records.clear();
  }
  // Paths are relative to the data folder, and the export is written beside it, hence the step up.
  std::string ExportFile(const std::string& name) const {
    return m_data.ReadFile("../TextExport/" + std::string(kMaster) + "/" + name);
  }

  // Members are destroyed in reverse order, so the data folder outlives the capture, the factories
  // and the fakes declared after it.
  DataFolderScope m_data;
  LoadCapture m_capture;
  // In the replaced forms FULL is read into m_name, DESC into m_text and NAM1 into m_response.
  LocalizedFormFactoryScope m_books{kFormTypeBOOK};
  LocalizedFormFactoryScope m_infos{kFormTypeINFO};
  RecordingVersionControl m_control;
  FakeCheckInPass m_pass;
};

// Names and responses share one tab-separated file, while each DESC gets a file of its own. An
// untagged string has no ID to export under, so it is only logged.
TEST_F(LocalizationToolsTest, ExportWritesLinesAndSingleStringFiles) {
  m_data.WriteFile(kMaster, BuildDataFile(true, {},
                                          {{"BOOK", 0x800, "Book01",
                                            0,
                                            TextChunk("FULL", Tagged(0x10, "Old Tales")) +
                                                TextChunk("DESC", Tagged(0x1234, "Once\r\nupon a time."))},
                                           {"BOOK", 0x801, "", 0, TextChunk("DESC", Tagged(0x20, "No editor ID"))},
                                           {"BOOK", 0x802, "Loose", 0, TextChunk("FULL", "Not tagged")},
                                           {"INFO", 0x803, "", 0, TextChunk("NAM1", Tagged(0x30, "Hi \"you\""))}}));
  ASSERT_TRUE(TextExportManager::GetSingleton().Begin(kMaster));
  Load();
  TextExportManager::GetSingleton().End();
  EXPECT_FALSE(TextExportManager::GetSingleton().IsActive());

  // The columns are string ID, form ID, label and text. Quotes become tokens here.
  EXPECT_EQ(ExportFile("TextExport.txt"),
            "0x00000010\t0x00000800\t名称\tOld Tales\n"
            "0x00000030\t0x00000803\tResponse Text\tHi [QUOTE]you[QUOTE]\n");
  // The file name joins the editor ID and the string ID as eight hex digits, 0x1234 giving
  // 00001234. Without an editor ID the string ID stands alone. Line breaks stay raw, unlike in the
  // shared file.
  EXPECT_EQ(ExportFile("Books/Book01-00001234.txt"), "Once\r\nupon a time.");
  EXPECT_EQ(ExportFile("Books/00000020.txt"), "No editor ID");
  EXPECT_EQ(m_capture.Count("Text Export: Untagged string found on (form/type/chunk):\t0x00000802\tBOOK\tFULL"), 1);
}

// The trip is not lossless. A lone \r or \n is exported as [CRLF] and comes back as \r\n, and a
// [TAB] typed by a user can't be told from an exported tab, so it comes back as a real one.
TEST_F(LocalizationToolsTest, SpecialCharactersTravelThroughExportAndCompile) {
  // One text in three states: as stored in the record, as written to the export, and as read from
  // the compiled table.
  struct Case {
    const char* text;
    const char* exported;
    const char* compiled;
  } const cases[] = {
      {"plain words", "plain words", "plain words"},
      {"a\tb", "a[TAB]b", "a\tb"},
      {"a\r\nb", "a[CRLF]b", "a\r\nb"},
      {"a\nb", "a[CRLF]b", "a\r\nb"},
      {"a\rb", "a[CRLF]b", "a\r\nb"},
      {"say \"hi\"", "say [QUOTE]hi[QUOTE]", "say \"hi\""},
      {"\t\"\r\n\n", "[TAB][QUOTE][CRLF][CRLF]", "\t\"\r\n\r\n"},
      {"[TAB] typed", "[TAB] typed", "\t typed"},
  };
  std::vector<TestRecord> records;
  std::string expected;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    // Case i gets form ID 0x800 + i and string ID 0x100 + i, so a line or table entry leads
    // straight back to its case.
    records.push_back({"INFO", 0x800 + i, "", 0, TextChunk("NAM1", Tagged(0x100 + i, cases[i].text))});
    // The fixed columns take 36 characters and the longest exported text 24, so 200 bytes suffice.
    // A much longer case would be cut off by snprintf and fail the comparison.
    char line[200];
    std::snprintf(line, sizeof(line), "0x%08X\t0x%08X\tResponse Text\t%s\n", 0x100 + i, 0x800 + i, cases[i].exported);
    expected += line;
  }
  m_data.WriteFile(kMaster, BuildDataFile(true, {}, records));
  TextExportManager::GetSingleton().Begin(kMaster);
  Load();
  TextExportManager::GetSingleton().End();
  EXPECT_EQ(ExportFile("TextExport.txt"), expected);

  ASSERT_TRUE(CompileTextExport(kMaster, "ENGLISH", "TextExport", nullptr));
  const auto table = ReadStringTableFile(m_data.ReadFile("STRINGS/Plain_ENGLISH.ILSTRINGS"), true);
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    // Must be an ASSERT, because at() throws on a missing ID.
    ASSERT_EQ(table.count(0x100 + i), 1u) << i;
    EXPECT_EQ(table.at(0x100 + i), cases[i].compiled) << i;
  }
}

// Four strings in three records get IDs 1 to 4 in load order, then delocalisation replaces each
// tagged text by its bare ID. The record at 0x802 has no text and must stay out of both passes.
TEST_F(LocalizationToolsTest, TagifyThenDelocalizeGivesTheRecordsWithIDs) {
  const std::string data = Bytes().U32(0xCAFE).Get();
  const std::string plain = BuildDataFile(
      true, {},
      {{"BOOK", 0x800, "Book01", 0,
        TextChunk("FULL", "Old Tales") + TextChunk("DESC", "Once upon a time.") + Bytes().Chunk("DATA", data).Get()},
       {"BOOK", 0x801, "Empty", 0, TextChunk("FULL", "") + TextChunk("DESC", "Only text")},
       {"BOOK", 0x802, "NoText", 0, Bytes().Chunk("DATA", data).Get()},
       {"INFO", 0x803, "", 0, TextChunk("NAM1", "Hello\tfriend")}});
  m_data.WriteFile(kMaster, plain);

  // Tagification.
  TagificationManager& tagifier = TagificationManager::GetSingleton();
  tagifier.Begin(kMaster);
  Load();
  EXPECT_EQ(tagifier.GetQueuedCount(), 4u);  // the empty name is not tagged
  tagifier.Run();
  EXPECT_EQ(tagifier.GetResults().m_tagged, 4u);
  EXPECT_EQ(tagifier.GetResults().m_checkOutFailures + tagifier.GetResults().m_setIDFailures +
                tagifier.GetResults().m_checkInFailures,
            0u);
  EXPECT_EQ(m_capture.Count("TAGIFICATION: Results: 4 strings tagged, 0 check-out fails, 0 SetID fails, 0 check-in fails."),
            1);
  EXPECT_EQ(m_pass.m_lockTaken, 1);
  EXPECT_EQ(m_pass.m_lockReleased, 1);
  EXPECT_EQ(m_pass.m_passesEnded, 1);
  // Three records for four strings: both texts of 0x800 are saved in a single check-in.
  ASSERT_EQ(m_control.m_records.size(), 3u);
  // Skipping the 24-byte record header leaves just the chunks to compare.
  EXPECT_EQ(m_control.m_records.at(0x800).substr(24),
            TextChunk("EDID", "Book01") + TextChunk("FULL", Tagged(1, "Old Tales")) +
                TextChunk("DESC", Tagged(2, "Once upon a time.")) + Bytes().Chunk("DATA", data).Get());
  // The empty name uses up no ID, and its FULL chunk is gone after the save.
  EXPECT_EQ(m_control.m_records.at(0x801).substr(24), TextChunk("EDID", "Empty") + TextChunk("DESC", Tagged(3, "Only text")));
  EXPECT_EQ(m_control.m_records.at(0x803).substr(24), TextChunk("NAM1", Tagged(4, "Hello\tfriend")));
  // Read before ApplyCheckIns, so the run itself must have moved the header's counter past the
  // last ID used, 4.
  EXPECT_EQ(StoredNextStringID(m_data.ReadFile(kMaster)), 5u);
  // Without this the next load would see untagged texts, and delocalisation would have no IDs to
  // save.
  ApplyCheckIns();
  const std::string tagged = m_data.ReadFile(kMaster);

  // Delocalisation.
  DelocalizationManager& delocalizer = DelocalizationManager::GetSingleton();
  delocalizer.Begin(kMaster);
  Load();
  EXPECT_EQ(delocalizer.GetFormCount(), 3u);
  delocalizer.Run();
  EXPECT_EQ(delocalizer.GetResavedCount(), 3u);
  EXPECT_EQ(delocalizer.GetErrorCount(), 0u);
  // The save mode is global; left on, later saves would write IDs instead of text.
  EXPECT_FALSE(IsSavingStringsAsIDs());
  EXPECT_EQ(m_pass.m_sideFileRebuilds, 1);
  EXPECT_EQ(m_pass.m_checkOutClears, 1);
  ASSERT_EQ(m_control.m_records.size(), 3u);
  // Byte for byte the plain records, with every text replaced by its ID.
  EXPECT_EQ(m_control.m_records.at(0x800).substr(24), TextChunk("EDID", "Book01") + IDChunk("FULL", 1) +
                                                          IDChunk("DESC", 2) + Bytes().Chunk("DATA", data).Get());
  EXPECT_EQ(m_control.m_records.at(0x801).substr(24), TextChunk("EDID", "Empty") + IDChunk("DESC", 3));
  EXPECT_EQ(m_control.m_records.at(0x803).substr(24), IDChunk("NAM1", 4));
  for (const auto& [formID, record] : m_control.m_records) {
    EXPECT_EQ(record.substr(0, 4), formID == 0x803 ? "INFO" : "BOOK");
  }
  ApplyCheckIns();
  const std::string localized = m_data.ReadFile(kMaster);
  // Bit 0x80 marks the file as localized and joins bit 0x01.
  EXPECT_EQ(HeaderFlags(localized), 0x81u);
  EXPECT_EQ(StoredNextStringID(localized), 5u);
  // The record without strings was never touched.
  const size_t stillThere = plain.find("NoText");
  // Guards the subtraction below, which would wrap around if the name were not found.
  ASSERT_NE(stillThere, std::string::npos);
  // The name is preceded by a 24-byte record header and a 6-byte EDID chunk header, so the slice
  // starts at the record's first byte and runs 15 bytes on from the start of the name.
  EXPECT_NE(localized.find(plain.substr(stillThere - 30, 45)), std::string::npos);
  EXPECT_NE(tagged, localized);
}

TEST_F(LocalizationToolsTest, ExportChangeCompileAndLoadChangesOnlyThatText) {
  // A tagged master and its localized twin (same records, strings as IDs).
  const std::vector<TestRecord> tagged = {
      {"BOOK", 0x800, "Book01", 0,
       TextChunk("FULL", Tagged(1, "Old Tales")) + TextChunk("DESC", Tagged(2, "Once upon a time.\r\nThe end."))},
      {"BOOK", 0x801, "Scroll", 0, TextChunk("FULL", Tagged(3, "Scroll of Light"))},
      {"INFO", 0x802, "", 0, TextChunk("NAM1", Tagged(4, "Hello\tfriend, \"welcome\""))},
      {"BOOK", 0x803, "Sign", 0, TextChunk("FULL", Tagged(5, "Inn"))}};
  // IDs 1 to 5 are in use, so 6 is the next free one.
  m_data.WriteFile(kMaster, WithNextStringID(BuildDataFile(true, {}, tagged), 6));
  TextExportManager::GetSingleton().Begin(kMaster);
  Load();
  TextExportManager::GetSingleton().End();

  std::string exported = ExportFile("TextExport.txt");
  const size_t at = exported.find("Scroll of Light");
  ASSERT_NE(at, std::string::npos);
  // Only the 15 characters of the text column are replaced. The ID columns stay, and they tie the
  // line to its string.
  exported.replace(at, 15, "Scroll of Dawn");
  m_data.WriteFile("../TextExport/Plain.qdm/TextExport.txt", exported);
  // With no language passed, the tables must still end up where the plain Load further down finds
  // them.
  ASSERT_TRUE(CompileTextExport(kMaster, nullptr, "TextExport", nullptr));

  // The localized master reads every text through the compiled tables.
  DelocalizationManager::GetSingleton().Begin(kMaster);
  Load();
  DelocalizationManager::GetSingleton().Run();
  ApplyCheckIns();
  // Unless the master is localized by now, the texts below would not come from the tables at all.
  ASSERT_EQ(HeaderFlags(m_data.ReadFile(kMaster)) & 0x80, 0x80u);
  // Drops tables already in memory, so that the next load has to read the compiled files.
  ClearStringTables();
  Load();
  ASSERT_NE(FormOf(0x800), nullptr);
  EXPECT_STREQ(FormOf(0x800)->m_name.GetText(), "Old Tales");
  // This text went through its own file under Books, so the compile has to pick up those files as
  // well as the shared one.
  EXPECT_STREQ(FormOf(0x800)->m_text.GetText(), "Once upon a time.\r\nThe end.");
  EXPECT_STREQ(FormOf(0x801)->m_name.GetText(), "Scroll of Dawn");
  EXPECT_STREQ(FormOf(0x802)->m_response.GetText(), "Hello\tfriend, \"welcome\"");
  EXPECT_STREQ(FormOf(0x803)->m_name.GetText(), "Inn");
  EXPECT_EQ(m_capture.Count("LOCALIZATION: Lookup failed"), 0);
}

// With nothing queued, Run must not check in or write anything, not even the header, so the master
// is compared byte for byte.
TEST_F(LocalizationToolsTest, DistinctTagsNeedNoTaggingAndLeaveTheFileAlone) {
  m_data.WriteFile(kMaster, WithNextStringID(BuildDataFile(true, {},
                                                           {{"BOOK", 0x800, "A", 0, TextChunk("FULL", Tagged(1, "One"))},
                                                            {"BOOK", 0x801, "B", 0, TextChunk("FULL", Tagged(2, "Two"))}}),
                                             3));
  const std::string before = m_data.ReadFile(kMaster);
  TagificationManager::GetSingleton().Begin(kMaster);
  Load();
  EXPECT_EQ(TagificationManager::GetSingleton().GetQueuedCount(), 0u);
  TagificationManager::GetSingleton().Run();
  EXPECT_TRUE(m_control.m_records.empty());
  EXPECT_EQ(m_pass.m_worldSpacesWritten, 0);
  EXPECT_EQ(m_data.ReadFile(kMaster), before);
}

// The first form loaded keeps ID 7. The second gets 9, the header's counter, and not the unused 8.
// Its old tag is replaced, not prefixed with another, and the counter moves on to 10.
TEST_F(LocalizationToolsTest, DuplicateIDIsRetaggedWithTheNextFreeID) {
  m_data.WriteFile(kMaster, WithNextStringID(BuildDataFile(true, {},
                                                           {{"BOOK", 0x800, "A", 0, TextChunk("FULL", Tagged(7, "One"))},
                                                            {"BOOK", 0x801, "B", 0, TextChunk("FULL", Tagged(7, "Two"))}}),
                                             9));
  TagificationManager::GetSingleton().Begin(kMaster);
  Load();
  EXPECT_EQ(m_capture.Count("TAGIFICATION: Queueing re-tag of duplicate ID\t0x00000007\tfound on form (formID/type/chunk):\t0x00000801\tBOOK\tFULL"),
            1);
  TagificationManager::GetSingleton().Run();
  ASSERT_EQ(m_control.m_records.count(0x801), 1u);
  EXPECT_EQ(m_control.m_records.count(0x800), 0u);
  EXPECT_EQ(m_control.m_records.at(0x801).substr(24), TextChunk("EDID", "B") + TextChunk("FULL", Tagged(9, "Two")));
  EXPECT_EQ(StoredNextStringID(m_data.ReadFile(kMaster)), 10u);
}

// ID 0 is reserved, so a counter of 0 ends the run at the first string: two are untagged, yet the
// message appears once. The lock still has to be released on this way out.
TEST_F(LocalizationToolsTest, NextStringIDZeroTagsNothing) {
  const std::string file = WithNextStringID(
      BuildDataFile(true, {}, {{"BOOK", 0x800, "A", 0, TextChunk("FULL", "One")}, {"BOOK", 0x801, "B", 0, TextChunk("FULL", "Two")}}),
      0);
  m_data.WriteFile(kMaster, file);
  TagificationManager::GetSingleton().Begin(kMaster);
  Load();
  TagificationManager::GetSingleton().Run();
  EXPECT_EQ(m_capture.Count("TAGIFICATION: Attempting to use reserved ID: 0x00000000"), 1);
  EXPECT_EQ(TagificationManager::GetSingleton().GetResults().m_tagged, 0u);
  EXPECT_TRUE(m_control.m_records.empty());
  EXPECT_EQ(m_data.ReadFile(kMaster), file);
  EXPECT_EQ(m_pass.m_lockReleased, 1);
}

TEST_F(LocalizationToolsTest, FailuresStopTheRunOrCountPerString) {
  m_data.WriteFile(kMaster, BuildDataFile(true, {}, {{"BOOK", 0x800, "A", 0, TextChunk("FULL", "One")}}));
  // The lock stays taken.
  m_pass.m_lockAvailable = false;
  TagificationManager::GetSingleton().Begin(kMaster);
  Load();
  TagificationManager::GetSingleton().Run();
  EXPECT_EQ(m_capture.Count("TAGIFICATION: Could not acquire check-in lock. Aborting tagification."), 1);
  // The lock is taken before the pass begins, so failing to get it leaves no pass to end.
  EXPECT_EQ(m_pass.m_passesBegun, 0);

  // A check-in that the master refuses.
  m_pass.m_lockAvailable = true;
  m_control.m_writeSucceeds = false;
  TagificationManager::GetSingleton().Begin(kMaster);
  Load();
  TagificationManager::GetSingleton().Run();
  EXPECT_EQ(m_capture.Count("TAGIFICATION: Could not check-in form 0x00000800."), 1);
  EXPECT_EQ(m_capture.Count("TAGIFICATION: FAILED to tag form (formID/type):\t0x00000800\tBOOK"), 1);
  EXPECT_EQ(TagificationManager::GetSingleton().GetResults().m_checkInFailures, 1u);
  // The ID tried for the refused record is not used up: the header still holds 1.
  EXPECT_EQ(StoredNextStringID(m_data.ReadFile(kMaster)), 1u);

  // A master that is not there.
  TagificationManager::GetSingleton().Begin("Missing.qdm");
  // No Load is needed, since Run looks the file up by name and stops when there is none.
  TagificationManager::GetSingleton().Run();
  EXPECT_EQ(m_capture.Count("TAGIFICATION: Could not get QRNFile pointer for Missing.qdm, aborting tagification."), 1);
  DelocalizationManager::GetSingleton().Begin("Missing.qdm");
  DelocalizationManager::GetSingleton().Run();
  // Both managers log this same text and the capture covers the whole test, so the delocaliser's
  // message brings the count to two.
  EXPECT_EQ(m_capture.Count("TAGIFICATION: Could not get QRNFile pointer for Missing.qdm, aborting tagification."), 2);
}

// A text without a tag has no ID to keep, so it is dropped from the record with a log line and 0
// is saved in its place. The record is still checked in.
TEST_F(LocalizationToolsTest, DelocalizingAnUntaggedNameSavesIDZero) {
  m_data.WriteFile(kMaster, BuildDataFile(true, {}, {{"BOOK", 0x800, "A", 0, TextChunk("FULL", "Plain name")}}));
  DelocalizationManager::GetSingleton().Begin(kMaster);
  Load();
  DelocalizationManager::GetSingleton().Run();
  EXPECT_EQ(m_capture.Count("DELOCALIZATION: Deleting untagged string found on form (formID/type/chunk):\t0x00000800\tBOOK\tFULL"),
            1);
  ASSERT_EQ(m_control.m_records.count(0x800), 1u);
  EXPECT_EQ(m_control.m_records.at(0x800).substr(24), TextChunk("EDID", "A") + IDChunk("FULL", 0));
  // No check-ins have been applied at this point, so the run itself sets the localized flag in the
  // master.
  EXPECT_EQ(HeaderFlags(m_data.ReadFile(kMaster)), 0x81u);
}

}  // namespace
