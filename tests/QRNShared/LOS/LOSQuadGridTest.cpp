// Line-of-sight quad group words and quad grids: packing and its checks,
// containment at the ends of a span, exterior sub-quads, list runs of
// stacked groups, and the sparse form chosen only when it is smaller and
// answering like the dense one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/LOS/VLTLOSGenGridConstructor.h"
#include "QRNShared/LOS/VLTLOSQuadExterior.h"
#include "QRNShared/LOS/VLTLOSQuadGridDefault.h"
#include "QRNShared/LOS/VLTLOSQuadGridSparse.h"
#include "QRNShared/LOS/VLTLOSQuadInterior.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXGeometryConstructor.h"

namespace {

using Columns = std::vector<std::vector<uint16_t>>;

}  // namespace

TEST(LOSQuadGrid, AnInteriorWordContainsItsSpanFromBaseToTop) {
  VLTLOSQuadInterior word;
  word.Set(0, 64, 0);
  EXPECT_TRUE(word.Contains(0));
  // The top is inclusive: a base of 0 and a height of 64 hold 64 but not 65.
  EXPECT_TRUE(word.Contains(64));
  EXPECT_FALSE(word.Contains(65));
  word.Set(160, 176, 262143);
  EXPECT_EQ(word.GetBase(), 160u);
  EXPECT_EQ(word.GetHeight(), 176u);
  EXPECT_EQ(word.GetRowOffset(), 262143u);
  EXPECT_FALSE(word.Contains(159));
  EXPECT_TRUE(word.Contains(160 + 176));
  EXPECT_FALSE(word.Contains(160 + 177));
  // Base 160 is stored as 160 / 16 = 10 in the low 10 bits, height 176 as (176 - 64) / 16 = 7 in
  // the next 4, and the row offset in the top 18, where 262143 is the largest value that fits.
  EXPECT_EQ(word.m_word, (10u) | (7u << 10) | (262143u << 14));
}

TEST(LOSQuadGrid, PackingReportsEachBadValueAndGoesOn) {
  struct Case {
    uint32_t base, height, offset;
    const char* message;
  };
  // Each case breaks one rule. Bases and heights step by 16, so 8 and 72 fail; 16384 / 16 = 1024
  // needs an eleventh bit; heights run from 64 to 176, and one below 64 gets the same message as
  // one above 176; 262144 needs a nineteenth bit.
  const Case cases[] = {
      {8, 64, 0, "Base height is not a multiple of the base height granularity"},
      {0, 72, 0, "Base height is not a multiple of the height granularity"},
      {16384, 64, 0, "Base height is too large"},
      {0, 48, 0, "Height is too large"},
      {0, 64 + 128, 0, "Height is too large"},
      {0, 64, 262144, "Offset is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    AssertionCapture capture;
    VLTLOSQuadInterior interior;
    interior.Set(c.base, c.height, c.offset);
    VLTLOSQuadExterior exterior;
    exterior.Set(c.base, c.height, c.offset);
    // One report comes from the interior word and one from the exterior word. Both must also pack
    // a bad value into the same bits.
    EXPECT_EQ(capture.Count(c.message), 2);
    EXPECT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(interior.m_word, exterior.m_word);
  }
  AssertionCapture capture;
  VLTLOSQuadInterior good;
  // The largest base, 1023 x 16, and the largest height pass without a report.
  good.Set(16368, 176, 5);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(LOSQuadGrid, ExteriorSubQuadsTakeTheirOwnBaseAndNibbleFifteenIsNone) {
  VLTLOSQuadExterior word;
  EXPECT_EQ(word.m_word, 0u);
  EXPECT_EQ(word.m_offsets, 0u);
  word.Set(320, 96, 0);
  // Input order (0,0), (0,1), (1,0), (1,1); nibble sy x 2 + sx.
  const uint16_t offsets[4] = {0, 32, 0xFFFF, 224};
  // Offsets are stored in steps of 16, so 32 becomes 2 and 224 becomes 14, while 0xFFFF becomes
  // 15. Input runs x first and nibbles run y first, so the two middle entries change places: input
  // 1 lands in nibble 2 and input 2 in nibble 1.
  word.SetBaseOffsets(offsets);
  EXPECT_EQ(word.m_offsets, 0u | (15u << 4) | (2u << 8) | (14u << 12));
  EXPECT_EQ(word.GetBase(0), 320);
  EXPECT_EQ(word.GetBase(2), 352);  // (0, 1)
  EXPECT_EQ(word.GetBase(1), -1);   // (1, 0) has no quad
  EXPECT_EQ(word.GetBase(3), 320 + 224);
  EXPECT_FALSE(word.Contains(1, 320));
  // Sub-quads differ only in base; the height of 96 is shared by the whole word.
  EXPECT_TRUE(word.Contains(2, 352 + 96));
  EXPECT_FALSE(word.Contains(2, 351));
  AssertionCapture capture;
  // 240 / 16 would be 15, which already means no quad, so 224 is the largest offset allowed. 8
  // breaks the step rule, and 240 and 256 are both too large.
  const uint16_t bad[4] = {8, 240, 256, 0};
  word.SetBaseOffsets(bad);
  EXPECT_EQ(capture.Count("Base height offset is not a multiple of the base height granularity"), 1);
  EXPECT_EQ(capture.Count("Base height offset is too large"), 2);
}

TEST(LOSQuadGrid, FindQuadTestsTheSingleGroupOrEachGroupOfTheListRun) {
  // 2 x 2 interior columns of 64: (0,0) one group; (1,0) groups 1 and 2 stacked; (0,1) none.
  std::vector<VLTLOSQuadInterior> words(3);
  words[0].Set(0, 64, 0);
  words[1].Set(0, 96, 0);
  words[2].Set(256, 64, 0);
  NiPointer<VLTLOSQuadGridDefault<VLTLOSQuadInterior>> grid = new VLTLOSQuadGridDefault<VLTLOSQuadInterior>();
  const int32_t low[3] = {-128, 0, 1000}, high[3] = {0, 128, 2000};
  grid->SetBounds(low, high);
  // Columns are indexed [x][y]. A plain entry is a group index, 0xFFFF means none, and the top bit
  // marks a start index into the list, here 1. Since 0xFFFF has that bit too, it must not be taken
  // for a list run.
  grid->SetColumns(Columns{{0, 0xFFFF}, {0x8000 | 1, 0xFFFF}}, 2, 2, 64);
  // The run starts at entry 1 and ends with the entry whose top bit is set, giving groups 1 and 2.
  // The entries around it belong to no run and must not be read as part of this one.
  grid->SetList({0x1234, 1, 2 | 0x8000, 0});
  grid->SetGroups(words);
  struct Case {
    int32_t x, y, z;
    uint16_t group;
  };
  // Heights are measured from the grid's low z of 1000, so 1065 is 65 up, just over group 0's top.
  // 1200 is 200 up, in the gap between group 1's top at 96 and group 2's base at 256.
  const Case cases[] = {{-100, 10, 1000, 0}, {-100, 10, 1064, 0}, {-100, 10, 1065, 0xFFFF}, {-10, 10, 1050, 1},
                        {-10, 10, 1256, 2},  {-10, 10, 1200, 0xFFFF}, {-100, 100, 1000, 0xFFFF}};
  for (const Case& c : cases) EXPECT_EQ(grid->FindQuad(c.x, c.y, c.z), c.group) << c.x << " " << c.y << " " << c.z;
  EXPECT_EQ(grid->GetRowOffset(2), 0u);
  uint32_t x = 0, y = 0;
  grid->GetDimensions(x, y);
  EXPECT_EQ(x, 2u);
  EXPECT_EQ(y, 2u);
}

TEST(LOSQuadGrid, AnExteriorGridTestsTheSubQuadHoldingThePoint) {
  std::vector<VLTLOSQuadExterior> words(1);
  words[0].Set(0, 64, 0);
  const uint16_t offsets[4] = {0, 0xFFFF, 0xFFFF, 160};  // (0,0) at 0, (1,1) at 160
  words[0].SetBaseOffsets(offsets);
  NiPointer<VLTLOSQuadGridDefault<VLTLOSQuadExterior>> grid = new VLTLOSQuadGridDefault<VLTLOSQuadExterior>();
  const int32_t low[3] = {0, 0, 0}, high[3] = {256, 256, 512};
  grid->SetBounds(low, high);
  grid->SetColumns(Columns{{0}}, 1, 1, 256);
  grid->SetGroups(words);
  EXPECT_EQ(grid->FindQuad(10, 10, 20), 0);
  EXPECT_EQ(grid->FindQuad(200, 200, 20), 0xFFFF);
  // The point lies in sub-quad (1, 1), as each is 128 wide. Its span runs from 160 to 224, so 170
  // is inside while 20 was below it. The result is the group's index, not the sub-quad's.
  EXPECT_EQ(grid->FindQuad(200, 200, 170), 0);
  EXPECT_EQ(grid->FindQuad(200, 10, 20), 0xFFFF);  // (1, 0) has no quad
}

TEST(LOSQuadGrid, TheSparseFormIsChosenOnlyWhenItTakesFewerBytes) {
  // 4 x 4 entries with one group: one block, (1 + 16) x 2 = 34 bytes, not below 32.
  Columns columns(4, std::vector<uint16_t>(4, 0xFFFF));
  columns[1][2] = 0;
  uint32_t x = 4, y = 4;
  std::vector<uint16_t> blocks;
  // A refusal must leave the columns, the dimensions and the blocks as they were, because the
  // caller goes on with the dense form.
  EXPECT_FALSE(VLTLOSGenGridConstructor::MakeSparseColumns(columns, x, y, blocks));
  EXPECT_EQ(x, 4u);
  EXPECT_EQ(y, 4u);
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(columns[1][2], 0);
  // 8 x 8 with one group: 4 + 16 = 20 entries against 64.
  Columns wide(8, std::vector<uint16_t>(8, 0xFFFF));
  wide[5][6] = 3;
  x = 8, y = 8;
  // On success the columns are rewritten to hold block indices, and x and y become counts of 4 x 4
  // blocks.
  EXPECT_TRUE(VLTLOSGenGridConstructor::MakeSparseColumns(wide, x, y, blocks));
  EXPECT_EQ(x, 2u);
  EXPECT_EQ(y, 2u);
  ASSERT_EQ(blocks.size(), 16u);
  EXPECT_EQ(wide[1][1], 0);
  EXPECT_EQ(wide[0][0], 0xFFFF);
  // Entry (5, 6) falls in block (1, 1), at place (1, 2) within it, which is index 1 x 4 + 2 = 6.
  EXPECT_EQ(blocks[((5 & 3) << 2) | (6 & 3)], 3);
}

TEST(LOSQuadGrid, ALargeSparseGridAnswersLikeItsDenseForm) {
  // Neither size is a multiple of 4, so the sparse form has to pad its last blocks: 10 x 6 blocks,
  // or 40 x 24 entries.
  const uint32_t dimX = 37, dimY = 23;
  std::mt19937 random(41);
  Columns columns(dimX, std::vector<uint16_t>(dimY, 0xFFFF));
  std::vector<VLTLOSQuadInterior> words;
  std::vector<uint16_t> list;
  // A few clusters of groups, one stacked position per cluster.
  for (uint32_t cluster = 0; cluster < 6; ++cluster) {
    // The modulus keeps the three diagonal entries inside the grid: cx is at most 33, so cx + 2 is
    // at most 35.
    const uint32_t cx = random() % (dimX - 3), cy = random() % (dimY - 3);
    for (uint32_t i = 0; i < 3; ++i) {
      VLTLOSQuadInterior word;
      word.Set(16 * (random() % 40), 64 + 16 * (random() % 8), 0);
      columns[cx + i][cy + i] = uint16_t(words.size());
      words.push_back(word);
    }
    VLTLOSQuadInterior upper;
    // The random groups reach at most 624 + 176 = 800, so a base of 2000 leaves a clear gap in the
    // stacked column.
    upper.Set(2000, 64, 0);
    // The column's own group index must go into the list before the entry is overwritten with the
    // list reference below.
    list.push_back(columns[cx][cy]);
    // words.size() is read before the push, so it is the index the upper group is about to get.
    // The top bit closes the two-entry run.
    list.push_back(uint16_t(words.size()) | 0x8000);
    words.push_back(upper);
    columns[cx][cy] = uint16_t(0x8000 | (list.size() - 2));
  }
  const int32_t low[3] = {4096, -8192, -300}, high[3] = {4096 + 64 * 37, -8192 + 64 * 23, 3000};
  NiPointer<VLTLOSQuadGridDefault<VLTLOSQuadInterior>> dense = new VLTLOSQuadGridDefault<VLTLOSQuadInterior>();
  dense->SetBounds(low, high);
  dense->SetColumns(columns, dimX, dimY, 64);
  dense->SetList(list);
  dense->SetGroups(words);

  uint32_t x = dimX, y = dimY;
  std::vector<uint16_t> blocks;
  // This rewrites columns, x and y in place, so the dense grid has to be given its columns first.
  // The list and the groups serve both forms unchanged.
  ASSERT_TRUE(VLTLOSGenGridConstructor::MakeSparseColumns(columns, x, y, blocks));
  NiPointer<VLTLOSQuadGridSparse<VLTLOSQuadInterior>> sparse = new VLTLOSQuadGridSparse<VLTLOSQuadInterior>();
  sparse->SetBounds(low, high);
  sparse->SetColumns(columns, x, y, 64);
  sparse->SetBlocks(blocks);
  sparse->SetList(list);
  sparse->SetGroups(words);
  uint32_t sx = 0, sy = 0;
  sparse->GetDimensions(sx, sy);
  EXPECT_EQ(sx, 40u);
  EXPECT_EQ(sy, 24u);
  uint32_t found = 0;
  for (int32_t px = low[0]; px < high[0]; px += 16) {
    for (int32_t py = low[1]; py < high[1]; py += 16) {
      // A z step of 40 is less than the least height of 64, so no group in a probed column can be
      // stepped over.
      for (int32_t pz = low[2]; pz < high[2]; pz += 40) {
        const uint16_t expected = dense->FindQuad(px, py, pz);
        ASSERT_EQ(sparse->FindQuad(px, py, pz), expected) << px << " " << py << " " << pz;
        found += expected != 0xFFFF;
      }
    }
  }
  // Without this, two grids that found nothing anywhere would also agree.
  EXPECT_GT(found, 0u);
}

TEST(LOSQuadGrid, DebugDrawFillsAGroupSeenFromTheRowInRedAndOthersInBlue) {
  std::vector<VLTLOSQuadInterior> words(2);
  words[0].Set(0, 64, 0);
  words[1].Set(128, 96, 0);
  NiPointer<VLTLOSQuadGridDefault<VLTLOSQuadInterior>> grid = new VLTLOSQuadGridDefault<VLTLOSQuadInterior>();
  const int32_t low[3] = {0, 0, 0}, high[3] = {128, 64, 512};
  grid->SetBounds(low, high);
  grid->SetColumns(Columns{{0}, {1}}, 2, 1, 64);
  grid->SetGroups(words);
  struct Case {
    const uint8_t* bits;
    uint32_t base;
    NiColorA first, second;
  };
  // A group's bit is the row base plus the group index, so group 1 from base 3 is bit 4. Group 0
  // would be bit 3, which is clear, and stays blue.
  const uint8_t seenSecond = 1 << 4;  // row base 3 + group 1
  const NiColorA blue(0, 0, 1, 0.25f), red(1, 0, 0, 0.25f);
  // No bits, or a row base of 0xFFFF, means no row to test against, and both boxes are blue. The
  // bits are a single byte here, so indexing from 0xFFFF would read far outside it.
  const Case cases[] = {{nullptr, 0, blue, blue}, {&seenSecond, 3, blue, red}, {&seenSecond, 0xFFFF, blue, blue}};
  for (const Case& c : cases) {
    NiNodePtr parent = new NiNode;
    {
      QXGeometryConstructor geometry(parent);
      grid->DebugDraw(geometry, c.bits, c.base);
      geometry.FinishGeometry(false);
    }
    const NiTriShape* boxes = nullptr;
    for (uint32_t i = 0; i < parent->GetChildCount(); ++i) {
      if (auto* shape = NiDynamicCast<NiTriShape>(parent->GetAt(i))) boxes = shape;
    }
    ASSERT_NE(boxes, nullptr);
    const NiTriShapeData* data = NiDynamicCast<NiTriShapeData>(boxes->GetModelData());
    ASSERT_EQ(data->GetVertexCount(), 16);  // two boxes of eight corners
    // Both boxes share one shape, eight vertices each in group order, so vertex 8 is the first of
    // group 1.
    EXPECT_EQ(data->GetColors()[0], c.first);
    EXPECT_EQ(data->GetColors()[8], c.second);
    // The second group's box stands on its base, 0.15 of its height tall, in its cell.
    float lowest = 1e9f, highest = -1e9f, left = 1e9f;
    for (int i = 8; i < 16; ++i) {
      lowest = std::min(lowest, data->GetVertices()[i].z);
      highest = std::max(highest, data->GetVertices()[i].z);
      left = std::min(left, data->GetVertices()[i].x);
    }
    EXPECT_NEAR(lowest, 128.0f, 1e-3f);
    // 0.15 x 96 = 14.4, so the box ends at 142.4.
    EXPECT_NEAR(highest, 128.0f + 0.15f * 96.0f, 1e-3f);
    EXPECT_NEAR(left, 64.0f, 1e-3f);
  }
}
