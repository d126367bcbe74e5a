// The registry of misc statistics: the registered set, its order and lookups.

#include "QRNShared/misc/MiscStatManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXCore/QXCRC32.h"

namespace {

struct Row {
  std::string name;
  std::string description;
  uint32_t category;
  bool visible;
};

// Copies the names and descriptions into strings, so the result does not depend on the registry's
// own text. The collector returns 1 from each visit, and the walk goes on through the full list.
std::vector<Row> Rows() {
  struct Collect : MiscStatManager::IMiscStatVisitor {
    std::vector<Row> rows;
    uint32_t Visit(const char* name, const char* description, uint32_t category, uint32_t, bool visible) override {
      rows.push_back({name, description, category, visible});
      return 1;
    }
  } collect;
  MiscStatManager::ForEach(collect);
  return collect.rows;
}

// AsIs keeps the letter case, so names that differ only in case are hashed as different text; the
// lookup test relies on this.
uint32_t CRC(const char* text) {
  uint32_t crc = 0;
  CalculateCRC32ForString(crc, text, CRC32StringMode::AsIs);
  return crc;
}

// The registry is static and shared by the tests, so it is emptied before and after each one. The
// flag is set after Clear because Clear resets it.
struct Registered : ::testing::Test {
  void SetUp() override {
    MiscStatManager::Clear();
    MiscStatManager::SetInitialized(true);
    MiscStatManager::RegisterAll();
  }
  void TearDown() override { MiscStatManager::Clear(); }
};

}  // namespace

TEST_F(Registered, HiddenRowsComeFirstInReverseThenTheVisibleInOrder) {
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 102u);
  // Ten hidden region bounties, then six hidden rows of category 0, both reversed.
  for (size_t i = 0; i < 16; ++i) EXPECT_FALSE(rows[i].visible) << i;
  for (size_t i = 16; i < rows.size(); ++i) EXPECT_TRUE(rows[i].visible) << rows[i].name;
  EXPECT_EQ(rows[0].category, 5u);
  EXPECT_EQ(rows[9].category, 5u);
  EXPECT_EQ(rows[10].name, "Mauls");
  EXPECT_EQ(rows[15].name, "Days as a Vampire");
  EXPECT_EQ(rows[16].name, "Locations Discovered");
  EXPECT_EQ(rows[101].name, "Trespasses");
  uint32_t perCategory[6] = {};
  for (const Row& row : rows) {
    // An ASSERT, since the category indexes the six counters next and a greater one would write
    // past them.
    ASSERT_LT(row.category, 6u);
    ++perCategory[row.category];
    EXPECT_EQ(row.description, row.name);
  }
  // The counts add up to the 102 rows; the hidden ones are included, six in category 0 and ten in
  // category 5.
  const uint32_t expected[6] = {28, 11, 13, 11, 15, 24};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(perCategory[c], expected[c]) << c;
  EXPECT_TRUE(MiscStatManager::IsInitialized());
}

TEST_F(Registered, ADuplicateKeepsOneEntryAndOnlyAnUpdateChangesItsValue) {
  EXPECT_FALSE(MiscStatManager::RegisterStat(2, "Backstabs", "Backstabs", 9, true));
  // Starts at 1 so that the 0 read back must come from the lookup.
  uint32_t value = 1;
  ASSERT_TRUE(MiscStatManager::FindValueByName("Backstabs", value));
  EXPECT_EQ(value, 0u);
  // The last argument asks for an update: the result is still false because the name exists, but
  // the value becomes 9.
  EXPECT_FALSE(MiscStatManager::AddStat(2, "Backstabs", "Backstabs", 9, true, true));
  ASSERT_TRUE(MiscStatManager::FindValueByName("Backstabs", value));
  EXPECT_EQ(value, 9u);
  EXPECT_EQ(Rows().size(), 102u);
  EXPECT_FALSE(MiscStatManager::FindValueByName("Zq Unregistered Stat", value));
}

TEST_F(Registered, ACRCFindsTheNameAsStoredAndAnUnknownOneNothing) {
  EXPECT_STREQ(MiscStatManager::FindStatByCRC(CRC("Words Of Power Learned")), "Words Of Power Learned");
  EXPECT_EQ(MiscStatManager::FindStatByCRC(CRC("words of power learned")), nullptr);
  EXPECT_EQ(MiscStatManager::FindStatByCRC(CRC("Zq Unregistered Stat")), nullptr);
}

TEST_F(Registered, ClearEmptiesTheListAndTheFlag) {
  MiscStatManager::Clear();
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(MiscStatManager::IsInitialized());
}
