/*
 * Pins down the edge cases of the float helpers: halves and negative values in rounding,
 * differences equal to the tolerance, and clamping with an inverted range.
 */
#include "QXCore/QXFloatUtilities.h"

#include <gtest/gtest.h>

TEST(QXFloatUtilities, RoundToNearestMultipleSendsHalvesUpAndTruncatesTowardZero) {
  struct Case {
    float value;
    float step;
    float expected;
  };
  // Adding half a step and dropping the fraction explains the negative row: -13.5 + 2.5 = -11, and
  // -11 / 5 = -2.2 truncates to -2, giving -10 although -15 is nearer.
  const Case cases[] = {{7.5f, 5.0f, 10.0f}, {7.4f, 5.0f, 5.0f}, {-13.5f, 5.0f, -10.0f}, {0.0f, 2.0f, 0.0f}, {3.0f, 2.0f, 4.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(RoundToNearestMultiple(c.value, c.step), c.expected) << c.value << " / " << c.step;
  }
}

TEST(QXFloatUtilities, ToleranceTestsDifferInStrictness) {
  // The difference equals the tolerance here, which only the inclusive test accepts.
  EXPECT_FALSE(FloatsNearlyEqual(1.0f, 2.0f, 1.0f));
  EXPECT_TRUE(FloatsWithinTolerance(1.0f, 2.0f, 1.0f));
  EXPECT_TRUE(FloatsNearlyEqual(1.0f, 1.5f, 1.0f));
  EXPECT_FALSE(FloatsNearlyEqual(1.0f, 1.0f, -1.0f));
}

TEST(QXFloatUtilities, ClampTestsTheMaximumFirst) {
  float value = 5.0f;
  ClampFloat(value, 0.0f, 1.0f);
  EXPECT_EQ(value, 1.0f);
  value = -5.0f;
  ClampFloat(value, 0.0f, 1.0f);
  EXPECT_EQ(value, 0.0f);
  value = 5.0f;
  ClampFloat(value, 10.0f, 1.0f);  // inverted range: the maximum wins
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(UIntMin(3u, 2u), 2u);
  EXPECT_EQ(MaxFloat(-1.0f, 2.0f), 2.0f);
  EXPECT_EQ(FloatMin(-1.0f, 2.0f), -1.0f);
  EXPECT_EQ(FloatAbs(-2.5f), 2.5f);
  EXPECT_EQ(SqrtFloat(16.0f), 4.0f);
}
