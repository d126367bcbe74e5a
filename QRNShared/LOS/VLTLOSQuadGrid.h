#pragma once
// VLTLOSQuadGrid: maps a world position of one cell's line-of-sight data to
// the local index of the quad group there (VLTLOSQuadGridDefault and
// VLTLOSQuadGridSparse hold the columns). Corners are integer world
// positions; heights inside are measured from the minimum corner. Reference
// counted; one thread at a time.

#include <cstdint>

#include "Platform/Gamebryo/NiRefObject.h"

class QXGeometryConstructor;

class VLTLOSQuadGrid : public NiRefObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  VLTLOSQuadGrid() = default;
  ~VLTLOSQuadGrid() override = default;

  // The local group at an integer world point inside the bounds (callers
  // check them), or 0xFFFF.
  virtual uint16_t FindQuad(int32_t x, int32_t y, int32_t z) const = 0;
  // Bits 14-31 of group i's first word.
  virtual uint32_t GetRowOffset(uint32_t i) const = 0;
  // The bounds and every group's box; with rowBits and a rowBase other than
  // 0xFFFF, groups whose bit rowBase + index is set are drawn as seen.
  virtual void DebugDraw(QXGeometryConstructor& geometry, const uint8_t* rowBits, uint32_t rowBase) const = 0;
  // The number of group words.
  virtual uint32_t GetGroupCount() const = 0;

  void SetBounds(const int32_t minimum[3], const int32_t maximum[3]) {
    for (int i = 0; i < 3; ++i) m_min[i] = minimum[i], m_max[i] = maximum[i];
  }
  const int32_t* GetMinimum() const { return m_min; }
  const int32_t* GetMaximum() const { return m_max; }

 protected:
  int32_t m_min[3] = {0, 0, 0};
  int32_t m_max[3] = {0, 0, 0};
};
