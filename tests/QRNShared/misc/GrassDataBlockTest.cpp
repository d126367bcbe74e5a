// Grass cache data: blocks, keys and file names, and the data block's byte
// layout in both byte orders, with damaged data refused field by field.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/misc/GrassDataBlock.h"
#include "QRNShared/misc/VLTGrassManager.h"

namespace {

// Twelve cells make a block and the division drops the fraction, so block 0 spans 23 cells, -11 to
// 11, while block 1 starts at 12 and block -1 at -12.
TEST(GrassBlocks, CellsShareBlocksTowardZeroAndKeysKeepXOffY) {
  for (int32_t grid = -11; grid <= 11; ++grid) EXPECT_EQ(VLTGrassManager::GetBlock(grid), 0) << grid;
  EXPECT_EQ(VLTGrassManager::GetBlock(12), 1);
  EXPECT_EQ(VLTGrassManager::GetBlock(-12), -1);
  // The key keeps X in its low 16 bits and Y in the high 16: X -1 gives FFFF, Y 2 gives 0002. X
  // has to be cut to 16 bits first; sign-extended, -1 would fill the high half as well and hide Y,
  // which the next check rules out.
  EXPECT_EQ(VLTGrassManager::MakeBlockKey(-1, 2), 0x0002FFFFu);
  EXPECT_NE(VLTGrassManager::MakeBlockKey(-1, 0), VLTGrassManager::MakeBlockKey(-1, 5));
}

// The width of four counts the minus sign, so -1 becomes -001 and 12 becomes 0012. It is a
// minimum, so -1000 takes five characters.
TEST(GrassBlocks, CacheFileNamesPadToFourCharacters) {
  struct Case {
    int32_t x, y;
    const char* name;
  };
  const Case cases[] = {{12, -1, "Grass\\Wildsx0012y-001.gid"}, {-1000, 0, "Grass\\Wildsx-1000y0000.gid"}};
  for (const Case& test : cases) {
    char name[64];
    ASSERT_TRUE(VLTGrassManager::FormatCacheFileName(name, sizeof(name), "Grass\\", "Wilds", test.x, test.y));
    EXPECT_STREQ(name, test.name);
  }
  // The whole name needs 26 bytes with its terminating zero; a buffer of eight has to give false.
  char tiny[8];
  EXPECT_FALSE(VLTGrassManager::FormatCacheFileName(tiny, sizeof(tiny), "Grass\\", "Wilds", 0, 0));
}

// Two entries of one group each, a group holding two instances of 14 halves. The paths differ in
// length (32 and 25 bytes with the zero), so the entries' fields lie at different distances from
// their starts. Halves counting up from 0x3C00 have two unlike bytes, so a missed swap shows.
GrassDataBlock SampleBlock() {
  GrassDataBlock block;
  for (uint32_t e = 0; e < 2; ++e) {
    GrassDataBlock::Entry entry;
    entry.m_path = e == 0 ? "Landscape\\Grass\\SampleGrass.nif" : "Landscape\\Grass\\Fern.nif";
    entry.m_wavePeriod = 12.5f + float(e);
    entry.m_formID = 0x00012345u + e;
    entry.m_fitToSlope = 1;
    entry.m_vertexLighting = uint8_t(e);
    GrassDataBlock::Group group;
    group.m_centre = NiPoint3(100.0f, -200.0f, 30.0f);
    group.m_halfExtents = NiPoint3(128.0f, 64.0f, 8.0f);
    group.m_instances = 2;
    group.m_triangles = 2 * 6;
    for (uint32_t h = 0; h < 2 * GrassDataBlock::kHalvesPerInstance; ++h) group.m_halves.push_back(uint16_t(0x3C00 + h + e));
    entry.m_groups.push_back(group);
    block.m_entries.push_back(entry);
  }
  return block;
}

// Copied rather than read through a pointer, because words here need not be aligned: the three
// flag bytes put the group count at offset 51. The result is in the machine's own byte order.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t word;
  std::memcpy(&word, bytes.data() + offset, 4);
  return word;
}

TEST(GrassDataBlock, BothByteOrdersRoundTripByteForByteAndSwapOnlyTheirWords) {
  const GrassDataBlock block = SampleBlock();
  const std::vector<uint8_t> little = block.Write(false);
  const std::vector<uint8_t> big = block.Write(true);
  ASSERT_EQ(little.size(), big.size());
  // entry count, path length, path, wave period, form ID, flags, group count, header, halves.
  const size_t path = 8, pathLength = 32, flags = path + pathLength + 8;
  EXPECT_EQ(WordAt(little, 0), 2u);
  EXPECT_EQ(WordAt(little, 4), pathLength);
  EXPECT_EQ(WordAt(big, 4), __builtin_bswap32(pathLength));
  EXPECT_EQ(std::memcmp(little.data() + path, big.data() + path, pathLength), 0);
  // The flags are three single bytes at offset 48, so like the path text they are the same in both
  // orders.
  EXPECT_EQ(std::memcmp(little.data() + flags, big.data() + flags, 3), 0);
  // Offset 48 + 3 + 4 + 32 = 87 is the last word of the 36-byte group header, the halves per
  // instance.
  EXPECT_EQ(WordAt(big, flags + 3 + 4 + 32), __builtin_bswap32(14u));
  const size_t firstHalf = flags + 3 + 4 + 36;
  EXPECT_EQ(little[firstHalf], 0x00);
  EXPECT_EQ(little[firstHalf + 1], 0x3C);
  EXPECT_EQ(big[firstHalf], 0x3C);
  EXPECT_EQ(big[firstHalf + 1], 0x00);
  // Each byte order is read both ways. A group read in place points into the bytes it was given,
  // so they have to outlive the block; here they belong to the test.
  for (bool swapped : {false, true}) {
    for (bool inPlace : {false, true}) {
      const std::vector<uint8_t>& bytes = swapped ? big : little;
      GrassDataBlock read;
      ASSERT_EQ(inPlace ? read.ReadInPlace(bytes.data(), bytes.size(), swapped)
                        : read.Read(bytes.data(), bytes.size(), swapped),
                GrassDataBlock::ReadResult::kComplete);
      ASSERT_EQ(read.m_entries.size(), 2u);
      EXPECT_EQ(read.m_entries[1].m_path, "Landscape\\Grass\\Fern.nif");
      EXPECT_EQ(read.m_entries[1].m_wavePeriod, 13.5f);
      const GrassDataBlock::Group& group = read.m_entries[0].m_groups[0];
      EXPECT_EQ(read.m_entries[1].m_groups[0].m_halfExtents, NiPoint3(128.0f, 64.0f, 8.0f));
      // Read in place, halves in the machine's order stay in the bytes; the others are copied and turned.
      const bool kept = inPlace && swapped == (std::endian::native == std::endian::big);
      EXPECT_EQ(group.m_inPlaceHalves, kept ? bytes.data() + firstHalf : nullptr);
      EXPECT_EQ(group.m_halves.empty(), kept);
      ASSERT_EQ(group.HalfCount(), 2u * GrassDataBlock::kHalvesPerInstance);
      // Whichever way the halves are held, the instance bytes come out in the machine's order,
      // equal to the sample's own.
      EXPECT_EQ(std::memcmp(group.InstanceBytes(), SampleBlock().m_entries[0].m_groups[0].m_halves.data(), group.HalfCount() * 2),
                0);
      // Writing has to work from halves still lying in the source bytes as well as from copied
      // ones.
      EXPECT_EQ(read.Write(swapped), bytes);
    }
  }
}

TEST(GrassDataBlock, AnEmptyBlockIsCompleteAndEveryCutIsRefusedKeepingWholeEntries) {
  const uint8_t empty[4] = {0, 0, 0, 0};
  GrassDataBlock read;
  EXPECT_EQ(read.Read(empty, 4, false), GrassDataBlock::ReadResult::kComplete);
  EXPECT_TRUE(read.m_entries.empty());

  GrassDataBlock first;
  first.m_entries.push_back(SampleBlock().m_entries[0]);
  // A block of the first entry alone ends where that entry ends in the full data: 4 bytes of count
  // and 143 of entry, 147.
  const size_t firstEnd = first.Write(false).size();
  const std::vector<uint8_t> bytes = SampleBlock().Write(false);
  // The same block object takes every read, so a read has to drop the entries of the one before;
  // from cut 147 on, appending would give two entries instead of one.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    ASSERT_EQ(read.Read(bytes.data(), cut, false), GrassDataBlock::ReadResult::kDamaged) << cut;
    EXPECT_EQ(read.m_entries.size(), cut >= firstEnd ? 1u : 0u) << cut;
    ASSERT_EQ(read.ReadInPlace(bytes.data(), cut, false), GrassDataBlock::ReadResult::kDamaged) << cut;
    EXPECT_EQ(read.m_entries.size(), cut >= firstEnd ? 1u : 0u) << cut;
  }
}

TEST(GrassDataBlock, OutOfRangeLengthsAndCountsAreRefusedAtTheirEntry) {
  const std::vector<uint8_t> good = SampleBlock().Write(false);
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  };
  // All offsets fall in the entry count or the first entry, so no whole entry comes before the
  // damage. A path length of 261 would still end inside the data (8 + 261 = 269 of 283 bytes), so
  // running out of bytes is not what refuses it. 0x40000000 instances of 28 bytes come to 0 in
  // 32-bit arithmetic, so the size check must not wrap.
  const size_t flags = 8 + 32 + 8;
  const Case cases[] = {
      {"path length 261", 4, 261},
      {"path length 0", 4, 0},
      {"halves per instance 13", flags + 3 + 4 + 32, 13},
      {"instances past the end", flags + 3 + 4 + 28, 0x40000000u},
      {"groups past the end", flags + 3, 0x7FFFFFFFu},
      {"entries past the end", 0, 0xFFFFFFFFu},
  };
  for (const Case& test : cases) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + test.offset, &test.value, 4);
    for (bool inPlace : {false, true}) {
      GrassDataBlock read;
      EXPECT_EQ(inPlace ? read.ReadInPlace(bytes.data(), bytes.size(), false)
                        : read.Read(bytes.data(), bytes.size(), false),
                GrassDataBlock::ReadResult::kDamaged)
          << test.what;
      // For the oversized entry count this means the count is refused before any entry is read;
      // otherwise the two good entries would have been kept.
      EXPECT_TRUE(read.m_entries.empty()) << test.what;
      EXPECT_EQ(read.m_damagedEntry, 0u) << test.what;
    }
  }
  // A path without its terminating zero.
  std::vector<uint8_t> bytes = good;
  // Offset 39 is the last of the path's 32 bytes. The length stays valid, so only the missing zero
  // can cause the refusal.
  bytes[8 + 31] = 'x';
  GrassDataBlock read;
  EXPECT_EQ(read.Read(bytes.data(), bytes.size(), false), GrassDataBlock::ReadResult::kDamaged);
}

}  // namespace
