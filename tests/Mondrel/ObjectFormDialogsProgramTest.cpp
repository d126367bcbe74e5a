// The object dialogs of grass (3237), books (144), furniture (3239), effect
// shaders (3253) and recipes (3328) in the running editor: each opens from
// the Object Window by a double click on its sample form's row and,
// confirmed unchanged, leaves the form as it was; a new wave period in the
// grass dialog marks the grass changed in the Object Window's count column,
// as do a new count and a condition added in the recipe's conditions panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

struct SampleDialogCase {
  uint8_t formType;
  int category;  // the Object Window's selection
  const char* editorID;
  const char* formID;
  const char* changeControl;  // null: only opened and confirmed
  const char* changeText;
  bool addsCondition;  // with the change, New in the conditions panel adds one through the item dialog
};

}  // namespace

TEST(ObjectFormDialogsProgram, EachSampleFormsDialogOpensFromTheObjectWindowAndWritesTheForm) {
  const SampleDialogCase cases[] = {
      {kFormTypeGRAS, 9, "SampleGRAS", "00000825", "2205", "2.5", false},
      {kFormTypeBOOK, 2, "SampleBOOK", "0000081B", nullptr, nullptr, false},
      {kFormTypeFURN, 22, "SampleFURN", "00000828", nullptr, nullptr, false},
      {kFormTypeEFSH, 31, "SampleEFSH", "00000855", nullptr, nullptr, false},
      {kFormTypeCOBJ, 63, "SampleCOBJ", "00000831", "5053", "7", true},
      {kFormTypeENCH, 16, "SampleENCH", "00000815", "1060", "Flame Brand", false},
      {kFormTypeSPEL, 15, "SampleSPEL", "00000816", "1060", "Spark", false},
      {kFormTypeSCRL, 100, "SampleSCRL", "00000817", nullptr, nullptr, false},
  };
  for (const SampleDialogCase& row : cases) {
    SCOPED_TRACE(row.editorID);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    std::ofstream(root / "VardelEditorPrefs.ini")
        << "[常规]\r\nObject Selection=" << row.category << "\r\n";
    const std::string& main = kMainWindowCaption;
    const std::string caption = kFormFactoryDescriptions[row.formType].displayName;
    auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
    const std::string open = "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n";
    const std::string confirm = "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n";
    std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                         "settext|物件窗口|2557|" + row.editorID + "\n"
                         "sleep|1500\n" +
                         rows("before.txt") +
                         "boxes|yes\n" +  // no active file: go on all the same
                         open + confirm + rows("unchanged.txt");
    if (row.changeControl != nullptr) {
      script += open + "settext|" + caption + "|" + row.changeControl + "|" + row.changeText + "\n";
      if (row.addsCondition) {
        script += "click|" + caption + "|4007\nwait|条件项\nclick|条件项|1\ngone|条件项\n"
                  "rows|" + caption + "|4000|" + (root / "conditions.txt").string() + "\n";
      }
      script += confirm + rows("changed.txt");
    }
    script += "boxes|no\n"  // the changed plugin is not saved
              "close|" + main + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string prefix = std::string(row.editorID) + "\t" + row.formID + "\t";
    const std::string before = ReadWholeFile(root / "before.txt");
    ASSERT_EQ(before.rfind(prefix, 0), 0u) << before;
    EXPECT_EQ(ReadWholeFile(root / "unchanged.txt"), before);
    if (row.changeControl != nullptr) {
      const std::string changed = ReadWholeFile(root / "changed.txt");
      EXPECT_EQ(changed.rfind(prefix + "0 *\t", 0), 0u) << changed;
    }
    if (row.addsCondition) {
      // The new item runs GetIsID on the subject, "==" 1.00, as the panel's one row.
      const std::string conditions = ReadWholeFile(root / "conditions.txt");
      EXPECT_EQ(conditions.rfind("S\tGetIsID\t", 0), 0u) << conditions;
      EXPECT_EQ(std::count(conditions.begin(), conditions.end(), '\n'), 1) << conditions;
    }
  }
}
