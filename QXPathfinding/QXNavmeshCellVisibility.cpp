/*
 * Moves the visibility marks of one grid cell between a per-navmesh mark array in the map and a
 * compact stored form. Capture and Apply both go through Find, which resolves the navmesh, the
 * map's mark array and the cell's triangle list, and checks the indices before a mark is touched.
 * Marks are matched to triangles by position in that list, so they mean something only against the
 * same grid. Save and Load carry the same state through a stream in one fixed field order.
 */
#include "QXPathfinding/QXNavmeshCellVisibility.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXPathingVisibilityMap.h"

bool QXNavmeshCellVisibility::Find(const QXPathingVisibilityMap& map, int8_t*& marks,
                                   const QXTArray<uint16_t>*& triangles) const {
  QXNavmesh* navmesh = nullptr;
  if (m_navmeshInfo == nullptr || !m_navmeshInfo->PeekNavmesh(navmesh)) return false;
  marks = map.GetNavmeshMarks(m_navmeshInfo->m_navmeshID);
  // The default kNoCell fails this range test too, and passing it keeps the cast to int32_t below
  // in range.
  if (marks == nullptr || m_cellIndex >= uint32_t(navmesh->GetGrid().GetCellCount())) return false;
  triangles = navmesh->GetGrid().GetCellByIndex(int32_t(m_cellIndex));
  if (triangles == nullptr) return false;
  // A stored triangle index past the navmesh would write outside its marks.
  const uint32_t count = navmesh->GetTriangleCount();
  for (uint32_t i = 0; i < triangles->GetSize(); ++i) {
    if ((*triangles)[i] >= count) return false;
  }
  return true;
}

bool QXNavmeshCellVisibility::Apply(QXPathingVisibilityMap& map) const {
  int8_t* marks = nullptr;
  const QXTArray<uint16_t>* triangles = nullptr;
  if (!Find(map, marks, triangles)) return false;
  if (!m_marks.IsEmpty()) {
    // Loaded marks may differ in number from the cell's present triangle list, so only the
    // positions both have are written.
    const uint32_t count = m_marks.GetSize() < triangles->GetSize() ? m_marks.GetSize() : triangles->GetSize();
    for (uint32_t i = 0; i < count; ++i) marks[(*triangles)[i]] = m_marks[i];
  } else if (m_allVisible) {
    for (uint32_t i = 0; i < triangles->GetSize(); ++i) marks[(*triangles)[i]] = 3;
  } else {
    for (uint32_t i = 0; i < triangles->GetSize(); ++i) {
      int8_t& mark = marks[(*triangles)[i]];
      // Marks already computed stay as they are; only kNotComputed turns into 0.
      if (mark == QXPathingVisibilityMap::kNotComputed) mark = 0;
    }
  }
  return true;
}

bool QXNavmeshCellVisibility::Capture(const QXPathingVisibilityMap& map) {
  int8_t* marks = nullptr;
  const QXTArray<uint16_t>* triangles = nullptr;
  if (!Find(map, marks, triangles)) return false;
  if (!m_marks.SetSize(triangles->GetSize())) return false;
  // Starts true and is cleared by the first mark below 1 or equal to kNotComputed, so a cell with
  // an empty triangle list also ends up all visible.
  m_allVisible = true;
  for (uint32_t i = 0; i < triangles->GetSize(); ++i) {
    m_marks[i] = marks[(*triangles)[i]];
    if (m_marks[i] < 1 || m_marks[i] == QXPathingVisibilityMap::kNotComputed) m_allVisible = false;
  }
  // Apply looks at m_marks first and at the flag only when it is empty, so the marks have to go
  // for the flag to take effect.
  if (m_allVisible) m_marks.Clear(true);
  return true;
}

bool QXNavmeshCellVisibility::Save(QXPathingStreamWrite& stream) const {
  bool written = stream.WriteBool(m_allVisible) && stream.WriteUInt32(m_marks.GetSize());
  for (uint32_t i = 0; written && i < m_marks.GetSize(); ++i) written = stream.WriteInt8(m_marks[i]);
  return written && QXNavmeshInfo::SaveReference(stream, m_navmeshInfo) && stream.WriteUInt32(m_cellIndex);
}

bool QXNavmeshCellVisibility::Load(QXPathingStreamRead& stream) {
  uint32_t count = 0;
  if (!stream.ReadBool(&m_allVisible) || !stream.ReadUInt32(&count)) return false;
  // Each mark takes one byte in the stream, so a count above the bytes left can't be genuine and
  // is refused before the array is sized from it.
  if (count > stream.GetBytesLeft() || !m_marks.SetSize(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!stream.ReadInt8(&m_marks[i])) return false;
  }
  return QXNavmeshInfo::LoadReference(stream, m_navmeshInfo) && stream.ReadUInt32(&m_cellIndex);
}
