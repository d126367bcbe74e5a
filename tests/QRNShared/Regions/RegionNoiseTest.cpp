// The region noise function: its hashes, octave counts, and the
// interpolation's truncation toward zero.

#include "QRNShared/Regions/QRNRegionNoiseFunction.h"

#include <gtest/gtest.h>

TEST(RegionNoise, HashesOctavesAndInterpolationFollowTheirRules) {
  EXPECT_FLOAT_EQ(QRNRegionNoiseFunction::Hash(1, 0, 0), float(uint32_t(-771171059) & 0x7FFFFFFFu) / 1073741824.0f);
  for (uint32_t which : {1u, 2u, 3u}) {
    for (int32_t x : {-5, 0, 7, 100000}) {
      const float value = QRNRegionNoiseFunction::Hash(which, x, 3 * x + 1);
      EXPECT_GE(value, 0.0f);
      EXPECT_LT(value, 2.0f);
    }
  }
  // The persistence ends as 1 and at most four octaves count; octave 0 adds nothing.
  const QRNRegionNoiseFunction many(7, 9);
  EXPECT_EQ(many.GetPersistence(), 1);
  EXPECT_EQ(many.GetOctaves(), 4);
  EXPECT_EQ(QRNRegionNoiseFunction(0, 1).GetPersistence(), 1);
  for (float x : {0.0f, 12.5f, -300.0f}) {
    EXPECT_EQ(QRNRegionNoiseFunction(1, 1).Evaluate(x, 7.0f, true, false), 0.0f);
    EXPECT_EQ(QRNRegionNoiseFunction(1, 0).Evaluate(x, 7.0f, false, true), 0.0f);  // no 0 / 0
  }
  const float two = QRNRegionNoiseFunction(1, 2).Evaluate(3.0f, 4.0f, false, false);
  EXPECT_FLOAT_EQ(two, QRNRegionNoiseFunction::Hash(1, 6, 8) / 2.0f);
  const float point[3] = {6.0f, 8.0f, 2.0f};
  EXPECT_FLOAT_EQ(QRNRegionNoiseFunction(1, 2).EvaluatePoint(point, false, false), two);
  // At x = -10 the cell index truncates to 0 and the blend factor -10/64 counts as 0.
  EXPECT_FLOAT_EQ(QRNRegionNoiseFunction::Interpolated(-10.0f, 0.0f, 1), QRNRegionNoiseFunction::Smoothed(0, 0, 1));
  EXPECT_FLOAT_EQ(QRNRegionNoiseFunction::CosineBlend(2.0f, 4.0f, 0.5f), 3.0f);
}
