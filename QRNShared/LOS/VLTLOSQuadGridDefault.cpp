/*
 * Finds the quad group at a world position and draws the groups as boxes. Both paths get a
 * column's entry from the virtual GetColumnEntry, so a derived grid can store its columns
 * differently, and both expand it with ForEachGroupOfEntry, whose visitor returns true to stop.
 * Columns, list, groups and cell size must agree with each other and be set before a lookup.
 */
#include "QRNShared/LOS/VLTLOSQuadGridDefault.h"

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/LOS/VLTLOSBits.h"
#include "QXMain/QXGeometryConstructor.h"

template <class Q>
template <class Visit>
bool VLTLOSQuadGridDefault<Q>::ForEachGroupOfEntry(uint16_t entry, const Visit& visit) const {
  // Tested first because 0xFFFF also has the list bit set.
  if (entry == kNone) return false;
  if ((entry & kListRun) == 0) return visit(entry);
  for (size_t i = entry & ~kListRun; i < m_list.size(); ++i) {
    if (visit(uint16_t(m_list[i] & ~kListEnd))) return true;
    // The end bit is tested after the visit because the last entry also names a group: with list
    // entries 2 and 3 holding 0x0005 and 0x8007, entry 0x8002 visits groups 5 and 7.
    if ((m_list[i] & kListEnd) != 0) break;
  }
  return false;
}

template <class Q>
uint16_t VLTLOSQuadGridDefault<Q>::FindQuad(int32_t x, int32_t y, int32_t z) const {
  if (m_cellSize == 0) return kNone;
  // 64-bit differences cannot overflow, even for corners far below zero.
  const int64_t dx = int64_t(x) - m_min[0], dy = int64_t(y) - m_min[1];
  const uint16_t entry = GetColumnEntry(uint32_t(dx / m_cellSize), uint32_t(dy / m_cellSize));
  const uint32_t height = uint32_t(int64_t(z) - m_min[2]);
  uint16_t found = kNone;
  ForEachGroupOfEntry(entry, [&](uint16_t group) {
    if (group >= m_groups.size()) return false;
    bool inside = false;
    if constexpr (kExterior) {
      // The low bit of the half-cell number picks the half: with cell size 256, dx 400 is in
      // column 1 and half-cell 3, so sx is 1.
      const uint32_t sx = uint32_t(dx * 2 / m_cellSize) & 1, sy = uint32_t(dy * 2 / m_cellSize) & 1;
      inside = m_groups[group].Contains(sy * 2 + sx, height);
    } else {
      inside = m_groups[group].Contains(height);
    }
    // The first match in list order wins where stacked groups share a height.
    if (inside) found = group;
    return inside;
  });
  return found;
}

template <class Q>
void VLTLOSQuadGridDefault<Q>::DebugDraw(QXGeometryConstructor& geometry, const uint8_t* rowBits,
                                         uint32_t rowBase) const {
  const NiMatrix3 identity = NiMatrix3::IDENTITY;
  const NiPoint3 low{float(m_min[0]), float(m_min[1]), float(m_min[2])};
  const NiPoint3 high{float(m_max[0]), float(m_max[1]), float(m_max[2])};
  geometry.AddWireBox(high - low, (low + high) * 0.5f, NiColorA(1, 1, 0, 0.5f), identity);
  const NiColorA fill(0, 0, 1, 0.25f), seen(1, 0, 0, 0.25f), outline(0, 1, 0, 0.25f);
  uint32_t dimX = 0, dimY = 0;
  GetDimensions(dimX, dimY);
  const float cell = float(m_cellSize);
  for (uint32_t gx = 0; gx < dimX; ++gx) {
    for (uint32_t gy = 0; gy < dimY; ++gy) {
      ForEachGroupOfEntry(GetColumnEntry(gx, gy), [&](uint16_t group) {
        if (group >= m_groups.size()) return false;
        const Q& word = m_groups[group];
        const bool isSeen = rowBits != nullptr && rowBase != 0xFFFF && GetBit(rowBits, rowBase + group);
        // Boxes are drawn at 0.15 of the group's height, standing on its base: height 64 gives 9.6
        // units.
        const float boxHeight = 0.15f * float(word.GetHeight());
        const auto draw = [&](float centreX, float centreY, float side, uint32_t base) {
          const NiPoint3 size(side, side, boxHeight);
          const NiPoint3 centre(centreX, centreY, float(m_min[2]) + float(base) + boxHeight * 0.5f);
          geometry.AddBox(size, centre, isSeen ? seen : fill, identity);
          geometry.AddWireBox(size, centre, outline, identity);
        };
        const float left = float(m_min[0]) + cell * float(gx), bottom = float(m_min[1]) + cell * float(gy);
        if constexpr (kExterior) {
          for (uint32_t sub = 0; sub < 4; ++sub) {
            const int32_t base = word.GetBase(sub);
            if (base < 0) continue;
            const float half = cell * 0.5f;
            draw(left + half * float(sub & 1) + half * 0.5f, bottom + half * float(sub >> 1) + half * 0.5f, half,
                 uint32_t(base));
          }
        } else {
          draw(left + cell * 0.5f, bottom + cell * 0.5f, cell, word.GetBase());
        }
        // Returning false keeps the walk going, so stacked groups are drawn too.
        return false;
      });
    }
  }
}

// The member templates are defined here and the header declares these two extern, so another Q
// needs its own line.
template class VLTLOSQuadGridDefault<VLTLOSQuadInterior>;
template class VLTLOSQuadGridDefault<VLTLOSQuadExterior>;
