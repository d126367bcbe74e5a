// The text search window in the real editor on the sample data: a double
// click on one result of each kind opens the place it lives: infos, stages,
// objectives, topics, branches, views and scenes in the quest window at
// their tab and row, cells, land and navmeshes in the render window, the
// idle in the idle animations window and a story-manager node in the edit
// window of its event node.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

const std::string kFind = "查找文本";
const std::string kQuest = "任务: SampleQUST";

std::string Hex(uint32_t formID) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", formID);
  return text;
}

// Searches text and shows the tab (moved to from tab from with the arrow keys).
std::string Search(const std::string& text, int from, int to) {
  std::string script = "settext|" + kFind + "|1000|" + text + "\nclick|" + kFind + "|1016\nsleep|300\n";
  for (int tab = from; tab < to; ++tab) script += "key|" + kFind + "|1777|39\nsleep|100\n";
  for (int tab = from; tab > to; --tab) script += "key|" + kFind + "|1777|37\nsleep|100\n";
  return script;
}

// Opens row 0 of the list, then writes the quest window's tab and the selected rows of its list.
std::string OpenInQuestWindow(int list, int questList, const std::filesystem::path& prefix) {
  return "notify|" + kFind + "|" + std::to_string(list) + "|-3|0\n"
         "wait|" + kQuest + "\n"
         "sleep|300\n"
         "selected|" + kQuest + "|1777|" + prefix.string() + "_tab.txt\n"
         "selected|" + kQuest + "|" + std::to_string(questList) + "|" + prefix.string() + "_row.txt\n"
         "close|" + kQuest + "\n"
         "gone|" + kQuest + "\n";
}

}  // namespace

TEST(FindTextProgram, EachKindOfResultOpensWhereItLives) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string interior = "SampleCELL [";
  const std::string exterior = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const uint32_t askInfo = 0x800 + kFormTypeREFR + 1;
  const uint32_t land = 0x800 + kFormTypeCount + 2;
  std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() + "boxes|yes\n" +
                       "command|" + main + "|40254\n"
                       "wait|" + kFind + "\n";
  // The info tab: the info's row in the info list.
  script += Search("Farewell", 0, 0) + OpenInQuestWindow(1952, 1449, root / "info");
  // The stage and objective tabs.
  script += Search("The sample NPC is found", 0, 3) + OpenInQuestWindow(5065, 2172, root / "stage");
  script += Search("Find the sample NPC", 3, 4) + OpenInQuestWindow(5066, 2263, root / "objective");
  // Form rows of the dialogue forms.
  script += Search("*SampleTopic", 4, 2) + "rows|" + kFind + "|1018|" + (root / "topicrows.txt").string() + "\n" +
            OpenInQuestWindow(1018, 1448, root / "topic");
  script += Search(Hex(askInfo), 2, 2) + OpenInQuestWindow(1018, 1449, root / "forminfo");
  script += Search("*SampleBranch", 2, 2) + OpenInQuestWindow(1018, 5338, root / "branch");
  script += Search("SampleDLVW", 2, 2) + OpenInQuestWindow(1018, 5350, root / "view");
  script += Search("*SampleScene", 2, 2) + OpenInQuestWindow(1018, 5388, root / "scene");
  // The idle and the story-manager quest node open windows of their own.
  script += Search("SampleIDLE", 2, 2) + "dialogs|" + kFind + "|1018|1|" + (root / "idle.txt").string() + "\n";
  script += Search("SampleQuestNode", 2, 2) + "dialogs|" + kFind + "|1018|1|" + (root / "node.txt").string() + "\n";
  // The world: the land's exterior cell, the interior navmesh's cell, the exterior again and the interior cell.
  script += Search(Hex(land), 2, 2) + "notify|" + kFind + "|1018|-3|0\nwait|" + exterior + "\n";
  script += Search(Hex(SampleData::kSampleInteriorNavMeshFormID), 2, 2) + "notify|" + kFind +
            "|1018|-3|0\nwait|" + interior + "\n";
  script += Search(Hex(land), 2, 2) + "notify|" + kFind + "|1018|-3|0\nwait|" + exterior + "\n";
  script += Search("*SampleCELL", 2, 2) + "rows|" + kFind + "|1018|" + (root / "cellrows.txt").string() + "\n" +
            "notify|" + kFind + "|1018|-3|0\nwait|" + interior + "\n";
  script += "close|" + kFind + "\ngone|" + kFind + "\nclose|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0)
      << ReadWholeFile(root / "EditorWarnings.txt") << ReadWholeFile(root / "topicrows.txt")
      << ReadWholeFile(root / "cellrows.txt");
  const auto first = [&](const std::string& name) {
    const std::string text = ReadWholeFile(root / name);
    return text.substr(0, text.find('\n'));
  };
  struct Case {
    const char* m_name;
    std::string m_tab;
    std::string m_row;
  };
  const Case cases[] = {
      {"info", "玩家对话", "Farewell."},    {"stage", "任务阶段", "20"},         {"objective", "任务目标", "10"},
      {"topic", "玩家对话", "SampleTopic"}, {"forminfo", "玩家对话", "Farewell."}, {"branch", "玩家对话", "SampleBranch"},
      {"view", "对话次数", "SampleDLVW"},   {"scene", "Scenes", "SampleScene"},
  };
  for (const Case& c : cases) {
    const std::string tab = first(std::string(c.m_name) + "_tab.txt");
    const std::string row = first(std::string(c.m_name) + "_row.txt");
    EXPECT_EQ(tab, c.m_tab) << c.m_name;
    EXPECT_NE(row.find(c.m_row), std::string::npos) << c.m_name << ": " << row << " on " << tab;
  }
  EXPECT_NE(ReadWholeFile(root / "idle.txt").find("Idle Animations"), std::string::npos)
      << ReadWholeFile(root / "idle.txt");
  const std::string node = ReadWholeFile(root / "node.txt");
  // The quest node's row opens its event node's window (the type's own name).
  EXPECT_EQ(node, "SM Quest Node\t模型事件节点\tclosed\n") << node;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}
