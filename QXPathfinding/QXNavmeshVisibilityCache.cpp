/*
 * Keeps visibility marks in one heap record per navmesh, keyed by navmesh ID, and moves them to
 * and from a visibility map or a stream. The table owns its records, so each path that drops one
 * must delete it. SetArea prepares records through AddNavmeshes, Capture fills them from a map,
 * and Apply writes them into another map later. A record whose navmesh is not loaded stays in the
 * table and is passed over by Apply.
 */
#include "QXPathfinding/QXNavmeshVisibilityCache.h"

#include "QXCore/QXReadWriteLock.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshVisibilityRecord.h"
#include "QXPathfinding/QXPathingCellManager.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

// The record's navmesh when it has an info and the navmesh is loaded.
QXNavmesh* LoadedNavmesh(const QXNavmeshVisibilityRecord& record) {
  QXNavmesh* navmesh = nullptr;
  return record.GetNavmeshInfo() != nullptr && record.GetNavmeshInfo()->PeekNavmesh(navmesh) ? navmesh : nullptr;
}

}  // namespace

QXNavmeshVisibilityCache::~QXNavmeshVisibilityCache() { Clear(); }

// Takes no lock itself: Clear calls it under the write lock, while Load calls it with none held.
// The table is emptied straight after the deletes because its pointers are dangling by then.
void QXNavmeshVisibilityCache::ClearRecords() {
  for (auto it = m_records.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
  m_records.Clear();
}

void QXNavmeshVisibilityCache::Clear() {
  QXWriteLockHold hold(m_lock);
  ClearRecords();
}

// Holds the write lock while AddNavmeshes takes it again, so it depends on the lock letting its
// writer re-enter. Records made for an earlier area are not removed. Having no cell manager counts
// as finding no navmeshes.
void QXNavmeshVisibilityCache::SetArea(const QXPathingLocation& centre, float radius) {
  QXWriteLockHold hold(m_lock);
  m_centre = centre;
  m_radius = radius;
  QXTArray<QXTSmartPointer<QXNavmesh>> navmeshes;
  if (QXPathingCellManager* cells = QXPathingCellManager::GetSingletonOrNull()) {
    cells->GetNavmeshesInRadius(m_centre, radius, navmeshes);
  }
  if (!navmeshes.IsEmpty()) {
    AddNavmeshes(navmeshes);
  } else {
    m_radius = 0.0f;
  }
}

void QXNavmeshVisibilityCache::AddNavmeshes(const QXTArray<QXTSmartPointer<QXNavmesh>>& navmeshes) {
  QXWriteLockHold hold(m_lock);
  for (uint32_t i = 0; i < navmeshes.GetSize(); ++i) {
    QXNavmesh* navmesh = navmeshes[i].Get();
    if (navmesh == nullptr) continue;
    const uint32_t key = navmesh->GetNavmeshID();
    QXNavmeshVisibilityRecord* record = nullptr;
    if (!m_records.Lookup(key, record)) {
      record = new QXNavmeshVisibilityRecord();
      m_records.Insert(key, record);
    }
    // Runs for records found in the table as well as for new ones.
    record->Build(*navmesh);
  }
}

bool QXNavmeshVisibilityCache::Apply(const QXPathingVisibilityMap::Pointer& map) const {
  QXReadLockHold hold(m_lock);
  QXPathingVisibilityMap::NavmeshArray navmeshes;
  for (auto it = m_records.Begin(); !it.IsEnd(); it.Next()) {
    if (QXNavmesh* navmesh = LoadedNavmesh(**it.GetValue())) navmeshes.Add(QXTSmartPointer<QXNavmesh>(navmesh));
  }
  // The navmeshes go into the map before any marks are applied, hence the two passes over the
  // records.
  map->AddNavmeshes(navmeshes);
  for (auto it = m_records.Begin(); !it.IsEnd(); it.Next()) {
    const QXNavmeshVisibilityRecord& record = **it.GetValue();
    if (LoadedNavmesh(record) != nullptr) record.Apply(*map);
  }
  return true;
}

bool QXNavmeshVisibilityCache::Capture(const QXPathingVisibilityMap::Pointer& map) {
  QXWriteLockHold hold(m_lock);
  const QXPathingVisibilityMap::NavmeshArray& navmeshes = map->GetNavmeshes();
  for (uint32_t i = 0; i < navmeshes.GetSize(); ++i) {
    QXNavmesh* navmesh = navmeshes[i].Get();
    const uint32_t key = navmesh->GetNavmeshID();
    QXNavmeshVisibilityRecord* record = nullptr;
    if (!m_records.Lookup(key, record)) {
      record = new QXNavmeshVisibilityRecord();
      // A navmesh the cache has not met gets its record from its info before the marks are
      // captured. Records of navmeshes outside the map are left alone.
      record->BuildFromInfo(navmesh->GetNavmeshInfo());
      m_records.Insert(key, record);
    }
    record->Capture(*map);
  }
  const uint32_t counted = map->m_visibleCount + map->m_notVisibleCount;
  // With 30 visible and 10 not visible the fraction is 0.75. A map with nothing counted gives 1,
  // which also avoids dividing by zero.
  m_visibleFraction = counted == 0 ? 1.0f : float(map->m_visibleCount) / float(counted);
  return true;
}

bool QXNavmeshVisibilityCache::Save(QXPathingStreamWrite& stream) const {
  bool written = stream.WriteUInt32(m_records.GetCount());
  for (auto it = m_records.Begin(); written && !it.IsEnd(); it.Next()) {
    written = stream.WriteUInt32(*it.GetKey()) && (*it.GetValue())->Save(stream);
  }
  return written && stream.WriteFloat(m_visibleFraction) && m_centre.Save(stream) && stream.WriteFloat(m_radius) &&
         stream.WriteFloat(m_maximumDistance);
}

bool QXNavmeshVisibilityCache::Load(QXPathingStreamRead& stream) {
  ClearRecords();
  uint32_t count = 0;
  // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
  // overflowing. The 4 is the key stored ahead of each record.
  bool read = stream.ReadUInt32(&count) &&
              count <= stream.GetBytesLeft() / (4 + QXNavmeshVisibilityRecord::kStoredMinimum);
  for (uint32_t i = 0; read && i < count; ++i) {
    uint32_t key = 0;
    auto* record = new QXNavmeshVisibilityRecord();
    read = stream.ReadUInt32(&key) && record->Load(stream);
    // A key stored twice keeps its last record.
    QXNavmeshVisibilityRecord* earlier = nullptr;
    // Stored keys 5, 7, 5 leave two records, the second 5 replacing the first, which is deleted
    // here because the table no longer owns it.
    if (read && m_records.Remove(key, earlier)) delete earlier;
    // Until Insert succeeds the new record belongs to this loop, so both a failed read and a
    // failed insert must delete it.
    if (!read || !m_records.Insert(key, record)) {
      delete record;
      read = false;
    }
  }
  read = read && stream.ReadFloat(&m_visibleFraction) && m_centre.Load(stream) && stream.ReadFloat(&m_radius) &&
         stream.ReadFloat(&m_maximumDistance);
  // Running short in the closing values also drops the records, but values already read, such as
  // the visible fraction, keep what the stream gave.
  if (!read) ClearRecords();
  return read;
}
