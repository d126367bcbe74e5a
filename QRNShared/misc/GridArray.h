#pragma once
// GridArray: a square grid of N x N slots around an origin, the world cell
// the grid is centred on. It knows only the origin and how a shift walks the
// slots; what a slot holds and what leaving it means is the derived class's.
// UI thread only.

#include <cstdint>

class GridArray {
 public:
  // The origin of a grid that is centred nowhere.
  static constexpr int32_t kNoOrigin = -10000;

  explicit GridArray(uint32_t dimension) : m_dimension(dimension) {}
  virtual ~GridArray() = default;
  GridArray(const GridArray&) = delete;
  GridArray& operator=(const GridArray&) = delete;

  virtual void ResetOrigin();
  // DetachAt for every slot, x outer, y inner.
  virtual void DetachAll();
  virtual void ClearGrid();
  // Shifts by the difference to the old origin; true when (x, y) differs from it.
  virtual bool SetCenter(int32_t x, int32_t y);
  // Moves the origin by (dx, dy) and the slots' contents the other way, one
  // column at a time and then one row at a time, detaching what falls off;
  // a shift of N or more on either axis detaches everything.
  virtual void Shift(int32_t dx, int32_t dy);
  virtual void DetachAt(uint32_t x, uint32_t y) = 0;
  virtual void ClearAt(uint32_t x, uint32_t y) = 0;
  virtual void MoveCell(uint32_t fromX, uint32_t fromY, uint32_t toX, uint32_t toY) = 0;
  virtual void SwapCells(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) = 0;

  int32_t GetOriginX() const { return m_originX; }
  int32_t GetOriginY() const { return m_originY; }
  uint32_t GetDimension() const { return m_dimension; }

 protected:
  int32_t m_originX = kNoOrigin;
  int32_t m_originY = kNoOrigin;
  uint32_t m_dimension;
};
