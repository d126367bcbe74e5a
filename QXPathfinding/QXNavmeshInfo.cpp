/*
 * Keeps and stores the summary record of one navmesh and the links that lead from it to others.
 * Both adjacency runs share one array, split by the standard count, and the setters replace whole
 * arrays together with their counts. Save and Load walk the same field order, so a change to one
 * needs the same change in the other. Loading goes through the same adjacency and door setters,
 * after checking that the counts fit their 16-bit fields.
 */
#include "QXPathfinding/QXNavmeshInfo.h"

#include <cstdio>

#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"
#include "QXPathfinding/QXTPathingFactory.h"

#define QX_NAVMESH_INFO_FILE "QXPathfinding\\QXNavmeshInfo"

namespace {

// A run of navmesh IDs: a count, then each as a form reference.
bool ReadRun(QXPathingStreamRead& stream, uint32_t id, const char* field, QXTArray<uint32_t>& out) {
  uint32_t count = 0;
  // The count is checked before the array is sized, so a damaged count cannot cause a huge
  // allocation.
  if (!stream.ReadUInt32(&count) || !CheckStoredCount(stream, "Navmesh info", id, field, count, 4)) return false;
  out.SetSize(count);
  for (uint32_t& navmesh : out) stream.ReadFormRef(&navmesh);
  return true;
}

}  // namespace

QXNavmeshInfo::QXNavmeshInfo() = default;

QXNavmeshInfo::~QXNavmeshInfo() = default;

bool QXNavmeshInfo::GetNavmesh(QXTSmartPointer<QXNavmesh>& out) const {
  // out is replaced even when no navmesh is loaded, dropping whatever it held. The info itself has
  // only a plain pointer, so it is the caller's reference that keeps the navmesh alive.
  out = m_navmesh;
  return m_navmesh != nullptr;
}

// Changes the bounds and their flag bit together, so the bit tells whether bounds are present.
void QXNavmeshInfo::SetBounds(const QXNavmeshExpandedBounds* expanded) {
  m_bounds.reset();
  if (expanded == nullptr) {
    m_flags &= uint8_t(~kFlagBounds);
    return;
  }
  m_bounds = std::make_unique<QXNavmeshBounds>();
  m_bounds->SetFromExpanded(*expanded);
  m_flags |= kFlagBounds;
}

bool QXNavmeshInfo::GetBounds(QXNavmeshExpandedBounds& out) const {
  if (!m_bounds) return false;
  m_bounds->Expand(out);
  return true;
}

// Copies both runs into one array: 2 standard and 3 preferred IDs take indices 0 to 1 and 2 to 4,
// with counts 5 and 2. The total must fit in 16 bits. The old array is freed before the copy, so
// neither input may point into it.
void QXNavmeshInfo::SetAdjacency(const uint32_t* standard, uint16_t standardCount, const uint32_t* preferred,
                                 uint16_t preferredCount) {
  const uint32_t total = uint32_t(standardCount) + preferredCount;
  m_adjacent.reset();
  if (total > 0) {
    m_adjacent = std::make_unique<uint32_t[]>(total);
    for (uint32_t i = 0; i < standardCount; ++i) m_adjacent[i] = standard[i];
    for (uint32_t i = 0; i < preferredCount; ++i) m_adjacent[standardCount + i] = preferred[i];
  }
  m_adjacencyCount = uint16_t(total);
  m_standardAdjacencyCount = standardCount;
}

void QXNavmeshInfo::SetDoors(const QXTSmartPointer<QXPathingDoor>* doors, uint16_t count) {
  m_doors.reset();
  if (count > 0) {
    m_doors = std::make_unique<QXTSmartPointer<QXPathingDoor>[]>(count);
    for (uint32_t i = 0; i < count; ++i) m_doors[i] = doors[i];
  }
  m_doorCount = count;
}

// Copies the remaining IDs in order, so the standard run stays in front of the preferred one.
void QXNavmeshInfo::RemoveAdjacency(uint16_t index) {
  if (!m_adjacent || index >= m_adjacencyCount) {
    QX_ASSERT_FILE(QX_NAVMESH_INFO_FILE, false, "Attempted invalid navmesh adjacency removal.");
    return;
  }
  std::unique_ptr<uint32_t[]> shorter;
  // Removing the last ID leaves a null array, the same state SetAdjacency gives for no IDs.
  if (m_adjacencyCount > 1) {
    shorter = std::make_unique<uint32_t[]>(m_adjacencyCount - 1u);
    for (uint32_t i = 0, j = 0; i < m_adjacencyCount; ++i) {
      if (i != index) shorter[j++] = m_adjacent[i];
    }
  }
  m_adjacent = std::move(shorter);
  --m_adjacencyCount;
  // The split moves only when a standard ID goes: from 5 IDs with 2 standard, removing index 1
  // leaves 4 with 1 standard, while removing index 3 leaves 4 with 2.
  if (index < m_standardAdjacencyCount) --m_standardAdjacencyCount;
}

// Passes on the navmesh's own ID and its adjacent ones, then lets each door and the parent cell
// pass on theirs. Null doors and a null cell are skipped.
void QXNavmeshInfo::VisitNumericIDs(QXPathingNumericIDVisitor& visitor) {
  visitor.Visit(m_navmeshID);
  for (uint32_t i = 0; i < m_adjacencyCount; ++i) visitor.Visit(m_adjacent[i]);
  for (uint32_t i = 0; i < m_doorCount; ++i) {
    if (QXPathingDoor* door = m_doors[i].GetChecked()) door->VisitNumericIDs(visitor);
  }
  if (QXPathingCell* cell = m_parentCell.GetChecked()) cell->VisitNumericIDs(visitor);
}

bool QXNavmeshInfo::LoadReference(QXPathingStreamRead& stream, QXNavmeshInfo*& out) {
  uint32_t id = 0;
  const bool read = stream.ReadFormRef(&id);
  // An ID of 0 means no info and skips the lookup. The return value speaks only for the read, so
  // callers must test out for null even after true.
  QXNavmeshInfoMap* map = id != 0 ? QXNavmeshInfoMap::GetSingleton() : nullptr;
  out = map != nullptr ? map->GetNavmeshInfo(id) : nullptr;
  return read;
}

bool QXNavmeshInfo::SaveReference(QXPathingStreamWrite& stream, const QXNavmeshInfo* info) {
  return stream.WriteFormRef(info != nullptr ? info->m_navmeshID : 0);
}

void QXNavmeshInfo::GetDescription(char* buffer, size_t size) const {
  if (!m_parentCell) {
    std::snprintf(buffer, size, "0x%08x (%s)", m_navmeshID, "<Unknown Cell>");
    return;
  }
  // Starts as an empty string, so the format below has valid text even if the cell writes nothing.
  char name[260] = "";
  m_parentCell->GetDescription(name, sizeof name);
  std::snprintf(buffer, size, "0x%08x (%s)", m_navmeshID, name);
}

void QXNavmeshInfo::GetCellName(char* buffer, size_t size, const char* unknown) const {
  if (m_parentCell) {
    m_parentCell->GetDescription(buffer, size);
  } else {
    std::snprintf(buffer, size, "%s", unknown);
  }
}

bool QXNavmeshInfo::Save(QXPathingStreamWrite& stream) const {
  // Once a write fails, ok stays false and the && chains skip the writes that follow.
  bool ok = stream.WriteFormRef(m_navmeshID) && stream.WriteUInt32(m_flags) && WritePathingPoint(stream, m_centre) &&
            stream.WriteFloat(m_preferredFraction);
  // Capped at the total, so the preferred count written below cannot wrap below 0.
  const uint32_t standard = m_standardAdjacencyCount < m_adjacencyCount ? m_standardAdjacencyCount : m_adjacencyCount;
  ok = ok && stream.WriteUInt32(standard);
  for (uint32_t i = 0; i < standard; ++i) ok = ok && stream.WriteFormRef(m_adjacent[i]);
  ok = ok && stream.WriteUInt32(m_adjacencyCount - standard);
  for (uint32_t i = standard; i < m_adjacencyCount; ++i) ok = ok && stream.WriteFormRef(m_adjacent[i]);
  ok = ok && stream.WriteUInt32(m_doorCount);
  for (uint32_t i = 0; i < m_doorCount; ++i) ok = ok && QXTPathingFactory<QXPathingDoor>::SaveSmartPointer(stream, m_doors[i]);
  // Whether bounds follow is decided by the pointer, not by the flag bit, and they are written in
  // expanded form.
  ok = ok && stream.WriteBool(m_bounds != nullptr);
  if (m_bounds) {
    QXNavmeshExpandedBounds expanded;
    m_bounds->Expand(expanded);
    ok = ok && expanded.Save(stream);
  }
  return ok && QXTPathingFactory<QXPathingCell>::SaveSmartPointer(stream, m_parentCell);
}

// Fills the info in place, step by step. Each array is read into a local one first, so a failure
// inside a run or the door list leaves the previous array in place.
bool QXNavmeshInfo::Load(QXPathingStreamRead& stream) {
  // 1. ID, flags (low byte), centre and fraction.
  uint32_t flags = 0;
  if (!stream.ReadFormRef(&m_navmeshID) || !stream.ReadUInt32(&flags)) return false;
  m_flags = uint8_t(flags);
  ReadPathingPoint(stream, m_centre);
  if (!stream.ReadFloat(&m_preferredFraction)) return false;
  QX_ASSERT_FILE(QX_NAVMESH_INFO_FILE, m_preferredFraction >= 0.0f && m_preferredFraction <= 1.0f,
                 "Hey, no fair going outside the lines!");
  // 2. The two adjacency runs, standard first.
  QXTArray<uint32_t> standard;
  QXTArray<uint32_t> preferred;
  if (!ReadRun(stream, m_navmeshID, "standard adjacency", standard) ||
      !ReadRun(stream, m_navmeshID, "preferred adjacency", preferred)) {
    return false;
  }
  // Added in 64 bits so the sum of two 32-bit counts cannot wrap, and tested before the counts are
  // narrowed to 16 bits below.
  if (uint64_t(standard.GetSize()) + preferred.GetSize() > kMaxCount) {
    QX_ASSERT_FILE(QX_NAVMESH_INFO_FILE, false, "Adjacent mesh overflow.");
    return false;
  }
  SetAdjacency(standard.GetData(), uint16_t(standard.GetSize()), preferred.GetData(), uint16_t(preferred.GetSize()));
  // 3. The doors; each takes at least its key.
  uint32_t count = 0;
  if (!stream.ReadUInt32(&count) || !CheckStoredCount(stream, "Navmesh info", m_navmeshID, "door", count, 4)) return false;
  if (count > kMaxCount) {
    QX_ASSERT_FILE(QX_NAVMESH_INFO_FILE, false, "Connected Door count overflow.");
    return false;
  }
  QXTArray<QXTSmartPointer<QXPathingDoor>> doors;
  doors.SetSize(count);
  for (QXTSmartPointer<QXPathingDoor>& door : doors) {
    if (!QXTPathingFactory<QXPathingDoor>::LoadSmartPointer(stream, door)) return false;
  }
  SetDoors(doors.GetData(), uint16_t(count));
  // 4. The bounds; the flags byte keeps its stored bounds bit.
  bool hasBounds = false;
  if (!stream.ReadBool(&hasBounds)) return false;
  // The old bounds go before the new ones are read, so a failed read leaves none.
  m_bounds.reset();
  if (hasBounds) {
    QXNavmeshExpandedBounds expanded;
    if (!expanded.Load(stream)) return false;
    m_bounds = std::make_unique<QXNavmeshBounds>();
    m_bounds->SetFromExpanded(expanded);
  }
  // 5. The parent cell.
  return QXTPathingFactory<QXPathingCell>::LoadSmartPointer(stream, m_parentCell);
}

void AddLoadedNavmeshesToMap(const QXTArray<QXNavmeshInfo*>& infos, QXLoadedNavmeshArray& out) {
  for (QXNavmeshInfo* info : infos) {
    // A null info adds nothing, while an info without a loaded navmesh adds a null entry. For a
    // loaded info, a null and an unloaded info, out gains two entries, so positions in the two
    // arrays match only when no info is null.
    if (info == nullptr) continue;
    QXTSmartPointer<QXNavmesh> navmesh;
    info->GetNavmesh(navmesh);
    out.Add(navmesh);
  }
}

bool QXNavmeshTriangleReference::Save(QXPathingStreamWrite& stream) const {
  return stream.WriteFormRef(navmeshID) && stream.WriteUInt16(triangle);
}

// The triangle is read only if the ID was, and otherwise keeps its old value.
bool QXNavmeshTriangleReference::Load(QXPathingStreamRead& stream) {
  return stream.ReadFormRef(&navmeshID) && stream.ReadUInt16(&triangle);
}
