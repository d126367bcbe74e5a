// The terrain visibility bits of a cell: the bit array's words, the TVDT
// sub-record read and written in both byte orders, and the node answers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/DistantTerrain/VisibilityBits.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The data read from one TVDT of bytes (in the other byte order with swap).
TerrainVisibilityData Loaded(TemporaryWorkingFolder& folder, const std::string& bytes, bool swap) {
  TerrainVisibilityData data;
  const std::string chunk = swap ? record_test::SwappedBytes().Chunk("TVDT", bytes).Get() : Bytes().Chunk("TVDT", bytes).Get();
  record_test::LoadChunks(folder, "CELL", chunk, [&](QRNFile* file) { data.Load(file); }, swap);
  return data;
}

}  // namespace

TEST(VisibilityBits, AWordHoldsUpToThirtyTwoBitsInlineAndMoreGoToTheHeap) {
  VisibilityBits many(33, true);
  EXPECT_EQ(many.GetWordCount(), 2u);
  EXPECT_FALSE(many.IsInline());
  EXPECT_TRUE(many.IsSet(0));
  EXPECT_TRUE(many.IsSet(32));
  EXPECT_EQ(many.CountSet(33), 33u);
  many.Clear(32);
  EXPECT_FALSE(many.IsSet(32));
  EXPECT_EQ(many.GetWords()[1], 0xFFFFFFFEu);

  VisibilityBits few(20, false);
  EXPECT_EQ(few.GetWordCount(), 1u);
  EXPECT_TRUE(few.IsInline());
  EXPECT_EQ(few.CountSet(20), 0u);
  few.Set(19);
  few.Set(40);  // past the words: nothing is written
  EXPECT_TRUE(few.IsSet(19));
  EXPECT_FALSE(few.IsSet(40));
  EXPECT_EQ(few.GetWords()[0], 1u << 19);
  EXPECT_EQ(few.CountSet(19), 0u);  // only the first count bits are counted
}

TEST(TerrainVisibilityData, TheSubRecordRoundTripsInBothByteOrdersAndAShortTailIsKept) {
  TemporaryWorkingFolder folder;
  struct Case {
    std::string little;  // the sub-record as the little-endian file holds it
    uint32_t words[2];
  } cases[] = {
      {Bytes().U32(0x80000001).U32(7).Get(), {0x80000001, 7}},
      // 5 bytes: 40 bits, the fifth byte in a zero-padded second word, written whole.
      {Bytes().U32(0x00000002).U8(0x81).Get(), {2, 0x81}},
  };
  for (const Case& c : cases) {
    for (bool swap : {false, true}) {
      std::string stored = c.little;
      if (swap) {
        // The other byte order swaps each whole word; a tail byte stays first.
        record_test::SwappedBytes words;
        for (size_t at = 0; at + 4 <= stored.size(); at += 4) {
          uint32_t word = 0;
          std::memcpy(&word, stored.data() + at, 4);
          words.U32(word);
        }
        stored = words.Get() + stored.substr(stored.size() / 4 * 4);
      }
      const TerrainVisibilityData data = Loaded(folder, stored, swap);
      ASSERT_NE(data.GetBits(), nullptr);
      EXPECT_EQ(data.GetBitCount(), 64u);
      EXPECT_EQ(data.GetBits()->GetWordCount(), 2u);
      EXPECT_EQ(data.GetBits()->GetWords()[0], c.words[0]) << swap;
      // A tail's bytes come first in the word in either order (the high byte when swapped).
      const bool tail = c.little.size() % 4 != 0;
      const uint32_t second = swap && tail ? c.words[1] << 24 : c.words[1];
      EXPECT_EQ(data.GetBits()->GetWords()[1], second) << swap;
      EXPECT_TRUE(data.IsBitSet(0) == ((c.words[0] & 1) != 0));
      const std::string little = record_test::SavedChunks([&] { data.Save(); }, false);
      EXPECT_EQ(little, Bytes().Chunk("TVDT", Bytes().U32(c.words[0]).U32(second).Get()).Get()) << swap;
      const std::string swapped = record_test::SavedChunks([&] { data.Save(); }, true);
      EXPECT_EQ(swapped,
                record_test::SwappedBytes().Chunk("TVDT", record_test::SwappedBytes().U32(c.words[0]).U32(second).Get()).Get());
      // What the file's own order wrote reads back the same.
      if (!tail) {
        EXPECT_EQ(swap ? swapped : little,
                  swap ? record_test::SwappedBytes().Chunk("TVDT", stored).Get() : Bytes().Chunk("TVDT", stored).Get());
      }
    }
  }
  // No bits or an empty set: nothing is written.
  EXPECT_EQ(record_test::SavedChunks([] { TerrainVisibilityData().Save(); }), "");
  const TerrainVisibilityData empty = Loaded(folder, "", false);
  ASSERT_NE(empty.GetBits(), nullptr);
  EXPECT_EQ(empty.GetBits()->GetWordCount(), 0u);
  EXPECT_EQ(record_test::SavedChunks([&] { empty.Save(); }), "");
}
