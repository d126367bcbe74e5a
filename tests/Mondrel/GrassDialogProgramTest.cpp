// The sample grass's dialog (3237) in the running editor: it opens from the
// Object Window by a double click on its row; confirmed unchanged it leaves
// the grass as it was, with a new wave period it marks the grass changed in
// the Object Window's count column.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(GrassDialogProgram, TheGrassDialogOpensFromTheObjectWindowAndWritesTheForm) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=9\r\n";  // the grass types
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeGRAS].displayName;
  auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
  const std::string open = "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n";
  const std::string confirm = "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleGRAS\n"
                             "sleep|1500\n" +
                             rows("before.txt") +
                             "boxes|yes\n" +  // no active file: go on all the same
                             open + confirm + rows("unchanged.txt") +
                             open + "settext|" + caption + "|2205|2.5\n" + confirm + rows("changed.txt") +
                             "boxes|no\n"  // the changed plugin is not saved
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  ASSERT_EQ(before.rfind("SampleGRAS\t00000825\t", 0), 0u) << before;
  EXPECT_EQ(ReadWholeFile(root / "unchanged.txt"), before);
  const std::string changed = ReadWholeFile(root / "changed.txt");
  EXPECT_EQ(changed.rfind("SampleGRAS\t00000825\t0 *\t", 0), 0u) << changed;
}
