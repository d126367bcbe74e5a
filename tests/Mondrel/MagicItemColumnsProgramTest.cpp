// The sample spell's and enchantment's rows in the running editor's Object
// Window: their type names, auto-calculate flag, effect list, casting type
// and delivery come from the records the editor read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::string MagicRows(const std::filesystem::path& root, int category, const char* editorID) {
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << category << "\r\n";
  const std::string script = LoadMasterScript() + "settext|物件窗口|2557|" + editorID + "\n" +
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  return ReadWholeFile(root / "rows.txt");
}

}  // namespace

TEST(MagicItemColumnsProgram, TheSampleSpellAndEnchantmentRowsShowTheirRecords) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Spells (category 15): a spell, calculated, fire and forget on self, with the sample effect.
  const std::string spells = MagicRows(root, 15, "SampleSPEL");
  ASSERT_EQ(spells.rfind("SampleSPEL\t00000816\t", 0), 0u) << spells;
  for (const char* text : {"\t咒术\t", "\tYes\t", "Mag=0.00 Area=0 Dur=0", "\tFire and Forget\t", "\tSelf"}) {
    EXPECT_NE(spells.find(text), std::string::npos) << text << " in " << spells;
  }
  // Enchantments (category 16): a weapon enchantment delivered by contact.
  const std::string enchantments = MagicRows(root, 16, "SampleENCH");
  ASSERT_EQ(enchantments.rfind("SampleENCH\t00000815\t", 0), 0u) << enchantments;
  for (const char* text : {"\t武器\t", "\tContact", "**"}) {
    EXPECT_NE(enchantments.find(text), std::string::npos) << text << " in " << enchantments;
  }
}
