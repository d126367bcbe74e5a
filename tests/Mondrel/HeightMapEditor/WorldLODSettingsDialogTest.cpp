// The world LOD settings dialog's estimate: the build time of a number of
// cells, the text for a rectangle of cells (one named cell, many, a region's
// cells, a region that does not exist) and the edits' numbers.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/HeightMapEditor/VLTWorldLODSettingsDialog.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"

namespace {

namespace D = VLTWorldLODSettingsDialog;

TEST(WorldLODSettingsDialog, TheEstimatedTimeGrowsThroughItsUnits) {
  struct Case {
    int32_t cells;
    const char* text;
  } cases[] = {{1, "50.0 seconds"},  {2, "100.0 seconds"},  {3, "2.5 minutes"},   {120, "100.0 minutes"},
               {144, "2.0 hours"},   {2500, "34.7 hours"},   {100000, "57.9 days"}, {1000000, "1.6 years!"}};
  for (const Case& c : cases) {
    char text[64];
    D::FormatEstimatedTime(text, sizeof text, c.cells);
    EXPECT_STREQ(text, c.text) << c.cells;
  }
}

TEST(WorldLODSettingsDialog, TheEstimateNamesOneCellAndCountsARegionsCells) {
  QRNWorldSpace world;
  world.SetEditorID("EstimateWorld");
  QRNObjectCELL named;
  named.SetEditorID("NamedCell");
  named.SetGridCoordinates(0, 0);
  named.SetWorldSpace(&world);
  QRNObjectCELL unnamed;
  unnamed.SetGridCoordinates(1, 0);
  unnamed.SetWorldSpace(&world);
  QRNObjectCELL other;
  other.SetGridCoordinates(2, 1);
  other.SetWorldSpace(&world);
  ASSERT_TRUE(world.AddCell(&named));
  ASSERT_TRUE(world.AddCell(&unnamed));
  ASSERT_TRUE(world.AddCell(&other));
  QRNRegion region;
  region.SetFormID(0x00ABCDEF, false);
  named.GetRegionList(true)->AddRegion(&region);
  other.GetRegionList(true)->AddRegion(&region);
  struct Case {
    int32_t x0, y0, x1, y1;
    bool regionGiven;
    uint32_t region;
    const char* text;
  } cases[] = {
      {0, 0, 0, 0, false, 0, "1 cell\nNamedCell\nEstimated time: 50.0 seconds"},
      {1, 0, 1, 0, false, 0, "1 cell\nEstimated time: 50.0 seconds"},
      {5, 5, 5, 5, false, 0, "1 cell\nEstimated time: 50.0 seconds"},
      // The corners in either order.
      {2, 1, 0, 0, false, 0, "6 cells\nEstimated time: 5.0 minutes"},
      {0, 0, 2, 1, true, 0x00ABCDEF, "2 cells\nEstimated time: 5.0 minutes"},
      {0, 0, 2, 1, true, 0, "INVALID REGION"},
      {-10, -1, 9, 4, false, 0, "120 cells\nEstimated time: 100.0 minutes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D::EstimateText(&world, c.x0, c.y0, c.x1, c.y1, c.regionGiven, c.region), c.text)
        << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
  world.RemoveCell(&named);
  world.RemoveCell(&unnamed);
  world.RemoveCell(&other);
}

TEST(WorldLODSettingsDialog, TheEditsReadTheirLeadingDigits) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {"-7", -7}, {"3x4", 3}, {"", 0}, {"abc", 0}, {" 5", 0}, {"-", 0}};
  for (const Case& c : cases) EXPECT_EQ(D::ParseLeadingInteger(c.text), c.value) << c.text;
  const std::string longDigits(150, '9');
  EXPECT_GT(D::ParseLeadingInteger(longDigits.c_str()), 0);
}

}  // namespace
