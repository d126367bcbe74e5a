/*
 * Checks file searches with FindFirstFileA and FindNextFileA over a folder that each test fills
 * itself. FindAll runs a whole search and hands back the names with the closing error, while the
 * attribute test walks the entries by hand because it needs more than the names. Expected lists
 * are compared in order, so they fix the sorting as well as the matching.
 */
#include "Platform/Win32/Win32.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Win32FileFind = Win32FileTestFolder;

// Every name a search returns, in order; the error after the last one.
std::vector<std::string> FindAll(const std::string& pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFileA has already filled in the first match, so the name is taken before the search
  // moves on.
  do names.push_back(data.cFileName);
  while (FindNextFileA(search, &data));
  // Read before FindClose, which could replace the error left by the last FindNextFileA.
  if (error) *error = GetLastError();
  EXPECT_TRUE(FindClose(search));
  return names;
}

TEST_F(Win32FileFind, MatchesPatternsIgnoringCase) {
  Write("World.QDM", "m");
  Write("plugin.qdp", "p");
  Write("other.qdm", "o");
  Write("notes.txt", "n");
  Write("a1.txt", "x");
  Write("ab.txt", "x");
  Write("abc.txt", "x");
  std::string folder = WindowsPathOf("");
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  };
  // The order ignores case: other.qdm comes before World.QDM, although a capital W sorts before a
  // small o by byte value. The pattern a?.txt leaves out abc.txt, because the question mark stands
  // for one character.
  const std::vector<Case> cases = {
      {"*.qdm", {"other.qdm", "World.QDM"}},
      {"*.QDP", {"plugin.qdp"}},
      {"a?.txt", {"a1.txt", "ab.txt"}},
      {"a*c.TXT", {"abc.txt"}},
      {"WORLD.qdm", {"World.QDM"}},
      {"*o*.*", {"notes.txt", "other.qdm", "World.QDM"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAll(folder + c.pattern), c.expected) << c.pattern;
}

TEST_F(Win32FileFind, ListsDotEntriesFirstAndReportsAttributes) {
  // Only Sub itself may appear in the listing below; inner.txt lies one level deeper and is looked
  // up separately.
  Write("Sub/inner.txt", "12345");
  Write("file.bin", "123");
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(WindowsPathOf("*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::pair<std::string, DWORD>> entries;
  do entries.push_back({data.cFileName, data.dwFileAttributes});
  while (FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  FindClose(search);
  std::vector<std::pair<std::string, DWORD>> expected = {{".", FILE_ATTRIBUTE_DIRECTORY},
                                                         {"..", FILE_ATTRIBUTE_DIRECTORY},
                                                         {"file.bin", FILE_ATTRIBUTE_ARCHIVE},
                                                         {"Sub", FILE_ATTRIBUTE_DIRECTORY}};
  EXPECT_EQ(entries, expected);

  // Both the folder and the file name differ in case from what was written, so every part of the
  // path has to be matched without regard to case.
  search = FindFirstFileA(WindowsPathOf("sub\\INNER.TXT").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_STREQ(data.cAlternateFileName, "");
  FindClose(search);
}

TEST_F(Win32FileFind, ReportsMissingFilesAndFolders) {
  Write("a.txt", "x");
  DWORD error = 0;
  // The folder exists but nothing in it matches, which is a different error from the missing
  // folder below.
  EXPECT_TRUE(FindAll(WindowsPathOf("*.qdm"), &error).empty());
  EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(FindAll(WindowsPathOf("missing\\*"), &error).empty());
  EXPECT_EQ(error, (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

}  // namespace
