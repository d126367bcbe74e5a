/*
 * Keeps a square window of slots aligned with a moving origin. Recentring becomes a shift, and a
 * shift becomes calls to the derived class's detach, move and clear steps, so contents that stay
 * in the window are kept.
 */
#include "QRNShared/misc/GridArray.h"

void GridArray::ResetOrigin() {
  m_originX = kNoOrigin;
  m_originY = kNoOrigin;
}

void GridArray::DetachAll() {
  for (uint32_t x = 0; x < m_dimension; ++x) {
    for (uint32_t y = 0; y < m_dimension; ++y) {
      DetachAt(x, y);
    }
  }
}

void GridArray::ClearGrid() { DetachAll(); }

bool GridArray::SetCenter(int32_t x, int32_t y) {
  const bool moved = x != m_originX || y != m_originY;
  Shift(int32_t(int64_t(x) - m_originX), int32_t(int64_t(y) - m_originY));
  return moved;
}

void GridArray::Shift(int32_t dx, int32_t dy) {
  m_originX = int32_t(int64_t(m_originX) + dx);
  m_originY = int32_t(int64_t(m_originY) + dy);
  const int64_t size = m_dimension;
  // Widened before negating, since the lowest 32-bit value has no positive counterpart.
  const int64_t stepsX = dx < 0 ? -int64_t(dx) : int64_t(dx);
  const int64_t stepsY = dy < 0 ? -int64_t(dy) : int64_t(dy);
  if (stepsX >= size || stepsY >= size) {
    DetachAll();
    return;
  }
  const uint32_t last = m_dimension - 1;
  for (int64_t step = 0; step < stepsX; ++step) {
    for (uint32_t y = 0; y < m_dimension; ++y) {
      if (dx > 0) {
        DetachAt(0, y);
        // Copies toward the side just detached, so each source is read before it is overwritten.
        for (uint32_t x = 0; x < last; ++x) MoveCell(x + 1, y, x, y);
        // The edge slot's content now also sits one column in; it is cleared, not detached,
        // because it is still in the grid.
        ClearAt(last, y);
      } else {
        DetachAt(last, y);
        for (uint32_t x = last; x >= 1; --x) MoveCell(x - 1, y, x, y);
        ClearAt(0, y);
      }
    }
  }
  for (int64_t step = 0; step < stepsY; ++step) {
    for (uint32_t x = 0; x < m_dimension; ++x) {
      if (dy > 0) {
        DetachAt(x, 0);
        for (uint32_t y = 0; y < last; ++y) MoveCell(x, y + 1, x, y);
        ClearAt(x, last);
      } else {
        DetachAt(x, last);
        for (uint32_t y = last; y >= 1; --y) MoveCell(x, y - 1, x, y);
        ClearAt(x, 0);
      }
    }
  }
}
