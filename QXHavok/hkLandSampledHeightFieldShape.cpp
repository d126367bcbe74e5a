/*
 * Answers height queries straight from the caller's vertex array, which is not copied and must
 * outlive the shape.
 */
#include "QXHavok/hkLandSampledHeightFieldShape.h"

hkLandSampledHeightFieldShape::hkLandSampledHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info,
                                                             const float* vertexData, float heightOffset)
    : hkpSampledHeightFieldShape(info), m_vertexData(vertexData), m_lastRow(info.m_zRes - 1), m_heightOffset(heightOffset) {}

float hkLandSampledHeightFieldShape::getHeightAt(int32_t x, int32_t z) const {
  // With m_xRes 3 and m_lastRow 2, the point (1, 0) is vertex 2 * 3 + 1 = 7, its height float 7 *
  // 3 + 2 = 23.
  const size_t vertex = size_t(m_lastRow - z) * size_t(m_xRes) + size_t(x);
  return m_vertexData[vertex * 3 + 2] + m_heightOffset;
}
