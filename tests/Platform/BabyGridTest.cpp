// The grid control: cells addressed from the header row and title column,
// kept through a resize, protected cells, widths, and a click on a cell
// reported to the parent with its row and column.

#include "Platform/BabyGrid/BabyGrid.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Filled by ParentProc, which as a plain window procedure can't reach the fixture. SetUp, TearDown
// and the click loop empty it so that one click's result doesn't leak into the next check.
std::vector<std::pair<int32_t, int32_t>> g_clicks;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* click = reinterpret_cast<const BabyGridClick*>(lParam);
    // 101 is the child id SetUp gives the grid, so other notifications are swallowed without
    // adding an entry.
    if (click->header.code == BabyGrid::kCellClicked && click->header.idFrom == 101)
      g_clicks.emplace_back(click->row, click->column);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class BabyGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BabyGrid::Register());
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = ParentProc;
    parentClass.lpszClassName = "BabyGridTestParent";
    RegisterClassA(&parentClass);
    m_parent = CreateWindowExA(0, "BabyGridTestParent", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    m_grid = CreateWindowExA(0, BabyGrid::kClassName, "Actor Flags", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, m_parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(101)), nullptr, nullptr);
    ASSERT_NE(m_grid, nullptr);
    g_clicks.clear();
  }
  void TearDown() override {
    // Destroying the parent destroys the child grid with it, so m_grid needs no call of its own.
    DestroyWindow(m_parent);
    g_clicks.clear();
  }
  HWND m_parent = nullptr;
  HWND m_grid = nullptr;
};

TEST_F(BabyGridTest, CellsProtectionAndWidthsAreKeptPerCell) {
  // The counts leave out the header row and title column: with 2 and 3, rows 0 to 2 and columns 0
  // to 3 can be addressed. That makes (2,3) the last cell and (3,0) and (0,4) the first ones
  // outside.
  BabyGrid::SetSize(m_grid, 2, 3);
  EXPECT_EQ(BabyGrid::GetRowCount(m_grid), 2);
  EXPECT_EQ(BabyGrid::GetColumnCount(m_grid), 3);
  BabyGrid::SetGridLineColor(m_grid, 0xC8C8C8);
  EXPECT_EQ(BabyGrid::GetGridLineColor(m_grid), 0xC8C8C8u);
  BabyGrid::SetCellText(m_grid, 0, 1, "No Player Activation");
  BabyGrid::SetCellText(m_grid, 2, 3, "TRUE");
  BabyGrid::SetProtected(m_grid, 2, 3, true);
  // Outside the grid: ignored, empty, not protected.
  BabyGrid::SetCellText(m_grid, 3, 0, "lost");
  BabyGrid::SetCellText(m_grid, -1, 0, "lost");
  BabyGrid::SetProtected(m_grid, 0, 4, true);
  EXPECT_EQ(BabyGrid::GetCellText(m_grid, 3, 0), "");
  EXPECT_FALSE(BabyGrid::IsProtected(m_grid, 0, 4));
  EXPECT_TRUE(BabyGrid::IsProtected(m_grid, 2, 3));
  EXPECT_FALSE(BabyGrid::IsProtected(m_grid, 2, 2));
  // A resize keeps the cells that stay.
  BabyGrid::SetSize(m_grid, 4, 3);
  EXPECT_EQ(BabyGrid::GetCellText(m_grid, 0, 1), "No Player Activation");
  EXPECT_EQ(BabyGrid::GetCellText(m_grid, 2, 3), "TRUE");
  EXPECT_TRUE(BabyGrid::IsProtected(m_grid, 2, 3));
  // Rows 0 and 1 and columns 0 and 1 survive, so (2,3) now reads as empty while (0,1) keeps its
  // text.
  BabyGrid::SetSize(m_grid, 1, 1);
  EXPECT_EQ(BabyGrid::GetCellText(m_grid, 2, 3), "");
  EXPECT_EQ(BabyGrid::GetCellText(m_grid, 0, 1), "No Player Activation");
  // Wild sizes are held to the grid's bounds.
  BabyGrid::SetSize(m_grid, -5, 1 << 30);
  EXPECT_EQ(BabyGrid::GetRowCount(m_grid), 0);
  EXPECT_LE(BabyGrid::GetColumnCount(m_grid), 256);
  BabyGrid::SetSize(m_grid, 1, 1);
  BabyGrid::SetColumnWidth(m_grid, 0, 120);
  EXPECT_EQ(BabyGrid::GetColumnWidth(m_grid, 0), 120);
  EXPECT_EQ(BabyGrid::GetColumnWidth(m_grid, 1), BabyGrid::kDefaultColumnWidth);
}

TEST_F(BabyGridTest, AClickOnACellTellsTheParentItsRowAndColumn) {
  BabyGrid::SetSize(m_grid, 2, 2);
  BabyGrid::SetColumnWidth(m_grid, 0, 100);
  // The title band is 20 high; rows are 20 high; column 0 is 100 wide, the others 80.
  struct ClickCase {
    // Example: (185,65) gives row (65 - 20) / 20 = 2 and column 1 + (185 - 100) / 80 = 2. The
    // cells end at x = 260 and y = 80, so 300 and 85 miss them, and y = 10 lies in the title band.
    int x, y;
    int32_t row, column;  // -1: no notification
  } cases[] = {{5, 25, 0, 0}, {105, 45, 1, 1}, {185, 65, 2, 2}, {5, 10, -1, -1}, {300, 45, -1, -1}, {5, 85, -1, -1}};
  for (const ClickCase& click : cases) {
    g_clicks.clear();
    // SendMessageA returns once the grid has handled the click, so the list can be checked without
    // a message loop.
    SendMessageA(m_grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
    if (click.row < 0) {
      EXPECT_TRUE(g_clicks.empty()) << click.x << "," << click.y;
      continue;
    }
    ASSERT_EQ(g_clicks.size(), 1u);
    EXPECT_EQ(g_clicks[0], std::make_pair(click.row, click.column)) << click.x << "," << click.y;
    RECT cell{};
    ASSERT_TRUE(BabyGrid::CellRect(m_grid, click.row, click.column, &cell));
    // The rectangle is half-open: left and top belong to the cell, right and bottom to its
    // neighbours.
    EXPECT_TRUE(click.x >= cell.left && click.x < cell.right && click.y >= cell.top && click.y < cell.bottom);
  }
}

}  // namespace
