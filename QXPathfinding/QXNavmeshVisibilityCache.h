#pragma once
// QXNavmeshVisibilityCache: the straight-line visibility marks of an area
// around a centre, kept per navmesh (QXNavmeshVisibilityRecord) and per grid
// cell so that they outlive the visibility map and are saved with their
// owner. SetArea picks the area and makes empty records for its navmeshes;
// Apply lays the cache's navmeshes into a map and writes the kept marks;
// Capture takes a filled map's marks back and records the visible fraction.
// Counted; the records are guarded by a read-write lock (Apply reads, the
// changes write; the writer may re-enter). Load and Save take no lock.

#include <cstdint>

#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXPathingVisibilityMap.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshVisibilityRecord;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXNavmeshVisibilityCache : public QXIntrusiveRefCounted {
 public:
  using RecordTable = QXTScatterTable<uint32_t, QXNavmeshVisibilityRecord*>;

  QXNavmeshVisibilityCache() = default;
  ~QXNavmeshVisibilityCache() override;

  // The record count, each record (key, cells, navmesh), the visible
  // fraction, the centre, the radius and the maximum distance. A failed
  // Load (the stream runs short, or a count is more than the bytes left
  // hold) leaves the cache without records and answers false.
  virtual bool Load(QXPathingStreamRead& stream);
  virtual bool Save(QXPathingStreamWrite& stream) const;

  // The area's centre and radius, and records for the navmeshes in it;
  // radius 0 when none lies there.
  void SetArea(const QXPathingLocation& centre, float radius);
  // A record for each navmesh, rebuilt when its cell count changed.
  void AddNavmeshes(const QXTArray<QXTSmartPointer<QXNavmesh>>& navmeshes);
  // The map's navmeshes become the records' loaded ones, then the kept marks.
  bool Apply(const QXPathingVisibilityMap::Pointer& map) const;
  // The map's marks into the records (made as needed) and the visible fraction.
  bool Capture(const QXPathingVisibilityMap::Pointer& map);
  void Clear();

  const RecordTable& GetRecords() const { return m_records; }
  float GetVisibleFraction() const { return m_visibleFraction; }
  const QXPathingLocation& GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }
  float GetMaximumDistance() const { return m_maximumDistance; }
  void SetMaximumDistance(float distance) { m_maximumDistance = distance; }

 private:
  void ClearRecords();

  RecordTable m_records;
  float m_visibleFraction = 0.0f;
  QXPathingLocation m_centre;
  float m_radius = 0.0f;
  float m_maximumDistance = 0.0f;
  mutable QXReadWriteLock m_lock;
};
