/*
 * Checks a shape whose triangle list is divided into three consecutive detail levels. A mode byte
 * picks what is drawn: 1 to 3 take that many levels from the front, while 0x80 to 0x82 take a
 * single level, and the start index follows from the triangles skipped. A separate pass selection
 * of level and type decides whether culling queues the shape, using the skin's partitions when a
 * skin instance is set. The mode goes along to a clone but not into a saved block.
 */
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"

#include <gtest/gtest.h>

#include "Gamebryo/NiMain/GeomTestSupport.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiVisibleArray.h"

namespace {

NiPointer<QXLODTriShape> MakeShape(uint32_t level0, uint32_t level1, uint32_t level2) {
  NiPointer<QXLODTriShape> shape = new QXLODTriShape;
  shape->SetLevelSize(0, level0);
  shape->SetLevelSize(1, level1);
  shape->SetLevelSize(2, level2);
  return shape;
}

TEST(QXLODTriShape, ModesSelectCumulativeOrSingleLevels) {
  auto shape = MakeShape(100, 40, 10);
  // Mode 2 adds the first two levels, 100 + 40 = 140, while 0x81 counts level 1 alone, 40. Mode 0
  // draws nothing.
  const struct {
    uint8_t m_mode;
    uint32_t m_triangles;
  } cases[] = {{0, 0}, {1, 100}, {2, 140}, {3, 150}, {0x80, 100}, {0x81, 40}, {0x82, 10}};
  for (const auto& test : cases) EXPECT_EQ(shape->GetActiveTriangleCount(test.m_mode), test.m_triangles) << int(test.m_mode);
}

TEST(QXLODTriShape, TheLevelByteGivesTheRenderersStartAndCount) {
  auto shape = MakeShape(100, 40, 10);
  // A new shape starts in mode 3, so drawing begins at index 0 and covers 100 + 40 + 10 triangles.
  EXPECT_EQ(shape->GetStartIndex(), 0u);
  EXPECT_EQ(shape->GetDrawTriangleCount(), 150u);
  shape->SetLODMode(0x82);
  // The start is in indices, three per triangle: levels 0 and 1 come first, so 3 * (100 + 40) =
  // 420.
  EXPECT_EQ(shape->GetStartIndex(), 420u);
  EXPECT_EQ(shape->GetDrawTriangleCount(), 10u);
  shape->SetLODMode(0x81);
  EXPECT_EQ(shape->GetStartIndex(), 300u);
}

TEST(QXLODTriShape, VisibilityFollowsThePassSelection) {
  const struct {
    uint32_t m_sizes[3];
    uint8_t m_level;
    uint8_t m_type;
    bool m_visible;
  } cases[] = {
      {{0, 40, 0}, 1, 0, true},    // level 1 alone has triangles
      {{0, 40, 0}, 1, 2, false},   // type 2: only the levels below 1 count
      {{0, 40, 0}, 2, 2, true},    // levels 0 and 1
      {{0, 0, 10}, 2, 0, true},    // level 2 alone
      {{0, 0, 10}, 2, 2, false},
      {{0, 0, 10}, 3, 2, true},
      {{100, 0, 0}, 0, 2, false},  // level 0 of no levels
      {{100, 0, 0}, 0, 0, true},
      {{0, 0, 0}, 3, 0, false},
  };
  for (const auto& test : cases) {
    auto shape = MakeShape(test.m_sizes[0], test.m_sizes[1], test.m_sizes[2]);
    EXPECT_EQ(shape->HasVisibleTriangles(test.m_level, test.m_type), test.m_visible)
        << int(test.m_level) << " " << int(test.m_type);
  }
}

TEST(QXLODTriShape, ASkinnedShapeAsksItsPartitions) {
  // With all three level sizes zero, a true answer below has to come from the partitions.
  auto shape = MakeShape(0, 0, 0);
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin->SetSkinPartition(GeomTest::MakePartitions({1}));
  shape->SetSkinInstance(skin);
  EXPECT_FALSE(shape->HasVisibleTriangles(1, 2));
  EXPECT_TRUE(shape->HasVisibleTriangles(1, 0));
  EXPECT_TRUE(shape->HasVisibleTriangles(2, 2));

  NiVisibleArray visible;
  NiCullingProcess culler(&visible);
  // OnVisible takes the level and type from this stored selection, so it must be set before the
  // call.
  shape->SetPassSelection(0, 2);
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 0u);
  shape->SetPassSelection(3, 0);
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 1u);
}

TEST(QXLODTriShape, RoundTripAndCloneKeepTheLevelSizes) {
  auto shape = MakeShape(7, 8, 9);
  shape->SetLODMode(0x81);
  NiPointer<NiObject> clone = shape->CloneWithDefaultProcess();
  auto* copy = NiDynamicCast<QXLODTriShape>(static_cast<NiObject*>(clone));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLevelSize(2), 9u);
  EXPECT_EQ(copy->GetLODMode(), 0x81);

  const std::vector<uint8_t> bytes = GeomTest::Save(shape);
  ASSERT_GE(bytes.size(), 16u);
  // The block ends with the three sizes; the root list (count 1, link 0) follows.
  const uint8_t tail[] = {7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 20, bytes.end()), std::vector<uint8_t>(tail, tail + 20));
  NiStream stream;
  ASSERT_TRUE(GeomTest::Load(stream, bytes));
  auto* loaded = NiDynamicCast<QXLODTriShape>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetLevelSize(0), 7u);
  EXPECT_EQ(loaded->GetLevelSize(1), 8u);
  EXPECT_EQ(loaded->GetLODMode(), 3);  // the mode is not stored
}

}  // namespace
