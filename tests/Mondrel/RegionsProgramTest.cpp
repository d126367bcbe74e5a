// Regions and the editor's condition answers in the running editor: a bow-tie
// area added to the sample region is dropped on loading with its warning and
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

void PutU32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// The data file with bytes put into the record of formID at offset at of its
// data (after its 24-byte header); the record's size and the sizes of the
// groups around it grow with them. Empty when the record is not found or
// its data is compressed.
std::string InsertIntoRecord(const std::string& file, uint32_t formID, size_t at, const std::string& bytes) {
  std::string result = file;
  const uint32_t added = uint32_t(bytes.size());
  for (size_t offset = 0; offset + 24 <= file.size();) {
    uint32_t size = 0, flags = 0, id = 0;
    std::memcpy(&size, file.data() + offset + 4, 4);
    std::memcpy(&flags, file.data() + offset + 8, 4);
    std::memcpy(&id, file.data() + offset + 12, 4);
    if (file.compare(offset, 4, "GRUP") == 0) {
      offset += 24;
      continue;
    }
    if (file.compare(offset, 4, "QRN4") == 0 || id != formID) {
      offset += 24 + size_t(size);
      continue;
    }
    if ((flags & 0x40000) != 0 || at > size) return "";
    const size_t insertAt = offset + 24 + at;
    PutU32(result, offset + 4, size + added);
    // Every group that holds the record grows too.
    for (size_t group = 0; group + 24 <= file.size();) {
      uint32_t length = 0;
      std::memcpy(&length, file.data() + group + 4, 4);
      if (file.compare(group, 4, "GRUP") != 0) {
        group += 24 + size_t(length);
        continue;
      }
      if (group < insertAt && insertAt < group + length) PutU32(result, group + 4, length + added);
      group += 24;
    }
    return result.insert(insertAt, bytes);
  }
  return "";
}

// A damaged copy of the sample master: its region gets a second area, a bow
// tie whose edges cross, after its pentagon's points.
bool AddBowTieToTheSampleRegion(const std::filesystem::path& root) {
  const std::filesystem::path path = root / "Data/Vardel.qdm";
  const std::string master = ReadWholeFile(path);
  const auto records = RecordsByID(master);
  if (records.count(kSampleRegionID) == 0) return false;
  const std::string& region = records.at(kSampleRegionID);
  const size_t points = region.find("RPLD", 24);
  if (points == std::string::npos || points + 6 > region.size()) return false;
  uint16_t length = 0;
  std::memcpy(&length, region.data() + points + 4, 2);
  std::string area("RPLI\x04\x00", 6);
  area.append(4, '\0');
  area.append("RPLD\x20\x00", 6);
  for (const float value : {1000.0f, 1000.0f, 3000.0f, 3000.0f, 3000.0f, 1000.0f, 1000.0f, 3000.0f}) {
    char word[4];
    std::memcpy(word, &value, 4);
    area.append(word, 4);
  }
  const std::string damaged = InsertIntoRecord(master, kSampleRegionID, points + 6 + length - 24, area);
  if (damaged.empty()) return false;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
  // The plugin's header records the master's size: it gets the new one, so the damage is all the load sees.
  const std::filesystem::path pluginPath = root / "Data/VardelSample.qdp";
  std::string plugin = ReadWholeFile(pluginPath);
  const size_t mast = plugin.find("MAST");
  const size_t size = mast != std::string::npos ? plugin.find(std::string("DATA\x08\x00", 6), mast) : std::string::npos;
  if (size == std::string::npos || size + 14 > plugin.size()) return false;
  const uint64_t bytes = damaged.size();
  std::memcpy(plugin.data() + size + 6, &bytes, 8);
  std::ofstream(pluginPath, std::ios::binary | std::ios::trunc) << plugin;
  return true;
}

// The warnings log after the damaged sample data loaded: the load's
// separator and the removal of the bow tie.
const std::string kBowTieLoadWarnings =
    kSampleDataLoadWarnings +
    "MASTERFILE: Region 'SampleREGN' (0000083A): area 1 (4 points) is not a valid polygon and was removed.\r\n";

}  // namespace

TEST(RegionsProgram, TheBowTieGoesWithAWarningAndConditionsOfTheNewEvaluatorsComeBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(AddBowTieToTheSampleRegion(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=15\r\n";
  // The master holds both areas and the six blocks.
  const auto master = RecordsByID(ReadWholeFile(root / "Data/Vardel.qdm"));
  ASSERT_EQ(master.count(kSampleRegionID), 1u);
  const std::string region = master.at(kSampleRegionID);
  ASSERT_EQ(region.substr(0, 4), "REGN");
  ASSERT_EQ(CountOccurrences(region, "RPLI"), 2u);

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
  EXPECT_EQ(warnings.find(kBowTieLoadWarnings), 0u) << warnings;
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
// session that loads and saves the plugin writes the region as it found it
// (the bow tie's repair has the first save write the region).
TEST(RegionsProgram, ASaveWithoutAnEditKeepsTheRegionsDataBlocksInTheirOrder) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(AddBowTieToTheSampleRegion(root));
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
