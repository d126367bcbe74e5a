// The quad grid's section of the line-of-sight generator's file. Every count
// read is checked against the bytes left and against what its kind allows
// before anything is allocated; the grid changes only after a whole section
// was read.

#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"

#include <cstring>

#include "QRNShared/LOS/VLTLOSSectionReader.h"
#include "QRNShared/LOS/VLTLOSSectionWriter.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXAssert.h"

namespace {

constexpr const char* kInvalidData = "Invalid Quad Grid data";

// A null cell is written as form ID 0, which LookupCell turns back into null.
uint32_t FormIDOf(const QRNObjectCELL* cell) { return cell != nullptr ? cell->GetFormID() : 0; }

// The type is checked before the cast, since the ID read may name a form that is not a cell, or
// none at all; both give null.
QRNObjectCELL* LookupCell(uint32_t formID) {
  QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  return form != nullptr && form->GetFormType() == kFormTypeCELL ? static_cast<QRNObjectCELL*>(form) : nullptr;
}

// 0xFFFF is the none mark, so it passes for every count; with a count of 0 it is the only value
// that does.
bool IsIndexOrNone(uint32_t value, size_t count) { return value == 0xFFFF || value < count; }

}  // namespace

// Load reads the fields back in exactly this order, so a change here needs the same change there,
// and a new kQuadRecordSize when it touches a quad's record.
void VLTLOSGenQuadGrid::Save(std::vector<uint8_t>& out) const {
  VLTLOSSectionWriter writer(out);
  writer.U32(kSectionTag);
  // A grid without quads is saved as the tag and kEmptyVersion alone, 8 bytes; its bounds, cells
  // and columns are not kept.
  if (m_quads.empty()) {
    writer.U32(kEmptyVersion);
    return;
  }
  writer.U32(0);
  for (int32_t value : m_min) writer.I32(value);
  for (int32_t value : m_max) writer.I32(value);
  for (int32_t value : m_extent) writer.I32(value);
  writer.I32(int32_t(m_dimX));
  writer.I32(int32_t(m_dimY));
  writer.U32(m_quadSize);
  writer.U32(m_cells.GetSize());
  for (uint32_t i = 0; i < m_cells.GetSize(); ++i) writer.U32(FormIDOf(m_cells[i]));
  for (uint32_t x = 0; x < m_dimX; ++x) {
    for (uint32_t y = 0; y < m_dimY; ++y) {
      // Every position gets an entry, kNone where m_heads has no such column or row, because Load
      // expects exactly m_dimX * m_dimY heads with no count before them.
      writer.U16(x < m_heads.size() && y < m_heads[x].size() ? m_heads[x][y] : kNone);
    }
  }
  writer.U32(uint32_t(m_quads.size()));
  // One record is 145 bytes: 12 for the position, 8 for the grid position, 12 for the six 16-bit
  // values, 1 for the mask, 4 for the form ID and 9 * 12 = 108 for the points. Load checks the
  // quad count against that sum.
  for (const VLTLOSGenQuad& quad : m_quads) {
    writer.Point(quad.m_position);
    writer.I32(quad.m_gridX);
    writer.I32(quad.m_gridY);
    for (uint16_t value : {quad.m_height, quad.m_base, quad.m_index, quad.m_group, quad.m_next, quad.m_previous}) {
      writer.U16(value);
    }
    writer.U8(quad.m_reachMask);
    writer.U32(FormIDOf(quad.m_cell));
    for (const NiPoint3& point : quad.m_points) writer.Point(point);
  }
  writer.U32(uint32_t(m_groups.size()));
  for (const VLTLOSGenQuadGroup& group : m_groups) {
    writer.U16(group.m_index);
    writer.U16(group.m_next);
    writer.U16(group.m_previous);
    writer.U32(uint32_t(group.m_members.size()));
    for (uint16_t member : group.m_members) writer.U32(member);
  }
}

bool VLTLOSGenQuadGrid::Load(const uint8_t* data, size_t size, size_t& offset) {
  return Load(data, size, offset, &LookupCell);
}

bool VLTLOSGenQuadGrid::Load(const uint8_t* data, size_t size, size_t& offset, const CellLookup& lookup) {
  VLTLOSSectionReader reader(data, size, offset);
  uint32_t tag = 0, version = 0;
  if (!reader.U32(tag) || tag != kSectionTag) {
    QX_REPORT("Invalid Quad Grid ID");
    return false;
  }
  if (!reader.U32(version)) {
    QX_REPORT(kInvalidData);
    return false;
  }
  if (version == kEmptyVersion) {
    // An empty section changes nothing in the grid and only moves offset past its 8 bytes, so a
    // caller that wants an empty grid must have reset it; the generator does so through SetCell.
    offset = reader.Offset();
    return true;
  }
  if (version != 0) {
    QX_REPORT("Invalid Quad Grid version");
    return false;
  }
  const auto fail = [] {
    QX_REPORT(kInvalidData);
    return false;
  };
  int32_t minimum[3], maximum[3], extent[3], dimX = 0, dimY = 0;
  uint32_t quadSize = 0, cellCount = 0;
  for (int32_t& value : minimum) if (!reader.I32(value)) return fail();
  for (int32_t& value : maximum) if (!reader.I32(value)) return fail();
  for (int32_t& value : extent) if (!reader.I32(value)) return fail();
  if (!reader.I32(dimX) || !reader.I32(dimY) || !reader.U32(quadSize)) return fail();
  // The dimensions follow from the extent and the quad size.
  if (quadSize == 0 || quadSize > 0x10000) return fail();
  for (int axis = 0; axis < 3; ++axis) {
    // The subtraction is done in 64 bits because a minimum and maximum of opposite signs can lie
    // further apart than an int32_t holds.
    if (extent[axis] < 0 || int64_t(maximum[axis]) - minimum[axis] != extent[axis]) return fail();
  }
  // The extents must be exact multiples: 160 columns of 128 units need an x extent of 20480.
  if (dimX < 0 || dimY < 0 || int64_t(dimX) * quadSize != extent[0] || int64_t(dimY) * quadSize != extent[1]) {
    return fail();
  }
  // Dividing the bytes left, not multiplying the count, avoids overflow. It also settles that all
  // the IDs are there, so the reads below go unchecked.
  if (!reader.U32(cellCount) || cellCount > reader.Left() / 4) return fail();
  std::vector<uint32_t> cellIDs(cellCount);
  for (uint32_t& id : cellIDs) reader.U32(id);
  if (uint64_t(dimX) * uint64_t(dimY) > reader.Left() / 2) return fail();
  std::vector<std::vector<uint16_t>> heads(size_t(dimX), std::vector<uint16_t>(size_t(dimY), kNone));
  for (auto& column : heads) {
    for (uint16_t& head : column) reader.U16(head);
  }
  uint32_t quadCount = 0;
  if (!reader.U32(quadCount) || quadCount > kMaxQuads || quadCount > reader.Left() / kQuadRecordSize) return fail();
  std::vector<VLTLOSGenQuad> quads(quadCount);
  std::vector<uint32_t> quadCells(quadCount);
  for (uint32_t i = 0; i < quadCount; ++i) {
    VLTLOSGenQuad& quad = quads[i];
    reader.Point(quad.m_position);
    reader.I32(quad.m_gridX);
    reader.I32(quad.m_gridY);
    for (uint16_t* value : {&quad.m_height, &quad.m_base, &quad.m_index, &quad.m_group, &quad.m_next, &quad.m_previous}) {
      reader.U16(*value);
    }
    reader.U8(quad.m_reachMask);
    reader.U32(quadCells[i]);
    for (NiPoint3& point : quad.m_points) reader.Point(point);
    // Links are used as indices into the array, so each must name an existing quad or none, and a
    // quad's own index must be its place. The group link is checked further down, once the group
    // count is known.
    if (quad.m_index != i || !IsIndexOrNone(quad.m_next, quadCount) || !IsIndexOrNone(quad.m_previous, quadCount) ||
        quad.m_gridX < 0 || quad.m_gridX >= dimX || quad.m_gridY < 0 || quad.m_gridY >= dimY) {
      return fail();
    }
  }
  for (const auto& column : heads) {
    for (uint16_t head : column) {
      if (!IsIndexOrNone(head, quadCount)) return fail();
    }
  }
  uint32_t groupCount = 0;
  // A group takes at least 10 bytes.
  if (!reader.U32(groupCount) || groupCount > quadCount || groupCount > reader.Left() / 10) return fail();
  std::vector<VLTLOSGenQuadGroup> groups(groupCount);
  for (uint32_t i = 0; i < groupCount; ++i) {
    VLTLOSGenQuadGroup& group = groups[i];
    uint32_t memberCount = 0;
    // Four is the most a group holds, the quads of a 2 x 2 exterior block. Members take 32 bits
    // each in the file though they are 16-bit in memory, hence the division by 4.
    if (!reader.U16(group.m_index) || !reader.U16(group.m_next) || !reader.U16(group.m_previous) ||
        !reader.U32(memberCount) || memberCount > 4 || memberCount > reader.Left() / 4) {
      return fail();
    }
    if (!IsIndexOrNone(group.m_next, groupCount) || !IsIndexOrNone(group.m_previous, groupCount)) return fail();
    for (uint32_t m = 0; m < memberCount; ++m) {
      uint32_t member = 0;
      reader.U32(member);
      QX_ASSERT(member < quadCount, "Quad group member is outside the quads");
      if (member >= quadCount) return fail();
      group.m_members.push_back(uint16_t(member));
    }
  }
  for (const VLTLOSGenQuad& quad : quads) {
    if (!IsIndexOrNone(quad.m_group, groupCount)) return fail();
  }
  // The whole section was read: the grid takes it.
  for (int axis = 0; axis < 3; ++axis) m_min[axis] = minimum[axis], m_max[axis] = maximum[axis], m_extent[axis] = extent[axis];
  m_dimX = uint32_t(dimX);
  m_dimY = uint32_t(dimY);
  m_quadSize = quadSize;
  m_cells.Clear(true);
  for (uint32_t id : cellIDs) {
    // A cell the lookup cannot find is left out of m_cells, so the list may be shorter than the
    // saved one; its quads stay and get a null m_cell below.
    if (QRNObjectCELL* cell = lookup ? lookup(id) : nullptr) m_cells.Add(cell);
  }
  for (uint32_t i = 0; i < quadCount; ++i) quads[i].m_cell = lookup ? lookup(quadCells[i]) : nullptr;
  m_heads = std::move(heads);
  m_quads = std::move(quads);
  m_groups = std::move(groups);
  offset = reader.Offset();
  return true;
}
