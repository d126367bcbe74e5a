/*
 * Looks up, opens and creates files through the finder in a temporary working folder, then checks
 * the path helpers for splitting, joining, collapsing and wildcard matching. The finder tests
 * write their files and archives first, set the archive options, open the archives and only then
 * search. The static callbacks work through whichever finder is current, so the lifetime of the
 * finders matters. The wildcard options are shared state that stays set between calls, and the
 * tests using them put them back to 0 at the end.
 */
#include "QXResource/FileFinder.h"

#include "ArchiveTestSupport.h"

#include "QXResource/FilePathUtilities.h"

#include <gtest/gtest.h>

#include <string>

using ArchiveManagerTest::ArchiveFixture;
using ArchiveManagerTest::MessageCapture;
using FileFinderInData = ArchiveFixture;

TEST_F(FileFinderInData, TheFinderLooksInArchivesThenAtThePathThenInTheSearchFolders) {
  WriteArchive("Meshes.qxa", {{"meshes\\cup.nif", "archived"}});
  m_folder.Write("here.txt", "at the path");
  m_folder.Write("Data/there.txt", "in data");
  m_folder.Write("Data/Data/twice.txt", "doubled");
  Configure("Meshes.qxa", false);
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  struct Case {
    const char* path;
    uint32_t flags;
    uint32_t result;
    const char* resolved;
  };
  // The archived path resolves to itself. A leading separator is not doubled when the search
  // folder goes in front, so "\there.txt" becomes "Data\there.txt". The file Data\Data\twice.txt
  // does exist, so putting the folder in front a second time would wrongly find it.
  const Case cases[] = {
      {"meshes\\cup.nif", 0, FileFinder::kArchive, "meshes\\cup.nif"},
      {"meshes\\cup.nif", FileFinder::kSkipArchives, FileFinder::kNotFound, ""},
      {"here.txt", 0, FileFinder::kLoose, "here.txt"},
      {"\\there.txt", 0, FileFinder::kLoose, "Data\\there.txt"},
      {"THERE.TXT", FileFinder::kSkipSearchFolders, FileFinder::kNotFound, ""},
      {".\\there.txt", 0, FileFinder::kNotFound, ""},  // ".\" skips the search folders
      {"Data\\twice.txt", 0, FileFinder::kNotFound, ""},  // not tried again under Data
      {"", 0, FileFinder::kNotFound, ""},
  };
  // Left unset and shared by all cases: FindFile has to write it on failure as well, or the text
  // of the case before would show.
  char resolved[QXFile::kMaxPath];
  for (const Case& c : cases) {
    EXPECT_EQ(m_finder->FindFile(c.path, resolved, c.flags, 0xFFFFFFFFu), c.result) << c.path;
    EXPECT_STREQ(resolved, c.resolved) << c.path;
  }
  EXPECT_EQ(m_finder->FindFile(nullptr, resolved, 0, FileFinder::kAllTypes), FileFinder::kNotFound);
  // A drive path is looked for only where it points.
  const std::string absolute = "C:" + (m_folder.GetPath() / "Data" / "there.txt").string();
  EXPECT_EQ(m_finder->FindFile(absolute.c_str(), resolved, 0, FileFinder::kAllTypes), FileFinder::kLoose);
  // There is a there.txt under Data, so a hit here would mean that the search folders were tried
  // for a drive path.
  EXPECT_EQ(m_finder->FindFile("C:\\there.txt", resolved, 0, FileFinder::kAllTypes), FileFinder::kNotFound);
}

TEST_F(FileFinderInData, TargaAndBitmapPathsAreNeverFound) {
  m_folder.Write("Data/textures/sky.tga", "tga");
  m_folder.Write("Data/textures/sky.BMP", "bmp");
  Configure("", true);
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  // Starts as "x" so that the check for an empty string shows the failed search clearing it,
  // although the file is on disk.
  char resolved[QXFile::kMaxPath] = "x";
  EXPECT_EQ(m_finder->FindFile("textures\\sky.tga", resolved, 0, FileFinder::kAllTypes), FileFinder::kNotFound);
  EXPECT_STREQ(resolved, "");
  EXPECT_EQ(m_finder->FindFile("textures\\sky.bmp", resolved, 0, FileFinder::kAllTypes), FileFinder::kNotFound);
  EXPECT_FALSE(FileFinder::FileExistsCallback("textures\\sky.tga", 0));
}

TEST_F(FileFinderInData, TheCallbacksOpenAndTraceFiles) {
  WriteArchive("Meshes.qxa", {{"meshes\\cup.nif", "archived"}});
  m_folder.Write("Data/loose.txt", "loose");
  Configure("Meshes.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  // Only the first finder is the current one.
  FileFinder second(true);
  EXPECT_EQ(FileFinder::GetCurrent(), m_finder.get());
  FileFinder tracing(true);
  tracing.AddSearchFolder("Data");
  // The two finders still alive do not take over when the current one goes. Only a finder
  // constructed while there is none becomes current, as the next one does.
  m_finder.reset();
  EXPECT_EQ(FileFinder::GetCurrent(), nullptr);
  FileFinder current(true);
  current.AddSearchFolder("Data\\");
  EXPECT_STREQ(current.GetSearchFolder(0), "Data\\");

  // Installed after the setup, so it holds just the messages of the three opens below. The leading
  // "4:" in the expected texts is the message type, which the capture puts in front.
  MessageCapture capture;
  EXPECT_EQ(ReadThroughFinder("meshes\\cup.nif"), "archived");
  EXPECT_EQ(ReadThroughFinder("loose.txt"), "loose");
  uint32_t opened = 1;
  EXPECT_EQ(ReadThroughFinder("missing.txt", 0, &opened), "");
  EXPECT_EQ(opened, 0u);
  char thread[16];
  std::snprintf(thread, sizeof(thread), "%08X", unsigned(GetCurrentThreadId()));
  ASSERT_EQ(capture.m_messages.size(), 3u);
  EXPECT_EQ(capture.m_messages[0], std::string("4:GetFile ") + thread + "  ARCHIVE:meshes\\cup.nif\r\n");
  // The search folder was given with its separator, and none is added. A file that is found is
  // traced by its resolved path, a failed one by the path asked for.
  EXPECT_EQ(capture.m_messages[1], std::string("4:GetFile ") + thread + "  HD:Data\\loose.txt\r\n");
  EXPECT_EQ(capture.m_messages[2], std::string("4:GetFile ") + thread + " Failed:missing.txt\r\n");

  // Mode 1 creates a file for writing; exists in mode 1 creates it too.
  std::unique_ptr<QXFile> written = FileFinder::OpenFileCallback("Data\\new.txt", QXFile::kWrite, 64, 0xFFFF);
  ASSERT_NE(written, nullptr);
  written->Write("new", 3);
  // Three bytes went into a file opened with a buffer size of 64, so the file is destroyed before
  // its contents are read back from disk.
  written.reset();
  EXPECT_EQ(m_folder.Read("Data/new.txt"), "new");
  EXPECT_TRUE(FileFinder::FileExistsCallback("loose.txt", 0));
  // This has to come before the call in write mode, which creates the file. It appears in the
  // working folder itself, not under Data.
  EXPECT_FALSE(FileFinder::FileExistsCallback("made.txt", 0));
  EXPECT_TRUE(FileFinder::FileExistsCallback("made.txt", QXFile::kWrite));
  EXPECT_TRUE(m_folder.Exists("made.txt"));
}

TEST(FileFinder, MeshPathsGetTheirFolderInFront) {
  const std::pair<const char*, const char*> cases[] = {
      {"clutter\\cup.nif", "meshes\\clutter\\cup.nif"},
      {"MESHES\\cup.nif", "MESHES\\cup.nif"},
      {"\\oak.spt", "Trees\\oak.spt"},
  };
  for (const auto& [path, expected] : cases) {
    char out[64];
    FileFinder::MeshPath(path, out, sizeof(out));
    EXPECT_STREQ(out, expected);
  }
  // "meshes\" and its terminator take exactly 8 characters, so the rest of the path is cut off and
  // the result is still terminated.
  char small[8];
  FileFinder::MeshPath("clutter\\cup.nif", small, sizeof(small));
  EXPECT_STREQ(small, "meshes\\");
}

TEST(FilePathUtilities, SplitAndJoinPaths) {
  QXString folder;
  QXString file;
  // The cut is at the last separator of either kind, which is dropped, while earlier ones stay as
  // they are.
  EXPECT_TRUE(SplitPathAndFileName("meshes\\clutter/cup.nif", folder, file));
  EXPECT_STREQ(folder.c_str(), "meshes\\clutter");
  EXPECT_STREQ(file.c_str(), "cup.nif");
  // False means there was no folder. The file name is filled in all the same, and the folder left
  // from the call above is cleared.
  EXPECT_FALSE(SplitPathAndFileName("cup.nif", folder, file));
  EXPECT_STREQ(folder.c_str(), "");
  EXPECT_STREQ(file.c_str(), "cup.nif");

  QXString stem;
  QXString extension;
  // The last dot decides and stays with the extension. A dot at the very start begins a name, not
  // an extension.
  EXPECT_TRUE(SplitFileNameAndExtension("cup.old.nif", stem, extension));
  EXPECT_STREQ(stem.c_str(), "cup.old");
  EXPECT_STREQ(extension.c_str(), ".nif");
  EXPECT_FALSE(SplitFileNameAndExtension(".hidden", stem, extension));
  EXPECT_STREQ(stem.c_str(), ".hidden");
  EXPECT_STREQ(extension.c_str(), "");

  QXString joined;
  // A backslash is put in between unless the first part already ends in a separator of either
  // kind.
  EXPECT_TRUE(JoinPath("Data", "cup.nif", joined));
  EXPECT_STREQ(joined.c_str(), "Data\\cup.nif");
  EXPECT_TRUE(JoinPath("Data/", "cup.nif", joined));
  EXPECT_STREQ(joined.c_str(), "Data/cup.nif");
  EXPECT_TRUE(JoinPath("\\", "cup.nif", joined));
  EXPECT_STREQ(joined.c_str(), "\\cup.nif");
  EXPECT_FALSE(JoinPath("", "", joined));
}

TEST(FilePathUtilities, NormalizePathResolvesDotsAndRefusesBadInput) {
  // Each ".." takes back one folder: a\b\..\..\c goes from a\b to a, to nothing, to c. Dots count
  // only as a whole part, so "name." is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"folder\\..\\file.txt", "file.txt"},
      {".\\a\\.\\b.txt", "a\\b.txt"},
      {"a\\b\\..\\..\\c", "c"},
      {"name.\\x", "name.\\x"},
  };
  QXString out;
  for (const auto& [path, expected] : cases) {
    EXPECT_TRUE(CollapseRelativePath(path, out)) << path;
    EXPECT_STREQ(out.c_str(), expected);
  }
  // Climbing above the start is refused and clears the output. It happens before the capture
  // exists, so the two reports counted below belong to the overlong and the null input.
  EXPECT_FALSE(CollapseRelativePath("..\\file.txt", out));
  EXPECT_STREQ(out.c_str(), "");
  MessageCapture capture;
  EXPECT_FALSE(CollapseRelativePath(std::string(300, 'a').c_str(), out));
  EXPECT_FALSE(CollapseRelativePath(nullptr, out));
  ASSERT_EQ(capture.m_reports.size(), 2u);
  EXPECT_EQ(capture.m_reports[0], "Invalid input string or insufficient space to store result.");
}

TEST(FilePathUtilities, WildcardsMatchUnderTheOptions) {
  struct Case {
    const char* name;
    const char* pattern;
    uint8_t options;
    bool matches;
  };
  // For "a*bd" the star must give up the first b of "abcbd", which c follows, and try the later
  // one. In "[\]x]]" the escaped bracket belongs to the set, the next one closes it and the last
  // is plain text. Keeping only the folder drops ".nif", so "*\cup" matches; keeping only the
  // extension drops "meshes\", so "cup.n*" does.
  const Case cases[] = {
      {"NOTES.TXT", "*.txt", 0, true},
      {"NOTES.TXT", "*.txt", kPathMatchCaseSensitive, false},
      {"abc", "abc?", 0, false},
      {"abcd", "abc?", 0, true},
      {"b", "[a-c]", 0, true},
      {"b", "[^a-c]", 0, false},
      {"d", "[^a-c]", 0, true},
      {"b", "[a-c", 0, false},
      {"a*b", "a\\*b", 0, true},
      {"axb", "a\\*b", 0, false},
      {"", "*", 0, true},
      {"abc", "a*b*c*", 0, true},
      {"abcbd", "a*bd", 0, true},
      {"x]", "[\\]x]]", 0, true},
      {"meshes\\cup.nif", "cup", kPathMatchKeepFolder, false},
      {"meshes\\cup.nif", "*\\cup", kPathMatchKeepFolder, true},
      {"meshes\\cup.nif", "cup.n*", kPathMatchKeepExtension, true},
      {"   cup", "cup", kPathMatchSkipBlanks, true},
  };
  for (const Case& c : cases) {
    SetPathMatchOptions(c.options);
    EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
    EXPECT_EQ(WildcardMatchScratch(c.name, c.pattern, 64), c.matches) << c.name << " / " << c.pattern;
    // Texts prepared by the caller match alike where only the case option applies.
    if ((c.options & ~kPathMatchCaseSensitive) == 0) {
      EXPECT_EQ(WildcardMatchPrepared(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
    }
  }
  // The last case left blank skipping on, which later matches in the same process would inherit.
  SetPathMatchOptions(0);
}

// The plain "*text*" search answers as the wildcard match of the cut name,
// and refuses patterns and options it does not stand for.
TEST(FilePathUtilities, ALiteralPatternMatchesAsTheWildcardMatch) {
  struct Case {
    const char* name;
    const char* pattern;
    uint8_t options;
    size_t limit;
  };
  // The limit cuts the name, not the pattern: "Sword" at 4 is "Swor", which holds "wor" but not
  // "word". In "aab" the search for "ab" has to start again at the second a. "**" gives an empty
  // literal, found even in an empty name, and a bracket in a name is plain text.
  const Case cases[] = {
      {"Static0077", "*7*", 0, 511},          {"Static0000", "*7*", 0, 511},
      {"IronSword", "*SWORD*", 0, 511},       {"IronSword", "*SWORD*", kPathMatchCaseSensitive, 511},
      {"IronSword", "*Sword*", kPathMatchCaseSensitive, 511},
      {"aab", "*ab*", 0, 511},                {"abab", "*abb*", 0, 511},
      {"", "*a*", 0, 511},                    {"", "**", 0, 511},
      {"anything", "**", 0, 511},             {"Sword", "*word*", 0, 4},
      {"Sword", "*wor*", 0, 4},               {"x[y", "*x*", 0, 511},
  };
  for (const Case& c : cases) {
    // Set before the literal is taken and kept through both matches, since the case option changes
    // their answers.
    SetPathMatchOptions(c.options);
    std::string literal;
    ASSERT_TRUE(GetWildcardLiteral(c.pattern, literal)) << c.pattern;
    const std::string cut = std::string(c.name).substr(0, c.limit);
    EXPECT_EQ(HoldsWildcardLiteral(c.name, c.limit, literal), WildcardMatchPrepared(cut.c_str(), c.pattern))
        << c.name << " / " << c.pattern;
  }
  SetPathMatchOptions(0);
  std::string literal;
  // A literal needs a star at each end and nothing special between them. A single "*" cannot serve
  // as both ends, whereas "**" is accepted above.
  for (const char* pattern : {"a*", "*a", "*a?b*", "*[ab]*", "*a*b*", "*a\\b*", "*"}) {
    EXPECT_FALSE(GetWildcardLiteral(pattern, literal)) << pattern;
  }
  SetPathMatchOptions(kPathMatchSkipBlanks);
  // The pattern itself is of the accepted form, so the refusal comes from the option alone.
  EXPECT_FALSE(GetWildcardLiteral("*a*", literal));
  SetPathMatchOptions(0);
}
