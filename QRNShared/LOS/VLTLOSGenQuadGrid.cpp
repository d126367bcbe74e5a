/*
 * Divides a box into square columns and keeps a chain of quads, each with a base and a height, in
 * each column. SetBounds fixes the dimensions, AddQuad then fills the columns, and FormGroups
 * gathers the finished quads into groups. Chains are linked by index into m_quads, not by pointer,
 * so they survive the array growing; an index at or above the quad count ends a chain. Lookups
 * walk these chains, and DebugDraw shows the quads coloured by group or visibility.
 */
#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/LOS/VLTLOSGenLOSArray.h"
#include "QRNShared/LOS/VLTLOSGenQuadBoxConstructor.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXGeometryConstructor.h"

namespace {

constexpr int32_t kSpanTolerance = 32;
constexpr uint32_t kExteriorBaseSpread = 224;

}  // namespace

VLTLOSGenQuadGrid::VLTLOSGenQuadGrid() = default;

VLTLOSGenQuadGrid::~VLTLOSGenQuadGrid() = default;

void VLTLOSGenQuadGrid::Reset() {
  m_heads.clear();
  m_groups.clear();
  m_quads.clear();
  m_cells.Clear(true);
  for (int axis = 0; axis < 3; ++axis) m_min[axis] = m_max[axis] = m_extent[axis] = 0;
  m_dimX = m_dimY = 0;
  m_quadSize = 0;
  m_interior = false;
}

void VLTLOSGenQuadGrid::SetBounds(const int32_t minimum[3], const int32_t maximum[3], uint32_t quadSize,
                                  bool interior) {
  m_quadSize = quadSize;
  m_interior = interior;
  for (int axis = 0; axis < 3; ++axis) {
    m_min[axis] = minimum[axis];
    int64_t extent = int64_t(maximum[axis]) - minimum[axis];
    if (extent < 0) extent = 0;
    // Rounded up to whole quads, which moves the maximum: from -100 to 900 with quads of 256, the
    // extent 1000 becomes 1024, the maximum 924 and the dimension 4.
    if (quadSize != 0) extent = (extent + quadSize - 1) / quadSize * quadSize;
    m_extent[axis] = int32_t(extent);
    m_max[axis] = int32_t(int64_t(minimum[axis]) + extent);
  }
  m_dimX = quadSize != 0 ? uint32_t(m_extent[0]) / quadSize : 0;
  m_dimY = quadSize != 0 ? uint32_t(m_extent[1]) / quadSize : 0;
}

void VLTLOSGenQuadGrid::AllocateColumns() {
  m_heads.assign(m_dimX, std::vector<uint16_t>(m_dimY, kNone));
}

const VLTLOSGenQuad* VLTLOSGenQuadGrid::GetQuad(uint32_t index) const {
  QX_ASSERT(index < m_quads.size(), "Quad index is out of range");
  return index < m_quads.size() ? &m_quads[index] : nullptr;
}

const VLTLOSGenQuad* VLTLOSGenQuadGrid::FirstQuadAt(uint32_t gx, uint32_t gy) const {
  // Also covers a grid whose columns are not allocated yet, where m_heads is empty.
  if (gx >= m_heads.size() || gy >= m_heads[gx].size()) return nullptr;
  const uint16_t head = m_heads[gx][gy];
  return head < m_quads.size() ? &m_quads[head] : nullptr;
}

const VLTLOSGenQuad* VLTLOSGenQuadGrid::NextQuad(const VLTLOSGenQuad& quad) const {
  return quad.m_next < m_quads.size() ? &m_quads[quad.m_next] : nullptr;
}

const VLTLOSGenQuad* VLTLOSGenQuadGrid::QuadAt(const NiPoint3& point) const {
  if (m_quadSize == 0) return nullptr;
  // Truncated toward zero: a point less than a quad before the corner still falls in column 0.
  const int32_t gx = int32_t(point.x - float(m_min[0])) / int32_t(m_quadSize);
  const int32_t gy = int32_t(point.y - float(m_min[1])) / int32_t(m_quadSize);
  if (gx < 0 || gy < 0 || uint32_t(gx) >= m_dimX || uint32_t(gy) >= m_dimY) return nullptr;
  // A negative offset wraps to a huge value and so fails the range test below: -20 becomes
  // 4294967276.
  const uint32_t z = uint32_t(int32_t(point.z - float(m_min[2])));
  // Bounds the walk by the number of quads, so a chain that loops cannot hang it.
  uint32_t steps = 0;
  for (const VLTLOSGenQuad* quad = FirstQuadAt(uint32_t(gx), uint32_t(gy)); quad != nullptr && steps <= m_quads.size();
       quad = NextQuad(*quad), ++steps) {
    // Both ends count, so where two quads touch, the one added later is found first: with spans 0
    // to 128 and 128 to 256, a height of 128 matches both.
    if (quad->m_base <= z && z <= uint32_t(quad->m_base) + quad->m_height) return quad;
  }
  return nullptr;
}

bool VLTLOSGenQuadGrid::AddQuad(uint32_t gx, uint32_t gy, uint32_t base, uint32_t height, uint8_t reachMask,
                                QRNObjectCELL* cell, const NiPoint3 points[9]) {
  if (gx >= m_dimX || gy >= m_dimY) return false;
  // The first quad after SetBounds allocates the columns when their number does not match.
  if (m_heads.size() != m_dimX) AllocateColumns();
  uint32_t steps = 0;
  for (const VLTLOSGenQuad* quad = FirstQuadAt(gx, gy); quad != nullptr && steps <= m_quads.size();
       quad = NextQuad(*quad), ++steps) {
    const int32_t b = quad->m_base, h = quad->m_height;
    // Spans may overlap by up to 32 units. Against a quad from 0 to 128, a new one with base 96 is
    // accepted (96 + 32 is not below 128), while base 80 with height 128 is refused.
    if (int32_t(base) + kSpanTolerance < b + h && b + kSpanTolerance < int32_t(base + height)) return false;
  }
  if (m_quads.size() >= kMaxQuads) {
    QX_REPORT("Too many quads");
    return false;
  }
  VLTLOSGenQuad quad;
  const float half = float(m_quadSize) * 0.5f;
  // The base goes down and the height up to a multiple of 16: base 100 becomes 96, height 100
  // becomes 112.
  quad.m_base = uint16_t(base & ~15u);
  quad.m_height = uint16_t((height + 15) & ~15u);
  // The centre of the column in x and y, but the bottom of the quad in z.
  quad.m_position = NiPoint3{float(m_min[0]) + float(m_quadSize * gx) + half, float(m_min[1]) + float(m_quadSize * gy) + half,
                             float(m_min[2]) + float(quad.m_base)};
  quad.m_gridX = int32_t(gx);
  quad.m_gridY = int32_t(gy);
  quad.m_index = uint16_t(m_quads.size());
  quad.m_reachMask = reachMask;
  quad.m_cell = cell;
  for (int i = 0; i < 9; ++i) quad.m_points[i] = points[i];
  // The new quad becomes the head of its column's chain, and the old head, if any, gets it as its
  // previous quad. Its index is the array size before push_back.
  const uint16_t head = m_heads[gx][gy];
  quad.m_next = head;
  if (head < m_quads.size()) m_quads[head].m_previous = quad.m_index;
  m_heads[gx][gy] = quad.m_index;
  m_quads.push_back(quad);
  return true;
}

// Run this after the quads are added: a quad added later is in no group until the groups are
// formed again.
void VLTLOSGenQuadGrid::FormGroups() {
  m_groups.clear();
  if (m_interior) {
    FormInteriorGroups();
  } else {
    FormExteriorGroups();
  }
}

// Each quad gets a group of its own with the same index, which is why the quads' chain links can
// be copied as group links unchanged.
void VLTLOSGenQuadGrid::FormInteriorGroups() {
  m_groups.resize(m_quads.size());
  for (size_t i = 0; i < m_quads.size(); ++i) {
    VLTLOSGenQuadGroup& group = m_groups[i];
    group.m_members.assign(1, uint16_t(i));
    group.m_index = uint16_t(i);
    group.m_next = m_quads[i].m_next;
    group.m_previous = m_quads[i].m_previous;
    m_quads[i].m_group = uint16_t(i);
  }
}

// Works in blocks of 2 by 2 columns. At an odd dimension the positions past the edge are simply
// empty, because FirstQuadAt answers null there.
void VLTLOSGenQuadGrid::FormExteriorGroups() {
  std::vector<uint16_t> block;
  for (uint32_t gx = 0; gx < m_dimX; gx += 2) {
    for (uint32_t gy = 0; gy < m_dimY; gy += 2) {
      // 1. The block's quads, position by position, each column newest first.
      block.clear();
      const uint32_t positions[4][2] = {{gx, gy}, {gx, gy + 1}, {gx + 1, gy}, {gx + 1, gy + 1}};
      for (const auto& position : positions) {
        uint32_t steps = 0;
        for (const VLTLOSGenQuad* quad = FirstQuadAt(position[0], position[1]);
             quad != nullptr && steps <= m_quads.size(); quad = NextQuad(*quad), ++steps) {
          block.push_back(quad->m_index);
        }
      }
      // 2. Groups of up to four quads at different positions whose bases lie within 224.
      uint16_t previousGroup = kNone;
      while (!block.empty()) {
        VLTLOSGenQuadGroup group;
        group.m_members.push_back(block[0]);
        size_t last = 0;
        // The first quad left starts the group and each round adds at most one more. The search
        // goes on after the last one taken: a quad refused earlier would be refused again, since
        // the group only grows.
        for (int round = 0; round < 3; ++round) {
          for (size_t i = last + 1; i < block.size(); ++i) {
            const VLTLOSGenQuad& candidate = m_quads[block[i]];
            bool fits = true;
            // Tested against every member, so the limit holds across the whole group. With bases
            // 0, 200 and 300, 200 joins 0, but 300 is more than 224 from 0 and is left for a later
            // group.
            for (uint16_t member : group.m_members) {
              const VLTLOSGenQuad& m = m_quads[member];
              if ((m.m_gridX == candidate.m_gridX && m.m_gridY == candidate.m_gridY) ||
                  uint32_t(std::abs(int32_t(m.m_base) - int32_t(candidate.m_base))) > kExteriorBaseSpread) {
                fits = false;
                break;
              }
            }
            if (!fits) continue;
            group.m_members.push_back(block[i]);
            last = i;
            break;
          }
        }
        group.m_index = uint16_t(m_groups.size());
        // Found by value, since each erase shifts the positions behind it. At least block[0] goes,
        // so the outer loop ends.
        for (uint16_t member : group.m_members) block.erase(std::find(block.begin(), block.end(), member));
        // 3. The block's groups chain from the newest back to the first.
        if (previousGroup != kNone) {
          group.m_next = previousGroup;
          m_groups[previousGroup].m_previous = group.m_index;
        }
        previousGroup = group.m_index;
        // 4. The members share the highest height and the group's index.
        uint16_t height = 0;
        for (uint16_t member : group.m_members) height = std::max(height, m_quads[member].m_height);
        for (uint16_t member : group.m_members) {
          // This overwrites the height AddQuad stored, so QuadAt may match points above a quad's
          // own former top.
          m_quads[member].m_height = height;
          m_quads[member].m_group = group.m_index;
        }
        m_groups.push_back(std::move(group));
      }
    }
  }
}

namespace {

// The fill of a quad by the visibility value between its group and the
// current one; 0 (not tested) and 1 (blocked) keep the plain fill.
bool VisibilityFill(uint8_t value, NiColorA& fill) {
  switch (value) {
    case VLTLOSGenLOSArray::kDistant: fill = NiColorA(1, 0, 1, 0.5f); return true;
    case VLTLOSGenLOSArray::kOccluded: fill = NiColorA(0, 0.75f, 1, 0.5f); return true;
    case VLTLOSGenLOSArray::kSimple: fill = NiColorA(1, 0.75f, 0.75f, 0.5f); return true;
    case VLTLOSGenLOSArray::kSimpleOther: fill = NiColorA(1, 0.6f, 0.6f, 0.5f); return true;
    case VLTLOSGenLOSArray::kFound: fill = NiColorA(1, 0, 0, 0.5f); return true;
    default: return false;
  }
}

}  // namespace

void VLTLOSGenQuadGrid::DebugDraw(QXGeometryConstructor& geometry, const VLTLOSGenQuad* current,
                                  const VLTLOSGenLOSArray* visibility) const {
  // Values are read only when the array has its matrix and is switched on.
  const bool byVisibility = visibility != nullptr && visibility->HasMatrix() && visibility->IsShown();
  const NiMatrix3 identity = NiMatrix3::IDENTITY;
  if (m_showExtents) {
    const NiPoint3 low{float(m_min[0]), float(m_min[1]), float(m_min[2])};
    const NiPoint3 high{float(m_max[0]), float(m_max[1]), float(m_max[2])};
    geometry.AddCylinder(32.0f, 256.0f, (low + high) * 0.5f, NiColorA(1, 1, 0, 0.5f), identity);
    const NiColorA marker(1, 1, 0, 0.5f);
    const NiPoint3 axes[3] = {{256, 0, 0}, {0, 256, 0}, {0, 0, 256}};
    for (const NiPoint3& axis : axes) {
      geometry.AddArrow(8.0f, axis, low, marker, identity);
      // Reversed at the high corner, so the arrows at both corners run along the box's edges.
      geometry.AddArrow(8.0f, axis * -1.0f, high, marker, identity);
    }
  }
  if (!m_showQuads) return;
  for (const VLTLOSGenQuad& quad : m_quads) {
    NiColorA fill(0, 0, 1, 0.25f);
    // The first match decides: the current quad, then its group, then visibility. Without a
    // current quad all keep the plain blue.
    if (current != nullptr && &quad == current) {
      fill = NiColorA(0.8f, 0.3f, 0.5f, 0.5f);
    } else if (current != nullptr && quad.m_group != kNone && quad.m_group == current->m_group) {
      fill = NiColorA(1, 0, 1, 0.5f);
    } else if (current != nullptr && byVisibility) {
      VisibilityFill(visibility->GetValue(*current, quad), fill);
    }
    const float side = float(m_quadSize);
    // m_displayHeight is a percentage for drawing only: at 50, a quad of 128 is drawn 64 high.
    const float height = float(quad.m_height) * float(m_displayHeight) / 100.0f;
    const NiPoint3 size{side, side, height};
    // Boxes are placed by their centre, so half the drawn height keeps the bottom on the quad's
    // base.
    const NiPoint3 centre = quad.m_position + NiPoint3{0, 0, height * 0.5f};
    geometry.AddBox(size, centre, fill, identity);
    VLTLOSGenQuadBoxConstructor outline(size, quad.m_reachMask);
    geometry.AddWireShape(outline, centre, NiColorA(0, 1, 0, 0.25f), identity);
  }
}

// Toggles the quads without an argument, toggles the extents or sets the drawn height; an argument
// it does not know changes nothing and gives false.
bool VLTLOSGenQuadGrid::DisplayCommand(const char* argument) {
  if (argument == nullptr || argument[0] == '\0') {
    m_showQuads = !m_showQuads;
    return true;
  }
  if (std::strcmp(argument, "extents") == 0) {
    m_showExtents = !m_showExtents;
    return true;
  }
  int percent = 0;
  // Without a readable number nothing is converted and the command is refused.
  if (std::sscanf(argument, "height %i ", &percent) == 1) {
    // Clamped to fit the byte: 300 becomes 255, and -5 becomes 0, which draws the quads flat.
    m_displayHeight = uint8_t(std::clamp(percent, 0, 255));
    return true;
  }
  return false;
}
