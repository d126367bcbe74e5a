// The sample dialogue's voices in the running editor: loading the sample data
// gives no dialogue warning (its speaker has a voice type), and the dialogue
// menu's "列出中立情感对话" lists every sample info with a neutral response,
// the scene's line once for the quest's list and once for the scene. No
// message box on the way.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(DialogueVoiceProgram, TheSampleLoadsQuietlyAndTheNeutralEmotionListShowsItsNeutralInfos) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string list = "Neutral Emotion Dialogue";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "command|" + main + "|40975\n"
                             "wait|" + list + "\n" +
                             "rows|" + list + "|1018|" + (root / "rows.txt").string() + "\n" +
                             "close|" + list + "\ngone|" + list + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "rows.txt"),
            "0000083E\tHello there.\t0000084B\tSampleTopic\t0000084D\tSampleQUST\n"
            "0000083F\tGoodbye.\t0000084B\tSampleTopic\t0000084D\tSampleQUST\n"
            "00000842\tRight this way.\t00000841\tSampleSceneTopic\t0000084D\tSampleQUST\n"
            "00000840\tWell met, traveller.\t0000083D\tHello\t0000084D\tSampleQUST\n"
            "00000842\tRight this way.\t00000841\tSampleSceneTopic\t0000084D\tSampleQUST\n");
  std::istringstream warnings(ReadWholeFile(root / "EditorWarnings.txt"));
  for (std::string line; std::getline(warnings, line);) EXPECT_NE(line.rfind("DIALOGUE: ", 0), 0u) << line;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}
