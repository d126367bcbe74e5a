// QXNavmesh's run-time blockers: the closed doors over its triangles and the
// obstacles the cutter lays over it.

#include "QXPathfinding/QXNavmesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXTScatterTable.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXPathfinding/QXNavmeshObstacleCutter.h"
#include "QXPathfinding/QXPathfindingSettings.h"

// When no entry matches, the result is false and out keeps whatever it held before the call, so
// callers must check the result before reading the list.
bool QXNavmesh::GetClosedDoorsOnTriangle(uint16_t triangle, QXTArray<QXTSmartPointer<QXPathingDoor>>& out) const {
  bool found = false;
  for (uint32_t i = 0; i < m_closedDoors.GetSize(); ++i) {
    const QXNavmeshDoorPortal& entry = m_closedDoors.GetAt(i);
    if (entry.triangle != triangle) continue;
    if (!found) {
      found = true;
      // Emptied only at the first match. The number of closed-door entries is the upper limit of
      // what can be added, so the list needs no growth below.
      out.Clear(false);
      out.SetAllocSize(m_closedDoors.GetSize());
    }
    if (!out.Contains(entry.door)) out.Add(entry.door);
  }
  return found;
}

namespace {

// Keys of 16 bits hash to themselves.
struct TriangleIndexHash {
  static uint32_t Hash(uint16_t key) { return key; }
  static bool IsEqual(uint16_t a, uint16_t b) { return a == b; }
};

void TriangleBoxOf(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, NiPoint3& low, NiPoint3& high) {
  low = NiPoint3(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
  high = NiPoint3(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
}

}  // namespace

// Collects the enabled triangles the box stands on: grid cells give the candidates, a bounds test
// drops the distant ones, and exact tests decide. Triangles already in out stay there and are not
// added twice.
template <class List>
void QXNavmesh::CollectUnderObstacle(const QXNavmeshObstacle& box, const NiPoint3& offset, List& out) const {
  // 1. The height limits.
  const float below = QXPathfindingSettings::MaxHeightFromNavmeshToObstacleBoxBottom().GetFloat();
  const float above = QXPathfindingSettings::MaxHeightFromObstacleBoxToNavmesh().GetFloat();
  // 2. The footprint in the box's frame, at its bottom.
  const NiPoint3& low = box.m_localMinimum;
  const NiPoint3& high = box.m_localMaximum;
  // The corners run around the rectangle, so each one and the next form a side. A positive offset
  // widens the rectangle on both sides and a negative one narrows it: low.x 0, high.x 10 and
  // offset.x -4.9 leave 4.9 to 5.1.
  const NiPoint3 footprint[4] = {{low.x - offset.x, low.y - offset.y, low.z},
                                 {low.x - offset.x, high.y + offset.y, low.z},
                                 {high.x + offset.x, high.y + offset.y, low.z},
                                 {high.x + offset.x, low.y - offset.y, low.z}};
  const NiPoint3 wideLow = box.m_worldMinimum - offset;
  const NiPoint3 wideHigh = box.m_worldMaximum + offset;
  const FindTriangleForLocationFilterCheckDeltaZ filter(below, above);
  // 3. The grid cells under the box.
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  m_grid.GetCellCoordinates(box.m_worldMinimum, x0, y0);
  m_grid.GetCellCoordinates(box.m_worldMaximum, x1, y1);
  for (int32_t iy = y0; iy <= y1; ++iy) {
    for (int32_t ix = x0; ix <= x1; ++ix) {
      const QXNavmeshGrid::Cell* cell = m_grid.GetCellAt(ix, iy);
      for (uint32_t k = 0; cell != nullptr && k < cell->GetSize(); ++k) {
        const uint16_t t = cell->GetAt(k);
        const QXNavmeshTriangle* record = GetTriangle(t);
        NiPoint3 v[3];
        // A triangle can be listed in several cells, so one taken from an earlier cell is skipped
        // here. Disabled triangles have been replaced by a cut and no longer count as ground.
        if (record == nullptr || (record->flags & QXNavmeshTriangle::kDisabled) != 0 || out.Contains(t) ||
            !GetTriangleVertices(t, v[0], v[1], v[2])) {
          continue;
        }
        NiPoint3 triangleLow, triangleHigh;
        TriangleBoxOf(v[0], v[1], v[2], triangleLow, triangleHigh);
        // The height limits stretch the triangle's bounds instead of the box's. With below = 50
        // and a box bottom at 100, a triangle whose top is at 60 reaches 110 and passes, while one
        // at 40 reaches 90 and is dropped.
        triangleHigh.z += below;
        triangleLow.z -= above;
        if (!(wideHigh.x > triangleLow.x && wideLow.x < triangleHigh.x && wideHigh.y > triangleLow.y &&
              wideLow.y < triangleHigh.y && wideHigh.z > triangleLow.z && wideLow.z < triangleHigh.z)) {
          continue;
        }
        float difference = 0.0f;
        // Three tests cover the ways to overlap: the triangle's centre in the box catches small
        // triangles under it, the box's position over the triangle catches a box that lies within
        // one large triangle, and the edge crossings below catch partial overlaps. The first two
        // use the box without the offset.
        bool taken = QXNavmeshObstacle::ContainsPoint(box, GetTriangleCenter(t), below, above) ||
                     IsPointOverTriangle(t, box.m_position, filter, difference);
        for (int32_t e = 0; !taken && e < 3; ++e) {
          // In the box's frame the footprint is an axis-aligned rectangle even when the box is
          // turned, so the edges are brought there rather than the corners out.
          const NiPoint3 a = box.ToLocal(v[e]);
          const NiPoint3 b = box.ToLocal(v[(e + 1) % 3]);
          for (int32_t side = 0; !taken && side < 4; ++side) {
            NiPoint3 crossing;
            if (!QXNavmeshMath::SegmentCrossPoint(a, b, footprint[side], footprint[(side + 1) % 4], crossing)) {
              continue;
            }
            // Only the world height of the crossing is needed, so the third row of the rotation is
            // enough to turn it back. A crossing in plan alone does not count, since the edge may
            // belong to a floor far above or below the box.
            const float* row = box.m_rotation[2];
            const float height = box.m_position.z + row[0] * crossing.x + row[1] * crossing.y + row[2] * crossing.z;
            taken = height >= box.m_worldMinimum.z - below - offset.z &&
                    height <= box.m_worldMaximum.z + above + offset.z;
          }
        }
        if (taken) out.Add(t);
      }
    }
  }
}

void QXNavmesh::CollectTrianglesUnderObstacle(const QXNavmeshObstacle& box, const NiPoint3& offset,
                                              QXTArray<uint16_t>& out) const {
  CollectUnderObstacle(box, offset, out);
}

void QXNavmesh::CollectTrianglesUnderObstacle(const QXNavmeshObstacle& box, const NiPoint3& offset,
                                              QXTArray<uint16_t, QXScrapArrayAllocator>& out) const {
  CollectUnderObstacle(box, offset, out);
}

// Flags the triangles under the closed door and lists one entry for each pair of door and
// triangle. The result is true on every path, so it does not tell whether a triangle was found.
bool QXNavmesh::AddClosedDoor(const QXTSmartPointer<QXPathingDoor>& door, const QXNavmeshObstacle* box) {
  if (box == nullptr) {
    ReportAssertionFailure(QX_NAVMESH_FILE, __LINE__, "QXNavmesh::AddClosedDoor() - no obstacle data?");
    return true;
  }
  // A slab 0.02 of the door's thickness around its middle plane.
  const NiPoint3 extent = box->m_localMaximum - box->m_localMinimum;
  const float sizes[3] = {std::fabs(extent.x), std::fabs(extent.y), std::fabs(extent.z)};
  // Picks the thinnest axis. Extents of 10, 120 and 200 choose x; equal sizes favour y over x, and
  // z over both.
  int axis = sizes[1] <= sizes[0] ? 1 : 0;
  if (sizes[2] <= sizes[axis]) axis = 2;
  float offset[3] = {0.0f, 0.0f, 0.0f};
  // The collector moves both faces by the offset, so -0.49 on each side leaves 0.02 of the size: a
  // thickness of 10 gives an offset of -4.9 and a slab 0.2 wide.
  offset[axis] = -0.49f * sizes[axis];
  QXTArray<uint16_t, QXScrapArrayAllocator> triangles;
  CollectTrianglesUnderObstacle(*box, NiPoint3(offset[0], offset[1], offset[2]), triangles);
  for (uint32_t i = 0; i < triangles.GetSize(); ++i) {
    const uint16_t t = triangles.GetAt(i);
    QXNavmeshTriangle* record = GetTriangle(t);
    if (record == nullptr) continue;
    // The flag is shared by all doors over the triangle, which is why RemoveClosedDoor counts the
    // remaining entries before it clears it.
    record->flags |= QXNavmeshTriangle::kClosedDoor;
    bool listed = false;
    for (uint32_t k = 0; !listed && k < m_closedDoors.GetSize(); ++k) {
      const QXNavmeshDoorPortal& entry = m_closedDoors.GetAt(k);
      listed = entry.triangle == t && entry.door && door && entry.door->IsSameDoor(*door);
    }
    if (!listed) m_closedDoors.Add({door, t});
  }
  return true;
}

// Drops the door's entries in one pass while counting, for each triangle met, the entries of other
// doors that stay. With A on 7, B on 7 and A on 9, removing A leaves a count of 1 for 7 and 0 for
// 9, so only 9 loses its flag.
bool QXNavmesh::RemoveClosedDoor(const QXPathingDoor& door) {
  QXTScatterTable<uint16_t, uint32_t, TriangleIndexHash, QXTScatterTableScrapAllocator> remaining(
      m_closedDoors.GetSize());
  for (uint32_t i = 0; i < m_closedDoors.GetSize();) {
    const uint16_t t = m_closedDoors.GetAt(i).triangle;
    uint32_t count = 0;
    remaining.Lookup(t, count);
    const bool removed = m_closedDoors.GetAt(i).door && m_closedDoors.GetAt(i).door->IsSameDoor(door);
    if (removed) {
      // The index stays where it is, because another entry may now occupy this slot and must be
      // checked too.
      m_closedDoors.RemoveFast(i, 1);
    } else {
      ++count;
      ++i;
    }
    // The count is written back for removed entries as well. Otherwise a triangle whose only door
    // was removed would be missing from the table and would keep its flag.
    remaining.Remove(t);
    remaining.Insert(t, count);
  }
  for (auto it = remaining.Begin(); !it.IsEnd(); it.Next()) {
    // An entry may name a triangle beyond the current end of the array; there is no flag to clear
    // for it.
    QXNavmeshTriangle* record = *it.GetValue() == 0 && *it.GetKey() < GetTriangleCount() ? GetTriangle(*it.GetKey())
                                                                                          : nullptr;
    if (record != nullptr) record->flags &= ~QXNavmeshTriangle::kClosedDoor;
  }
  return true;
}

bool QXNavmesh::ApplyObstacle(QXNavmeshObstacle& box, QXNavmeshObstacleScratch& scratch) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  QXNavmeshObstacleCutter cutter;
  const bool applied = cutter.Apply(*this, box, scratch);
  cutter.Finish();
  return applied;
}

// Records stay in the order of their cuts. RemoveObstacleAt relies on this, since the geometry of
// a later cut follows that of an earlier one in the arrays.
uint32_t QXNavmesh::AddObstacle(const QXTSmartPointer<QXNavmeshObstacleCutRecord>& record) {
  return m_obstacles.Add(record);
}

int32_t QXNavmesh::FindObstacle(const QXNavmeshObstacle& box) const {
  // Boxes are matched by address, so an equal box in another object is not found.
  for (uint32_t i = 0; i < m_obstacles.GetSize(); ++i) {
    if (m_obstacles.GetAt(i) && m_obstacles.GetAt(i)->key.Get() == &box) return int32_t(i);
  }
  return -1;
}

// Gives the highest depth mark on the triangles the cut disabled or borders on, or 0 when there
// are none. The mark sits in bits 13 to 15, so flags of 0x6000 mean depth 3, and it stops at 7
// however many cuts overlap.
uint32_t QXNavmesh::GetObstacleDepth(const QXNavmeshObstacleCutRecord& record) const {
  uint32_t depth = 0;
  const auto deepest = [this, &depth](uint32_t index) {
    const QXNavmeshTriangle* triangle = index < GetTriangleCount() ? GetTriangle(index) : nullptr;
    if (triangle != nullptr) depth = std::max(depth, QXNavmeshObstacleCutter::GetDepth(triangle->flags));
  };
  for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) deepest(record.disabledTriangles[i]);
  for (uint32_t i = 0; i < record.boundsTriangles.GetSize(); ++i) deepest(record.boundsTriangles[i].triangle);
  return depth;
}

bool QXNavmesh::RemoveObstacle(const QXNavmeshObstacle& box, QXNavmeshObstacleScratch& scratch) {
  const int32_t index = FindObstacle(box);
  return index >= 0 && RemoveObstacleAt(uint32_t(index), scratch);
}

// True when the later cut disabled or borders on a triangle that the earlier one added, disabled
// or borders on. Border triangles count because both cuts changed their links.
bool QXNavmesh::DependsOn(const QXNavmeshObstacleCutRecord& later, const QXNavmeshObstacleCutRecord& earlier) const {
  const auto touched = [&earlier](uint32_t t) {
    // The range is half open: a first triangle of 100 with 6 added covers 100 to 105.
    if (t >= earlier.firstAddedTriangle && t < earlier.firstAddedTriangle + earlier.addedTriangleCount) return true;
    if (earlier.disabledTriangles.Contains(uint16_t(t))) return true;
    for (uint32_t i = 0; i < earlier.boundsTriangles.GetSize(); ++i) {
      if (earlier.boundsTriangles[i].triangle == t) return true;
    }
    return false;
  };
  for (uint32_t i = 0; i < later.disabledTriangles.GetSize(); ++i) {
    if (touched(later.disabledTriangles[i])) return true;
  }
  for (uint32_t i = 0; i < later.boundsTriangles.GetSize(); ++i) {
    if (touched(later.boundsTriangles[i].triangle)) return true;
  }
  return false;
}

// Takes one cut out in the way its position allows, because geometry can only be cut off the end
// of the arrays. The result is true even for an index out of range or an empty slot. Indices held
// by the caller may be stale afterwards, as other records can leave or move.
bool QXNavmesh::RemoveObstacleAt(uint32_t index, QXNavmeshObstacleScratch& scratch) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  const uint32_t count = m_obstacles.GetSize();
  if (index >= count || !m_obstacles.GetAt(index)) return true;
  // This reference keeps the record alive after its slot is removed from the list below.
  QXTSmartPointer<QXNavmeshObstacleCutRecord> removed = m_obstacles.GetAt(index);
  QXNavmeshObstacleCutter cutter;
  // Whether a later obstacle has cut into the removed one's triangles. The
  // depth marks on its own triangles do not tell: an obstacle without bounds
  // triangles (it covers a whole navmesh piece) has none, however many later
  // cuts went into the triangles it added; the records themselves do.
  bool dependent = false;
  for (uint32_t j = index + 1; !dependent && j < count; ++j) {
    const QXNavmeshObstacleCutRecord* later = m_obstacles.GetAt(j).Get();
    dependent = later != nullptr && later->kind == QXNavmeshObstacleCutRecord::kApplied && DependsOn(*later, *removed);
  }
  // Withdrawn records directly below the top leave with it.
  const auto dropWithdrawn = [this, &cutter](uint32_t below) {
    // Walks down from the given index and stops at the first record that is still applied. Undo
    // has to come before the slot is removed, since it accepts only the navmesh's last record.
    for (uint32_t j = below; j-- > 0;) {
      QXTSmartPointer<QXNavmeshObstacleCutRecord> record = m_obstacles.GetAt(j);
      if (record && record->kind != QXNavmeshObstacleCutRecord::kWithdrawn) break;
      if (record) cutter.Undo(*this, *record);
      m_obstacles.RemoveRange(j, 1);
    }
  };
  if (index + 1 == count) {
    // 2. The newest: undone completely.
    if (removed->kind == QXNavmeshObstacleCutRecord::kApplied) cutter.Restore(*this, *removed, scratch);
    // Restore must come first: it brings the old triangles back and disables the added ones, and
    // Undo then cuts those off. A record that is already withdrawn needs only the Undo.
    cutter.Undo(*this, *removed);
    m_obstacles.RemoveRange(index, 1);
    dropWithdrawn(index);
  } else if (dependent) {
    // 3. Later cuts go into it: take them out with it, newest first, and cut
    // them in again from the newest down. The list of their boxes grows
    // with however many there are.
    QXTArray<QXTSmartPointer<QXNavmeshObstacle>> boxes;
    // Going down makes each record the last one when its turn for Undo comes. All records above
    // the index go, including those that do not depend on it, because their geometry lies behind
    // it.
    for (uint32_t j = count; j-- > index;) {
      QXTSmartPointer<QXNavmeshObstacleCutRecord> record = m_obstacles.GetAt(j);
      if (record && record->kind == QXNavmeshObstacleCutRecord::kApplied) {
        cutter.Restore(*this, *record, scratch);
        // The box is noted before its record goes. The removed obstacle itself and withdrawn
        // records are left out, so they are not cut in again.
        if (j > index) boxes.Add(record->key);
      }
      if (record) cutter.Undo(*this, *record);
      m_obstacles.RemoveRange(j, 1);
    }
    dropWithdrawn(index);
    // The order of the records changes here: with records 0 to 4 and index 1, the boxes of 4, 3
    // and 2 are cut in again in that order, behind record 0.
    for (uint32_t k = 0; k < boxes.GetSize(); ++k) {
      if (boxes.GetAt(k)) cutter.Apply(*this, *boxes.GetAt(k), scratch);
    }
  } else if (removed->kind == QXNavmeshObstacleCutRecord::kApplied) {
    // 4. Withdrawn; it leaves once everything above it has gone.
    cutter.Restore(*this, *removed, scratch);
  }
  cutter.Finish();
  return true;
}

// The saved entries of the copy still point to the same records as the original's;
// DetachCutRecords redirects them. The caller takes ownership of the new object.
QXNavmeshObstacleCutRecord* QXNavmeshObstacleCutRecord::Clone() const {
  auto* copy = new QXNavmeshObstacleCutRecord;
  copy->kind = kind;
  copy->key = key;
  copy->savedVertexCount = savedVertexCount;
  copy->addedVertexCount = addedVertexCount;
  copy->firstAddedTriangle = firstAddedTriangle;
  copy->addedTriangleCount = addedTriangleCount;
  copy->disabledTriangles = disabledTriangles;
  copy->boundsTriangles = boundsTriangles;
  copy->portalRemaps = portalRemaps;
  copy->addedVertices = addedVertices;
  EntryMap::Position position = savedEntries.GetFirstPos();
  while (position != nullptr) {
    uint16_t triangle = 0;
    QXTSmartPointer<QXNavmeshObstacleCutRecord> entry;
    savedEntries.GetNext(position, triangle, entry);
    copy->savedEntries.SetAt(triangle, entry);
  }
  return copy;
}

// Gives this navmesh its own copies of its cut records. All are copied before any reference is
// redirected, as a saved entry may point to any record in the list.
void QXNavmesh::DetachCutRecords() {
  std::vector<std::pair<const QXNavmeshObstacleCutRecord*, QXTSmartPointer<QXNavmeshObstacleCutRecord>>> copies;
  for (uint32_t i = 0; i < m_obstacles.GetSize(); ++i) {
    if (!m_obstacles[i]) continue;
    QXTSmartPointer<QXNavmeshObstacleCutRecord> copy(m_obstacles[i]->Clone());
    copies.emplace_back(m_obstacles[i].Get(), copy);
    m_obstacles[i] = copy;
  }
  const auto follow = [&copies](QXTSmartPointer<QXNavmeshObstacleCutRecord>& entry) {
    // A reference to a record outside the list matches nothing and stays as it is.
    for (const auto& [original, copy] : copies) {
      if (entry.Get() == original) entry = copy;
    }
  };
  const auto remap = [&follow](QXNavmeshObstacleCutRecord::EntryMap& map) {
    std::vector<std::pair<uint16_t, QXTSmartPointer<QXNavmeshObstacleCutRecord>>> entries;
    QXNavmeshObstacleCutRecord::EntryMap::Position position = map.GetFirstPos();
    while (position != nullptr) {
      uint16_t triangle = 0;
      QXTSmartPointer<QXNavmeshObstacleCutRecord> entry;
      map.GetNext(position, triangle, entry);
      follow(entry);
      entries.emplace_back(triangle, entry);
    }
    // Written back only after the walk, so that the map is not changed while a position in it is
    // in use.
    for (const auto& [triangle, entry] : entries) map.SetAt(triangle, entry);
  };
  if (m_cutTriangles != nullptr) remap(*m_cutTriangles);
  for (const auto& copied : copies) remap(copied.second->savedEntries);
}

// Works from the newest record down, which spares the dependent case its cutting in again. The
// portal changes go into a local list and are dropped with it.
void QXNavmesh::RemoveAllObstacles() {
  QXNavmeshObstacleScratch scratch;
  for (uint32_t i = m_obstacles.GetSize(); i-- > 0;) {
    // One removal can take withdrawn records below it along. With 5 records and 2 and 3 withdrawn,
    // removing 4 leaves two, so indices 3 and 2 are skipped.
    if (i < m_obstacles.GetSize()) RemoveObstacleAt(i, scratch);
  }
}
