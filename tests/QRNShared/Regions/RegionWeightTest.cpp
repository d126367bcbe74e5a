// A region area's weight at a point with its edge fall-off, and the header
// rules of region data blocks.

#include <gtest/gtest.h>

#include <memory>

#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionObject.h"

namespace {

// The square (x0, y0) - (x1, y1) as one area of region.
QRNRegionPointList* AddSquareArea(QRNRegion& region, float x0, float y0, float x1, float y1) {
  QRNRegionPointList* area = region.AddArea();
  area->AppendPoint({x0, y0});
  area->AppendPoint({x1, y0});
  area->AppendPoint({x1, y1});
  area->AppendPoint({x0, y1});
  return area;
}

}  // namespace

TEST(RegionWeight, AnAreaRisesFromItsEdgeOverTheFallOff) {
  QRNRegion region;
  QRNRegionPointList* area = AddSquareArea(region, 0.0f, 0.0f, 4096.0f, 4096.0f);
  EXPECT_EQ(area->GetEdgeFallOff(), 1024u);
  struct Case {
    float x, y, fallOff, expected;
  };
  const Case cases[] = {
      {256.0f, 2048.0f, 1024.0f, 0.25f},   // 256 units from the west edge
      {2048.0f, 3840.0f, 1024.0f, 0.25f},  // 256 from the north edge
      {2048.0f, 2048.0f, 1024.0f, 1.0f},   // deeper than the fall-off
      {256.0f, 2048.0f, 0.5f, 1.0f},       // a fall-off below 1: full weight inside
      {-10.0f, 2048.0f, 0.5f, 0.0f},       // outside
      {5000.0f, 2048.0f, 1024.0f, 0.0f},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.x << ", " << row.y << " fall-off " << row.fallOff);
    EXPECT_FLOAT_EQ(area->GetWeightAt({row.x, row.y}, row.fallOff), row.expected);
  }
  // The region takes the strongest of its areas, each with its own fall-off.
  QRNRegionPointList* wide = AddSquareArea(region, -4096.0f, -4096.0f, 8192.0f, 8192.0f);
  wide->SetEdgeFallOff(8192);
  EXPECT_FLOAT_EQ(region.GetWeightAt(256.0f, 2048.0f), 4352.0f / 8192.0f);
  wide->SetEdgeFallOff(1);
  EXPECT_FLOAT_EQ(region.GetWeightAt(256.0f, 2048.0f), 1.0f);
}

TEST(RegionWeight, ABlockKeepsPrioritiesUpToAHundredAndAListOneBlockPerKind) {
  QRNRegionDataGrass grass;
  EXPECT_EQ(grass.GetPriority(), 50);
  EXPECT_FALSE(grass.SetPriority(120));
  EXPECT_EQ(grass.GetPriority(), 50);
  EXPECT_TRUE(grass.SetPriority(100));
  EXPECT_EQ(grass.GetPriority(), 100);

  QRNRegionDataList list;
  QRNRegionData* first = list.Add(std::make_unique<QRNRegionDataGrass>());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(list.Add(std::make_unique<QRNRegionDataGrass>()), nullptr);
  EXPECT_NE(list.Add(std::make_unique<QRNRegionDataObjects>()), nullptr);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.FindByType(QRNRegionData::kGrass), first);
  EXPECT_TRUE(list.RemoveByType(QRNRegionData::kGrass));
  EXPECT_EQ(list.FindByType(QRNRegionData::kGrass), nullptr);
  EXPECT_FALSE(list.RemoveByType(QRNRegionData::kWeather));
}

TEST(RegionWeight, AnObjectsBlockHoldsItsEntriesAtEveryLevel) {
  QRNForm tree, rock, stranger;
  QRNRegionDataObjects objects;
  objects.GetObjects().Add(std::make_unique<QRNRegionObject>(nullptr, &tree, uint16_t(64)));
  QRNRegionObject* top = objects.GetObjects().GetAt(0);
  top->GetChildren().Add(std::make_unique<QRNRegionObject>(top, &rock, uint16_t(32)));
  QRNRegionObject* child = top->GetChildren().GetAt(0);
  const QRNRegionObject elsewhere(nullptr, &stranger, uint16_t(16));
  EXPECT_TRUE(objects.Contains(top));
  EXPECT_TRUE(objects.Contains(child));
  EXPECT_FALSE(objects.Contains(&elsewhere));
  EXPECT_FALSE(objects.Contains(nullptr));
}
