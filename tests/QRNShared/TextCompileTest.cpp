// The text compile on hand-written exports: the line reader, bad lines and
// files reported line by line, the backup export, single-string files, the
// character validation, and the promise that a failed compile leaves the
// existing string tables as they were.

#include "QRNShared/LocalizationToolsTestSupport.h"
#include "QRNShared/misc/StringTable.h"
#include "QRNShared/misc/TextCompile.h"
#include "QRNShared/misc/TextCompileReader.h"
#include "QRNShared/misc/TextExportManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The name is used twice over: as the folder that holds an export, as in
// Export/Tales.qdm/TextExport.txt, and by its stem in the compiled tables, as in
// Data/STRINGS/Tales_ENGLISH.STRINGS. Several tests spell these paths out, so changing it here
// alone breaks them.
constexpr const char* kMaster = "Tales.qdm";

// A working folder with an export folder "Export/Tales.qdm/" and the compile's output under "Data/STRINGS".
class TextCompileTest : public ::testing::Test {
 protected:
  // The two settings and the string tables are not members of the fixture and outlive a test.
  // Without this reset, validation switched on in one test would add reports and change texts in
  // the next.
  void TearDown() override {
    TextCompileSettings::bValidateStringsOnCompile.SetBool(false);
    TextCompileSettings::bValidateDoesReplacement.SetBool(false);
    ClearStringTables();
  }
  // Passing another folder, such as "Backup", makes the second export that Compile can take as its
  // argument.
  void WriteExport(const std::string& text, const std::string& folder = "Export") {
    m_folder.Write(folder + "/" + kMaster + "/TextExport.txt", text);
  }
  // The extension also decides the file layout: .STRINGS is read without prefixes, the other two
  // with them. The comparison is exact, so a lower-case extension would pick the wrong layout.
  std::map<uint32_t, std::string> Table(const char* extension) {
    const bool prefixed = std::strcmp(extension, ".STRINGS") != 0;
    return ReadStringTableFile(m_folder.Read(std::string("Data/STRINGS/Tales_ENGLISH") + extension), prefixed);
  }
  // A null backup compiles the main export alone. The export path is relative and is found only
  // while the temporary folder is the working folder.
  bool Compile(const char* backup = nullptr) { return CompileTextExport(kMaster, "ENGLISH", "Export", backup); }

  TemporaryWorkingFolder m_folder;
  // Count matches a part of a message, so a shortened text adds up a whole group of reports while
  // a longer one picks out a single report.
  ReportCapture m_capture;
};

// Neither key is enough alone: CNAM gives 7 for a book, 1 for a quest and 17 for a loading screen,
// while FULL gives 3 for a weapon but 4 for a dialogue topic.
TEST(TextExportCategories, CategoryFollowsFormTypeAndSubRecord) {
  struct Case {
    uint8_t type;
    const char* chunk;
    uint32_t category;
  } const cases[] = {
      {kFormTypeGMST, "DATA", 5},  {kFormTypeFACT, "MNAM", 8},  {kFormTypeFACT, "FNAM", 8},
      {kFormTypeACTI, "RNAM", 14}, {kFormTypeFLOR, "RNAM", 14}, {kFormTypeBOOK, "DESC", 6},
      {kFormTypeBOOK, "CNAM", 7},  {kFormTypeAMMO, "ONAM", 12}, {kFormTypeNPC_, "SHRT", 3},
      {kFormTypeNOTE, "TNAM", 9},  {kFormTypeREGN, "RDMP", 3},  {kFormTypeDIAL, "FULL", 4},
      {kFormTypeINFO, "NAM1", 0},  {kFormTypeINFO, "RNAM", 4},  {kFormTypeQUST, "CNAM", 1},
      {kFormTypeQUST, "NNAM", 2},  {kFormTypeLSCR, "DESC", 16}, {kFormTypeLSCR, "FULL", 3},
      {kFormTypeLSCR, "CNAM", 17}, {kFormTypePERK, "EPF2", 15}, {kFormTypeBPTD, "BPTN", 13},
      {kFormTypeMESG, "DESC", 10}, {kFormTypeMESG, "ITXT", 11}, {kFormTypeWEAP, "DESC", 7},
      {kFormTypeWEAP, "FULL", 3},  {kFormTypeWEAP, "XNAM", 17}, {kFormTypeBOOK, "FULL", 3},
  };
  for (const Case& c : cases) {
    uint32_t code = 0;
    // Copies exactly the four characters, without the terminator, so the code has the byte order
    // of the machine. Each chunk in the table must therefore be four characters long.
    std::memcpy(&code, c.chunk, 4);
    // The cast makes the type print as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(GetTextExportCategory(c.type, code), c.category) << int(c.type) << " " << c.chunk;
  }
}

// A search that finds nothing returns the category count, which is not a usable index, so callers
// have to compare against it first. Asking for the name of 18, one past the last, gives an empty
// string and not null.
TEST(TextExportCategories, NamesMatchIgnoringCaseAndPickTheirTable) {
  EXPECT_STREQ(GetTextExportCategoryName(0), "Response Text");
  EXPECT_STREQ(GetTextExportCategoryName(6), "书籍");
  EXPECT_STREQ(GetTextExportCategoryName(17), "杂项");
  EXPECT_STREQ(GetTextExportCategoryName(18), "");
  EXPECT_EQ(FindTextExportCategory("quest STAGE log entry"), 1u);
  EXPECT_EQ(FindTextExportCategory("讯息"), 10u);
  EXPECT_EQ(FindTextExportCategory("Poem"), kTextExportCategoryCount);
  // Walks every category, so a newly added one is expected in the short table, Strings, unless it
  // is listed here.
  for (uint32_t category = 0; category < kTextExportCategoryCount; ++category) {
    const StringTableKind expected = category == 0 ? StringTableKind::ILStrings
                                     : (category == 1 || category == 6 || category == 7 || category == 10)
                                         ? StringTableKind::DLStrings
                                         : StringTableKind::Strings;
    EXPECT_EQ(GetTextExportCategoryTable(category), expected) << category;
  }
}

TEST(TextExportIDs, IDsAreReadFromFieldsAndFileNames) {
  struct Case {
    const char* text;
    // 0xFFFFFFFF means that no ID could be read. Zero and 0xFFFFFFFF itself are refused as IDs and
    // give the same result, and the field must be a number as a whole, with or without 0x.
    uint32_t field;
    // The rows fit a reading of the last eight characters before the final extension:
    // "Book01-00001234.txt" gives 0x1234, "1234.txt" is too short, and in "x-0000002A.bak.txt" the
    // eight characters run into ".bak" and fail.
    uint32_t fileName;
  } const cases[] = {
      {"0x00001234", 0x1234, 0x1234},   {"00001234", 0x1234, 0x1234},        {"Book01-00001234.txt", 0xFFFFFFFF, 0x1234},
      {"0000ABCD.txt", 0xFFFFFFFF, 0xABCD}, {"0x00000000", 0xFFFFFFFF, 0xFFFFFFFF}, {"00000000.txt", 0xFFFFFFFF, 0xFFFFFFFF},
      {"FFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF}, {"12G4", 0xFFFFFFFF, 0xFFFFFFFF},    {"1234.txt", 0xFFFFFFFF, 0xFFFFFFFF},
      {"", 0xFFFFFFFF, 0xFFFFFFFF},         {"x-0000002A.bak.txt", 0xFFFFFFFF, 0xFFFFFFFF},
      {"a-1000002A.txt", 0xFFFFFFFF, 0x1000002A},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTextExportID(c.text), c.field) << c.text;
    EXPECT_EQ(ParseIDFromFileName(c.text), c.fileName) << c.text;
  }
}

// The category column alone picks the table: "Iron Sword" occurs under two IDs, and 0x11 goes to
// the short table as a name while 0x13 goes to .DLSTRINGS as a description.
TEST_F(TextCompileTest, LinesGoToTheTableOfTheirCategory) {
  WriteExport(
      "0x00000010\t0x00000800\tResponse Text\tHello there.\n"
      "0x00000011\t0x00000800\t名称\tIron Sword\n"
      "0x00000012\t0x00000801\tQuest Stage Log Entry\tI found the sword.\n"
      "0x00000013\t0x00000801\tDescription\tIron Sword\n");
  ASSERT_TRUE(Compile());
  EXPECT_EQ(Table(".ILSTRINGS"), (std::map<uint32_t, std::string>{{0x10, "Hello there."}}));
  EXPECT_EQ(Table(".STRINGS"), (std::map<uint32_t, std::string>{{0x11, "Iron Sword"}}));
  EXPECT_EQ(Table(".DLSTRINGS"),
            (std::map<uint32_t, std::string>{{0x12, "I found the sword."}, {0x13, "Iron Sword"}}));
  // Output is staged under a .compile name first; after a success no staged file may remain.
  EXPECT_FALSE(m_folder.Exists("Data/STRINGS/Tales_ENGLISH.STRINGS.compile"));
}

TEST_F(TextCompileTest, BadLinesAreReportedByNumberAndTheRestCompiles) {
  WriteExport(
      "0x00000010\t0x00000800\tResponse Text\tGood line.\r\n"  // 1
      "\r\n"                                                   // 2 (empty: skipped, counted)
      "no tabs at all\n"                                       // 3
      "0x00000000\t0x00000800\t名称\tReserved ID\n"            // 4
      "0xZZ\t0x00000800\t名称\tNot a number\n"                 // 5
      "0x00000011\t0x00000800\t名称\t\n"                       // 6 (no text)
      "0x00000012\t0x00000800\tPoem\tA verse\twith a tab\n"    // 7 (unknown category)
      "0x00000013\t0x00000800\t名称\tLast\n");                 // 8
  ASSERT_TRUE(Compile());
  EXPECT_EQ(m_capture.Count("Text Compile: Error parsing line 3"), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Error parsing line 4"), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Error parsing line 5"), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Error parsing line 6"), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Error parsing line"), 4);
  // An unreadable ID is reported twice, once with the offending text here and once with its line
  // number above.
  EXPECT_EQ(m_capture.Count("Text Compile: Could not parse ID from string:\t0x00000000"), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Could not parse ID from string:\t0xZZ"), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Using MISC category, could not find category match for:\tPoem"), 1);
  // The carriage return before the line feed belongs to the line ending and must not show up in
  // the text.
  EXPECT_EQ(Table(".ILSTRINGS"), (std::map<uint32_t, std::string>{{0x10, "Good line."}}));
  // The raw tab of the text is dropped by the decoding; the miscellaneous category is a short text.
  EXPECT_EQ(Table(".STRINGS"), (std::map<uint32_t, std::string>{{0x12, "A versewith a tab"}, {0x13, "Last"}}));
}

TEST_F(TextCompileTest, TextThatIsNotUTF8IsReportedWithItsLineAndKept) {
  // A lone 0xE9 followed by a space is an incomplete UTF-8 sequence, while the second line holds
  // the same letter properly encoded. This needs the source to be compiled as UTF-8.
  WriteExport("0x00000011\t0x00000800\t名称\tCaf\xE9 sign\n0x00000012\t0x00000800\t名称\tCafé\n");
  ASSERT_TRUE(Compile());
  EXPECT_EQ(m_capture.Count("Text of line 1 is not valid UTF-8 (ID 0x00000011)"), 1);
  EXPECT_EQ(m_capture.Count("is not valid UTF-8"), 1);
  EXPECT_EQ(Table(".STRINGS").at(0x11), "Caf\xE9 sign");
}

TEST_F(TextCompileTest, MissingInputLeavesTheExistingTablesAsTheyWere) {
  WriteExport("0x00000011\t0x00000800\t名称\tFirst\n");
  ASSERT_TRUE(Compile());
  const std::string before = m_folder.Read("Data/STRINGS/Tales_ENGLISH.STRINGS");
  // Guards the comparison below, which would also pass if both reads came back empty.
  ASSERT_FALSE(before.empty());
  // A backup folder that does not hold the export stops the compile before anything is written.
  EXPECT_FALSE(Compile("NoSuchBackup"));
  // The main export is present and readable here, so the missing backup alone is enough to stop
  // the compile.
  EXPECT_EQ(m_capture.Count("Text Compile: Could not open input file, aborting process. (Path: NoSuchBackup/Tales.qdm/TextExport.txt)"),
            1);
  EXPECT_EQ(m_folder.Read("Data/STRINGS/Tales_ENGLISH.STRINGS"), before);
  EXPECT_TRUE(m_folder.Exists("Data/STRINGS/Tales_ENGLISH.DLSTRINGS"));
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath() / "Data/STRINGS")) {
    EXPECT_EQ(entry.path().string().find(".compile"), std::string::npos) << entry.path();
  }
}

TEST_F(TextCompileTest, UnwritableOutputLeavesTheExistingTablesAsTheyWere) {
  WriteExport("0x00000011\t0x00000800\t名称\tFirst\n");
  ASSERT_TRUE(Compile());
  const std::string before = m_folder.Read("Data/STRINGS/Tales_ENGLISH.STRINGS");
  // A folder where one staged output must go makes that writer fail.
  std::filesystem::create_directories(m_folder.GetPath() / "Data/STRINGS/Tales_ENGLISH.ILSTRINGS.compile");
  // The text differs from the first compile, so an overwritten table would be noticed.
  WriteExport("0x00000011\t0x00000800\t名称\tSecond\n");
  EXPECT_FALSE(Compile());
  EXPECT_EQ(m_capture.Count("Text Compile: Could not open all output files, aborting process."), 1);
  EXPECT_EQ(m_folder.Read("Data/STRINGS/Tales_ENGLISH.STRINGS"), before);
  // This staged file has nothing in its way, yet it must be gone too: one failing writer discards
  // the output of all three.
  EXPECT_FALSE(m_folder.Exists("Data/STRINGS/Tales_ENGLISH.STRINGS.compile"));
}

TEST_F(TextCompileTest, MainExportWinsOverTheBackupWithADuplicateWarning) {
  WriteExport("0x00000011\t0x00000800\t名称\tOld name\n0x00000012\t0x00000800\t名称\tOnly in backup\n", "Backup");
  WriteExport("0x00000011\t0x00000800\t名称\tNew name\n");
  ASSERT_TRUE(Compile("Backup"));
  // The warning names the main export, which shows that the backup is read first and its entries
  // are then replaced. ID 0x12, found only in the backup, survives.
  EXPECT_EQ(m_capture.Count("Text Compile: Duplicate ID found (0x00000011) in input file: Export/Tales.qdm/TextExport.txt"),
            1);
  EXPECT_EQ(Table(".STRINGS"), (std::map<uint32_t, std::string>{{0x11, "New name"}, {0x12, "Only in backup"}}));
}

TEST_F(TextCompileTest, SingleStringFilesCompileRawIntoTheLongTable) {
  WriteExport("0x00000011\t0x00000800\t名称\tA name\n");
  // The line break, quotes and tab must arrive unchanged, unlike in an export line, where a raw
  // tab is dropped.
  m_folder.Write(std::string("Export/") + kMaster + "/Books/Book01-00001234.txt", "Line one\r\n\"Quoted\"\tand tabbed");
  m_folder.Write(std::string("Export/") + kMaster + "/Messages/00000042.txt", "A message");
  m_folder.Write(std::string("Export/") + kMaster + "/Messages/notes.txt", "no ID here");
  // Reuses the ID of the name in TextExport.txt, so the entry has to move from the short table to
  // the long one.
  m_folder.Write(std::string("Export/") + kMaster + "/Messages/Copy-00000011.txt", "Replaces the name");
  ASSERT_TRUE(Compile());
  EXPECT_EQ(m_capture.Count("Text Compile: Could not parse ID from filename: Export/Tales.qdm/Messages/notes.txt. Skipping."), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Duplicate ID found (0x00000011) on input file: Export/Tales.qdm/Messages/Copy-00000011.txt"),
            1);
  EXPECT_EQ(Table(".DLSTRINGS"), (std::map<uint32_t, std::string>{{0x11, "Replaces the name"},
                                                                  {0x42, "A message"},
                                                                  {0x1234, "Line one\r\n\"Quoted\"\tand tabbed"}}));
  // Empty because 0x11 was its only entry; leaving the old name here would put one ID into two
  // tables.
  EXPECT_TRUE(Table(".STRINGS").empty());
}

TEST_F(TextCompileTest, InvalidCharactersAreReportedOrReplaced) {
  m_folder.Write("Data/Interface/FontConfig.txt", "fontlib \"x\"\nvalidNameChars abcdefgh \"'-.\n");
  TextCompileSettings::bValidateStringsOnCompile.SetBool(true);
  // Legacy code-page bytes and their Unicode forms alike.
  WriteExport(
      "0x00000011\t0x00000800\t名称\tbad\x93""e\n"
      "0x00000012\t0x00000800\t名称\t“hag”\n"
      "0x00000013\t0x00000800\t名称\tab…–\xAD\n"
      "0x00000014\t0x00000800\t名称\tabz\n");
  ASSERT_TRUE(Compile());
  // One for the first line, two for the curly quotes, three for the third line and one for the z.
  // A character of several UTF-8 bytes counts once. The count is taken before the second compile,
  // which validates again.
  EXPECT_EQ(m_capture.Count("Text Compile: Invalid char code"), 7);
  EXPECT_EQ(m_capture.Count("Text Compile: Invalid char code '?' (0x93) in string ID 0x00000011."), 1);
  // Without replacement the text is only reported and kept. The literal is split because a hex
  // escape swallows every hex digit that follows, and e is one.
  EXPECT_EQ(Table(".STRINGS").at(0x11), "bad\x93""e");

  TextCompileSettings::bValidateDoesReplacement.SetBool(true);
  ASSERT_TRUE(Compile());
  // Each replacement is itself in the valid set: curly quotes become straight ones, the ellipsis a
  // single dot, the dash and 0xAD hyphens. The z has no counterpart and becomes a space.
  EXPECT_EQ(Table(".STRINGS"), (std::map<uint32_t, std::string>{
                                   {0x11, "bad\"e"}, {0x12, "\"hag\""}, {0x13, "ab.--"}, {0x14, "ab "}}));
  EXPECT_EQ(m_capture.Count(
                "Text Compile: Could not auto-fix char code 0x7A ('z') in string ID 0x00000014. Replacing with a space."),
            1);
}

TEST_F(TextCompileTest, MissingValidCharacterFileIsReported) {
  TextCompileSettings::bValidateStringsOnCompile.SetBool(true);
  WriteExport("0x00000011\t0x00000800\t名称\tAnything\n");
  // Without the character set the validation is skipped after one report, and the compile goes on
  // with the text unchanged.
  ASSERT_TRUE(Compile());
  EXPECT_EQ(m_capture.Count("Text Compile: Could not load valid character set from Interface/FontConfig.txt."), 1);
  EXPECT_EQ(Table(".STRINGS").at(0x11), "Anything");
}

TEST_F(TextCompileTest, OverlongLineIsRefusedAndTheNextOneRead) {
  // The text alone exceeds the limit by ten characters, whatever the columns before it add.
  WriteExport("0x00000011\t0x00000800\t名称\t" + std::string(TextCompileReader::kMaxBufferSize + 10, 'a') +
              "\n0x00000012\t0x00000800\t名称\tShort\n");
  ASSERT_TRUE(Compile());
  EXPECT_EQ(m_capture.Count("Text Compile: Buffer exceeding reasonable size."), 1);
  EXPECT_EQ(m_capture.Count("Text Compile: Error parsing line 1"), 1);
  // The rest of the refused line must be skipped up to its end, or the leftover would be read as a
  // line of its own.
  EXPECT_EQ(Table(".STRINGS"), (std::map<uint32_t, std::string>{{0x12, "Short"}}));
}

TEST_F(TextCompileTest, ReaderCountsLinesAndKeepsTabsOfTheText) {
  m_folder.Write("lines.txt", "\n\n0x1\t0\tNote\ta\tb\tc\r0x2\t0\tnote\t[TAB]\n");
  TextCompileReader reader("lines.txt");
  ASSERT_TRUE(reader.IsOpen());
  TextCompileReader::Line line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line.m_stringID, 1u);
  // Both empty lines are skipped but counted, so the reported number matches the one an editor
  // shows.
  EXPECT_EQ(line.m_number, 3u);
  EXPECT_EQ(line.m_category, 9u);
  // Only the first three tabs separate columns; later ones belong to the text. The reader hands
  // the text over undecoded, which is why [TAB] also comes back as written below.
  EXPECT_EQ(line.m_text, "a\tb\tc");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line.m_number, 4u);
  EXPECT_EQ(line.m_text, "[TAB]");
  // The final line feed does not produce another, empty line.
  EXPECT_FALSE(reader.ReadLine(line));

  TextCompileReader missing("missing.txt");
  // Opening fails without an exception: the constructor reports it, and the caller has to ask
  // IsOpen.
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(m_capture.Count("Text Compile: Could not open file for read:\tmissing.txt"), 1);
}

}  // namespace
