// Default objects and texture sets in the real editor: with the sample
// plugin active, Gameplay > Default Objects gives "Combat Style" the sample
// combat style; the sample texture set's decal box, cleared and ticked
// again, gives it default decal data; the save writes both records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// The use's place in the table of default objects. Its saved pair therefore starts at byte 31 * 8
// = 248 of DNAM. The window's list is sorted, so its position there has to be worked out
// separately.
constexpr uint32_t kCombatStyleRow = 31;
// The sample records used here have the ID 0x800 plus the number of their form type, so both
// constants follow the form type enum.
constexpr uint32_t kSampleCombatStyleID = 0x800 + kFormTypeCSTY;
constexpr uint32_t kSampleTextureSetID = 0x800 + kFormTypeTXST;

// Copies the four bytes instead of casting the pointer, since the offset need not be aligned.
// Nothing checks the range: the caller makes sure that offset + 4 lies within the string.
uint32_t Word(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// The data of the first sub-record of code in a record (header included); "" without one.
std::string SubRecord(const std::string& record, const char* code) {
  // Sub-records start after the 24-byte record header, each with a 4-byte code and a 16-bit data
  // size. One with 10 bytes of data at offset 24 puts the next at 24 + 6 + 10 = 40. The loop
  // condition makes sure that a whole 6-byte header is there before the size is read.
  for (size_t offset = 24; offset + 6 <= record.size();) {
    uint16_t size = 0;
    std::memcpy(&size, record.data() + offset + 4, 2);
    if (record.compare(offset, 4, code) == 0) return record.substr(offset + 6, size);
    offset += 6 + size;
  }
  // A sub-record without data gives the same result as a missing one, so the callers assert the
  // exact size before they read from it.
  return "";
}

// The row's place in the "Miscellaneous" filter, sorted by name as the window starts.
int MiscellaneousIndexOf(uint32_t wanted) {
  // The script's select step takes a position in the list, not a row of the table, so the filtered
  // and sorted list is rebuilt here to find it.
  std::vector<std::string> names;
  for (uint32_t row = 0; row < VLTDefaultObjectManager::kDefaultObjectCount; ++row) {
    const DefaultObjectData* data = VLTDefaultObjectManager::GetDefaultObjectData(row);
    if (data->m_category == 0) names.push_back(data->m_name);
  }
  std::sort(names.begin(), names.end());
  const std::string name = VLTDefaultObjectManager::GetDefaultObjectData(wanted)->m_name;
  // A use outside this category is not found, and the result is then names.size(), one past the
  // last row.
  return int(std::find(names.begin(), names.end(), name) - names.begin());
}

}  // namespace

// All steps run in one editor session, and the results are checked only after it has ended, from
// the plugin file it saved.
TEST(DefaultObjectsProgram, TheWindowsChoiceAndTheTextureSetsDecalDataAreSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Written before the editor starts, so that the Object Window opens on the texture sets and the
  // script can find SampleTXST there.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=35\r\n";  // the texture sets
  const std::string& main = kMainWindowCaption;
  const std::string objects = "Default Objects";
  const std::string set = "材质集";
  // Each step is one line with its fields split by "|". The wait for the plugin's name in the main
  // caption comes before any edit, so the changes are made with that plugin active. Control 1007
  // is clicked twice, first clearing the decal box and then ticking it, which replaces the stored
  // decal data with the defaults. The save command comes before the main window is closed.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" +
                             main + " - [VardelSample.qdp]\n" + "command|" + main +
                             "|40695\n"
                             "wait|" +
                             objects +
                             "\n"
                             "choose|" +
                             objects +
                             "|5108|Miscellaneous\n"
                             "select|" +
                             objects + "|1018|" + std::to_string(MiscellaneousIndexOf(kCombatStyleRow)) +
                             "\n"
                             "choose|" +
                             objects +
                             "|5107|SampleCSTY\n"
                             "click|" +
                             objects +
                             "|2\n"
                             "gone|" +
                             objects +
                             "\n"
                             "settext|物件窗口|2557|SampleTXST\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" +
                             set +
                             "\n"
                             "click|" +
                             set +
                             "|1007\n"
                             "click|" +
                             set +
                             "|1007\n"
                             "click|" +
                             set +
                             "|1\n"
                             "gone|" +
                             set +
                             "\n"
                             "command|" +
                             main +
                             "|40127\n"
                             "sleep|500\n"
                             "close|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // An empty log means that no message box came up during the run.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");

  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  // at() throws for a missing key, so the count is asserted first.
  ASSERT_EQ(saved.count(VLTDefaultObjectManager::kFormID), 1u);
  const std::string& dobj = saved.at(VLTDefaultObjectManager::kFormID);
  // SubRecord walks plain bytes, so it could not read a compressed record.
  EXPECT_EQ(Word(dobj, 8) & 0x40000u, 0u);  // not compressed
  const std::string pairs = SubRecord(dobj, "DNAM");
  // 2384 bytes are 298 uses of 8 bytes each: a 4-character code and a form ID.
  ASSERT_EQ(pairs.size(), 2384u);
  // For row 31 the code is at byte 248 and the form ID at byte 252.
  EXPECT_EQ(pairs.substr(kCombatStyleRow * 8, 4), "CSTY");
  EXPECT_EQ(Word(pairs, kCombatStyleRow * 8 + 4), kSampleCombatStyleID);

  ASSERT_EQ(saved.count(kSampleTextureSetID), 1u);
  const std::string decal = SubRecord(saved.at(kSampleTextureSetID), "DODT");
  // Seven floats fill bytes 0 to 27, and two groups of four bytes follow at 28 and 32.
  ASSERT_EQ(decal.size(), 36u);
  // These values are all exact in binary, so they can be compared without a tolerance.
  const float floats[] = {8.0f, 32.0f, 8.0f, 32.0f, 32.0f, 4.0f, 1.0f};
  for (int i = 0; i < 7; ++i) {
    float value = 0;
    std::memcpy(&value, decal.data() + i * 4, 4);
    EXPECT_EQ(value, floats[i]) << i;
  }
  // The length is passed because the literal contains zeros, and the string would otherwise end
  // after its first byte.
  EXPECT_EQ(decal.substr(28, 4), std::string("\x04\x00\x00\x00", 4));
  EXPECT_EQ(Word(decal, 32), 0xFFFFFFFFu);
}
