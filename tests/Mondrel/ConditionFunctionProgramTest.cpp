// A condition function that names a quest, in the running editor: in the
// sample spell's effect a GetStage condition takes the sample quest in the
// parameter dialog, the plugin is saved, and its CTDA holds the function
// and the quest's form ID.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The CTDA sub-records of a file's bytes: their 32-byte data.
std::vector<std::string> ConditionItems(const std::string& bytes) {
  std::vector<std::string> items;
  for (size_t at = bytes.find("CTDA"); at != std::string::npos; at = bytes.find("CTDA", at + 4)) {
    if (at + 6 + 32 > bytes.size() || bytes[at + 4] != 32 || bytes[at + 5] != 0) continue;
    items.push_back(bytes.substr(at + 6, 32));
  }
  return items;
}

uint32_t Word(const std::string& data, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | uint8_t(data[offset + size_t(i)]);
  return value;
}

}  // namespace

TEST(ConditionFunctionProgram, GetStageChosenInTheItemDialogIsSavedAsItsCtdaWithTheQuest) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=15\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string spell = "咒术";
  const std::string edit = "boxes|yes\n" + OpenSampleSpellEffectScript() +
                           "click|Effect Item|4007\nwait|条件项\n"
                           "choose|条件项|4001|GetStage\n"
                           "settext|条件项|4004|10\n"
                           "click|条件项|2186\nwait|Function Parameters\n"
                           "choose|Function Parameters|4011|SampleQUST\n"
                           "click|Function Parameters|1\ngone|Function Parameters\n"
                           "click|条件项|1\ngone|条件项\n"
                           "rows|Effect Item|4000|" + (root / "edited.txt").string() + "\n" +
                           "click|Effect Item|1\ngone|Effect Item\n"
                           "click|" + spell + "|1\ngone|" + spell + "\nsleep|500\n"
                           "command|" + main + "|40127\nsleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "edited.txt");
  EXPECT_NE(rows.find("S\tGetStage\t任务: 'SampleQUST'\t==\t10.00"), std::string::npos) << rows;
  // Function index 58 at 8, the quest (form type 77 of the sample master: 0x84D) in word 1.
  bool found = false;
  for (const std::string& item : ConditionItems(ReadWholeFile(root / "Data/VardelSample.qdp"))) {
    if ((Word(item, 8) & 0xFFFF) != 58) continue;
    found = true;
    EXPECT_EQ(Word(item, 12), 0x84Du);
    float value = 0.0f;
    const uint32_t bits = Word(item, 4);
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(value, 10.0f);
  }
  EXPECT_TRUE(found) << rows;
}
