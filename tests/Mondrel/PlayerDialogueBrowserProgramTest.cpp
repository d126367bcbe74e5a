// The player dialogue browser in the real editor on the sample data: main
// menu 40742 opens it listing "SampleTopic" with its prompted info "Ask";
// a double click on the info opens "SampleQUST"'s window; nothing asks a
// question or reports a missing command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(PlayerDialogueBrowserProgram, TheMenuCommandListsTheSampleTopicAndItsPromptedInfo) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string browser = "编辑玩家对话";
  const std::string script = LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" +
                             "command|" + main + "|40742\n" +
                             "wait|" + browser + "\n" +
                             "sleep|300\n"
                             "rows|" + browser + "|5267|" + (root / "rows.txt").string() + "\n" +
                             "rows|" + browser + "|2064|" + (root / "quests.txt").string() + "\n" +
                             "dialogs|" + browser + "|5267|2|" + (root / "opened.txt").string() + "\n" +
                             "close|" + browser + "\n" +
                             "gone|" + browser + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_NE(rows.find("\tSampleTopic\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Ask\tTopic\tSampleTopic\t"), std::string::npos) << rows;
  const std::string quests = ReadWholeFile(root / "quests.txt");
  EXPECT_EQ(quests.rfind("ALL", 0), 0u) << quests;
  EXPECT_NE(quests.find("SampleQUST"), std::string::npos) << quests;
  const std::string opened = ReadWholeFile(root / "opened.txt");
  EXPECT_NE(opened.find("Ask\t任务: SampleQUST\tclosed"), std::string::npos) << opened;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}
