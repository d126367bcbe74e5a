#pragma once
// QXNavmeshCellVisibility: the kept visibility marks of one grid cell of one
// navmesh, one per triangle of the cell's list, or only the flag that all of
// them were visible. Owned by its QXNavmeshVisibilityRecord; the cache's
// lock guards it.

#include <cstdint>

#include "QXCore/QXTArray.h"

class QXNavmeshInfo;
class QXPathingStreamRead;
class QXPathingStreamWrite;
class QXPathingVisibilityMap;

class QXNavmeshCellVisibility {
 public:
  static constexpr uint32_t kNoCell = 0xFFFFFFFF;
  // The fewest bytes a stored cell takes: flag, mark count, navmesh, index.
  static constexpr uint64_t kStoredMinimum = 13;

  QXNavmeshCellVisibility() = default;
  QXNavmeshCellVisibility(QXNavmeshInfo* info, uint32_t cellIndex) : m_navmeshInfo(info), m_cellIndex(cellIndex) {}
  virtual ~QXNavmeshCellVisibility() = default;
  QXNavmeshCellVisibility(const QXNavmeshCellVisibility&) = delete;
  QXNavmeshCellVisibility& operator=(const QXNavmeshCellVisibility&) = delete;

  // All visible, the mark count and marks, the navmesh, the cell index.
  // Load answers false when the stream runs short or the mark count is more
  // than the bytes left.
  virtual bool Load(QXPathingStreamRead& stream);
  virtual bool Save(QXPathingStreamWrite& stream) const;

  // Writes the kept marks into the map (3 for an all-visible cell, 0 for the
  // uncomputed triangles of a cell never captured); false when the map does
  // not hold the navmesh, it is not loaded or its grid has no such cell.
  bool Apply(QXPathingVisibilityMap& map) const;
  // Keeps the map's marks of the cell's triangles (only the flag when every
  // one is visible); false as for Apply.
  bool Capture(const QXPathingVisibilityMap& map);

  bool m_allVisible = false;
  QXTArray<int8_t> m_marks;
  QXNavmeshInfo* m_navmeshInfo = nullptr;
  uint32_t m_cellIndex = kNoCell;

 private:
  // The map's marks of the navmesh and the cell's triangle list, or false.
  bool Find(const QXPathingVisibilityMap& map, int8_t*& marks, const QXTArray<uint16_t>*& triangles) const;
};
