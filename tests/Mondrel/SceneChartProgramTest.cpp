// The scene chart in the running editor: the sample quest's scenes page
// lists "SampleScene", selecting it draws its phases, actor lane, condition
// box and actions; a right click on the actor's lane in the first phase
// offers a new timer there, its dialog's OK adds it, and OK and File > Save
// write the scene's record with the second timer.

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

TEST(SceneChartProgram, ANewTimerInTheFirstPhaseIsSavedInTheSceneRecord) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root, true));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  // The scenes tab follows data, stages, objectives, aliases, dialogue views and two dialogue tabs.
  std::string tabs;
  for (int i = 0; i < 7; ++i) tabs += "key|" + quest + "|1777|39\nsleep|300\n";
  // The sample scene's header is 140 high (a completion condition); its actor's row starts at 150.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" +
                             "boxes|yes\n" + tabs +
                             "rows|" + quest + "|5388|" + (root / "scenes.txt").string() + "\n"
                             "select|" + quest + "|5388|0\n"
                             "sleep|500\n"
                             "chart|" + quest + "|5349|" + (root / "chart.txt").string() + "\n"
                             "mousein|" + quest + "|5349|516|100|170|2\n"  // right button down
                             "mousein|" + quest + "|5349|517|100|170\n"    // and up: the menu
                             "sleep|300\n"
                             "command|" + quest + "|40820\n"
                             "wait|Timer Action\n"
                             "click|Timer Action|1\n"
                             "gone|Timer Action\n"
                             "sleep|300\n"
                             "chart|" + quest + "|5349|" + (root / "after.txt").string() + "\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "scenes.txt").substr(0, 11), "SampleScene") << ReadWholeFile(root / "scenes.txt");
  const std::string chart = ReadWholeFile(root / "chart.txt");
  EXPECT_NE(chart.find("SampleHero: D(E), C(E), PD(P), OC(N)"), std::string::npos) << chart;
  EXPECT_NE(chart.find("Phase 1: Greeting"), std::string::npos) << chart;
  EXPECT_NE(chart.find("Phase 2: Parting"), std::string::npos) << chart;
  EXPECT_NE(chart.find("Completion condition:"), std::string::npos) << chart;
  // Two columns and the timer box (0x0000FFFF) with the package table (0x00D5D0AC).
  EXPECT_EQ(CountOf(chart, "\t0000FFFF\t"), 1u) << chart;
  EXPECT_EQ(CountOf(chart, "\t00D5D0AC\t"), 1u) << chart;
  EXPECT_EQ(CountOf(ReadWholeFile(root / "after.txt"), "\t0000FFFF\t"), 2u) << ReadWholeFile(root / "after.txt");
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  const std::string* record = nullptr;
  for (const auto& entry : saved) {
    if (entry.second.compare(0, 4, "SCEN") == 0 && entry.second.find("SampleScene") != std::string::npos) {
      record = &entry.second;
    }
  }
  ASSERT_NE(record, nullptr) << ReadWholeFile(root / "boxes.txt");
  // Each timer opens with an ANAM of kind 2.
  EXPECT_EQ(CountOf(*record, std::string("ANAM\x02\x00\x02\x00", 8)), 2u);
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}
