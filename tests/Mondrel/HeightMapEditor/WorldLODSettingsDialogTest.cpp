// The world LOD settings dialog's estimate: the build time of a number of
// cells, the text for a rectangle of cells (one named cell, many, a region's
// cells, a region that does not exist) and the edits' numbers; the cell list
// of the visibility run, its question and its size check.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
  // The visibility list of the same rectangle: with the region only the
  // cells that exist and hold it, a cell without a region list getting an
  // empty one; without a region every cell of the rectangle.
  ASSERT_EQ(unnamed.GetRegionList(false), nullptr);
  EXPECT_EQ(D::ListVisibilityCells(&world, 0, 0, 2, 1, 0x00ABCDEF), (std::vector<uint32_t>{0x00000000u, 0x00020001u}));
  ASSERT_NE(unnamed.GetRegionList(false), nullptr);
  EXPECT_TRUE(D::ListVisibilityCells(&world, 0, 0, 2, 1, 0x00ABCDEE).empty());
  EXPECT_EQ(D::ListVisibilityCells(&world, 0, 0, 2, 1, 0).size(), 6u);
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

TEST(WorldLODSettingsDialog, ACellListReadsDecimalPairsUpToTheFirstFailedRead) {
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    const char* text;
    Pairs pairs;
  } cases[] = {
      {"3,4 -5 , 6", {{3, 4}, {-5, 6}}},
      {"(1, 2)\r\n(3, 4)\r\n", {{1, 2}, {3, 4}}},
      {"1 2 3", {{1, 2}}},                    // a lone number makes no pair
      {"7 - 8 9", {}},                        // a '-' without digits ends the list
      {"0x10 5", {{0, 10}}},                  // decimal only: "x" is skipped
      {"99999999999 -99999999999", {{INT32_MAX, INT32_MIN}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(D::ParseCellList(c.text), c.pairs) << c.text;
}

TEST(WorldLODSettingsDialog, TheListQuestionBreaksEvery24PairsAndStaysBounded) {
  const std::string two = D::CellListQuestion({{3, 4}, {-5, 6}});
  EXPECT_EQ(two, "Generate for the following cells?\n \n(3, 4)   (-5, 6)  \n Estimated run time: 100.0 seconds (the editor "
                 "will freeze to hang while the generation is done)");
  std::vector<std::pair<int32_t, int32_t>> many;
  for (int32_t k = 0; k < 25; ++k) many.emplace_back(k, 0);
  const std::string lines = D::CellListQuestion(many);
  EXPECT_NE(lines.find(" (23, 0)   \n(24, 0)  "), std::string::npos) << lines;
  many.clear();
  for (int32_t k = 0; k < 1000; ++k) many.emplace_back(-10000 - k, -20000);
  const std::string bounded = D::CellListQuestion(many);
  EXPECT_LE(bounded.size(), D::kQuestionLimit);
  const size_t more = bounded.find(" ... and ");
  ASSERT_NE(more, std::string::npos);
  int left = 0;
  ASSERT_EQ(std::sscanf(bounded.c_str() + more, " ... and %d more", &left), 1);
  // Every pair is either shown or counted.
  size_t shown = 0;
  for (size_t at = 0; (at = bounded.find("(-", at)) != std::string::npos; ++at) ++shown;
  EXPECT_EQ(shown + size_t(left), many.size());
  EXPECT_NE(bounded.find("Estimated run time: 13.9 hours (the editor will freeze"), std::string::npos);
}

TEST(WorldLODSettingsDialog, ARectangleOfTooManyCellsIsRefusedBeforeAnyListIsMade) {
  EXPECT_FALSE(D::TooManyVisibilityCells(0, 0, 255, 255));   // 65,536
  EXPECT_TRUE(D::TooManyVisibilityCells(0, 0, 65536, 0));    // 65,537
  EXPECT_TRUE(D::TooManyVisibilityCells(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_TRUE(D::ListVisibilityCells(nullptr, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0).empty());
  const std::vector<uint32_t> cells = D::ListVisibilityCells(nullptr, -1, 2, 0, 3, 0);
  EXPECT_EQ(cells, (std::vector<uint32_t>{0xFFFF0002u, 0xFFFF0003u, 0x00000002u, 0x00000003u}));
}
