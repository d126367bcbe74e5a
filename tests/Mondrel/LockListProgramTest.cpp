// The real editor opens the lock list from its main window's command 40765
// after a load, shows it (a picture goes to build/tests/screenshots) and
// closes it and itself cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(LockListProgram, TheMainWindowsCommandOpensTheLockListAfterALoad) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path picture = ScreenshotPath("LockList.png");

  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() +
      "command|" + main + "|40765\n"
      "wait|锁列表\n"
      "screenshot|锁列表|" + picture.string() + "\n" +
      "close|锁列表\n"
      "gone|锁列表\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}
