// The sample material object's dialog (3386) in the running editor: it
// opens from the Object Window by a double click on its row and shows the
// object's values, button 3 opens the "Property Data" window over its
// properties, and OK with no change leaves the object unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(MaterialObjectProgram, TheDialogShowsTheValuesOpensThePropertyDataAndOKChangesNothing) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=85\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeMATO].displayName;
  auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
  std::string texts;
  for (int id = 5501; id <= 5508; ++id) {
    texts += "text|" + caption + "|" + std::to_string(id) + "|" + (root / ("edit" + std::to_string(id) + ".txt")).string() + "\n";
  }
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleMossMATO\n"
                             "sleep|1500\n" +
                             rows("before.txt") +
                             "boxes|yes\n"  // no active file: go on all the same
                             "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n" + texts +
                             "click|" + caption + "|3\nwait|Property Data\n"
                             "rows|Property Data|0#0|" + (root / "properties.txt").string() + "\n"
                             "close|Property Data\ngone|Property Data\n"
                             "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n" +
                             rows("after.txt") +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  ASSERT_EQ(before.rfind("SampleMossMATO\t00000950\t", 0), 0u) << before;
  const char* const expected[] = {"0.2500", "0.5000", "256.0000", "128.0000", "0.0000", "0.0000", "-1.0000", "0.7500"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ReadWholeFile(root / ("edit" + std::to_string(5501 + i) + ".txt")), expected[i]) << 5501 + i;
  }
  const std::string properties = ReadWholeFile(root / "properties.txt");
  // The tree shows a tri-shape holding the object's two properties.
  EXPECT_EQ(properties.rfind("Property Data\n  NiTriShape", 0), 0u) << properties;
  const size_t listed = properties.find("\n    Properties\n");
  ASSERT_NE(listed, std::string::npos) << properties;
  EXPECT_NE(properties.find("\n      QXLightingShaderProperty\n", listed), std::string::npos) << properties;
  EXPECT_NE(properties.find("\n      NiAlphaProperty\n", listed), std::string::npos) << properties;
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(after.rfind("SampleMossMATO\t00000950\t", 0), 0u) << after;
  EXPECT_EQ(after.substr(0, after.find('\n')).find('*'), std::string::npos) << after;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("Warnings"), std::string::npos) << ReadWholeFile(root / "boxes.txt");
}
