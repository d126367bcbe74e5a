// QXNavmesh's and QXNavmeshGrid's stored layout.

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

// Save writes this at the head of a navmesh, but Load does not compare it, so raising it alone
// does not make Load tell layouts apart.
constexpr uint32_t kVersion = 12;

}  // namespace

// Writes the side count, cell widths and bounds, then for each cell a 32-bit count and that many
// 16-bit triangle indices. Load reads the same order, so the two must change together. The first
// failed write ends the loop over the cells.
bool QXNavmeshGrid::Save(QXPathingStreamWrite& stream) const {
  QX_ASSERT_FILE(QX_NAVMESH_FILE, m_cellsPerSide <= kMaxCellsPerSide, "Invalid navmesh grid size.");
  bool ok = stream.WriteUInt32(uint32_t(m_cellsPerSide)) && stream.WriteFloat(m_cellWidthX) &&
            stream.WriteFloat(m_cellWidthY) && WritePathingPoint(stream, m_min) && WritePathingPoint(stream, m_max);
  for (int32_t i = 0; ok && i < GetCellCount(); ++i) {
    const Cell& cell = m_cells[size_t(i)];
    ok = stream.WriteUInt32(cell.GetSize());
    for (uint16_t t : cell) ok = ok && stream.WriteUInt16(t);
  }
  return ok;
}

bool QXNavmeshGrid::Load(QXPathingStreamRead& stream) {
  uint32_t size = 0;
  bool ok = stream.ReadUInt32(&size);
  QX_ASSERT_FILE(QX_NAVMESH_FILE, size <= uint32_t(kMaxCellsPerSide), "Invalid navmesh grid size.");
  ok = ok && stream.ReadFloat(&m_cellWidthX) && stream.ReadFloat(&m_cellWidthY) && ReadPathingPoint(stream, m_min) &&
       ReadPathingPoint(stream, m_max);
  m_cells.reset();
  // Zeroed along with the cells, so that the side count never describes cells that are gone. The
  // check below runs before anything is allocated: a side of 10 means 100 cells and needs 400
  // bytes left. It works in 64 bits because a damaged side such as 70000 would wrap when squared
  // in 32.
  m_cellsPerSide = 0;
  // Each cell takes at least its 4-byte count.
  if (!ok || uint64_t(size) * size * 4 > stream.GetBytesLeft()) {
    Clear();
    return false;
  }
  m_cellsPerSide = int32_t(size);
  AllocateCells();
  for (int32_t i = 0; i < GetCellCount(); ++i) {
    uint32_t count = 0;
    // The count is checked against the bytes left, at two per index, before the cell is resized.
    // That is why the reads in the loop below go unchecked.
    if (!stream.ReadUInt32(&count) || uint64_t(count) * 2 > stream.GetBytesLeft()) {
      Clear();
      return false;
    }
    Cell& cell = m_cells[size_t(i)];
    cell.SetSize(count);
    for (uint16_t& t : cell) stream.ReadUInt16(&t);
  }
  return true;
}

// Each array is stored as its count followed by its items, and the grid comes last with its own
// layout. Once a write fails, ok stays false and the remaining writes are skipped, although the
// loops still run through.
bool QXNavmesh::Save(QXPathingStreamWrite& stream) const {
  bool ok = stream.WriteInt32(int32_t(kVersion)) && QXTPathingFactory<QXPathingCell>::SaveSmartPointer(stream, m_pathingCell);
  ok = ok && stream.WriteUInt32(m_vertices.GetSize());
  for (const NiPoint3& p : m_vertices) ok = ok && WritePathingPoint(stream, p);
  ok = ok && stream.WriteUInt32(m_triangles.GetSize());
  for (const QXNavmeshTriangle& t : m_triangles) {
    for (uint16_t v : t.vertices) ok = ok && stream.WriteUInt16(v);
    for (uint16_t link : t.edgeLinks) ok = ok && stream.WriteUInt16(link);
    ok = ok && stream.WriteUInt32(t.flags);
  }
  ok = ok && stream.WriteUInt32(m_edgeExtraInfos.GetSize());
  for (const QXNavmeshEdgeExtraInfo& e : m_edgeExtraInfos) {
    ok = ok && stream.WriteUInt32(e.type) && stream.WriteFormRef(e.navmeshID) && stream.WriteUInt16(e.triangle);
  }
  ok = ok && stream.WriteUInt32(m_doors.GetSize());
  for (const QXNavmeshDoorPortal& d : m_doors) {
    ok = ok && stream.WriteUInt16(d.triangle) && QXTPathingFactory<QXPathingDoor>::SaveSmartPointer(stream, d.door);
  }
  ok = ok && stream.WriteUInt32(m_coverTriangles.GetSize());
  for (uint16_t t : m_coverTriangles) ok = ok && stream.WriteUInt16(t);
  return ok && m_grid.Save(stream);
}

// Mirrors Save section by section. Nothing is rolled back: a false answer can leave the sections
// read before it in place, so the navmesh is then only partly loaded.
bool QXNavmesh::Load(QXPathingStreamRead& stream) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  // The ID is not part of the stored data; it is taken from the navmesh beforehand to name it in
  // the messages.
  const uint32_t id = GetNavmeshID();
  // Any version loads as the current one.
  uint32_t version = 0;
  if (!stream.ReadUInt32(&version)) return false;
  if (!QXTPathingFactory<QXPathingCell>::LoadSmartPointer(stream, m_pathingCell)) return false;

  uint32_t count = 0;
  if (!stream.ReadUInt32(&count) || !CheckStoredCount(stream, "Navmesh", id, "vertex", count, 12)) return false;
  m_vertices.SetSize(count);
  for (NiPoint3& p : m_vertices) ReadPathingPoint(stream, p);

  // The last argument is the stored size of one item: three vertex indices and three links of 2
  // bytes each plus 4 bytes of flags make 16. It must follow any change to what Save writes for an
  // item.
  if (!stream.ReadUInt32(&count) || !CheckStoredCount(stream, "Navmesh", id, "triangle", count, 16)) return false;
  m_triangles.SetSize(count);
  for (QXNavmeshTriangle& t : m_triangles) {
    for (uint16_t& v : t.vertices) stream.ReadUInt16(&v);
    for (uint16_t& link : t.edgeLinks) stream.ReadUInt16(&link);
    stream.ReadUInt32(&t.flags);
  }

  if (!stream.ReadUInt32(&count) || !CheckStoredCount(stream, "Navmesh", id, "edge extra info", count, 10)) return false;
  m_edgeExtraInfos.SetSize(count);
  for (QXNavmeshEdgeExtraInfo& e : m_edgeExtraInfos) {
    stream.ReadUInt32(&e.type);
    stream.ReadFormRef(&e.navmeshID);
    stream.ReadUInt16(&e.triangle);
  }

  // A door takes at least its triangle and its key.
  if (!stream.ReadUInt32(&count) || !CheckStoredCount(stream, "Navmesh", id, "door", count, 6)) return false;
  // Door entries hold smart pointers, so the old ones are dropped before the array takes its new
  // size.
  m_doors.Clear(false);
  m_doors.SetSize(count);
  for (QXNavmeshDoorPortal& d : m_doors) {
    stream.ReadUInt16(&d.triangle);
    // Checked, unlike the plain reads, because the count test covers only a door's minimum size
    // and the door itself may need more.
    if (!QXTPathingFactory<QXPathingDoor>::LoadSmartPointer(stream, d.door)) return false;
  }

  if (!stream.ReadUInt32(&count) || !CheckStoredCount(stream, "Navmesh", id, "cover triangle", count, 2)) return false;
  m_coverTriangles.SetSize(count);
  for (uint16_t& t : m_coverTriangles) stream.ReadUInt16(&t);

  // The grid checks its own counts and clears itself on failure; the arrays loaded above stay
  // filled.
  if (!m_grid.Load(stream)) {
    ReportWarning(WarningCategory::Pathfinding, "Navmesh %08X: grid cell count is more than the data holds", id);
    return false;
  }
  return true;
}
