// The faction dialog in the real editor: opened from the Object Window by a
// double click on the sample faction, a rank inserted on the ranks page and
// titled, crime tracked on the crime page; OK marks the faction changed and
// File > Export > faction ranks writes the new title.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(FactionDialogProgram, ARankAddedInTheDialogIsListedChangedAndExported) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=53\r\n";
  const std::filesystem::path exported = root / "ranks.txt";
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleFACT\n"
                             "sleep|1500\n"
                             "boxes|yes\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|阵营\n"
                             "key|阵营|1777|39\n"  // the ranks tab
                             "sleep|500\n"
                             "notify|阵营|1171|-155|45\n"  // Insert
                             "settext|阵营|1002|Knight\n"
                             "key|阵营|1777|39\n"  // the crime tab
                             "sleep|500\n"
                             "click|阵营|1010\n"
                             "sleep|300\n"
                             "click|阵营|1\n"
                             "gone|阵营\n"
                             "sleep|500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                             "filedialog|" + exported.string() + "\n" +
                             "command|" + main + "|40537\n"
                             "sleep|500\n"
                             "boxes|no\n"  // a changed file is not saved
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("SampleFACT\t0000080B\t0 *\t", 0), 0u) << rows;
  EXPECT_EQ(ReadWholeFile(exported), "FormID: 0000080B\tSampleFACT\t0\t0\tKnight\r\n");
}

// The vendor location in the running editor: the vendor page's location
// button opens the location dialog, a reference chosen in its reference
// picker is kept on OK, the plugin saved afterwards holds it, and the dialog
// shows the same reference after the next load.
TEST(FactionDialogProgram, AVendorLocationReferencePickedInTheLocationDialogIsSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=53\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string location = "包裹位置";
  const std::string load = OpenDataDialogWithActivePluginScript() +
                           "click|数据|1\n"
                           "gone|数据\n"
                           "wait|" + main + " - [VardelSample.qdp]\n" +
                           "settext|物件窗口|2557|SampleFACT\n"
                           "sleep|1500\n"
                           "notify|物件窗口|1041|-3|0\n"
                           "wait|阵营\n"
                           "key|阵营|1777|39\nsleep|300\n"
                           "key|阵营|1777|39\nsleep|300\n"
                           "key|阵营|1777|39\nsleep|500\n";  // the vendor tab
  const std::string edit = "boxes|yes\n" + load +
                           "click|阵营|5667\nsleep|300\n"
                           "click|阵营|2710\nwait|" + location + "\n" +
                           "click|" + location + "|1980\nsleep|300\n"
                           "choose|" + location + "|2063|SampleCELL\nsleep|300\n"
                           "rows|" + location + "|1983|" + (root / "picked.txt").string() + "\n" +
                           "click|" + location + "|1\ngone|" + location + "\n"
                           "click|阵营|1\ngone|阵营\nsleep|500\n"
                           "command|" + main + "|40127\nsleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string picked = ReadWholeFile(root / "picked.txt");
  ASSERT_GT(picked.size(), 1u) << "no reference listed in the sample cell";
  const std::string read = load + "click|阵营|2710\nwait|" + location + "\n" +
                           "rows|" + location + "|1983|" + (root / "reloaded.txt").string() + "\n" +
                           "click|" + location + "|2\ngone|" + location + "\n"
                           "click|阵营|2\ngone|阵营\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "reloaded.txt"), picked);
}
