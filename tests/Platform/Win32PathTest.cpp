#include "Platform/Win32/Win32.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32Path, ConvertsWindowsSpellingsToLinuxPaths) {
  struct Case {
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      {"Data\\Meshes\\a.nif", "Data/Meshes/a.nif"},
      {".\\VardelEditor.ini", "./VardelEditor.ini"},
      {"C:\\Games\\Data\\", "/Games/Data/"},
      {"c:/x", "/x"},
      {"D:Data\\x", "Data/x"},
      {"C:", "."},
      {"\\\\server\\share\\x", "/server/share/x"},
      {"\\\\?\\C:\\long\\path", "/long/path"},
      {"a\\\\b//c", "a/b/c"},
      {"..\\Backup\\x.bak", "../Backup/x.bak"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Win32ConvertPath(c.given), c.expected) << c.given;
  EXPECT_EQ(Win32ConvertPath(nullptr), "");
}

using Win32PathResolve = Win32FileTestFolder;

TEST_F(Win32PathResolve, FindsEveryComponentIgnoringCase) {
  Write("Data/Meshes/Rock.NIF", "x");
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("data\\MESHES\\rock.nif").c_str()), PathOf("Data/Meshes/Rock.NIF"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("Data\\Meshes\\").c_str()), PathOf("Data/Meshes/"));
}

TEST_F(Win32PathResolve, PrefersAnExactMatchOverOneThatDiffersInCase) {
  Write("name.txt", "lower");
  Write("NAME.txt", "upper");
  EXPECT_EQ(Win32ResolvePath(PathOf("NAME.txt").c_str()), PathOf("NAME.txt"));
  EXPECT_EQ(Win32ResolvePath(PathOf("name.txt").c_str()), PathOf("name.txt"));
  // Neither spelling matches exactly: the byte-wise smallest name wins.
  EXPECT_EQ(Win32ResolvePath(PathOf("Name.txt").c_str()), PathOf("NAME.txt"));
}

TEST_F(Win32PathResolve, KeepsTheGivenSpellingFromTheFirstMissingComponent) {
  Write("Logs/old.txt", "x");
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("LOGS\\New.txt").c_str()), PathOf("Logs/New.txt"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("LOGS\\Missing\\Old.TXT").c_str()), PathOf("Logs/Missing/Old.TXT"));
}

TEST_F(Win32PathResolve, ResolvesRelativePathsAgainstTheWorkingFolder) {
  Write("Sub/File.ini", "x");
  char saved[4096];
  ASSERT_NE(GetCurrentDirectoryA(sizeof(saved), saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(m_folder.c_str()));
  EXPECT_EQ(Win32ResolvePath(".\\sub\\file.INI"), "./Sub/File.ini");
  EXPECT_EQ(Win32ResolvePath("SUB\\file.ini"), "Sub/File.ini");
  ASSERT_TRUE(SetCurrentDirectoryA(saved));
}

}  // namespace
