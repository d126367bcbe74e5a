#include "Platform/Win32/Win32.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
      {"a/\\b\\\\\\", "a/b/"},
      {"\\\\?\\UNC\\server\\share\\x", "/server/share/x"},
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

TEST_F(Win32PathResolve, SeesEntriesAddedAndRemovedAfterAnEarlierLookupIgnoringCase) {
  Write("Cache/One.txt", "x");
  // A folder changed long ago keeps its listing; each change below moves its
  // time, which makes the next look-up read the folder again. (The folder is
  // aged by hand each time so that the kept listing is the one used.)
  int age = 3600;
  auto ageFolder = [&] {
    const timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, PathOf("Cache").c_str(), times, 0), 0);
    ++age;
  };
  ageFolder();
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("cache\\one.TXT").c_str()), PathOf("Cache/One.txt"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("cache\\ONE.txt").c_str()), PathOf("Cache/One.txt"));
  Write("Cache/Two.txt", "x");
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("CACHE\\two.txt").c_str()), PathOf("Cache/Two.txt"));
  ageFolder();
  ASSERT_TRUE(DeleteFileA(PathOf("Cache/One.txt").c_str()));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("cache\\ONE.txt").c_str()), PathOf("Cache/ONE.txt"));
  ageFolder();
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("cache\\TWO.txt").c_str()), PathOf("Cache/Two.txt"));
  ASSERT_TRUE(MoveFileA(PathOf("Cache/Two.txt").c_str(), PathOf("Cache/Three.txt").c_str()));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("cache\\THREE.TXT").c_str()), PathOf("Cache/Three.txt"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("cache\\two.txt").c_str()), PathOf("Cache/two.txt"));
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

// Sets a folder's times an hour (plus a step) into the past, so that what a
// look-up learns about it is kept; every change to the folder moves them on.
void AgeFolder(const std::string& folder, int step = 0) {
  const time_t then = time(nullptr) - 3600 - step;
  const timespec times[2] = {{then, 0}, {then, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST_F(Win32PathResolve, AFolderFoundIgnoringCaseFollowsChangesToItsSpellings) {
  Write("Mods/Sub/x.txt", "x");
  Write("Mods/y.txt", "y");
  AgeFolder(m_folder);
  AgeFolder(PathOf("Mods"));
  AgeFolder(PathOf("Mods/Sub"));
  // Each folder is resolved once and its other files found through that.
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Sub\\x.txt").c_str()), PathOf("Mods/Sub/x.txt"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Sub\\X.TXT").c_str()), PathOf("Mods/Sub/x.txt"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Sub\\new.txt").c_str()), PathOf("Mods/Sub/new.txt"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Y.txt").c_str()), PathOf("Mods/y.txt"));
  EXPECT_EQ(Win32Internal::ResolvePathExceptLast(WindowsPathOf("MODS\\Sub\\X.TXT").c_str()), PathOf("Mods/Sub/X.TXT"));

  // (Changes below are made as Linux programs make them: the Win32 calls
  // would find the existing spelling.)
  // A folder spelled exactly as asked appears: it wins from then on.
  ASSERT_TRUE(std::filesystem::create_directory(PathOf("MODS")));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Y.txt").c_str()), PathOf("MODS/Y.txt"));
  ASSERT_TRUE(std::filesystem::remove(PathOf("MODS")));
  AgeFolder(m_folder, 1);
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Y.txt").c_str()), PathOf("Mods/y.txt"));

  // A folder matched exactly inside the resolved one changes its case.
  std::filesystem::rename(PathOf("Mods/Sub"), PathOf("Mods/SUB"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Sub\\x.txt").c_str()), PathOf("Mods/SUB/x.txt"));

  // The folder found ignoring case is renamed to another spelling.
  std::filesystem::rename(PathOf("Mods"), PathOf("MoDs"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Y.txt").c_str()), PathOf("MoDs/y.txt"));
  // ... and goes: the rest keeps the given spelling.
  std::filesystem::remove_all(PathOf("MoDs"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("MODS\\Y.txt").c_str()), PathOf("MODS/Y.txt"));
}

TEST_F(Win32PathResolve, AKeptFolderShowsEveryChangeEvenWithItsTimesPutBack) {
  Write("Kept/Deep/a.txt", "x");
  AgeFolder(m_folder);
  AgeFolder(PathOf("Kept"));
  AgeFolder(PathOf("Kept/Deep"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("KEPT\\DEEP\\A.TXT").c_str()), PathOf("Kept/Deep/a.txt"));
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("KEPT\\DEEP\\a.TXT").c_str()), PathOf("Kept/Deep/a.txt"));
  // Each change below is made with the folder's times put back as they were.
  const auto unseen = [&](const char* folder, const std::function<void()>& change) {
    struct stat before;
    ASSERT_EQ(stat(PathOf(folder).c_str(), &before), 0);
    change();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, PathOf(folder).c_str(), times, 0), 0);
  };
  unseen("Kept/Deep", [&] { Write("Kept/Deep/B.txt", "x"); });
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("KEPT\\DEEP\\b.txt").c_str()), PathOf("Kept/Deep/B.txt"));
  unseen("Kept/Deep", [&] { ASSERT_TRUE(std::filesystem::remove(PathOf("Kept/Deep/B.txt"))); });
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("KEPT\\DEEP\\b.txt").c_str()), PathOf("Kept/Deep/b.txt"));
  // A folder above the file's, spelled as asked, appears.
  unseen("Kept", [&] { ASSERT_TRUE(std::filesystem::create_directory(PathOf("Kept/DEEP"))); });
  EXPECT_EQ(Win32ResolvePath(WindowsPathOf("KEPT\\DEEP\\A.TXT").c_str()), PathOf("Kept/DEEP/A.TXT"));
}

TEST_F(Win32PathResolve, ThreadsResolvingTheSameFoldersIgnoringCaseAllGetTheirFiles) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) {
    Write("Left/File" + std::to_string(i) + ".txt", "l");
    Write("Right/Deep/File" + std::to_string(i) + ".txt", "r");
  }
  AgeFolder(m_folder);
  AgeFolder(PathOf("Left"));
  AgeFolder(PathOf("Right/Deep"));
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < kFiles; ++i) {
          const std::string number = std::to_string((i + t * 7) % kFiles);
          const bool left = (i + t + round) % 2 == 0;
          const std::string asked = left ? "LEFT\\file" + number + ".TXT" : "right\\DEEP\\FILE" + number + ".txt";
          const std::string expected = left ? "Left/File" + number + ".txt" : "Right/Deep/File" + number + ".txt";
          if (Win32ResolvePath(WindowsPathOf(asked).c_str()) != PathOf(expected)) ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
