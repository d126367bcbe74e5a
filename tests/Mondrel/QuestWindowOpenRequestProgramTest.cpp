// The quest window opened at one of its forms in the real editor on the
// sample data: a line a scene says, found with the text search and opened
// there, shows the scene on the scenes tab and opens the dialogue action
// that says the line for editing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(QuestWindowOpenRequestProgram, ASceneLineFoundByTheTextSearchOpensItsDialogueActionInTheScene) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string find = "查找文本";
  const std::string quest = "任务: SampleQUST";
  const std::string action = "Dialogue Action";
  const std::string script = LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\nboxes|yes\n" +
                             "command|" + main + "|40254\n"
                             "wait|" + find + "\n"
                             "settext|" + find + "|1000|Right this way\n"
                             "click|" + find + "|1016\n"
                             "sleep|300\n"
                             "rows|" + find + "|1952|" + (root / "found.txt").string() + "\n" +
                             // A double click as the mouse gives it on the first row (the action's window is modal).
                             "select|" + find + "|1952|0\n"
                             "mousein|" + find + "|1952|515|20|28|1\n"
                             "wait|" + action + "\n"
                             "rows|" + action + "|1449|" + (root / "lines.txt").string() + "\n" +
                             "click|" + action + "|2\n"
                             "gone|" + action + "\n"
                             "wait|" + quest + "\n"
                             "sleep|300\n"
                             "selected|" + quest + "|1777|" + (root / "tab.txt").string() + "\n" +
                             "selected|" + quest + "|5388|" + (root / "scene.txt").string() + "\n" +
                             "close|" + quest + "\n"
                             "gone|" + quest + "\n"
                             "close|" + find + "\n"
                             "gone|" + find + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0)
      << ReadWholeFile(root / "EditorWarnings.txt") << ReadWholeFile(root / "found.txt");
  EXPECT_NE(ReadWholeFile(root / "found.txt").find("Right this way."), std::string::npos)
      << ReadWholeFile(root / "found.txt");
  // The action's window lists the topic's line.
  EXPECT_NE(ReadWholeFile(root / "lines.txt").find("Right this way."), std::string::npos)
      << ReadWholeFile(root / "lines.txt");
  EXPECT_EQ(ReadWholeFile(root / "tab.txt"), "Scenes\n");
  EXPECT_NE(ReadWholeFile(root / "scene.txt").find("SampleScene"), std::string::npos) << ReadWholeFile(root / "scene.txt");
  // Looked at and cancelled: nothing asks to be saved.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}
