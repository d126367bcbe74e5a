// The custom data page in the running editor: the sample template package
// opens on its data values; a value renamed and set to False, confirmed
// with OK, is saved with the plugin and shown so after the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Both runs start with these steps, so they reach the same dialog in the same way. Each step ends
// with its own line break, which lets callers append theirs directly. The waits keep a step from
// addressing a window that is not open yet.
std::string OpenSampleTemplateScript() {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SamplePACK\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|组件\n"
         "sleep|300\n";
}

}  // namespace

TEST(CustomPackageDataProgram, AnEditedDataValueIsSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  // Both editor runs work on this folder, so the test stops here if it cannot be prepared.
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Packages are category 47 of the Object Window.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string dialog = "组件";
  // The list is written out before and after the edit while the dialog is still open, so
  // edited.txt shows the dialog's own state and not saved data. The dialog must be gone before the
  // main window gets its command and is closed.
  const std::string edit = OpenSampleTemplateScript() +
                           "rows|" + dialog + "|5305|" + (root / "before.txt").string() + "\n" +
                           "select|" + dialog + "|5305|0\n"
                           "sleep|200\n"
                           "settext|" + dialog + "|5501|Rest\n"
                           "click|" + dialog + "|5314\n"
                           "sleep|300\n"
                           "rows|" + dialog + "|5305|" + (root / "edited.txt").string() + "\n" +
                           "click|" + dialog + "|1\n"
                           "gone|" + dialog + "\n"
                           "sleep|300\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "before.txt"), "Sit\tBool\tTrue\tY\n");
  // The script types only the new name; the change from True to False comes from the click on
  // control 5314.
  EXPECT_EQ(ReadWholeFile(root / "edited.txt"), "Rest\tBool\tFalse\tY\n");

  // The second run changes nothing and only lists the rows, so a match with the edited row shows
  // that the values came back from disk.
  const std::string read = OpenSampleTemplateScript() + "rows|" + dialog + "|5305|" +
                           (root / "reloaded.txt").string() + "\n" + "click|" + dialog + "|2\n" + "gone|" + dialog +
                           "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "reloaded.txt"), "Rest\tBool\tFalse\tY\n");
}
