// The filtered dialogue window in the running editor: the Character menu's
// command opens it, the sample voice type chosen lists the sample topics its
// speaker can say, and the count, answered Yes, shows the voice lines; no
// other message box shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(FilteredDialogueProgram, TheSampleVoiceTypeListsItsTopicsAndTheCountFillsTheVoiceField) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string window = "对话";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "command|" + main + "|40060\n"
                             "wait|" + window + "\n" +
                             "choose|" + window + "|5241|SampleVTYP\n"
                             "sleep|500\n"
                             "rows|" + window + "|1448|" + (root / "topics.txt").string() + "\n" +
                             "text|" + window + "|5086|" + (root / "before.txt").string() + "\n" +
                             "click|" + window + "|5088\n"
                             "sleep|1500\n"
                             "text|" + window + "|5086|" + (root / "count.txt").string() + "\n" +
                             "click|" + window + "|1\n"
                             "gone|" + window + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string topics = ReadWholeFile(root / "topics.txt");
  EXPECT_NE(topics.find("SampleTopic"), std::string::npos) << topics;
  EXPECT_EQ(ReadWholeFile(root / "before.txt"), "");
  const std::string count = ReadWholeFile(root / "count.txt");
  ASSERT_FALSE(count.empty());
  EXPECT_GT(std::stoul(count), 0u) << count;
  // Only the count's own question.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "Continue?|This might take a while.\n");
}
