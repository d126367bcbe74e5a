// The dialogue views page in the running editor: the sample quest's views
// tab lists "SampleDLVW"; selecting it draws the branch box round its
// topic's table with the info rows; a right click on the empty chart offers
// "Create branch", whose two prompts make a new branch with its starting
// topic; "Insert branch" opens its picker over the quest's branches; OK and
// File > Save write the new DLBR and DIAL and the view's layout file, and
// opening the view again draws the same chart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(DialogueViewsProgram, ANewBranchFromTheChartIsSavedWithItsTopicAndTheLayoutComesBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root, true));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  // The views tab follows data, stages, objectives and aliases.
  std::string tabs;
  for (int i = 0; i < 4; ++i) tabs += "key|" + quest + "|1777|39\nsleep|300\n";
  const std::string openQuest = "settext|物件窗口|2557|SampleQUST\n"
                                "sleep|1500\n"
                                "notify|物件窗口|1041|-3|0\n"
                                "wait|" + quest + "\n" + tabs;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" + "boxes|yes\n" + openQuest +
                             "rows|" + quest + "|5350|" + (root / "views.txt").string() + "\n"
                             "select|" + quest + "|5350|0\n"
                             "sleep|500\n"
                             "chart|" + quest + "|5544|" + (root / "chart.txt").string() + "\n"
                             "mousein|" + quest + "|5544|516|20|380|2\n"  // right button down
                             "mousein|" + quest + "|5544|517|20|380\n"    // and up: the menu
                             "sleep|300\n"
                             "command|" + quest + "|40782\n"
                             "wait|New Branch ID\n"
                             "settext|New Branch ID|1000|DvpNewBranch\n"
                             "click|New Branch ID|1\n"
                             "gone|New Branch ID\n"
                             "wait|New Starting Topic ID\n"
                             "click|New Starting Topic ID|1\n"
                             "gone|New Starting Topic ID\n"
                             "sleep|300\n"
                             "chart|" + quest + "|5544|" + (root / "after.txt").string() + "\n"
                             "mousein|" + quest + "|5544|516|20|380|2\n"
                             "mousein|" + quest + "|5544|517|20|380\n"
                             "sleep|300\n"
                             "command|" + quest + "|40800\n"
                             "wait|选择话题\n"
                             "rows|选择话题|1018|" + (root / "branches.txt").string() + "\n"
                             "click|选择话题|1\n"
                             "gone|选择话题\n"
                             "sleep|300\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n" + openQuest +
                             "select|" + quest + "|5350|0\n"
                             "sleep|500\n"
                             "chart|" + quest + "|5544|" + (root / "again.txt").string() + "\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "views.txt").substr(0, 10), "SampleDLVW") << ReadWholeFile(root / "views.txt");
  const std::string chart = ReadWholeFile(root / "chart.txt");
  // The branch box round the starting topic's orange table with its info rows.
  EXPECT_EQ(CountOf(chart, "box\t"), 1u) << chart;
  EXPECT_NE(chart.find("\t0\topaque\tSampleBranch\t0\t00000873\n"), std::string::npos) << chart;
  EXPECT_NE(chart.find("\t0080D7FF\t1\topaque\tSampleTopic: <b>Sample topic</b>\t"), std::string::npos) << chart;
  EXPECT_NE(chart.find("Hello there."), std::string::npos) << chart;
  // After Create branch: a second box and the new starting table right of and below the click.
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(CountOf(after, "box\t"), 2u) << after;
  EXPECT_NE(after.find("\t20,380,"), std::string::npos) << after;  // the box round it, by the click
  EXPECT_NE(after.find("\topaque\tDvpNewBranch *\t0\t"), std::string::npos) << after;  // altered
  EXPECT_NE(after.find("table\t45,405,245,"), std::string::npos) << after;
  EXPECT_NE(after.find("\topaque\tDvpNewBranchTopic\t0\t"), std::string::npos) << after;
  // Insert branch opens its picker over the quest's two branches; OK on one the view shows changes nothing.
  const std::string branches = ReadWholeFile(root / "branches.txt");
  EXPECT_EQ(CountOf(branches, "\n"), 2u) << branches;
  EXPECT_NE(branches.find("SampleQUST"), std::string::npos) << branches;
  // The plugin has the new branch and topic; the view's file exists and gives the same chart again.
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  bool branch = false, topic = false;
  for (const auto& entry : saved) {
    branch = branch || (entry.second.compare(0, 4, "DLBR") == 0 && entry.second.find("DvpNewBranch") != std::string::npos);
    topic = topic || (entry.second.compare(0, 4, "DIAL") == 0 && entry.second.find("DvpNewBranchTopic") != std::string::npos);
  }
  EXPECT_TRUE(branch);
  EXPECT_TRUE(topic);
  EXPECT_TRUE(std::filesystem::exists(root / "Data" / "DialogueViews" / "00000875.xml"));
  // Opened again, the view's file gives the same chart (the new branch stays marked as changed in the plugin).
  EXPECT_EQ(ReadWholeFile(root / "again.txt"), after);
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}

// The sample view shown on the quest's views page and the window closed with
// OK, then shown again and closed with Cancel: nothing changed, so the view's
// layout file is not written.
TEST(DialogueViewsProgram, AViewOnlyShownWritesNoLayoutFileOnOkOrCancel) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root, true));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  const std::filesystem::path layout = root / "Data" / "DialogueViews" / "00000875.xml";
  ASSERT_FALSE(std::filesystem::exists(layout));
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  std::string tabs;
  for (int i = 0; i < 4; ++i) tabs += "key|" + quest + "|1777|39\nsleep|300\n";
  const std::string showView = "notify|物件窗口|1041|-3|0\n"
                               "wait|" + quest + "\n" + tabs +
                               "select|" + quest + "|5350|0\n"
                               "sleep|500\n";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n" + showView +
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n" + showView +
                             "click|" + quest + "|2\n"
                             "gone|" + quest + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_FALSE(std::filesystem::exists(layout));
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}
