// Condition parameters of the ZELT value and furniture functions in the
// running editor: in the sample spell's effect, a GetZELTValue condition
// takes its kind and the body part that kind offers in the parameter dialog,
// an IsFurnitureEntryType condition its entry type; both show in the
// conditions panel, are saved with the plugin and show again after the next
// load.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A new condition of function whose parameter rows take the given entries (row control, entry text).
std::string AddConditionScript(const std::string& function, const std::string& choices) {
  return "click|Effect Item|4007\nwait|条件项\n"
         "choose|条件项|4001|" + function + "\n"
         "click|条件项|2186\nwait|Function Parameters\n" + choices +
         "click|Function Parameters|1\ngone|Function Parameters\n"
         "click|条件项|1\ngone|条件项\n";
}

}  // namespace

TEST(ConditionParametersProgram, ZeltAndFurnitureParametersChosenInTheDialogAreShownSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=15\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string spell = "咒术";
  const std::string load = OpenSampleSpellEffectScript();
  const std::string edit = "boxes|yes\n" + load +
                           AddConditionScript("GetZELTValue", "choose|Function Parameters|4011|Targeted Part\n"
                                                              "choose|Function Parameters|4012|BrainCondition\n") +
                           AddConditionScript("IsFurnitureEntryType", "choose|Function Parameters|4011|Behind\n") +
                           "rows|Effect Item|4000|" + (root / "edited.txt").string() + "\n" +
                           "click|Effect Item|1\ngone|Effect Item\n"
                           "click|" + spell + "|1\ngone|" + spell + "\nsleep|500\n"
                           "command|" + main + "|40127\nsleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string read = load + "rows|Effect Item|4000|" + (root / "reloaded.txt").string() + "\n" +
                           "click|Effect Item|2\ngone|Effect Item\n"
                           "click|" + spell + "|2\ngone|" + spell + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  for (const char* file : {"edited.txt", "reloaded.txt"}) {
    const std::string rows = ReadWholeFile(root / file);
    EXPECT_NE(rows.find("S\tGetZELTValue\tTargeted Part, BrainCondition\t"), std::string::npos) << file << "\n" << rows;
    EXPECT_NE(rows.find("S\tIsFurnitureEntryType\tBehind\t"), std::string::npos) << file << "\n" << rows;
  }
}
