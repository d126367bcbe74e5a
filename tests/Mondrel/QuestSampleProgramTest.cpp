// The sample quest in the running editor: its Object Window row (priority,
// event, flags and aliases), its objective found by Find Text, and the
// sample Sleep package it owns, whose condition item dialog offers the
// quest's aliases for Quest Alias and the script event's references for
// Event Data. No message box on the way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Builds step scripts for the running editor, which writes the lists it shows into text files that
// are then compared. Both scripts start with this shared part, which loads the sample plugin and
// waits until the main caption names it, so that later steps find the plugin's forms. The test
// starts the editor twice on the same folder, rewriting the prefs in between to show another
// Object Window category. The result files are read after each run, once the editor has ended.
std::string LoadPluginScript() {
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n";
}

}  // namespace

// The first run covers the quest's row and the text search, the second the package's condition
// dialog. They are separate runs because the category is chosen through the prefs file, written
// before each start.
TEST(QuestSampleProgram, TheSampleQuestIsListedFoundByItsObjectiveAndItsPackageConditionsOfferItsAliases) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string find = "查找文本";
  // Quests are category 46 of the Object Window.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=46\r\n";
  // The filter text is followed by a pause before the rows are written out, so that the list has
  // time to follow it. In the search window the key steps to control 1777 change the tab before
  // the list 5066 is read, and that window must be gone before the main one is closed.
  const std::string listed = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadPluginScript() +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "quest.txt").string() + "\n" +
                             "command|" + main + "|40254\nwait|" + find + "\n" +
                             "settext|" + find + "|1000|Find the sample NPC\n"
                             "click|" + find + "|1016\nsleep|500\n" +
                             std::string("key|") + find + "|1777|39\n" + "key|" + find + "|1777|39\n" + "key|" + find +
                             "|1777|39\n" + "key|" + find + "|1777|39\nsleep|300\n"
                             "rows|" + find + "|5066|" + (root / "found.txt").string() + "\n" +
                             "close|" + find + "\ngone|" + find + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, listed), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string quest = ReadWholeFile(root / "quest.txt");
  // rfind with position 0 tests only the start of the text, so the sample quest has to be the
  // first row, with its ID in the second column.
  ASSERT_EQ(quest.rfind("SampleQUST\t0000084D\t", 0), 0u) << quest;
  // The tabs on both sides make these whole columns, so 50 cannot match as part of a longer
  // number.
  EXPECT_NE(quest.find("\t50\tScript Event\t"), std::string::npos) << quest;
  EXPECT_NE(quest.find("\tN\tN\tSampleHero, SampleHeroLocation"), std::string::npos) << quest;
  // The whole file is compared, so the search must give exactly one hit, with the objective's
  // index 10 between the quest and the text.
  EXPECT_EQ(ReadWholeFile(root / "found.txt"), "SampleQUST\t10\tFind the sample NPC\n");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");

  // Packages are category 47; the Sleep package's conditions are its second tab after the type's.
  std::ofstream(root / "VardelEditorPrefs.ini", std::ios::trunc) << "[常规]\r\nObject Selection=47\r\n";
  const std::string dialog = "组件";
  const std::string item = "条件项";
  // The kind is chosen in 5051 before the value in 4006, because the kind decides what 4006
  // offers. Each choice is followed by a pause and by writing out the rows of 5051, once for the
  // alias and once for the event reference. The item window has to be gone before the package
  // window is clicked.
  const std::string conditions = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadPluginScript() +
                                 "settext|物件窗口|2557|SampleSleepPACK\n"
                                 "sleep|1500\n"
                                 "notify|物件窗口|1041|-3|0\nwait|" + dialog + "\n" +
                                 "key|" + dialog + "|1777|39\nsleep|200\n"
                                 "key|" + dialog + "|1777|39\nsleep|300\n"
                                 "click|" + dialog + "|4007\nwait|" + item + "\n" +
                                 "choose|" + item + "|5051|Quest Alias\nsleep|200\n"
                                 "choose|" + item + "|4006|SampleHero\nsleep|200\n"
                                 "rows|" + item + "|5051|" + (root / "alias.txt").string() + "\n" +
                                 "choose|" + item + "|5051|Event Data\nsleep|200\n"
                                 "choose|" + item + "|4006|Ref 2\nsleep|200\n"
                                 "rows|" + item + "|5051|" + (root / "event.txt").string() + "\n" +
                                 "click|" + item + "|2\ngone|" + item + "\n"
                                 "click|" + dialog + "|2\ngone|" + dialog + "\n"
                                 "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, conditions), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The row shows the kind together with the chosen value, so this proves that the choice was
  // taken and not merely offered.
  EXPECT_EQ(ReadWholeFile(root / "alias.txt"), "Quest Alias: SampleHero\n");
  // Event Data is picked in the same item after the alias, so the earlier choice must have been
  // replaced completely.
  EXPECT_EQ(ReadWholeFile(root / "event.txt"), "Event Data: Ref 2\n");
  // The second script logs to the same path, so this check covers the second run too.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}
