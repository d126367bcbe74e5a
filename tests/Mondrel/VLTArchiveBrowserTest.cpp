// The archive browser's list and the build's edge cases that run no tool.

#include "Mondrel/misc/VersionControl/VLTArchiveBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "QXSystem/TemporaryWorkingFolder.h"

// Names are matched without regard to case: B.NIF takes b.nif away. The removed entries include
// the neighbours d.lip and e.txt at the end of the list, where a loop that steps past the entry
// after each removal would leave one behind.
TEST(VLTArchiveBrowser, DeleteRemovesExactlyTheNamedFilesAndKeepsTheOthersInOrder) {
  QXTArray<QXFixedString> files;
  for (const char* name : {"a.dds", "b.nif", "c.wav", "d.lip", "e.txt"}) files.Add(QXFixedString(name));
  VLTArchiveBrowser browser(files, VLTArchiveBrowser::kBuilding);
  QXTArray<QXFixedString> removed;
  for (const char* name : {"B.NIF", "d.lip", "e.txt"}) removed.Add(QXFixedString(name));
  browser.RemoveFiles(removed);
  ASSERT_EQ(browser.GetFileCount(), 2u);
  EXPECT_STREQ(browser.GetFile(0), "a.dds");
  EXPECT_STREQ(browser.GetFile(1), "c.wav");
  EXPECT_EQ(browser.GetItemCount(), 2u);
}

TEST(VLTArchiveBrowser, AnEmptyListDeletesTheOldArchiveAndSucceedsAndNoPathBuildsNothing) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  const std::filesystem::path archive = folder.GetPath() / "Data" / "Old.qxa";
  std::ofstream(archive) << "old";
  VLTArchiveBrowser browser;
  // The browser holds no files, so there is nothing to pack, yet the call answers true. The
  // relative path reaches the same file as archive because the temporary folder is the working
  // folder.
  EXPECT_TRUE(browser.BuildArchive(nullptr, "Data\\Old.qxa"));
  EXPECT_FALSE(std::filesystem::exists(archive));
  // The empty build must not leave a script file in the working folder either.
  EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "newarchivescript.txt"));
  // A cancelled Save-As leaves no path: nothing is built or deleted.
  std::ofstream(archive) << "old";
  EXPECT_FALSE(browser.BuildArchive(nullptr, nullptr));
  EXPECT_FALSE(browser.BuildArchive(nullptr, ""));
  EXPECT_TRUE(std::filesystem::exists(archive));
}
