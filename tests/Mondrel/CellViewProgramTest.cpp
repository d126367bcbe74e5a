// The real editor with the Cell View: started on the sample Data folder
// without a desktop and driven by scripted input, it loads the master and the
// plugin, shows the Cell View (made at start-up, kept and refilled by the load),
// saves a picture of it (build/tests/screenshots) and closes cleanly.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"


TEST(CellViewProgram, TheCellViewShowsAfterALoadAndTheEditorClosesCleanly) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path picture = ScreenshotPath("CellView.png");

  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() +
      "wait|单元视野\n"
      "screenshot|单元视野|" + picture.string() + "\n" +
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}
