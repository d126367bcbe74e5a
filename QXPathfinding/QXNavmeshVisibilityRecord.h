#pragma once
// QXNavmeshVisibilityRecord: the kept visibility marks of one navmesh, one
// QXNavmeshCellVisibility (owned) per cell of its grid in cell order, and
// the navmesh's info (null when no loaded navmesh was found for it). Owned
// by its QXNavmeshVisibilityCache; the cache's lock guards it.

#include <cstdint>

#include "QXCore/QXTArray.h"

class QXNavmesh;
class QXNavmeshCellVisibility;
class QXNavmeshInfo;
class QXPathingStreamRead;
class QXPathingStreamWrite;
class QXPathingVisibilityMap;

class QXNavmeshVisibilityRecord {
 public:
  // The fewest bytes a stored record takes after its key: cell count, navmesh.
  static constexpr uint64_t kStoredMinimum = 8;

  QXNavmeshVisibilityRecord() = default;
  virtual ~QXNavmeshVisibilityRecord();
  QXNavmeshVisibilityRecord(const QXNavmeshVisibilityRecord&) = delete;
  QXNavmeshVisibilityRecord& operator=(const QXNavmeshVisibilityRecord&) = delete;

  // The cell count, each cell, the navmesh. Load answers false when the
  // stream runs short or the cell count is more than the bytes left hold.
  virtual bool Load(QXPathingStreamRead& stream);
  virtual bool Save(QXPathingStreamWrite& stream) const;

  // Empty cells, one per grid cell, unless the record already has the
  // navmesh's info and as many cells.
  void Build(QXNavmesh& navmesh);
  // Build for the info's navmesh when it is loaded, else no info.
  void BuildFromInfo(QXNavmeshInfo* info);
  // Each cell in order; always true.
  bool Apply(QXPathingVisibilityMap& map) const;
  bool Capture(const QXPathingVisibilityMap& map);
  // Destroys the cells.
  void ClearCells();

  const QXTArray<QXNavmeshCellVisibility*>& GetCells() const { return m_cells; }
  QXNavmeshInfo* GetNavmeshInfo() const { return m_navmeshInfo; }

 private:
  QXTArray<QXNavmeshCellVisibility*> m_cells;
  QXNavmeshInfo* m_navmeshInfo = nullptr;
};
