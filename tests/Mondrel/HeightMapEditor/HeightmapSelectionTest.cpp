// The heightmap editor's selection: rectangles closed from corners in any
// order, polygons with their even-odd mask (vertices on a sample's row
// counted once where the outline passes through, twice or not at all at a
// top or bottom), point runs collapsing, inversion and the inactive case.

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightmapSelection.h"

namespace {

// The selected samples of a closed selection inside a small area.
std::vector<std::pair<int32_t, int32_t>> Selected(HeightmapSelection& selection, int32_t width, int32_t height) {
  std::vector<std::pair<int32_t, int32_t>> samples;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (selection.Contains(x, y)) samples.emplace_back(x, y);
    }
  }
  return samples;
}

}  // namespace

TEST(HeightmapSelection, RectangleCornersInAnyOrderSelectTheSameAreaClampedTo2048) {
  const struct {
    int32_t top, left, bottom, right;
    SelectionBounds expected;
  } cases[] = {
      {2, 1, 5, 4, {1, 2, 4, 5}},
      {5, 4, 2, 1, {1, 2, 4, 5}},
      {5, 1, 2, 4, {1, 2, 4, 5}},
      {-10, 2040, 3000, 2100, {2040, 0, 2048, 2048}},
  };
  for (const auto& c : cases) {
    HeightmapSelection selection;
    selection.SetRectangle(c.top, c.left, c.bottom, c.right);
    EXPECT_TRUE(selection.IsActive());
    selection.Close();
    const SelectionBounds b = selection.GetBounds();
    EXPECT_EQ(b.left, c.expected.left);
    EXPECT_EQ(b.top, c.expected.top);
    EXPECT_EQ(b.right, c.expected.right);
    EXPECT_EQ(b.bottom, c.expected.bottom);
  }
  HeightmapSelection selection;
  selection.SetRectangle(5, 4, 2, 1);
  // Left and top inclusive, right and bottom exclusive; the first test closes.
  EXPECT_TRUE(selection.Contains(1, 2));
  EXPECT_TRUE(selection.Contains(3, 4));
  EXPECT_FALSE(selection.Contains(4, 4));
  EXPECT_FALSE(selection.Contains(3, 5));
  EXPECT_TRUE(selection.IsClosed());
  EXPECT_EQ(Selected(selection, 10, 10).size(), 9u);
}

TEST(HeightmapSelection, WithoutAnActiveSelectionEverySampleIsSelectedInvertedOrNot) {
  HeightmapSelection selection;
  EXPECT_FALSE(selection.IsActive());
  EXPECT_TRUE(selection.Contains(0, 0));
  EXPECT_TRUE(selection.Contains(2047, 2047));
  selection.SetInverted(true);
  EXPECT_TRUE(selection.Contains(5, 5));
  // Two points are no area yet.
  selection.SetMode(HeightmapSelection::kModePolygon);
  EXPECT_TRUE(selection.AddPoint(1, 1));
  EXPECT_TRUE(selection.AddPoint(5, 1));
  EXPECT_FALSE(selection.IsActive());
  EXPECT_TRUE(selection.Contains(100, 100));
  EXPECT_TRUE(selection.AddPoint(5, 5));
  EXPECT_TRUE(selection.IsActive());
}

TEST(HeightmapSelection, ARepeatedPointIsIgnoredAndAFifthPointOnARunMovesTheLastOne) {
  HeightmapSelection selection;
  selection.SetMode(HeightmapSelection::kModePolygon);
  EXPECT_TRUE(selection.AddPoint(0, 0));
  EXPECT_FALSE(selection.AddPoint(0, 0));
  EXPECT_EQ(selection.GetPointCount(), 1);
  EXPECT_TRUE(selection.AddPoint(10, 0));
  EXPECT_TRUE(selection.AddPoint(20, 5));
  EXPECT_TRUE(selection.AddPoint(20, 10));
  ASSERT_EQ(selection.GetPointCount(), 4);
  // The fifth continues the vertical run of points 3 and 4: point 4 moves down.
  EXPECT_TRUE(selection.AddPoint(20, 30));
  EXPECT_EQ(selection.GetPointCount(), 4);
  EXPECT_EQ(selection.GetPoint(3).x, 20);
  EXPECT_EQ(selection.GetPoint(3).y, 30);
  // A horizontal run moves the last point sideways.
  EXPECT_TRUE(selection.AddPoint(5, 30));
  EXPECT_EQ(selection.GetPointCount(), 5);
  EXPECT_TRUE(selection.AddPoint(0, 30));
  EXPECT_EQ(selection.GetPointCount(), 5);
  EXPECT_EQ(selection.GetPoint(4).x, 0);
  // Out of range answers point 0.
  EXPECT_EQ(selection.GetPoint(99).x, 0);
  EXPECT_EQ(selection.GetPoint(-1).y, 0);
}

TEST(HeightmapSelection, APolygonsMaskFollowsTheEvenOddRuleAndInversionSwapsInAndOut) {
  HeightmapSelection selection;
  selection.SetMode(HeightmapSelection::kModePolygon);
  // A square from (2, 2) to (8, 8).
  for (auto [x, y] : {std::pair{2, 2}, {8, 2}, {8, 8}, {2, 8}}) selection.AddPoint(x, y);
  selection.Close();
  const SelectionBounds b = selection.GetBounds();
  EXPECT_EQ(b.left, 2);
  EXPECT_EQ(b.right, 8);
  EXPECT_TRUE(selection.Contains(2, 3));
  EXPECT_TRUE(selection.Contains(7, 7));
  EXPECT_FALSE(selection.Contains(1, 5));  // outside the bounds
  EXPECT_FALSE(selection.Contains(9, 5));
  selection.SetInverted(true);
  EXPECT_TRUE(selection.Contains(1, 5));
  EXPECT_TRUE(selection.Contains(9, 5));
  EXPECT_FALSE(selection.Contains(4, 4));
}

TEST(HeightmapSelection, AVertexOnASamplesRowCountsOnceWherePassedAndTwiceAtAnExtreme) {
  const struct {
    std::vector<std::pair<int32_t, int32_t>> points;
    int32_t x, y;
    bool inside;
  } cases[] = {
      // A diamond: the outline passes through its left and right tips on
      // row 5, each counted once.
      {{{5, 1}, {9, 5}, {5, 9}, {1, 5}}, 3, 5, true},
      {{{5, 1}, {9, 5}, {5, 9}, {1, 5}}, 5, 5, true},
      // The top tip (5, 1) is an extreme on row 1: left of it the count is 2 (outside).
      {{{5, 1}, {9, 5}, {5, 9}, {1, 5}}, 4, 1, false},
      // A vertex on row 5 where the outline passes through it.
      {{{2, 2}, {8, 2}, {10, 5}, {8, 8}, {2, 8}}, 5, 5, true},
      // A notch from the bottom up to (5, 5): its tip, a local top, counts twice.
      {{{2, 2}, {8, 2}, {8, 8}, {5, 5}, {2, 8}}, 3, 5, true},
      {{{2, 2}, {8, 2}, {8, 8}, {5, 5}, {2, 8}}, 6, 5, true},
      {{{2, 2}, {8, 2}, {8, 8}, {5, 5}, {2, 8}}, 5, 7, false},
  };
  for (const auto& c : cases) {
    HeightmapSelection selection;
    selection.SetMode(HeightmapSelection::kModePolygon);
    for (auto [x, y] : c.points) selection.AddPoint(x, y);
    selection.Close();
    EXPECT_EQ(selection.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
}

TEST(HeightmapSelection, AnEmptyPolygonClosesToAnEmptyMask) {
  HeightmapSelection selection;
  selection.SetMode(HeightmapSelection::kModePolygon);
  const SelectionBounds open = selection.GetBounds();
  EXPECT_EQ(open.left, INT_MAX);
  EXPECT_EQ(open.right, 0);
  selection.Close();
  const SelectionBounds closed = selection.GetBounds();
  EXPECT_EQ(closed.right - closed.left, 0);
  EXPECT_EQ(closed.bottom - closed.top, 0);
  // Cleared selections keep their mode and inversion and select everything again.
  selection.SetInverted(true);
  selection.AddPoint(1, 1);
  selection.AddPoint(4, 1);
  selection.AddPoint(4, 4);
  selection.ClearSelection();
  EXPECT_FALSE(selection.IsActive());
  EXPECT_EQ(selection.GetMode(), HeightmapSelection::kModePolygon);
  EXPECT_TRUE(selection.IsInverted());
  EXPECT_EQ(selection.GetPointCount(), 0);
  selection.SetMode(HeightmapSelection::kModeRectangle);
  EXPECT_EQ(selection.GetBounds().left, -1);
  EXPECT_TRUE(selection.Contains(2, 2));
}
