// Regions and the editor's condition answers in the running editor: the
// sample region's bow-tie area is dropped on loading with its warning and
// the region is taken for saving, so that the plugin holds it with its one
// area and its six data blocks; GetIsSex and GetLevel conditions are chosen
// in the sample spell's effect, shown, saved and read back.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr uint32_t kSampleRegionID = 0x800 + 58;

}  // namespace

TEST(RegionsProgram, TheBowTieGoesWithAWarningAndConditionsOfTheNewEvaluatorsComeBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=15\r\n";
  // The master holds both areas and the six blocks.
  const auto master = RecordsByID(ReadWholeFile(root / "Data/Vardel.qdm"));
  ASSERT_EQ(master.count(kSampleRegionID), 1u);
  const std::string region = master.at(kSampleRegionID);
  ASSERT_EQ(region.substr(0, 4), "REGN");

  const std::string& main = kMainWindowCaption;
  const std::string spell = "咒术";
  const auto condition = [](const std::string& function, const std::string& parameters, const std::string& value) {
    return "click|Effect Item|4007\nwait|条件项\n"
           "choose|条件项|4001|" + function + "\n" + parameters +
           "settext|条件项|4004|" + value + "\n"
           "click|条件项|1\ngone|条件项\n";
  };
  const std::string edit = "boxlog|" + (root / "boxes.txt").string() + "\nboxes|yes\n" + OpenSampleSpellEffectScript() +
                           condition("GetIsSex",
                                     "click|条件项|2186\nwait|Function Parameters\n"
                                     "choose|Function Parameters|4011|女性\n"
                                     "click|Function Parameters|1\ngone|Function Parameters\n",
                                     "1") +
                           condition("GetLevel", "", "5") +
                           "rows|Effect Item|4000|" + (root / "edited.txt").string() + "\n" +
                           "click|Effect Item|1\ngone|Effect Item\n"
                           "click|" + spell + "|1\ngone|" + spell + "\nsleep|500\n"
                           "command|" + main + "|40127\nsleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find(kSampleDataLoadWarnings), 0u) << warnings;
  // The repair is logged, not asked about.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("SampleREGN"), std::string::npos) << ReadWholeFile(root / "boxes.txt");
  const std::string edited = ReadWholeFile(root / "edited.txt");
  EXPECT_NE(edited.find("GetIsSex\t女性\t==\t1.00"), std::string::npos) << edited;
  EXPECT_NE(edited.find("GetLevel\tNONE\t==\t5.00"), std::string::npos) << edited;

  // The region went into the plugin with its repair.
  const auto plugin = RecordsByID(ReadWholeFile(root / "Data/VardelSample.qdp"));
  ASSERT_EQ(plugin.count(kSampleRegionID), 1u);
  const std::string saved = plugin.at(kSampleRegionID);
  uint32_t flags = 0;
  std::memcpy(&flags, saved.data() + 8, 4);
  if ((flags & 0x40000) == 0) {
    EXPECT_EQ(CountOccurrences(saved, "RPLI"), 1u);
    EXPECT_EQ(CountOccurrences(saved, "RDAT"), 6u);
  }

  // Read back: the spell's conditions show both items again.
  const std::string reread = "boxes|yes\n" + OpenSampleSpellEffectScript() +
                             "rows|Effect Item|4000|" + (root / "reread.txt").string() + "\n" +
                             "click|Effect Item|2\ngone|Effect Item\n"
                             "click|" + spell + "|2\ngone|" + spell + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, reread), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "reread.txt"), edited);
}

namespace {

// The kinds of a region record's data blocks, in the order its RDAT sub-records hold them.
std::vector<uint32_t> DataBlockKinds(const std::string& record) {
  std::vector<uint32_t> kinds;
  for (size_t at = record.find("RDAT", 24); at != std::string::npos && at + 10 <= record.size();
       at = record.find("RDAT", at + 1)) {
    uint32_t kind = 0;
    std::memcpy(&kind, record.data() + at + 6, 4);
    kinds.push_back(kind);
  }
  return kinds;
}

}  // namespace

// Saved without an edit, the region keeps its data blocks in the order they
// were read: the first save writes them in the master's order, and a second
// session that loads and saves the plugin writes the region as it found it.
TEST(RegionsProgram, ASaveWithoutAnEditKeepsTheRegionsDataBlocksInTheirOrder) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string master = RecordsByID(ReadWholeFile(root / "Data/Vardel.qdm")).at(kSampleRegionID);
  const std::string& main = kMainWindowCaption;
  const std::string save = OpenDataDialogWithActivePluginScript() +
                           "click|数据|1\n"
                           "gone|数据\n"
                           "wait|" + main + " - [VardelSample.qdp]\n" +
                           "sleep|300\n"
                           "command|" + main + "|40127\nsleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, save), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const auto first = RecordsByID(ReadWholeFile(root / "Data/VardelSample.qdp"));
  ASSERT_EQ(first.count(kSampleRegionID), 1u);
  const std::string once = first.at(kSampleRegionID);
  uint32_t flags = 0;
  std::memcpy(&flags, once.data() + 8, 4);
  ASSERT_EQ(flags & 0x40000, 0u) << "compressed";
  ASSERT_EQ(DataBlockKinds(master).size(), 6u);
  EXPECT_EQ(DataBlockKinds(once), DataBlockKinds(master));
  ASSERT_EQ(RunEditorWithScript(root, save), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const auto second = RecordsByID(ReadWholeFile(root / "Data/VardelSample.qdp"));
  ASSERT_EQ(second.count(kSampleRegionID), 1u);
  EXPECT_TRUE(second.at(kSampleRegionID) == once);
}
