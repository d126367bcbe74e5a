// The distant water of a chunk: its groups by height, its shapes per height
// or merged, its box, and the water system's extent operations.

#include <gtest/gtest.h>

#include <cfloat>

#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/VLTTerrainWaterMeshBuilder.h"

namespace {

using Water = VLTTerrainWaterMeshBuilder;
using TerrainChunkBuild::kCell;

TEST(VLTTerrainWaterMeshBuilder, HeightsGroupByTheirRoundedValue) {
  EXPECT_EQ(Water::GroupHeight(10.4f), 10.0f);
  EXPECT_EQ(Water::GroupHeight(9.6f), 10.0f);
  EXPECT_EQ(Water::GroupHeight(10.5f), 11.0f);
  EXPECT_EQ(Water::GroupHeight(-14000.0f), -14000.0f);
}

TEST(VLTTerrainWaterMeshBuilder, AnExtentGrowsOnOneSideOfEachAxisByTheMargin) {
  using Extent = Water::Extent;
  struct Case {
    NiPoint3 point;
    Extent expected;
    bool changed;
  } cases[] = {
      {{0, 0, 0}, {-1000, -1000, 1000, 1000}, false},
      {{900, 0, 0}, {-1000, -1000, 1092, 1000}, true},
      {{-900, 0, 0}, {-1092, -1000, 1000, 1000}, true},
      {{0, 900, 0}, {-1000, -1000, 1000, 1092}, true},
      {{0, -900, 0}, {-1000, -1092, 1000, 1000}, true},
      {{900, -900, 0}, {-1000, -1092, 1092, 1000}, true},
      // Past maxX the min side is not looked at, even when the point lies beyond it too.
      {{808.5f, 0, 0}, {-1000, -1000, 1000.5f, 1000}, true},
  };
  for (const Case& c : cases) {
    Extent extent{-1000, -1000, 1000, 1000};
    EXPECT_EQ(Water::ExtendExtent(extent, c.point), c.changed) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(extent.minX, c.expected.minX) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(extent.minY, c.expected.minY) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(extent.maxX, c.expected.maxX) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(extent.maxY, c.expected.maxY) << c.point.x << ", " << c.point.y;
  }
  // An inverted (empty) extent takes the max side first.
  Extent empty{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  EXPECT_TRUE(Water::ExtendExtent(empty, NiPoint3(100, 200, 0)));
  EXPECT_EQ(empty.maxX, 292.0f);
  EXPECT_EQ(empty.minX, FLT_MAX);
  EXPECT_TRUE(Water::ExtendExtent(empty, NiPoint3(100, 200, 0)));
  EXPECT_EQ(empty.minX, -92.0f);  // the max side holds now, so the min side grows
  Extent a{0, 0, 10, 10};
  Water::MergeExtents(a, Extent{-5, 3, 8, 20});
  EXPECT_EQ(a.minX, -5.0f);
  EXPECT_EQ(a.minY, 0.0f);
  EXPECT_EQ(a.maxX, 10.0f);
  EXPECT_EQ(a.maxY, 20.0f);
}

class WaterMeshTest : public TerrainChunkBuild::ChunkBuildFixture {
 protected:
  Water::Request Request(int x, int y, uint32_t d, bool perHeight) const {
    Water::Request request;
    request.worldspace = m_worldSpace;
    request.x = int16_t(x);
    request.y = int16_t(y);
    request.dimension = d;
    request.perHeight = perHeight;
    return request;
  }
};

TEST_F(WaterMeshTest, CellsWithLandBelowTheirWaterGroupByHeightAndDryCellsGetNone) {
  MakeSlope(0, 0, 4, 4);
  SetWater(0, 0, 10.5f);   // the land at 0 .. 204.8 dips below 10.5
  SetWater(3, 3, 100.0f);  // the land at 614 .. 819 stays above
  const Water::Groups groups = Water::CollectGroups(Request(0, 0, 4, true));
  ASSERT_EQ(groups.size(), 3u);
  auto it = groups.begin();
  EXPECT_EQ(it->first, 10.0f);
  ASSERT_EQ(it->second.size(), 2u);
  EXPECT_EQ(it->second[0].cx, 2u);
  EXPECT_EQ(it->second[1].cx, 3u);
  ++it;
  EXPECT_EQ(it->first, 11.0f);
  ASSERT_EQ(it->second.size(), 1u);
  EXPECT_EQ(it->second[0].cx, 0u);
  ++it;
  EXPECT_EQ(it->first, 2000.0f);
  // Merged: one shape of the three groups' four quads.
  const uint32_t before = Water::GetWaterVertexCount();
  NiPointer<NiNode> merged = Water::Build(Request(0, 0, 4, false));
  ASSERT_NE(merged, nullptr);
  ASSERT_EQ(merged->GetArrayCount(), 1u);
  auto* shape = NiDynamicCast<NiTriShape>(merged->GetAt(0));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(NiDynamicCast<QXSegmentedTriShape>(merged->GetAt(0)), nullptr);
  EXPECT_EQ(shape->GetVertexCount(), 16u);
  EXPECT_EQ(static_cast<NiTriShapeData*>(shape->GetModelData())->GetTriangleCount(), 8u);
  EXPECT_EQ(Water::GetWaterVertexCount() - before, 16u);
  EXPECT_EQ(m_capture->CountText("Water vertex created out of chunk bounds"), 0);
}

TEST_F(WaterMeshTest, DeepWaterBoundsItsBoxAndAChunkWithoutWaterHasNoNode) {
  MakeSlope(4, 4, 2, 2);
  ShapeLand(4, 4, [](float, float) { return -15000.0f; });
  SetWater(4, 4, -14000.0f);
  NiPointer<NiNode> node = Water::Build(Request(4, 4, 2, true));
  ASSERT_NE(node, nullptr);
  NiPoint3 min, max;
  TerrainChunkBuild::NodeBox(node, min, max);
  EXPECT_FLOAT_EQ(max.z, -14000.0f);
  EXPECT_FLOAT_EQ(min.z, -14000.0f);
  EXPECT_FLOAT_EQ(min.x, 0.0f);
  EXPECT_FLOAT_EQ(max.x, kCell);
  // Positions divided by the dimension, which is the shape's scale.
  auto* shape = NiDynamicCast<QXSegmentedTriShape>(node->GetAt(0));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetScale(), 2.0f);
  EXPECT_EQ(shape->GetSegmentCount(), 4u);
  EXPECT_FLOAT_EQ(shape->GetModelData()->GetVertices()[0].z, -7000.0f);
  // No water at all.
  EXPECT_EQ(Water::Build(Request(6, 6, 2, true)), nullptr);
  EXPECT_EQ(Water::Build(Request(6, 6, 2, false)), nullptr);
}

}  // namespace
