// The perk tree window in the real editor: the actor value list's skill
// (Alchemy) opens its window 5505 with button 3; the chart shows the five
// row bands, a box per perk node of the sample tree at its grid place and
// the arrow between them, and OK closes it without a question or a missing
// command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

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
