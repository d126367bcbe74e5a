// The line-of-sight generator in the real editor, on the sample interior:
// the World menu's command opens its window, the grid button runs all four
// stages (their lines in the status box, every stage button disabled, the
// "rollback" and "auto" files under "LOS\"), clear enables them again and
// quick load brings back the finished state quick save wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kDialog = "生成视线";
constexpr int kStageButtons[4] = {5393, 3682, 3683, 3684};

std::string ReadButtons(const std::filesystem::path& root, const std::string& tag) {
  std::string script;
  for (int id : kStageButtons) {
    script += "enabled|" + kDialog + "|" + std::to_string(id) + "|" +
              (root / (tag + std::to_string(id) + ".txt")).string() + "\n";
  }
  return script;
}

std::string Buttons(const std::filesystem::path& root, const std::string& tag) {
  std::string states;
  for (int id : kStageButtons) states += ReadWholeFile(root / (tag + std::to_string(id) + ".txt"));
  return states;
}

}  // namespace

TEST(LOSGeneratorProgram, TheWorldMenuOpensTheGeneratorAndTheGridButtonRunsEveryStage) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string click = "click|" + kDialog + "|";
  const std::string script = SampleCellOpenScript() + "command|" + main + "|40813\n" + "wait|" + kDialog + "\n" +
                             ReadButtons(root, "fresh") + click + "3684\n" + "sleep|8000\n" + "text|" + kDialog +
                             "|5395|" + (root / "status.txt").string() + "\n" + ReadButtons(root, "run") + click +
                             "1002\n" + "sleep|500\n" + click + "1001\n" + "sleep|500\n" +
                             ReadButtons(root, "cleared") + click + "5099\n" + "sleep|1000\n" +
                             ReadButtons(root, "loaded") + "filedialog|" + (root / "LOS" / "Chosen.txt").string() +
                             "\n" + click + "1000\n" + "sleep|1000\n" + click + "1001\n" + "sleep|500\n" +
                             "filedialog|" + (root / "LOS" / "Chosen.txt").string() + "\n" + click + "5097\n" +
                             "sleep|1000\n" + ReadButtons(root, "chosen") + click + "2\n" + "gone|" + kDialog + "\n" + "close|" + main +
                             "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(Buttons(root, "fresh"), "1111");
  const std::string status = ReadWholeFile(root / "status.txt");
  EXPECT_EQ(status.rfind("Found ", 0), 0u) << status;
  EXPECT_NE(status.find(" quads in "), std::string::npos) << status;
  EXPECT_NE(status.find("\r\nFound occlusion data in "), std::string::npos) << status;
  EXPECT_NE(status.find("\r\nFound LOS between "), std::string::npos) << status;
  EXPECT_NE(status.find("\r\nConstructed 1 cell grids in "), std::string::npos) << status;
  EXPECT_EQ(Buttons(root, "run"), "0000");
  EXPECT_TRUE(std::filesystem::exists(root / "LOS" / "rollback.txt"));
  EXPECT_TRUE(std::filesystem::exists(root / "LOS" / "auto.txt"));
  EXPECT_TRUE(std::filesystem::exists(root / "LOS" / "quick.txt"));
  EXPECT_EQ(Buttons(root, "cleared"), "1111");
  // The quick save was made after the run: its four stages are done again.
  EXPECT_EQ(Buttons(root, "loaded"), "0000");
  // Save As and Load From go through the file dialog: the chosen file holds the run and gives it back.
  EXPECT_TRUE(std::filesystem::exists(root / "LOS" / "Chosen.txt"));
  EXPECT_EQ(Buttons(root, "chosen"), "0000");
}
