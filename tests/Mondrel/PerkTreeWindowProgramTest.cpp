// The perk tree window in the real editor: the actor value list's skill
// (Alchemy) opens its window 5505 with button 3; the chart shows the five
// row bands, a box per perk node of the sample tree at its grid place and
// the arrow between them, and OK closes it without a question or a missing
// command. A node removed and a perk added in a band from the context menu
// are saved with the skill and shown again by the next session.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

TEST(PerkTreeWindowProgram, ASkillsButton3OpensItsChartWithTheRowBandsNodesAndArrow) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string window = "天赋树";
  const std::string script = LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" +
                             "command|" + main + "|40071\n"
                             "wait|ActorValueInfo\n"
                             "select|ActorValueInfo|2064|3\n"
                             "wait|ActorValueInfo: AVAlchemy\n"
                             "click|ActorValueInfo: AVAlchemy|3\n"
                             "wait|" + window + "\n" +
                             "sleep|300\n"
                             "chart|" + window + "|5349|" + (root / "chart.txt").string() + "\n" +
                             "click|" + window + "|1\n"
                             "gone|" + window + "\n" +
                             "click|ActorValueInfo|2\n"
                             "gone|ActorValueInfo\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  const std::string chart = ReadWholeFile(root / "chart.txt");
  size_t lines = 0;
  for (char c : chart) lines += c == '\n' ? 1 : 0;
  // Five bands, the two perk nodes' boxes (the root has none) and the arrow from the first to the second.
  EXPECT_EQ(lines, 8u) << chart;
  // Band i: as wide as the largest column (2) plus two, from 100 i down 75, with its row's text.
  const char* texts[] = {"0", "25", "50", "75", "100"};
  for (int i = 0; i < 5; ++i) {
    const std::string line = "box\t0," + std::to_string(100 * i) + ",500," + std::to_string(100 * i + 75) +
                             "\t00FFFFFF\t-1\topaque\t" + texts[i] + "\t";
    EXPECT_NE(chart.find(line), std::string::npos) << line << "\n" << chart;
  }
  // Nodes at grid (1, 1) and (2, 2): 150 x 50 at (125 column + 50, 100 row + 10).
  EXPECT_NE(chart.find("box\t175,110,325,160\t"), std::string::npos) << chart;
  EXPECT_NE(chart.find("box\t300,210,450,260\t"), std::string::npos) << chart;
  EXPECT_NE(chart.find("arrow\t5:-1\t6\t"), std::string::npos) << chart;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}

namespace {

// A sub-record of one 32-bit word.
std::string WordSubRecord(const char* name, uint32_t value) {
  std::string out(name, 4);
  out += std::string("\x04\x00", 2);
  for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
  return out;
}

// The node's sub-records from PNAM to SNAM, with its children's CNAMs and its INAM.
std::string NodeSubRecords(uint32_t perk, uint32_t flags, uint32_t x, uint32_t y, uint32_t skill,
                           std::initializer_list<uint32_t> children, uint32_t index) {
  std::string out = WordSubRecord("PNAM", perk) + WordSubRecord("FNAM", flags) + WordSubRecord("XNAM", x) +
                    WordSubRecord("YNAM", y) + WordSubRecord("HNAM", 0) + WordSubRecord("VNAM", 0) +
                    WordSubRecord("SNAM", skill);
  for (uint32_t child : children) out += WordSubRecord("CNAM", child);
  return out + WordSubRecord("INAM", index);
}

// Script lines that open the sample skill's perk tree window from the actor value list.
std::string OpenPerkTreeScript(const std::string& window) {
  return "command|" + kMainWindowCaption + "|40071\n"
         "wait|ActorValueInfo\n"
         "select|ActorValueInfo|2064|3\n"
         "wait|ActorValueInfo: AVAlchemy\n"
         "click|ActorValueInfo: AVAlchemy|3\n"
         "wait|" + window + "\n" +
         "sleep|300\n";
}

}  // namespace

TEST(PerkTreeWindowProgram, ARemovedNodeAndAPerkAddedInABandAreSavedWithTheSkillAndShownAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string window = "天赋树";
  // The first perk's box is at (175, 110)-(325, 160); band 1 shows left of it.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" + OpenPerkTreeScript(window) +
                             "mousein|" + window + "|5349|516|200|130|2\n"
                             "mousein|" + window + "|5349|517|200|130\n"
                             "sleep|300\n"
                             "command|" + window + "|40871\n"
                             "sleep|300\n"
                             "mousein|" + window + "|5349|516|20|130|2\n"
                             "mousein|" + window + "|5349|517|20|130\n"
                             "sleep|300\n"
                             "command|" + window + "|40870\n"
                             "wait|选择窗格\n"
                             "rows|选择窗格|1018|" + (root / "offered.txt").string() + "\n"
                             "select|选择窗格|1018|0\n"
                             "click|选择窗格|1\n"
                             "gone|选择窗格\n"
                             "sleep|300\n"
                             "chart|" + window + "|5349|" + (root / "chart.txt").string() + "\n" +
                             "click|" + window + "|1\n"
                             "gone|" + window + "\n" +
                             "click|ActorValueInfo|1\n"
                             "gone|ActorValueInfo\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  // Only the perk that left the tree is offered.
  const std::vector<std::string> offered = SplitWrittenLines(ReadWholeFile(root / "offered.txt"));
  ASSERT_EQ(offered.size(), 1u) << ReadWholeFile(root / "offered.txt");
  EXPECT_EQ(offered[0].substr(0, offered[0].find('\t')), "SamplePERK") << offered[0];
  const std::string chart = ReadWholeFile(root / "chart.txt");
  // The second perk stays at (2, 2); the first is back in row 1, column 0, under the root: no arrow.
  EXPECT_NE(chart.find("box\t300,210,450,260\t"), std::string::npos) << chart;
  EXPECT_NE(chart.find("box\t50,110,200,160\t"), std::string::npos) << chart;
  EXPECT_EQ(chart.find("arrow\t"), std::string::npos) << chart;

  const uint32_t skill = ActorValueInfo::FormIDOfIndex(SampleData::kSamplePerkTreeSkill);
  const uint32_t firstPerk = 0x800 + kFormTypePERK;
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  const auto record = saved.find(skill);
  ASSERT_NE(record, saved.end()) << ReadWholeFile(root / "EditorWarnings.txt");
  // The root lists the kept node (2) and the new one (index 1, the first free), which is required and snapped.
  const std::string tree = NodeSubRecords(0, 0, 0, 0, skill, {2, 1}, 0) +
                           NodeSubRecords(SampleData::kSampleSecondPerkFormID, 0, 2, 2, skill, {}, 2) +
                           NodeSubRecords(firstPerk, 1, 0, 1, skill, {}, 1);
  EXPECT_NE(record->second.find(tree), std::string::npos);

  // The next session shows the saved tree as it was left.
  const std::string again = OpenDataDialogWithActivePluginScript() +
                            "click|数据|1\n"
                            "gone|数据\n"
                            "wait|" + main + " - [VardelSample.qdp]\n" + OpenPerkTreeScript(window) +
                            "chart|" + window + "|5349|" + (root / "reopened.txt").string() + "\n" +
                            "click|" + window + "|1\n"
                            "gone|" + window + "\n" +
                            "click|ActorValueInfo|2\n"
                            "gone|ActorValueInfo\n"
                            "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, again), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string reopened = ReadWholeFile(root / "reopened.txt");
  EXPECT_NE(reopened.find("box\t300,210,450,260\t"), std::string::npos) << reopened;
  EXPECT_NE(reopened.find("box\t50,110,200,160\t"), std::string::npos) << reopened;
  EXPECT_EQ(reopened.find("arrow\t"), std::string::npos) << reopened;
}
