/*
 * Checks the INI file calls against real files in a test folder, reading results back both through
 * the calls and as raw bytes. Get, List and Set wrap the calls for one file, m_file, and the two
 * readers also check how the buffer is terminated. Tests usually write a file, change or query it,
 * and compare. Together they pin down name matching, truncation, the exact layout after a write,
 * and behaviour when the file is changed from outside or by several threads.
 */
#include "Platform/Win32/Win32.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

namespace {

class Win32Profile : public Win32FileTestFolder {
 protected:
  std::string Get(const char* section, const char* key, const char* fallback = "", DWORD size = 256) {
    // Filled with '#' so that a NUL found later was really written by the call. The extra byte
    // keeps buffer[length] inside the vector even if length equals size.
    std::vector<char> buffer(size + 1, '#');
    DWORD length = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, m_file.c_str());
    EXPECT_EQ(buffer[length], '\0');
    return std::string(buffer.data(), length);
  }
  // A NUL-separated list as the vector of its strings, with the result.
  std::pair<DWORD, std::vector<std::string>> List(const char* section, DWORD size = 256, bool whole = false) {
    std::vector<char> buffer(size, '#');
    DWORD length = whole ? GetPrivateProfileSectionA(section, buffer.data(), size, m_file.c_str())
                         : GetPrivateProfileStringA(section, nullptr, "unused", buffer.data(), size, m_file.c_str());
    std::vector<std::string> items;
    // Steps over each string and its NUL, and stops at the first empty string, which is the final
    // NUL of the list.
    for (const char* item = buffer.data(); *item; item += strlen(item) + 1) items.push_back(item);
    // Every list ends with two NULs: the last string's and the final one
    // (both at the end of the buffer when the list was cut).
    EXPECT_EQ(buffer[length], '\0');
    // For a full list the other NUL is just before length: "One\0Two\0" gives 8, so bytes 7 and 8
    // are checked. A cut list returns size - 2, so with size 7 bytes 5 and 6 are checked. An empty
    // list has its two NULs at 0 and 1.
    EXPECT_EQ(buffer[length == 0 || length == size - 2 ? length + 1 : length - 1], '\0');
    return {length, items};
  }
  bool Set(const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, m_file.c_str());
  }

  void SetUp() override {
    Win32FileTestFolder::SetUp();
    m_file = WindowsPathOf("VardelEditor.ini");
  }

  std::string m_file;
};

TEST_F(Win32Profile, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(Get("General", "sLanguage", "ENGLISH"), "ENGLISH");
  EXPECT_EQ(GetPrivateProfileIntA("General", "iSize", 1234, m_file.c_str()), 1234u);
  Write("VardelEditor.ini", "[General]\r\nbFlag=1\r\nsEmpty=\r\n");
  EXPECT_EQ(Get("Display", "bFlag", "none"), "none");
  EXPECT_EQ(Get("General", "bOther", "dflt   "), "dflt");  // trailing blanks of the default go
  EXPECT_EQ(Get("General", "bOther", nullptr), "");
  // A key that is present but empty gives an empty string, not the default, while the integer call
  // below does fall back to its default.
  EXPECT_EQ(Get("General", "sEmpty", "dflt"), "");
  EXPECT_EQ(GetPrivateProfileIntA("General", "sEmpty", 7, m_file.c_str()), 7u);
  EXPECT_FALSE(Exists("VardelEditorCustom.ini"));
}

TEST_F(Win32Profile, MatchesSectionsAndKeysIgnoringCaseAndSkipsComments) {
  Write("VardelEditor.ini",
        "; leading comment\r\n"
        "[  General ]\r\n"
        "  sName =  \"Quoted value\"  \r\n"
        ";sHidden=commented\r\n"
        "sSingle='single'\r\n"
        "sHalf=\"half\r\n"
        "sInner=a \"b\" c ; not a comment\r\n"
        "[常规]\r\n"
        "sLanguage=中文\r\n"
        "[GENERAL]\r\n"
        "sName=second section\r\n");
  // Blanks around the section name, key and value are dropped, then one matching pair of quotes.
  // Of the two sections that differ only in case, the first one answers.
  EXPECT_EQ(Get("general", "SNAME"), "Quoted value");
  EXPECT_EQ(Get("General", ";sHidden", "none"), "none");
  EXPECT_EQ(Get("General", "sHidden", "none"), "none");
  EXPECT_EQ(Get("General", "sSingle"), "single");
  // A quote without a partner is part of the value, and so are quotes inside it. A ';' starts a
  // comment only at the start of a line.
  EXPECT_EQ(Get("General", "sHalf"), "\"half");
  EXPECT_EQ(Get("General", "sInner"), "a \"b\" c ; not a comment");
  EXPECT_EQ(Get("常规", "slanguage"), "中文");
  EXPECT_EQ(Get(" General ", " sName "), "Quoted value");
}

TEST_F(Win32Profile, ReadsNumbersLikeWindows) {
  Write("VardelEditor.ini",
        "[Main]\nA=  42\nB=-1\nC=+7x\nD=abc\nE=12.5\nF=\"9\"\nG=4294967297\n");
  struct Case {
    const char* key;
    UINT expected;
  };
  // Digits are read up to the first other character, so 12.5 gives 12 and +7x gives 7. Results
  // wrap at 32 bits: -1 becomes 0xFFFFFFFF and 4294967297, which is 2^32 + 1, becomes 1. Text
  // without digits gives 0; the default 55 is for missing keys.
  const Case cases[] = {{"A", 42},          {"B", 0xFFFFFFFFu}, {"C", 7}, {"D", 0},
                        {"E", 12},          {"F", 9},           {"G", 1}, {"Missing", 55}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("main", c.key, 55, m_file.c_str()), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Missing", -1, m_file.c_str()), 0xFFFFFFFFu);
}

TEST_F(Win32Profile, CutsLongValuesToTheBuffer) {
  std::string longValue(600, 'v');
  ASSERT_TRUE(Set("Main", "sLong", longValue.c_str()));
  // One byte of the buffer goes to the NUL, so 256 leaves room for 255 characters. A default that
  // is too long is cut the same way.
  EXPECT_EQ(Get("Main", "sLong", "", 256), std::string(255, 'v'));
  EXPECT_EQ(Get("Main", "sLong", "", 512), std::string(511, 'v'));
  EXPECT_EQ(Get("Main", "sLong", "", 1024), longValue);
  EXPECT_EQ(Get("Main", "sMissing", "0123456789", 5), "0123");
  char one[1] = {'#'};
  EXPECT_EQ(GetPrivateProfileStringA("Main", "sLong", "", one, 1, m_file.c_str()), 0u);
  EXPECT_EQ(one[0], '\0');
}

TEST_F(Win32Profile, ListsSectionAndKeyNamesWithTheTruncationRule) {
  Write("VardelEditor.ini", "[One]\na=1\nB=2\nA=3\n[Two]\n[one]\nc=4\n");
  auto sections = List(nullptr);
  // [one] repeats [One] ignoring case, so it is listed once, in the first spelling.
  EXPECT_EQ(sections.second, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(sections.first, 8u);  // "One\0Two\0" before the final NUL
  auto keys = List("ONE");
  // A repeats a and is dropped; c is absent because only the first of the two matching sections is
  // read.
  EXPECT_EQ(keys.second, (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(keys.first, 4u);
  EXPECT_TRUE(List("Missing").second.empty());
  EXPECT_EQ(List("Missing").first, 0u);

  auto cut = List(nullptr, 7);  // "One\0Two\0\0" needs 9
  // A cut list returns size - 2: the 5 bytes "One\0T" followed by two NULs fill the 7.
  EXPECT_EQ(cut.first, 5u);
  EXPECT_EQ(cut.second, (std::vector<std::string>{"One", "T"}));

  auto entries = List("one", 256, true);
  // Whole entries are listed as they stand, so the repeated key A=3 stays, unlike in the list of
  // key names.
  EXPECT_EQ(entries.second, (std::vector<std::string>{"a=1", "B=2", "A=3"}));
  EXPECT_EQ(List("one", 6, true).first, 4u);
}

TEST_F(Win32Profile, WritingCreatesTheFileAndSectionAndReplacesInPlace) {
  ASSERT_TRUE(Set("General", "sLanguage", "ENGLISH"));
  EXPECT_EQ(Read("VardelEditor.ini"), "[General]\r\nsLanguage=ENGLISH\r\n");
  ASSERT_TRUE(Set("Display", "iWidth", "800"));
  ASSERT_TRUE(Set("general", "bNew", "1"));
  ASSERT_TRUE(Set("GENERAL", "SLANGUAGE", "GERMAN"));
  // A new file gets CRLF line ends. bNew goes to the end of its own section, not of the file, and
  // the replaced key keeps the spelling it had.
  EXPECT_EQ(Read("VardelEditor.ini"),
            "[General]\r\nsLanguage=GERMAN\r\nbNew=1\r\n[Display]\r\niWidth=800\r\n");
  EXPECT_EQ(Get("General", "sLanguage"), "GERMAN");
}

TEST_F(Win32Profile, WritingKeepsCommentsBlankLinesAndLineEnds) {
  Write("VardelEditor.ini", "; settings\n[A]\nx = 1 ; keep\n\n; about B\n[B]\ny=2\n");
  ASSERT_TRUE(Set("A", "z", "3"));
  ASSERT_TRUE(Set("B", "y", "two"));
  // The new key goes after the last entry of its section, before the blank line and the comment
  // that belongs to the next one. The LF line ends of the file are kept.
  EXPECT_EQ(Read("VardelEditor.ini"), "; settings\n[A]\nx = 1 ; keep\nz=3\n\n; about B\n[B]\ny=two\n");
  // Writing the value a key already has leaves the file alone.
  struct stat before, after;
  ASSERT_EQ(stat(PathOf("VardelEditor.ini").c_str(), &before), 0);
  ASSERT_TRUE(Set("a", "Z", "3"));
  ASSERT_EQ(stat(PathOf("VardelEditor.ini").c_str(), &after), 0);
  // The same inode shows that the file was not replaced by a new one.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(Win32Profile, NullValueDeletesTheKeyAndNullKeyTheSection) {
  Write("VardelEditor.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[C]\nw=4\n");
  ASSERT_TRUE(Set("a", "X", nullptr));
  EXPECT_EQ(Get("A", "x", "gone"), "gone");
  EXPECT_EQ(Get("A", "y"), "2");
  ASSERT_TRUE(Set("b", nullptr, nullptr));
  EXPECT_EQ(Read("VardelEditor.ini"), "[A]\ny=2\n[C]\nw=4\n");
  // Deleting something that is not there succeeds. With a missing file it must also not create
  // one, as the checks on Other.ini show.
  ASSERT_TRUE(Set("Missing", "k", nullptr));

  std::string other = WindowsPathOf("Other.ini");
  EXPECT_TRUE(WritePrivateProfileStringA("A", "x", nullptr, other.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, other.c_str()));
  EXPECT_FALSE(Exists("Other.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, other.c_str()));
}

TEST_F(Win32Profile, ValuesCannotAddLinesToTheFile) {
  ASSERT_TRUE(Set("A", "sText", "one\r\n[Injected]\r\nkey=value"));
  EXPECT_EQ(Get("Injected", "key", "none"), "none");
  // CR and LF each become a blank, hence two blanks at each break, and the whole text stays on one
  // line.
  EXPECT_EQ(Get("A", "sText"), "one  [Injected]  key=value");
}

TEST_F(Win32Profile, ChangesByOthersAreSeenAtOnce) {
  ASSERT_TRUE(Set("A", "x", "1"));
  EXPECT_EQ(Get("A", "x"), "1");
  Write("VardelEditor.ini", "[A]\nx=22\n");  // rewritten behind our back
  // No profile call announced the change, so a read may not answer from earlier contents without
  // noticing that the file differs.
  EXPECT_EQ(Get("A", "x"), "22");
  std::filesystem::remove(PathOf("VardelEditor.ini"));
  EXPECT_EQ(Get("A", "x", "gone"), "gone");
}

TEST_F(Win32Profile, RelativeNamesAreRelativeToTheWorkingFolder) {
  char saved[4096];
  ASSERT_NE(GetCurrentDirectoryA(sizeof(saved), saved), 0u);
  // The working folder belongs to the whole process, so it is saved first and put back before the
  // file is checked.
  ASSERT_TRUE(SetCurrentDirectoryA(m_folder.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Prefs", "iCount", "3", ".\\VardelEditorPrefs.ini"));
  // The same file is found without the leading ".\" and in another case.
  EXPECT_EQ(GetPrivateProfileIntA("Prefs", "iCount", 0, "vardeleditorprefs.INI"), 3u);
  ASSERT_TRUE(SetCurrentDirectoryA(saved));
  EXPECT_EQ(Read("VardelEditorPrefs.ini"), "[Prefs]\r\niCount=3\r\n");
}

TEST_F(Win32Profile, ReadOnlyFilesAndMissingFoldersAreNotWritten) {
  Write("VardelEditor.ini", "[A]\nx=1\n");
  ASSERT_EQ(chmod(PathOf("VardelEditor.ini").c_str(), 0444), 0);
  EXPECT_FALSE(Set("A", "x", "2"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_EQ(Get("A", "x"), "1");
  EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", WindowsPathOf("missing\\x.ini").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(Win32Profile, SectionsCanBeReplacedWhole) {
  Write("VardelEditor.ini", "[A]\nx=1\ny=2\n\n[B]\nz=3\n");
  // The literal's own closing NUL follows the written \0, which gives the double NUL that ends the
  // list.
  ASSERT_TRUE(WritePrivateProfileSectionA("a", "p=7\0q=8\0", m_file.c_str()));
  ASSERT_TRUE(WritePrivateProfileSectionA("C", "r=9\0", m_file.c_str()));
  // The section keeps its header spelling and the blank line after it; the unknown section C is
  // added at the end with the file's LF line ends.
  EXPECT_EQ(Read("VardelEditor.ini"), "[A]\np=7\nq=8\n\n[B]\nz=3\n[C]\nr=9\n");
}

TEST_F(Win32Profile, ConcurrentReadersAndWritersSeeWholeFiles) {
  // Each thread writes only its own key, but all keys share one file. If reading, changing and
  // writing back were not one step, a thread could restore an old copy and lose another's value.
  constexpr int kThreads = 4;
  constexpr int kWrites = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      std::string key = "key" + std::to_string(t);
      for (int i = 0; i < kWrites; ++i) {
        EXPECT_TRUE(Set("Shared", key.c_str(), std::to_string(i).c_str()));
        // The default -1 comes back as 0xFFFFFFFF, which no written value from 0 to 49 equals, so
        // a key lost for a moment fails here.
        EXPECT_EQ(GetPrivateProfileIntA("Shared", key.c_str(), -1, m_file.c_str()), static_cast<UINT>(i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(GetPrivateProfileIntA("Shared", ("key" + std::to_string(t)).c_str(), -1, m_file.c_str()),
              static_cast<UINT>(kWrites - 1));
}

}  // namespace
