// The sample levelled item list's (217), outfit's (3380) and container's
// (145) dialogs in the running editor: each opens from the Object Window by
// a double click on its row; confirmed unchanged it leaves the form as it
// was, and an edit (the list's chance none, the outfit's item deleted with
// the Delete key, the container's weight) marks the form changed. The
// container's new weight, saved into the active plugin, is in the file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

TEST(ListDialogsProgram, EachListDialogOpensFromTheObjectWindowAndAnEditMarksTheFormChanged) {
  struct Row {
    uint8_t type;
    int category;  // the Object Window's category of the type
    const char* editorID;
    std::string edit;  // script lines run in the open dialog (%s: its caption)
  };
  const Row rows[] = {
      {kFormTypeLVLI, 18, "SampleLVLI", "settext|%s|1030|50\n"},
      {kFormTypeOTFT, 83, "SampleOTFT", "select|%s|2445|0\nkey|%s|2445|46\n"},
      {kFormTypeCONT, 3, "SampleCONT", "settext|%s|1478|3.5\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.editorID);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << row.category << "\r\n";
    const std::string caption = kFormFactoryDescriptions[row.type].displayName;
    std::string edit = row.edit;
    for (size_t at = edit.find("%s"); at != std::string::npos; at = edit.find("%s")) edit.replace(at, 2, caption);
    auto listRows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
    const std::string open = "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n";
    const std::string confirm = "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n";
    const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                               "settext|物件窗口|2557|" + row.editorID + "\n"
                               "sleep|1500\n" +
                               listRows("before.txt") +
                               "boxes|yes\n" +  // no active file: go on all the same
                               open + confirm + listRows("unchanged.txt") +
                               open + edit + confirm + listRows("changed.txt") +
                               "boxes|no\n"  // the changed plugin is not saved
                               "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string before = ReadWholeFile(root / "before.txt");
    ASSERT_EQ(before.rfind(std::string(row.editorID) + "\t", 0), 0u) << before;
    EXPECT_EQ(before.find(" *\t"), std::string::npos) << before;
    EXPECT_EQ(ReadWholeFile(root / "unchanged.txt"), before);
    const std::string changed = ReadWholeFile(root / "changed.txt");
    EXPECT_EQ(changed.rfind(std::string(row.editorID) + "\t", 0), 0u) << changed;
    EXPECT_NE(changed.find(" *\t"), std::string::npos) << changed;
  }
}

TEST(ListDialogsProgram, TheContainersNewWeightIsSavedIntoTheActivePlugin) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=3\r\n";  // the containers
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeCONT].displayName;
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n"
                             "settext|物件窗口|2557|SampleCONT\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n"
                             "settext|" + caption + "|1478|3.5\n"
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|300\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The plugin holds the container's record with DATA {flags, 3.5}.
  const std::string saved = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  const size_t record = saved.find("CONT");
  ASSERT_NE(record, std::string::npos);
  bool found = false;
  for (size_t at = saved.find("DATA\x05", record); at != std::string::npos && !found;
       at = saved.find("DATA\x05", at + 1)) {
    if (at + 11 > saved.size()) break;
    float weight = 0.0f;
    std::memcpy(&weight, saved.data() + at + 7, 4);
    found = weight == 3.5f;
  }
  EXPECT_TRUE(found) << ReadWholeFile(root / "EditorWarnings.txt");
}
