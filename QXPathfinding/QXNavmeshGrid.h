#pragma once
// QXNavmeshGrid: the spatial index of one navmesh: N x N cells (N at most 12)
// over the navmesh's horizontal bounds, each listing the triangles whose
// footprint touches it. Cell (ix, iy) is index ix + N * iy. Invalid (N 0,
// minimum x 3.4028235e38) until bounds are set or a grid is loaded. Owned by
// its navmesh; the navmesh's thread rules apply.

#include <cfloat>
#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXNavmeshGrid {
 public:
  using Cell = QXTArray<uint16_t>;
  static constexpr int32_t kMaxCellsPerSide = 12;

  QXNavmeshGrid() = default;
  QXNavmeshGrid(const QXNavmeshGrid&) = delete;
  QXNavmeshGrid& operator=(const QXNavmeshGrid&) = delete;

  bool IsValid() const { return m_cellsPerSide != 0 || m_min.x != FLT_MAX; }
  // N: 1 for up to 16 triangles, else triangleCount / 50 + 2 capped at 12.
  static int32_t GetCellsPerSideFor(uint32_t triangleCount);
  // Frees any cells, stores the corners and N for the count, allocates N x N empty cells.
  void SetBounds(const NiPoint3& minimum, const NiPoint3& maximum, uint32_t triangleCount);
  // The cell of a point, each coordinate clamped to 0 .. N - 1; a zero cell
  // width or a coordinate that is not finite gives 0.
  void GetCellCoordinates(const NiPoint3& point, int32_t& ix, int32_t& iy) const;
  // The cell holding the point, null outside [minimum, maximum] in x or y.
  Cell* GetCell(const NiPoint3& point) const;
  NiPoint3 GetCellCorner(int32_t ix, int32_t iy) const;
  int32_t GetCellCount() const { return m_cellsPerSide * m_cellsPerSide; }
  Cell* GetCellByIndex(int32_t index) const;
  Cell* GetCellAt(int32_t ix, int32_t iy) const { return GetCellByIndex(ix + m_cellsPerSide * iy); }
  // Frees the cells and marks the grid invalid.
  void Clear();
  void CopyFrom(const QXNavmeshGrid& other);

  // N, the two widths, both corners, then each cell as a count and its indices.
  bool Save(QXPathingStreamWrite& stream) const;
  // False (grid invalid) when the stream runs short or a count is more than
  // the bytes left can hold; a size above 12 is reported and still read.
  bool Load(QXPathingStreamRead& stream);

  int32_t GetCellsPerSide() const { return m_cellsPerSide; }
  float GetCellWidthX() const { return m_cellWidthX; }
  float GetCellWidthY() const { return m_cellWidthY; }
  const NiPoint3& GetMinimum() const { return m_min; }
  const NiPoint3& GetMaximum() const { return m_max; }

 private:
  void AllocateCells();

  int32_t m_cellsPerSide = 0;
  float m_cellWidthX = 0.0f;
  float m_cellWidthY = 0.0f;
  NiPoint3 m_min{FLT_MAX, 0.0f, 0.0f};
  NiPoint3 m_max;
  std::unique_ptr<Cell[]> m_cells;
};
