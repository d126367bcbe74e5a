// The sample spell's and enchantment's rows in the running editor's Object
// Window: their type names, auto-calculate flag, effect list, casting type
// and delivery come from the records the editor read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(MagicItemColumnsProgram, TheSampleSpellAndEnchantmentRowsShowTheirRecords) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Spells (category 15): a spell, calculated, fire and forget on self, with the sample effect.
  const std::string spells = ObjectWindowRows(root, 15, "SampleSPEL");
  ASSERT_EQ(spells.rfind("SampleSPEL\t00000816\t", 0), 0u) << spells;
  for (const char* text : {"\t咒术\t", "\tYes\t", "Mag=0.00 Area=0 Dur=0", "\tFire and Forget\t", "\tSelf"}) {
    EXPECT_NE(spells.find(text), std::string::npos) << text << " in " << spells;
  }
  // Enchantments (category 16): a weapon enchantment delivered by contact.
  const std::string enchantments = ObjectWindowRows(root, 16, "SampleENCH");
  ASSERT_EQ(enchantments.rfind("SampleENCH\t00000815\t", 0), 0u) << enchantments;
  for (const char* text : {"\t武器\t", "\tContact", "**"}) {
    EXPECT_NE(enchantments.find(text), std::string::npos) << text << " in " << enchantments;
  }
}
