/*
 * Keeps the visibility marks of a navmesh as one heap object per grid cell. Build makes blank
 * cells, Capture and Apply pass a visibility map to each cell in turn, and Save and Load stream
 * the count, the cells and then the navmesh reference in that same order. Build and Load both go
 * through ClearCells before filling the array, which frees the old cells.
 */
#include "QXPathfinding/QXNavmeshVisibilityRecord.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshCellVisibility.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

QXNavmeshVisibilityRecord::~QXNavmeshVisibilityRecord() { ClearCells(); }

void QXNavmeshVisibilityRecord::ClearCells() {
  for (uint32_t i = 0; i < m_cells.GetSize(); ++i) delete m_cells[i];
  m_cells.Clear(true);
}

void QXNavmeshVisibilityRecord::Build(QXNavmesh& navmesh) {
  const int32_t cells = navmesh.GetGrid().GetCellCount();
  const uint32_t count = cells > 0 ? uint32_t(cells) : 0;
  // Returning early keeps the marks the cells already hold; rebuilding would replace them with
  // blank cells.
  if (m_navmeshInfo != nullptr && m_cells.GetSize() == count) return;
  ClearCells();
  for (uint32_t i = 0; i < count; ++i) m_cells.Add(new QXNavmeshCellVisibility(navmesh.GetNavmeshInfo(), i));
  m_navmeshInfo = navmesh.GetNavmeshInfo();
}

void QXNavmeshVisibilityRecord::BuildFromInfo(QXNavmeshInfo* info) {
  // Set before Build, whose early return needs a non-null info: 16 loaded cells for a 16-cell grid
  // then survive with their marks.
  m_navmeshInfo = info;
  QXNavmesh* navmesh = nullptr;
  if (info != nullptr && info->PeekNavmesh(navmesh)) {
    Build(*navmesh);
  } else {
    m_navmeshInfo = nullptr;
  }
}

bool QXNavmeshVisibilityRecord::Apply(QXPathingVisibilityMap& map) const {
  for (uint32_t i = 0; i < m_cells.GetSize(); ++i) m_cells[i]->Apply(map);
  return true;
}

bool QXNavmeshVisibilityRecord::Capture(const QXPathingVisibilityMap& map) {
  for (uint32_t i = 0; i < m_cells.GetSize(); ++i) m_cells[i]->Capture(map);
  return true;
}

bool QXNavmeshVisibilityRecord::Save(QXPathingStreamWrite& stream) const {
  bool written = stream.WriteUInt32(m_cells.GetSize());
  for (uint32_t i = 0; written && i < m_cells.GetSize(); ++i) written = m_cells[i]->Save(stream);
  return written && QXNavmeshInfo::SaveReference(stream, m_navmeshInfo);
}

bool QXNavmeshVisibilityRecord::Load(QXPathingStreamRead& stream) {
  ClearCells();
  uint32_t count = 0;
  if (!stream.ReadUInt32(&count)) return false;
  // Checked before the loop so that a damaged count cannot drive a huge allocation; dividing
  // avoids the overflow a multiplication could have.
  if (count > stream.GetBytesLeft() / QXNavmeshCellVisibility::kStoredMinimum) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto* cell = new QXNavmeshCellVisibility();
    // Added before it is loaded, so a cell whose Load fails is already owned and ClearCells still
    // frees it.
    m_cells.Add(cell);
    if (!cell->Load(stream)) return false;
  }
  return QXNavmeshInfo::LoadReference(stream, m_navmeshInfo);
}
