/*
 * Divides a horizontal rectangle into N x N cells and finds the triangle list for a point, a cell
 * or an index. SetBounds fixes N, the corners and the cell widths and allocates empty lists, so
 * the lists must be filled after it and filled again whenever it is called. Points become cell
 * coordinates by clamping, and cell access ends in GetCellByIndex, which answers null for a bad
 * index or without allocated cells.
 */
#include "QXPathfinding/QXNavmeshGrid.h"

#include <cmath>

namespace {

// floor(offset / width) clamped to 0 .. n - 1; 0 for a zero width or a value that is not finite.
int32_t CellIndex(float offset, float width, int32_t n) {
  if (n <= 0 || width == 0.0f) return 0;
  const float cell = std::floor(offset / width);
  // Tested before the conversion, because turning a NaN or infinite float into an integer is
  // undefined.
  if (!std::isfinite(cell) || cell < 0.0f) return 0;
  // A point on the maximum border lands one past the end: with 4 cells of width 10, offset 40
  // gives 4 and is clamped to 3. Comparing as floats also keeps huge values away from the integer
  // conversion.
  if (cell >= float(n - 1)) return n - 1;
  return int32_t(cell);
}

}  // namespace

int32_t QXNavmeshGrid::GetCellsPerSideFor(uint32_t triangleCount) {
  if (triangleCount <= 16) return 1;
  // 17 triangles give 0 + 2 = 2 cells a side, 499 give 9 + 2 = 11, and from 500 on the result is
  // 12.
  const uint32_t n = triangleCount / 50 + 2;
  return n > uint32_t(kMaxCellsPerSide) ? kMaxCellsPerSide : int32_t(n);
}

void QXNavmeshGrid::SetBounds(const NiPoint3& minimum, const NiPoint3& maximum, uint32_t triangleCount) {
  m_cells.reset();
  m_min = minimum;
  m_max = maximum;
  m_cellsPerSide = GetCellsPerSideFor(triangleCount);
  const float scale = 1.0f / float(m_cellsPerSide);
  m_cellWidthX = std::fabs((maximum.x - minimum.x) * scale);
  m_cellWidthY = std::fabs((maximum.y - minimum.y) * scale);
  AllocateCells();
}

void QXNavmeshGrid::AllocateCells() {
  m_cells.reset();
  if (m_cellsPerSide > 0) m_cells = std::make_unique<Cell[]>(size_t(GetCellCount()));
}

void QXNavmeshGrid::GetCellCoordinates(const NiPoint3& point, int32_t& ix, int32_t& iy) const {
  ix = CellIndex(point.x - m_min.x, m_cellWidthX, m_cellsPerSide);
  iy = CellIndex(point.y - m_min.y, m_cellWidthY, m_cellsPerSide);
}

QXNavmeshGrid::Cell* QXNavmeshGrid::GetCell(const NiPoint3& point) const {
  // Written as a negated "inside" test so that a NaN coordinate also gives null. The maximum
  // border counts as inside, and the clamp puts it in the last cell.
  if (!(point.x >= m_min.x && point.x <= m_max.x && point.y >= m_min.y && point.y <= m_max.y)) return nullptr;
  int32_t ix;
  int32_t iy;
  GetCellCoordinates(point, ix, iy);
  return GetCellAt(ix, iy);
}

NiPoint3 QXNavmeshGrid::GetCellCorner(int32_t ix, int32_t iy) const {
  // ix and iy may be N, which gives the far border of the last cell. The height is that of the
  // grid's minimum corner.
  return {m_min.x + float(ix) * m_cellWidthX, m_min.y + float(iy) * m_cellWidthY, m_min.z};
}

QXNavmeshGrid::Cell* QXNavmeshGrid::GetCellByIndex(int32_t index) const {
  if (!m_cells || index < 0 || index >= GetCellCount()) return nullptr;
  return &m_cells[size_t(index)];
}

void QXNavmeshGrid::Clear() {
  m_cells.reset();
  m_cellsPerSide = 0;
  // IsValid looks at both N and this value, so both must be reset. The widths and the maximum keep
  // their old values.
  m_min.x = FLT_MAX;
}

void QXNavmeshGrid::CopyFrom(const QXNavmeshGrid& other) {
  Clear();
  m_cellsPerSide = other.m_cellsPerSide;
  m_cellWidthX = other.m_cellWidthX;
  m_cellWidthY = other.m_cellWidthY;
  m_min = other.m_min;
  m_max = other.m_max;
  AllocateCells();
  for (int32_t i = 0; i < GetCellCount() && other.m_cells; ++i) m_cells[size_t(i)] = other.m_cells[size_t(i)];
}
