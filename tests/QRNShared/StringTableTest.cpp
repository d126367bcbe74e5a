/*
 * Builds string table files byte by byte in a temporary folder, loads them and checks the texts
 * found, the reports made and the files written. Tables of the .STRINGS kind go through
 * StringTable; .DLSTRINGS and .ILSTRINGS, whose texts carry a length in front, go through
 * StringBlockTable, which keeps its data block in memory or reads texts on demand. TableBytes lays
 * out a file, WriteTable stores it under Data/STRINGS, and Lookup or LookupDL fetches a text. The
 * base folder, the table cache and the log outlive a test, so the fixture sets them up and clears
 * them.
 */
#include "QRNShared/misc/StringTable.h"

#include "QRNShared/misc/LocalizationLog.h"
#include "QRNShared/misc/StringTableWriter.h"
#include "QXMain/EngineBaseFolder.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXResource/QXResourceSystem.h"
#include "RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The placeholder file brings the STRINGS folder into being; the writer test needs it, as it
    // stores no table there beforehand.
    m_folder.Write("Data/STRINGS/.keep", "");
    SetEngineBaseFolder(".\\");
  }
  // Runs before the fixture's members are destroyed, so the cached tables and the log are let go
  // while the temporary folder still exists. The setting goes back to false here even when a test
  // stops at a failed ASSERT.
  void TearDown() override {
    ClearStringTables();
    CloseLocalizationLog();
    SetEngineBaseFolder(nullptr);
    SetSetting("bReconstructIDTags:General", false);
  }
  static void SetSetting(const char* name, bool value) {
    // A name that is not found is passed over silently, so a test that depends on the setting
    // shows this only through its later checks.
    if (Setting* setting = INISettingCollection::GetSingleton()->Find(name)) setting->SetBool(value);
  }
  void WriteTable(const std::string& name, const std::string& bytes) { m_folder.Write("Data/STRINGS/" + name, bytes); }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
};

// count, data size, entries, data block.
std::string TableBytes(const std::vector<std::pair<uint32_t, uint32_t>>& entries, const std::string& block) {
  // The header takes 8 bytes and an entry 8 more, and offsets count from the start of the block.
  // Entries {5, 0} and {9, 6} over the 12 bytes of "Alpha" and "Bravo" with their terminators give
  // 2, 12, 5, 0, 9, 6 and then the block: 36 bytes.
  Bytes bytes;
  bytes.U32(static_cast<uint32_t>(entries.size())).U32(static_cast<uint32_t>(block.size()));
  for (const auto& [id, offset] : entries) bytes.U32(id).U32(offset);
  return bytes.Raw(block).Get();
}

// Drops the result of the table's Lookup: a failure shows as the text "LOOKUP FAILED!", which the
// tests compare instead.
std::string Lookup(StringTable& table, uint32_t id) {
  QXFixedString text;
  table.Lookup(id, text);
  return text.c_str();
}

// Takes the LookupInto route with a caller's buffer; the tests that want a QXFixedString from a
// block table call its Lookup directly.
std::string LookupDL(StringBlockTable& table, uint32_t id) {
  StringLookupBuffer buffer;
  table.LookupInto(id, buffer);
  return buffer.c_str();
}

}  // namespace

TEST_F(StringTableTest, PathsFollowTheDataFileNameLanguageAndKind) {
  char path[260];
  // The last argument puts Data/ in front. The data file's extension is dropped before the
  // language and kind are added.
  BuildStringTablePath(path, sizeof(path), "Tarnwick.esm", ".DLSTRINGS", "GERMAN", true);
  EXPECT_STREQ(path, "Data/STRINGS/Tarnwick_GERMAN.DLSTRINGS");
  // With a null language the path falls back to ENGLISH, as the other tests' file names also rely
  // on.
  BuildStringTablePath(path, sizeof(path), "Tarnwick.esm", ".STRINGS", nullptr, false);
  EXPECT_STREQ(path, "STRINGS/Tarnwick_ENGLISH.STRINGS");
}

TEST_F(StringTableTest, ShortStringsAreFoundByIDAndUnknownIDsFail) {
  // "Alpha" and its terminator fill bytes 0 to 5, so "Bravo" starts at offset 6.
  WriteTable("Test_ENGLISH.STRINGS", TableBytes({{5, 0}, {9, 6}}, Bytes().Text("Alpha").Text("Bravo").Get()));
  StringTable table("Test.esm", nullptr);
  ASSERT_TRUE(table.Load());
  EXPECT_EQ(Lookup(table, 5), "Alpha");
  EXPECT_EQ(Lookup(table, 9), "Bravo");
  // ID 0 means no text: it gives the empty string without a report, unlike the unknown ID 7 below.
  EXPECT_EQ(Lookup(table, 0), "");
  EXPECT_TRUE(m_reports.m_reports.empty());

  EXPECT_EQ(Lookup(table, 7), "LOOKUP FAILED!");
  EXPECT_EQ(m_reports.Count("LOCALIZATION: Lookup failed for ID: 0x00000007 from persistent strings file: "
                            "STRINGS/Test_ENGLISH.STRINGS",
                            static_cast<int>(WarningCategory::MasterFile)),
            1);
}

TEST_F(StringTableTest, ADuplicateIDIsReportedAndTheLaterTextWins) {
  // Both entries have ID 5. The load still succeeds, and the entry read later, at offset 6,
  // replaces the one at offset 0.
  WriteTable("Dup_ENGLISH.STRINGS", TableBytes({{5, 0}, {5, 6}}, Bytes().Text("First").Text("Later").Get()));
  StringTable table("Dup.esm", nullptr);
  ASSERT_TRUE(table.Load());
  EXPECT_EQ(Lookup(table, 5), "Later");
  EXPECT_EQ(m_reports.Count("LOCALIZATION: Duplicate string ID found in STRINGS/Dup_ENGLISH.STRINGS: 0x00000005"), 1);
}

// The two texts differ in nothing but case, so sharing them without regard to case would return
// the same spelling for both IDs.
TEST_F(StringTableTest, LetterCaseOfTextsIsKept) {
  WriteTable("Case_ENGLISH.STRINGS", TableBytes({{1, 0}, {2, 5}}, Bytes().Text("iron").Text("IRON").Get()));
  StringTable table("Case.esm", nullptr);
  ASSERT_TRUE(table.Load());
  EXPECT_EQ(Lookup(table, 1), "iron");
  EXPECT_EQ(Lookup(table, 2), "IRON");
}

TEST_F(StringTableTest, ALengthOfOneGivesTheEmptyTextInBothBlockModes) {
  // The stored length includes the terminator: 1 is an empty text and 5 is "Long". The first text
  // takes 4 + 1 = 5 bytes, which puts ID 4 at offset 5.
  WriteTable("Long_ENGLISH.DLSTRINGS",
             TableBytes({{3, 0}, {4, 5}}, Bytes().U32(1).U8(0).U32(5).Text("Long").Get()));
  // The same file is loaded with its block kept and with texts read on demand; lookups must not
  // differ between the two.
  for (bool keep : {true, false}) {
    StringBlockTable table("Long.esm", StringTableKind::DLStrings, nullptr);
    ASSERT_TRUE(table.Load(keep));
    EXPECT_EQ(table.IsBlockInMemory(), keep);
    EXPECT_EQ(LookupDL(table, 3), "");
    EXPECT_EQ(LookupDL(table, 4), "Long");
    EXPECT_EQ(LookupDL(table, 0), "");
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(StringTableTest, TagReconstructionPutsTheIDTagInFront) {
  SetSetting("bReconstructIDTags:General", true);
  // The tag writes the ID as eight upper-case hexadecimal digits, so 0x1A2B becomes 00001A2B in
  // front of the stored text.
  WriteTable("Tag_ENGLISH.STRINGS", TableBytes({{0x1A2B, 0}}, Bytes().Text("Name").Get()));
  WriteTable("Tag_ENGLISH.ILSTRINGS", TableBytes({{0x10, 0}}, Bytes().U32(6).Text("Hello").Get()));
  EXPECT_EQ(Lookup(*GetStringTable("Tag.esm"), 0x1A2B), "<ID=00001A2B>Name");
  for (bool keep : {true, false}) {
    StringBlockTable table("Tag.esm", StringTableKind::ILStrings, nullptr);
    ASSERT_TRUE(table.Load(keep));
    QXFixedString text;
    table.Lookup(0x10, text);
    EXPECT_STREQ(text.c_str(), "<ID=00000010>Hello");
  }
}

TEST_F(StringTableTest, AMissingTableMakesEveryLookupFail) {
  StringTable* strings = GetStringTable("Missing.esm");
  StringBlockTable* responses = GetILStringTable("Missing.esm");
  // One report comes from the StringTable and one from the StringBlockTable; both getters still
  // return a table that can be asked.
  EXPECT_EQ(m_reports.Count("LOCALIZATION: Error opening or reading strings file.", -1), 2);
  EXPECT_EQ(Lookup(*strings, 1), "LOOKUP FAILED!");
  QXFixedString text;
  // A failed Lookup returns false and still fills in the text, so a caller that ignores the result
  // shows the failure message.
  EXPECT_FALSE(responses->Lookup(1, text));
  EXPECT_STREQ(text.c_str(), "LOOKUP FAILED!");
  EXPECT_EQ(m_reports.Count("LOCALIZATION: Lookup failed for ID: 0x00000001 from strings file: "
                            "STRINGS/Missing_ENGLISH.ILSTRINGS"),
            1);
  // A failed table stays cached: no second open.
  EXPECT_EQ(GetStringTable("MISSING.ESM"), strings);
  // Count matches part of a message. It stays at the two opens made above, and the upper-case name
  // finds the same cached table.
  EXPECT_EQ(m_reports.Count("Error opening"), 2);
}

TEST_F(StringTableTest, WrittenTablesHaveTheLayoutAndReadBack) {
  struct Kind {
    StringTableKind kind;
    bool lengthPrefixed;
  };
  for (const Kind& kind : {Kind{StringTableKind::Strings, false}, Kind{StringTableKind::DLStrings, true},
                           Kind{StringTableKind::ILStrings, true}}) {
    const char* extension = GetStringTableExtension(kind.kind);
    SCOPED_TRACE(extension);
    {
      // The inner scope ends the writer's life before the file is read back and compared.
      StringTableWriter writer(kind.lengthPrefixed, "Trip.esm", extension, "ENGLISH");
      ASSERT_FALSE(writer.HasFailed());
      writer.Add(9, "Apple");
      writer.Add(5, "Apple");
      writer.Add(7, "Pear");
      writer.Add(7, "Plum");  // replaces Pear
      // 0 and 0xFFFFFFFF are reserved IDs: Add skips them with a warning, and the rest of the
      // table is still written.
      writer.Add(0, "reserved");
      writer.Add(0xFFFFFFFFu, "reserved");
      ASSERT_TRUE(writer.Write());
    }
    // Entries in ID order; identical texts share one offset.
    Bytes block;
    if (kind.lengthPrefixed) block.U32(6);
    block.Text("Apple");
    // The second text starts where the first ends: offset 6 without a length in front, 4 + 6 = 10
    // with one.
    const uint32_t plumOffset = static_cast<uint32_t>(block.Size());
    if (kind.lengthPrefixed) block.U32(5);
    block.Text("Plum");
    // ID 9 was added first but comes last, and points at the "Apple" of ID 5. "Pear" leaves no
    // bytes behind.
    const std::string expected = TableBytes({{5, 0}, {7, plumOffset}, {9, 0}}, block.Get());
    EXPECT_EQ(m_folder.Read(std::string("Data/STRINGS/Trip_ENGLISH") + extension), expected);
    // No file with the _temp suffix may remain beside the finished table.
    EXPECT_FALSE(m_folder.Exists(std::string("Data/STRINGS/Trip_ENGLISH") + extension + "_temp"));

    if (kind.kind == StringTableKind::Strings) {
      StringTable table("Trip.esm", nullptr);
      ASSERT_TRUE(table.Load());
      EXPECT_EQ(Lookup(table, 5), "Apple");
      EXPECT_EQ(Lookup(table, 7), "Plum");
      EXPECT_EQ(Lookup(table, 9), "Apple");
    } else {
      StringBlockTable table("Trip.esm", kind.kind, nullptr);
      ASSERT_TRUE(table.Load(false));
      EXPECT_EQ(LookupDL(table, 5), "Apple");
      EXPECT_EQ(LookupDL(table, 7), "Plum");
      EXPECT_EQ(LookupDL(table, 9), "Apple");
    }
  }
  // The reserved IDs were refused with the log warning (also a DEFAULT warning).
  EXPECT_EQ(m_reports.Count("Text Compile: Attempting to use reserved ID 0x00000000. Skipping.",
                            static_cast<int>(WarningCategory::Default)),
            3);
  // The count is 3 because the loop ran one writer for each of the three kinds.
  EXPECT_EQ(m_reports.Count("Text Compile: Attempting to use reserved ID 0xFFFFFFFF. Skipping."), 3);
  const std::string log = m_folder.Read("Logs/Localization.0.log");
  EXPECT_NE(log.find("\t讯息\tText Compile: Reusing offset for string (ID/offset):\t0x00000009\t0x00000000"),
            std::string::npos);
}

TEST_F(StringTableTest, AWriterThatCannotOpenItsFileWritesNothing) {
  // The slash in the language makes the path point into a folder that does not exist, so the
  // constructor already fails to open the file.
  StringTableWriter writer(false, "Nowhere.esm", ".STRINGS", "NO_SUCH_FOLDER/X");
  EXPECT_TRUE(writer.HasFailed());
  // Add must be harmless on a failed writer, and Write then reports failure through its result.
  writer.Add(5, "text");
  EXPECT_FALSE(writer.Write());
  EXPECT_EQ(m_reports.Count("Text Compile: Could not open file for write:\tData/STRINGS/Nowhere_NO_SUCH_FOLDER/X.STRINGS"),
            1);
}

namespace {

// One damaged file: its complete bytes, how it is loaded and the reason expected in the warning.
// keepBlock is not used for the Strings kind, whose Load takes no such choice.
struct CorruptCase {
  const char* name;
  StringTableKind kind;
  bool keepBlock;
  std::string bytes;
  const char* reason;
};

}  // namespace

TEST_F(StringTableTest, CorruptTablesAreRefusedWithAWarningNamingTheFile) {
  // This block is 5 bytes long and the next one 9, the text with a 4-byte length in front. The
  // offsets and lengths in the cases are chosen against these sizes.
  const std::string fine = Bytes().Text("Word").Get();
  const std::string fineBlock = Bytes().U32(5).Text("Word").Get();
  // Some cases sit on a boundary. 0x20000000 entries of 8 bytes make 0x100000000, which is 0 in 32
  // bits, so a size check in 32-bit arithmetic would let it through. Offset 5 equals the size of
  // its block and is already outside. Offset 7 in a 9-byte block leaves 2 bytes, too few for the
  // length.
  const CorruptCase cases[] = {
      {"count past the end", StringTableKind::Strings, true, TableBytes({{1, 0}}, fine).substr(0, 12),
       "entry count or data size past the end of the file"},
      {"huge count", StringTableKind::Strings, true, Bytes().U32(0x20000000).U32(5).U32(1).U32(0).Text("Word").Get(),
       "entry count or data size past the end of the file"},
      {"data size past the end", StringTableKind::DLStrings, false,
       Bytes().U32(1).U32(100).U32(1).U32(0).Raw(fineBlock).Get(), "entry count or data size past the end of the file"},
      {"offset past the block", StringTableKind::Strings, true, TableBytes({{1, 0}, {2, 5}}, fine),
       "offset of ID 0x00000002 past the end of the data block"},
      {"no terminator", StringTableKind::Strings, true, TableBytes({{1, 0}}, "Word"),
       "text of ID 0x00000001 has no terminator"},
      {"block offset past the block", StringTableKind::ILStrings, true, TableBytes({{1, 7}}, fineBlock),
       "offset of ID 0x00000001 past the end of the data block"},
      {"length past the block", StringTableKind::DLStrings, true, TableBytes({{1, 0}}, Bytes().U32(50).Text("Word").Get()),
       "text of ID 0x00000001 runs past the end of the data block"},
      {"block text without terminator", StringTableKind::ILStrings, true,
       TableBytes({{1, 0}}, Bytes().U32(5).Text("Words", false).Get()), "text of ID 0x00000001 has no terminator"},
  };
  for (const CorruptCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Starts the count afresh, so the single warning expected at the end belongs to this case.
    m_reports.m_reports.clear();
    const std::string name = std::string("Bad_ENGLISH") + GetStringTableExtension(test.kind);
    // The cases of one kind overwrite the same file. The tables are built directly and not through
    // the cache, so each load sees the new bytes.
    WriteTable(name, test.bytes);
    const std::string expected = "LOCALIZATION: Strings file STRINGS/" + name + " is corrupt (" + test.reason + ")";
    if (test.kind == StringTableKind::Strings) {
      StringTable table("Bad.esm", nullptr);
      EXPECT_FALSE(table.Load());
      // A refused load keeps no entries. In the "offset past the block" case ID 1 is sound, yet
      // looking it up fails as well.
      EXPECT_EQ(table.GetCount(), 0u);
      EXPECT_EQ(Lookup(table, 1), "LOOKUP FAILED!");
    } else {
      StringBlockTable table("Bad.esm", test.kind, nullptr);
      EXPECT_FALSE(table.Load(test.keepBlock));
      EXPECT_EQ(table.GetCount(), 0u);
      EXPECT_EQ(LookupDL(table, 1), "LOOKUP FAILED!");
    }
    EXPECT_EQ(m_reports.Count(expected, static_cast<int>(WarningCategory::MasterFile)), 1) << expected;
  }
}

TEST_F(StringTableTest, ABadTextReadOnDemandFailsOnlyItsLookup) {
  // The entries are sound; the length of ID 2 is checked when it is read.
  WriteTable("Lazy_ENGLISH.DLSTRINGS",
             TableBytes({{1, 0}, {2, 9}}, Bytes().U32(5).Text("Word").U32(80).Text("Rest").Get()));
  StringBlockTable table("Lazy.esm", StringTableKind::DLStrings, nullptr);
  // The first text takes 4 + 5 = 9 bytes, so ID 2 starts at 9. Its length claims 80 bytes where 5
  // remain, but loading without the block does not look at it.
  ASSERT_TRUE(table.Load(false));
  EXPECT_EQ(LookupDL(table, 1), "Word");
  EXPECT_EQ(LookupDL(table, 2), "LOOKUP FAILED!");
  EXPECT_EQ(m_reports.Count("Lazy_ENGLISH.DLSTRINGS is corrupt (text of ID 0x00000002 runs past the end"), 1);
}

TEST_F(StringTableTest, AnEmptyTableIsReported) {
  WriteTable("Empty_ENGLISH.STRINGS", Bytes().U32(0).U32(0).Get());
  StringTable table("Empty.esm", nullptr);
  // A table with no entries counts as a failed load, with a message of its own and not the one for
  // corrupt files.
  EXPECT_FALSE(table.Load());
  EXPECT_EQ(m_reports.Count("LOCALIZATION: Zero entries or empty block size read from strings file "
                            "STRINGS/Empty_ENGLISH.STRINGS. Strings will be missing."),
            1);
}

TEST_F(StringTableTest, TablesAreReadThroughTheResourceSystemOnceItRuns) {
  WriteTable("Res_ENGLISH.DLSTRINGS", TableBytes({{8, 0}}, Bytes().U32(7).Text("Banner").Get()));
  QXResource::Initialize();
  // Table paths start at STRINGS/, so the Data folder has to be registered for them to be found.
  QXResource::AddGlobalPath("Data");
  {
    // The inner scope destroys the table, which reads its texts on demand, before the resource
    // system is shut down.
    StringBlockTable table("Res.esm", StringTableKind::DLStrings, nullptr);
    EXPECT_TRUE(table.Load(false));
    EXPECT_EQ(LookupDL(table, 8), "Banner");
  }
  QXResource::Shutdown();
  EXPECT_TRUE(m_reports.m_reports.empty());
}
