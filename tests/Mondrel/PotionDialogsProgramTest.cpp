// The sample potion and ingredient in the running editor: each one's dialog
// opens from the Object Window by a double click on its row; the potion
// takes a cost entered by hand and the poison flag, shown in its row; the
// ingredient confirmed unchanged stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

struct PotionRun {
  std::string before;
  std::string after;
};

// Opens the row's dialog from the Object Window filtered to editorID, runs edits in it and confirms it.
PotionRun RunPotionDialog(int category, const char* editorID, uint8_t type, const std::string& edits) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << category << "\r\n";
  const std::string caption = kFormFactoryDescriptions[type].displayName;
  auto listRows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
  std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                       "settext|物件窗口|2557|" + editorID + "\n"
                       "sleep|1500\n" +
                       listRows("before.txt") +
                       "boxes|yes\n"
                       "notify|物件窗口|1041|-3|0\n"
                       "wait|" + caption + "\n";
  for (size_t start = 0; start < edits.size();) {
    const size_t end = edits.find('\n', start);
    std::string line = edits.substr(start, end - start);
    const size_t mark = line.find('@');
    if (mark != std::string::npos) line.replace(mark, 1, caption);
    script += line + "\n";
    start = end == std::string::npos ? edits.size() : end + 1;
  }
  script += "click|" + caption + "|1\n"
            "gone|" + caption + "\n"
            "sleep|500\n" +
            listRows("after.txt") +
            "boxes|no\n"
            "close|" + kMainWindowCaption + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  return {ReadWholeFile(root / "before.txt"), ReadWholeFile(root / "after.txt")};
}

}  // namespace

TEST(PotionDialogsProgram, ThePotionDialogTakesAHandEnteredCostAndThePoisonFlag) {
  // Potions (category 17): calculated cost, not a poison, until the dialog changes both.
  const PotionRun run = RunPotionDialog(17, "SampleALCH", kFormTypeALCH,
                                        "click|@|1215\nsleep|300\nsettext|@|1084|25\nclick|@|1686\nsleep|300");
  ASSERT_EQ(run.before.rfind("SampleALCH\t", 0), 0u) << run.before;
  EXPECT_NE(run.before.find("\tYes\tNo\t"), std::string::npos) << run.before;
  EXPECT_NE(run.before.find("\t0.00%"), std::string::npos) << run.before;
  ASSERT_EQ(run.after.rfind("SampleALCH\t", 0), 0u) << run.after;
  EXPECT_NE(run.after.find(" *\t"), std::string::npos) << run.after;
  EXPECT_NE(run.after.find("\t25\tNo\tYes\t"), std::string::npos) << run.after;
}

TEST(PotionDialogsProgram, TheIngredientDialogOpensAndLeavesAnUnchangedIngredientAsItWas) {
  // Ingredients (category 5).
  const PotionRun run = RunPotionDialog(5, "SampleINGR", kFormTypeINGR, "");
  ASSERT_EQ(run.before.rfind("SampleINGR\t", 0), 0u) << run.before;
  EXPECT_EQ(run.after, run.before);
}
