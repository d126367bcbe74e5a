// Object navmesh mode in the real editor, over the open sample cell: the
// Object Window's "物件网格" on the sample static opens the navmesh module
// with its toolbar on "NavMeshGenCell", Ctrl+Alt+I opens the import dialog
// and Ctrl+Shift+N shows and hides the cutters, Ctrl+2 finds cover,
// Ctrl+Alt+W flags water and 3 opens the standard generation, with no
// warning and no error box; Ctrl+E then leaves the mode and the module. A
// save in the mode leaves it for the save (the object's own reference is
// not written) and comes back to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ObjectNavMeshProgram, TheObjectWindowsCommandEditsAStaticsNavMeshInTheGenerationCell) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  const std::string& main = kMainWindowCaption;
  const std::string view = "NavMeshGenCell [";
  const std::string toolbar = "导航网格";
  const std::string import = "导入物件导航网格";
  const std::string settings = "导航网格生成设置";
  const std::string script = LoadMasterScript() +
                             "boxlog|" + (root / "boxes.txt").string() + "\n" +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|500\n"
                             "settext|物件窗口|2557|SampleSTAT\n"
                             "sleep|1500\n"
                             "select|物件窗口|1041|0\n"
                             "command|物件窗口|40823\n"
                             "wait|" + toolbar + "\n" +
                             "wait|" + view + "\n" +
                             "sleep|500\n"
                             "key|" + view + "|0|73|ctrl,alt\n" +
                             "wait|" + import + "\n" +
                             "click|" + import + "|2\n" +
                             "gone|" + import + "\n" +
                             "key|" + view + "|0|78|ctrl,shift\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|78|ctrl,shift\n" +
                             "sleep|300\n"
                             // Find cover, flag water, and the standard generation cancelled.
                             "key|" + view + "|0|50|ctrl\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|87|ctrl,alt\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|51\n" +
                             "wait|" + settings + "\n" +
                             "click|" + settings + "|2\n" +
                             "gone|" + settings + "\n" +
                             "key|" + view + "|0|69|ctrl\n" +
                             "gone|" + toolbar + "\n" +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("NavMesh Generation cell missing."), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Object Navmeshing mode"), std::string::npos) << warnings;
  // No box came up while the object was edited (closing may ask to save).
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("ERROR"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("Operation failure"), std::string::npos) << boxes;
}

namespace {

// How many references of the base the data file holds (records read whole, uncompressed ones).
int CountReferencesOf(const std::string& file, uint32_t base) {
  int count = 0;
  for (const auto& [id, record] : RecordsByID(file)) {
    if (record.compare(0, 4, "REFR") != 0) continue;
    for (size_t at = 24; at + 6 <= record.size();) {
      const size_t size = uint8_t(record[at + 4]) | size_t(uint8_t(record[at + 5])) << 8;
      if (record.compare(at, 4, "NAME") == 0 && size == 4 && at + 10 <= record.size()) {
        uint32_t value = 0;
        std::memcpy(&value, record.data() + at + 6, 4);
        count += value == base;
      }
      at += 6 + size;
    }
  }
  return count;
}

}  // namespace

TEST(ObjectNavMeshProgram, ASaveInObjectNavMeshModeLeavesItForTheSaveAndComesBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  const std::filesystem::path pluginPath = root / "Data" / SampleData::kPluginName;
  const std::string& main = kMainWindowCaption;
  const std::string view = "NavMeshGenCell [";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "sleep|1000\n"
                             "settext|物件窗口|2557|SampleSTAT\n"
                             "sleep|1500\n"
                             "select|物件窗口|1041|0\n"
                             "command|物件窗口|40823\n"
                             "wait|" + view + "\n" +
                             "sleep|500\n"
                             "command|" + main + "|40127\n" +
                             "sleep|1000\n"
                             "wait|" + view + "\n" +
                             "key|" + view + "|0|69|ctrl\n" +
                             "sleep|300\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  constexpr uint32_t kSampleStatic = 0x822;  // "SampleSTAT"
  const int before = CountReferencesOf(ReadWholeFile(pluginPath), kSampleStatic);
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Object editing mode after a save"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Object Navmeshing mode"), std::string::npos) << warnings;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("ERROR"), std::string::npos);
  // The object's own reference in the generation cell is the mode's: the save does not write it.
  EXPECT_EQ(CountReferencesOf(ReadWholeFile(pluginPath), kSampleStatic), before);
  EXPECT_NE(ReadWholeFile(pluginPath), "");
}
