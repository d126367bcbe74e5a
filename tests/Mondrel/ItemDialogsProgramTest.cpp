// The sample armour addon, armour, ammunition, misc item, key, soul gem and
// apparatus in the running editor: each one's dialog opens from the Object
// Window by a double click on its row and, confirmed unchanged, leaves the
// form as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ItemDialogsProgram, EachItemDialogOpensFromTheObjectWindowAndLeavesAnUnchangedFormAsItWas) {
  struct Row {
    uint8_t type;
    int category;  // the Object Window's category of the type
    const char* editorID;
  };
  const Row rows[] = {{kFormTypeARMA, 57, "SampleARMA"}, {kFormTypeARMO, 1, "SampleARMO"},
                      {kFormTypeAMMO, 20, "SampleAMMO"}, {kFormTypeMISC, 7, "SampleMISC"},
                      {kFormTypeKEYM, 19, "SampleKEYM"}, {kFormTypeSLGM, 97, "SampleSLGM"},
                      {kFormTypeAPPA, 90, "SampleAPPA"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.editorID);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << row.category << "\r\n";
    const std::string caption = kFormFactoryDescriptions[row.type].displayName;
    auto listRows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
    const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                               "settext|物件窗口|2557|" + row.editorID + "\n"
                               "sleep|1500\n" +
                               listRows("before.txt") +
                               "boxes|yes\n"  // no active file: go on all the same
                               "notify|物件窗口|1041|-3|0\n"
                               "wait|" + caption + "\n"
                               "click|" + caption + "|1\n"
                               "gone|" + caption + "\n"
                               "sleep|500\n" +
                               listRows("after.txt") +
                               "boxes|no\n"
                               "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string before = ReadWholeFile(root / "before.txt");
    ASSERT_EQ(before.rfind(std::string(row.editorID) + "\t", 0), 0u) << before;
    EXPECT_EQ(ReadWholeFile(root / "after.txt"), before);
    const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
    EXPECT_EQ(warnings.find("needs to have biped slots"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Could not find projectile"), std::string::npos) << warnings;
  }
}
