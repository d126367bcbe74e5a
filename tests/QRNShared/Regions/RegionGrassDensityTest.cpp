// The density a region's grass entry gives at a point of the world: the
// grass form's density by its water rule, its land texture and its slope
// limits, and nothing outside exterior cells.

#include "QRNShared/Regions/QRNRegionGrassObject.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

class RegionGrassDensityTest : public WorldTest::WorldFixture {};

TEST_F(RegionGrassDensityTest, WaterTextureAndCellDecide) {
  StartWorld();
  QRNGrass fern;
  fern.SetDensity(80);
  fern.SetWaterMode(0);  // at least the distance above the water
  fern.SetUnitsFromWater(50);
  QRNLandTexture meadow, mud;
  QRNObjectCELL* cell = Cell(0, 0);
  QRNObjectLAND* land = cell->GetOrCreateLand();
  ASSERT_NE(land, nullptr);
  land->AllocateData();
  land->SetBaseTexture(0, &meadow);
  land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagDataLoaded);
  const QRNRegionGrassObject::DensityQuery query{100.0f, 100.0f, m_worldSpace, false};
  // Water 40 below the land is too close, 60 below far enough.
  float land0 = 0.0f;
  ASSERT_TRUE(cell->GetLandHeight({100.0f, 100.0f, 0.0f}, land0));
  const QRNRegionGrassObject anywhere(&fern, nullptr);
  cell->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  cell->SetWaterHeight(land0 - 40.0f);
  EXPECT_FLOAT_EQ(anywhere.GetDensityAt(query), 0.0f);
  cell->SetWaterHeight(land0 - 60.0f);
  EXPECT_FLOAT_EQ(anywhere.GetDensityAt(query), 0.8f);
  // Tied to a texture: only where the land shows it.
  EXPECT_FLOAT_EQ(QRNRegionGrassObject(&fern, &meadow).GetDensityAt(query), 0.8f);
  EXPECT_FLOAT_EQ(QRNRegionGrassObject(&fern, &mud).GetDensityAt(query), 0.0f);
  // No grass form, or no cell there.
  EXPECT_FLOAT_EQ(QRNRegionGrassObject(nullptr, nullptr).GetDensityAt(query), 0.0f);
  const QRNRegionGrassObject::DensityQuery nowhere{-100000.0f, 100.0f, m_worldSpace, false};
  EXPECT_FLOAT_EQ(anywhere.GetDensityAt(nowhere), 0.0f);
  land->SetBaseTexture(0, nullptr);
}

}  // namespace
