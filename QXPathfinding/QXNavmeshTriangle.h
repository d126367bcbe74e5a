#pragma once
// QXNavmeshTriangle: one triangle of a runtime navmesh: three 16-bit vertex
// indices, three 16-bit edge links and a 32-bit flag word. The link of edge i
// reads as 0xFFFF (no neighbour) while bit i of the flag word is set. Edges 0
// and 1 each have a 6-bit edge-info field in the flag word (at bits 16 and
// 22): a 4-bit cover value, then a left-cover and a right-cover bit. Edge 2
// has none. Plain data; any thread that owns the navmesh.

#include <cstdint>

struct QXNavmeshTriangle {
  static constexpr uint16_t kNoNeighbour = 0xFFFF;
  static constexpr uint32_t kEdgeInfoShift[2] = {16, 22};
  static constexpr uint32_t kEdgeInfoMask = 0x3F;
  static constexpr uint32_t kExtraInfoFlags = 0x7;
  static constexpr uint32_t kLargeActor = 0x10;
  static constexpr uint32_t kDisabled = 0x20;
  static constexpr uint32_t kPreferred = 0x40;
  static constexpr uint32_t kCutter = 0x100;
  static constexpr uint32_t kWater = 0x200;
  static constexpr uint32_t kClosedDoor = 0x1000;
  // Cover of 2 or more, or a side bit, on edge 0 or 1.
  static constexpr uint32_t kCoverBits = 0x0FBE0000;
  // Cleared whenever the cover of an edge is written by hand.
  static constexpr uint32_t kFlagBit30 = 1u << 30;

  uint16_t vertices[3] = {0, 0, 0};
  uint16_t edgeLinks[3] = {kNoNeighbour, kNoNeighbour, kNoNeighbour};
  uint32_t flags = 0;

  // The neighbour across edge i (0 to 2), 0xFFFF for none.
  uint16_t GetEdgeLink(uint32_t edge) const {
    return edge < 3 && (flags & (1u << edge)) == 0 ? edgeLinks[edge] : kNoNeighbour;
  }

  // The edge-info field of edge 0 or 1 (0 for edge 2 and beyond).
  uint32_t GetEdgeInfoField(uint32_t edge) const {
    return edge < 2 ? (flags >> kEdgeInfoShift[edge]) & kEdgeInfoMask : 0;
  }
  uint32_t GetCoverValue(uint32_t edge) const { return GetEdgeInfoField(edge) & 0xF; }
  bool HasLeftCover(uint32_t edge) const { return (GetEdgeInfoField(edge) & 0x10) != 0; }
  bool HasRightCover(uint32_t edge) const { return (GetEdgeInfoField(edge) & 0x20) != 0; }
  // Whether an edge-info field holds anything.
  bool IsEdgeInfoInUse(uint32_t edge) const { return GetEdgeInfoField(edge) != 0; }

  bool HasExtraInfo(uint32_t edge) const { return edge < 3 && (flags & (1u << edge)) != 0; }

  // Writes the edge-info field of edge 0 or 1; edge 2 is ignored. The value
  // is clamped to 15; the side bits are kept only for a value of 2 or more
  // (1, a wall without cover, never carries them); 0 clears the field.
  void SetEdgeInfo(uint16_t edge, uint16_t value, bool left, bool right) {
    SetEdgeInfoFlags(&flags, edge, value, left, right);
  }
  // The same for the cover dialog, which names the triangle.
  static void SetEdgeInfo(QXNavmeshTriangle& triangle, uint32_t edge, uint32_t value, bool left, bool right) {
    if (edge >= 2) return;
    triangle.SetEdgeInfo(uint16_t(edge), uint16_t(value > 15 ? 15 : value), left, right);
  }
  // The same on a bare flag word.
  static void SetEdgeInfoFlags(uint32_t* word, uint16_t edge, uint16_t value, bool left, bool right) {
    if (word == nullptr || edge >= 2) return;
    const uint32_t cover = value > 15 ? 15u : value;
    const uint32_t shift = kEdgeInfoShift[edge];
    *word &= ~(kEdgeInfoMask << shift);
    if (cover == 0) return;
    const uint32_t sides = cover >= 2 ? (left ? 0x10u : 0u) | (right ? 0x20u : 0u) : 0u;
    *word |= (cover | sides) << shift;
  }
  // Reads a flag word's field of edge 0 or 1; all outputs 0 for edge 2.
  static void GetEdgeInfo(uint32_t word, uint16_t edge, uint16_t& value, bool& left, bool& right) {
    if (edge >= 2) {
      value = 0;
      left = right = false;
      return;
    }
    const uint32_t field = (word >> kEdgeInfoShift[edge]) & kEdgeInfoMask;
    value = uint16_t(field & 0xF);
    left = (field & 0x10) != 0;
    right = (field & 0x20) != 0;
  }
  // The cover value (0 to 15) of a height in 16-unit steps: rounded down,
  // up, or to the lower step until a quarter step above it. A negative
  // height or one above 15 steps gives 15.
  static uint32_t GetCoverValueForHeight(float height, bool roundDown, bool roundToNearest);
};
