// The sample exterior opened from the Cell View in the real editor: once its
// grid of cells has loaded, the main window's status line (its fourth part,
// where the grid load names each cell it reads) no longer reads the loading
// text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ExteriorLoadProgram, TheStatusLineEndsItsLoadingTextOnceTheExteriorIsShown) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::filesystem::path loaded = root / "loaded.txt", shown = root / "shown.txt";
  const std::string script = LoadMasterScript() + "text|" + main + "|40139|" + loaded.string() + "|3\n" +
                             "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n"
                             "sleep|1500\n"
                             "text|" + main + "|40139|" + shown.string() + "|3\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The part reads what the data load left there (its end), so the step reads that part.
  EXPECT_FALSE(ReadWholeFile(loaded).empty());
  const std::string text = ReadWholeFile(shown);
  EXPECT_EQ(text.find("读取中单元"), std::string::npos) << text;
}
