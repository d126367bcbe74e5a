// The sample art object's dialog (3385), the sample flora's dialog (280)
// and the sample magic effect's dialog (163)
// in the running editor: each opens from the Object Window by a double click
// on its row; a choice made there is read back on OK and marks the form
// changed in the Object Window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

struct ObjectModelProgramCase {
  uint8_t formType;
  int category;
  const char* editorID;
  const char* row;
  int combo;
  const char* choice;
};

}  // namespace

TEST(ObjectModelProgram, EachDialogOpensFromTheObjectWindowAndReadsItsChoiceBack) {
  const ObjectModelProgramCase cases[] = {
      {kFormTypeARTO, 84, "SampleARTO", "SampleARTO\t0000087D\t", 5439, "Enchantment Effect"},
      {kFormTypeFLOR, 21, "SampleFLOR", "SampleFLOR\t00000827\t", 1228, "SampleSNDR"},
      {kFormTypeMGEF, 67, "SampleMGEF", "SampleMGEF\t00000812\t", 1102, "Loud"},
  };
  for (const ObjectModelProgramCase& row : cases) {
    SCOPED_TRACE(row.editorID);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << row.category << "\r\n";
    const std::string& main = kMainWindowCaption;
    const std::string caption = kFormFactoryDescriptions[row.formType].displayName;
    auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
    const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                               "settext|物件窗口|2557|" + row.editorID + "\n"
                               "sleep|1500\n" +
                               rows("before.txt") +
                               "boxes|yes\n"
                               "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n"
                               "choose|" + caption + "|" + std::to_string(row.combo) + "|" + row.choice + "\n"
                               "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n" +
                               rows("changed.txt") +
                               "boxes|no\n"
                               "close|" + main + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string before = ReadWholeFile(root / "before.txt");
    ASSERT_EQ(before.rfind(row.row, 0), 0u) << before;
    EXPECT_EQ(before.find('*'), std::string::npos) << before;
    const std::string changed = ReadWholeFile(root / "changed.txt");
    EXPECT_EQ(changed.rfind(row.row, 0), 0u) << changed;
    EXPECT_NE(changed.substr(0, changed.find('\n')).find('*'), std::string::npos) << changed;
  }
}
