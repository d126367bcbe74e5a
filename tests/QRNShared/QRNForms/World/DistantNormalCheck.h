#pragma once
// The stored distant normal of a reference against the land's normal under
// it, made unit length as the fix stores it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

inline void ExpectDistantNormal(const QRNObjectREFR* reference, const QRNPoint3& land) {
  uint32_t first = 0, second = 0;
  float third = 0.0f;
  reference->GetExtraDataList().GetDistantData(first, second, third);
  float x = 0.0f, y = 0.0f;
  std::memcpy(&x, &first, sizeof(x));
  std::memcpy(&y, &second, sizeof(y));
  const float length = std::sqrt(land.x * land.x + land.y * land.y + land.z * land.z);
  EXPECT_FLOAT_EQ(x, land.x / length);
  EXPECT_FLOAT_EQ(y, land.y / length);
  EXPECT_FLOAT_EQ(third, land.z / length);
}
