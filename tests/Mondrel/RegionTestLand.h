#pragma once
// The land of the region generation tests: every vertex of a cell's land at
// the height a function of the world point gives, the normals recomputed.

#include <cstdint>

#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

template <class Height>
void ShapeRegionTestLand(QRNObjectLAND& land, int32_t cellX, int32_t cellY, Height height) {
  for (int i = 0; i <= 32; ++i) {
    for (int j = 0; j <= 32; ++j) {
      const float x = 4096.0f * float(cellX) + 128.0f * float(i);
      const float y = 4096.0f * float(cellY) + 128.0f * float(j);
      land.SetHeightAt(height(x, y), x, y);
    }
  }
  land.RecomputeNormals(nullptr);
}
