// The sample debris form's dialog (322) in the running editor: it opens from
// the Object Window by a double click on its row, Insert on the model list
// opens the entry dialog (323), whose model button takes a file from the
// file dialog; OK there lists the new model, and OK on the debris dialog
// marks the form changed in the Object Window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(DebrisProgram, AModelAddedThroughTheEntryDialogIsListedAndMarksTheFormChanged) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=36\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeDEBR].displayName;
  auto rows = [&](const char* window, int control, const char* name) {
    return "rows|" + std::string(window) + "|" + std::to_string(control) + "|" + (root / name).string() + "\n";
  };
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleDEBR\n"
                             "sleep|1500\n" +
                             rows("物件窗口", 1041, "before.txt") +
                             "boxes|yes\n"
                             "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n"
                             "key|" + caption + "|2442|45\nwait|碎片模型\n"
                             "settext|碎片模型|2443|40\n"
                             "filedialog|" + (root / "Data" / "Meshes" / "Sample" / "Barrel.nif").string() + "\n"
                             "click|碎片模型|2421\nsleep|300\n"
                             "click|碎片模型|1\ngone|碎片模型\nsleep|300\n" +
                             rows(caption.c_str(), 2442, "models.txt") +
                             "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n" +
                             rows("物件窗口", 1041, "changed.txt") +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  ASSERT_EQ(before.rfind("SampleDEBR\t00000858\t", 0), 0u) << before;
  EXPECT_EQ(before.find('*'), std::string::npos) << before;
  const std::string models = ReadWholeFile(root / "models.txt");
  EXPECT_NE(models.find("40\tSample\\Barrel.nif"), std::string::npos) << models;
  const std::string changed = ReadWholeFile(root / "changed.txt");
  EXPECT_EQ(changed.rfind("SampleDEBR\t00000858\t", 0), 0u) << changed;
  EXPECT_NE(changed.substr(0, changed.find('\n')).find('*'), std::string::npos) << changed;
}
