#pragma once
// hkLandSampledHeightFieldShape: a land's vertex grid read as a kit height
// field, only while a compressed field is sampled from it. Rows run from the
// far edge: row z of the field is row (last row - z) of the vertex array;
// each vertex is x, y, z with z the height, raised by the height offset.

#include "Platform/Havok/hkpSampledHeightFieldShape.h"

class hkLandSampledHeightFieldShape : public hkpSampledHeightFieldShape {
 public:
  // vertexData holds at least xRes * zRes vertices (the caller checks).
  hkLandSampledHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info, const float* vertexData, float heightOffset);
  float getHeightAt(int32_t x, int32_t z) const override;
  bool getTriangleFlip() const override { return false; }
  int32_t getLastRow() const { return m_lastRow; }

 private:
  const float* m_vertexData;
  int32_t m_lastRow;
  float m_heightOffset;
};
