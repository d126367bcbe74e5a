// The body part data's part-name export and import in the real editor
// (File > Export "肢体部件数据", 40780, and its import, 40781): the export
// writes a block per body part data, the sample master's and the two built-in
// ones; importing the file back leaves every form unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(BodyPartDataProgram, TheExportWritesEveryBodyPartDataAndItsImportChangesNothing) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=40\r\n";
  const std::filesystem::path exported = root / "bodyparts.txt";
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "filedialog|" + exported.string() + "\n" +
                             "command|" + main + "|40780\n"
                             "sleep|500\n"
                             "filedialog|" + exported.string() + "\n" +
                             "boxes|yes\n"
                             "command|" + main + "|40781\n"
                             "sleep|500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string text = ReadWholeFile(exported);
  EXPECT_NE(text.find("FormID: 0000085D\tSampleBPTD\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FormID: 0000001D\tDefaultBodyPartData\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FormID: 0000001C\tPlayerBodyPartData\r\n"), std::string::npos) << text;
  // The import asked for the order and marked nothing changed.
  EXPECT_NE(ReadWholeFile(root / "boxes.txt").find("Import in reverse order?"), std::string::npos);
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_NE(rows.find("SampleBPTD\t0000085D\t0\t"), std::string::npos) << rows;
}

// A double click on the sample body part data opens its dialog; it has no
// skeleton model, so the dialog says there is nothing to check against and
// OK warns that none is selected and closes it.
TEST(BodyPartDataProgram, TheDialogOpensFromTheObjectWindowAndOKWithoutASkeletonWarnsAndCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=40\r\n";
  const std::string caption = "身体部件数据";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleBPTD\n"
                             "sleep|1500\n"
                             "boxes|yes\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n"
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "boxes|no\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("No model to check against for body part data 'SampleBPTD'"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("No model selected for body part data 'SampleBPTD'"), std::string::npos) << boxes;
}
