// The navmesh generation settings in the real editor, with the master loaded
// and the sample cell open: the menu opens dialog 338, the defaults button
// and two typed fields are kept (clamped) after OK and shown again when the
// dialog reopens; the Recast menu opens dialog 5498, a typed region size is
// kept after OK, and its defaults button puts it back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(NavMeshGenerationProgram, TheSettingsDialogsKeepWhatOKTookAndShowItAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string settings = "导航网格生成设置";
  const std::string recast = "Recast 生成设置";
  const auto path = [&root](const char* name) { return (root / name).string(); };
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|500\n"
                             "command|" + main + "|40560\n" +
                             "wait|" + settings + "\n" +
                             "click|" + settings + "|1017\n" +
                             "sleep|300\n"
                             "settext|" + settings + "|2452|5000\n" +
                             "settext|" + settings + "|2468|100\n" +
                             "click|" + settings + "|1\n" +
                             "gone|" + settings + "\n" +
                             "command|" + main + "|40560\n" +
                             "wait|" + settings + "\n" +
                             "text|" + settings + "|2452|" + path("weld.txt") + "\n" +
                             "text|" + settings + "|2468|" + path("longest.txt") + "\n" +
                             "click|" + settings + "|2\n" +
                             "gone|" + settings + "\n" +
                             "command|" + main + "|40862\n" +
                             "wait|" + recast + "\n" +
                             "settext|" + recast + "|5501|77\n" +
                             "click|" + recast + "|1\n" +
                             "gone|" + recast + "\n" +
                             "command|" + main + "|40862\n" +
                             "wait|" + recast + "\n" +
                             "text|" + recast + "|5501|" + path("region.txt") + "\n" +
                             "click|" + recast + "|5644\n" +
                             "sleep|200\n"
                             "text|" + recast + "|5501|" + path("region_default.txt") + "\n" +
                             "click|" + recast + "|2\n" +
                             "gone|" + recast + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "weld.txt"), "1000.0000");
  EXPECT_EQ(ReadWholeFile(root / "longest.txt"), "128.00");
  EXPECT_EQ(ReadWholeFile(root / "region.txt"), "77");
  EXPECT_EQ(ReadWholeFile(root / "region_default.txt"), "50");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("基于Havok生成: not available yet"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("基于重塑生成: not available yet"), std::string::npos) << warnings;
}
