// The grid of loaded cells: how a shift walks and detaches the slots (on a
// grid of numbered slots that records its detaches), and the cell grid's
// slot rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/misc/GridArray.h"
#include "QRNShared/misc/GridCellArray.h"
#include "tests/QXCore/AssertionCapture.h"

namespace {

// Slots hold numbers (10 x + y + 1 at the start, 0 empty); detaches are recorded.
class RecordingGrid : public GridArray {
 public:
  RecordingGrid() : GridArray(5) {
    m_originX = 0;
    m_originY = 0;
    for (uint32_t x = 0; x < 5; ++x)
      for (uint32_t y = 0; y < 5; ++y) m_slots[x][y] = int(10 * x + y + 1);
  }
  void DetachAt(uint32_t x, uint32_t y) override {
    if (m_slots[x][y] != 0) m_detached.push_back({int(x), int(y)});
    m_slots[x][y] = 0;
  }
  void ClearAt(uint32_t x, uint32_t y) override { m_slots[x][y] = 0; }
  void MoveCell(uint32_t fx, uint32_t fy, uint32_t tx, uint32_t ty) override { m_slots[tx][ty] = m_slots[fx][fy]; }
  void SwapCells(uint32_t, uint32_t, uint32_t, uint32_t) override {}

  int m_slots[5][5] = {};
  std::vector<std::pair<int, int>> m_detached;
};

TEST(GridArray, AShiftByOneOneDetachesColumnZeroThenRowZeroOfTheMovedGrid) {
  RecordingGrid grid;
  EXPECT_TRUE(grid.SetCenter(1, 1));
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                                     {0, 0}, {1, 0}, {2, 0}, {3, 0}};
  // Row 0's last slot came in empty with the column shift: nothing to detach there.
  EXPECT_EQ(grid.m_detached, expected);
  EXPECT_EQ(grid.GetOriginX(), 1);
  EXPECT_EQ(grid.GetOriginY(), 1);
  // Each remaining cell keeps its world place: old (x, y) is now at (x - 1, y - 1).
  EXPECT_EQ(grid.m_slots[0][0], 10 * 1 + 1 + 1);
  EXPECT_EQ(grid.m_slots[3][3], 10 * 4 + 4 + 1);
  EXPECT_EQ(grid.m_slots[4][2], 0);
  EXPECT_EQ(grid.m_slots[2][4], 0);
}

TEST(GridArray, ANegativeShiftKeepsCellsInPlaceAndEmptiesTheLowEdge) {
  RecordingGrid grid;
  grid.Shift(-1, -2);
  EXPECT_EQ(grid.m_slots[1][2], 10 * 0 + 0 + 1);
  EXPECT_EQ(grid.m_slots[4][4], 10 * 3 + 2 + 1);
  EXPECT_EQ(grid.m_slots[0][3], 0);
  EXPECT_EQ(grid.m_slots[3][1], 0);
  EXPECT_EQ(grid.m_detached.front(), std::make_pair(4, 0));
}

TEST(GridArray, SetCenterToTheOriginMovesNothing) {
  RecordingGrid grid;
  EXPECT_FALSE(grid.SetCenter(0, 0));
  EXPECT_TRUE(grid.m_detached.empty());
  EXPECT_EQ(grid.m_slots[2][3], 24);
}

TEST(GridArray, AShiftOfTheDimensionOrMoreDetachesEverythingAndMovesTheOriginFully) {
  const int shifts[][2] = {{5, 0}, {0, -5}, {7, 2}, {-1, 100}};
  for (const auto& shift : shifts) {
    RecordingGrid grid;
    grid.Shift(shift[0], shift[1]);
    ASSERT_EQ(grid.m_detached.size(), 25u) << shift[0] << "," << shift[1];
    EXPECT_EQ(grid.m_detached[1], std::make_pair(0, 1));  // x outer, y inner
    EXPECT_EQ(grid.GetOriginX(), shift[0]);
    EXPECT_EQ(grid.GetOriginY(), shift[1]);
  }
  RecordingGrid grid;
  grid.ResetOrigin();
  EXPECT_EQ(grid.GetOriginX(), GridArray::kNoOrigin);
  EXPECT_EQ(grid.GetOriginY(), -10000);
}

TEST(GridCellArray, SlotMovesAndSwapsFollowTheirEdgeRulesAndWritesOutsideAreRefused) {
  GridCellArray grid;
  const uint32_t n = grid.GetDimension();
  auto* a = reinterpret_cast<QRNObjectCELL*>(0x1000);
  auto* b = reinterpret_cast<QRNObjectCELL*>(0x2000);
  grid.SetCellAt(0, 0, a);
  grid.SetCellAt(1, 0, b);
  grid.SwapCells(0, 0, 1, 0);
  EXPECT_EQ(grid.GetCell(0, 0), b);
  EXPECT_EQ(grid.GetCell(1, 0), a);
  grid.MoveCell(1, 0, 2, 2);
  EXPECT_EQ(grid.GetCell(2, 2), a);
  grid.MoveCell(n, 0, 2, 2);  // a source outside empties the target
  EXPECT_EQ(grid.GetCell(2, 2), nullptr);
  grid.MoveCell(0, 0, n, 0);  // a target outside changes nothing
  EXPECT_EQ(grid.GetCell(0, 0), b);
  grid.SwapCells(0, 0, 0, n);  // a second position outside empties the first
  EXPECT_EQ(grid.GetCell(0, 0), nullptr);
  {
    AssertionCapture reports;
    grid.SetCellAt(n, 0, a);
    grid.ClearAt(0, n);
    EXPECT_EQ(reports.Count("Grid position outside the grid"), 2);
  }
  grid.SetCellAt(1, 0, nullptr);
  EXPECT_FALSE(grid.IsCellAttachedAt(0, 0));
  EXPECT_FALSE(grid.AreAllCellsLoaded());
  EXPECT_FALSE(grid.PassObjectToCellAt(nullptr, 0, 0));
}

}  // namespace
