// The sample scene and the sample Sleep package in the running editor: the
// package dialog's begin/end/change page shows the topic its begin action
// names and the subtype its end action names, and OK leaves them so; Use
// Info on the package lists the scene; a plugin save writes the plugin's
// scene and package back byte for byte.
// No message box on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The file's records of one signature, whole, in order (groups are stepped into).
std::vector<std::string> Records(const std::string& file, const char* signature) {
  std::vector<std::string> records;
  for (size_t offset = 0; offset + 24 <= file.size();) {
    uint32_t size = 0;
    std::memcpy(&size, file.data() + offset + 4, 4);
    if (file.compare(offset, 4, "GRUP") == 0) {
      offset += 24;
      continue;
    }
    if (file.compare(offset, 4, signature) == 0) records.push_back(file.substr(offset, 24 + size_t(size)));
    offset += 24 + size_t(size);
  }
  return records;
}

}  // namespace

TEST(SceneSampleProgram, TheSleepPackageShowsItsTopicsAndAPluginSaveKeepsTheSceneAndThePackage) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Packages are category 47 of the Object Window.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  const std::string before = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  const std::string& main = kMainWindowCaption;
  const std::string dialog = "组件";
  std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                       "click|数据|1\n"
                       "gone|数据\n"
                       "wait|" + main + " - [VardelSample.qdp]\n" +
                       "settext|物件窗口|2557|SampleSleep\n"
                       "sleep|1500\n"
                       "notify|物件窗口|1041|-3|0\n"
                       "wait|" + dialog + "\n";
  for (int page = 0; page < 4; ++page) script += "key|" + dialog + "|1777|39\nsleep|200\n";  // to 开始/结束/更改
  for (const char* combo : {"2663", "2665", "2667"}) {
    script += "text|" + dialog + "|" + combo + "|" + (root / (std::string(combo) + ".txt")).string() + "\n";
  }
  script += "click|" + dialog + "|1\n"
            "gone|" + dialog + "\n"
            "select|物件窗口|1041|0\n"
            "command|物件窗口|40237\n"
            "wait|使用报告：\n"
            "rows|使用报告：|1637|" + (root / "uses.txt").string() + "\n" +
            "close|使用报告：\n"
            "gone|使用报告：\n"
            "command|" + main + "|40127\nsleep|300\n"
            "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "2663.txt"), "SampleTopic (0000084B)");
  EXPECT_EQ(ReadWholeFile(root / "2665.txt"), " (Hello)");
  EXPECT_EQ(ReadWholeFile(root / "2667.txt"), "  NONE ");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  // Use Info on the package lists the scene that runs it.
  const std::string uses = ReadWholeFile(root / "uses.txt");
  EXPECT_NE(uses.find("SCEN\t0000087A\tSampleScene"), std::string::npos) << uses;

  const std::string after = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  for (const char* signature : {"SCEN", "PACK"}) {
    SCOPED_TRACE(signature);
    const std::vector<std::string> was = Records(before, signature);
    const std::vector<std::string> is = Records(after, signature);
    ASSERT_EQ(was.size(), 1u);
    ASSERT_EQ(is.size(), 1u);
    // The record header's stamp may change with the save; the data stays.
    EXPECT_EQ(is[0].substr(0, 12), was[0].substr(0, 12));
    EXPECT_TRUE(is[0].substr(24) == was[0].substr(24));
  }
  // The scene resolved against its quest without a word.
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  for (const char* part : {"on scene", "for scene", "Scene '"}) EXPECT_EQ(warnings.find(part), std::string::npos) << part;
}
