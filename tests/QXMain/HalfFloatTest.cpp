// Conversions between floats and the engine's half floats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "QXMain/HalfFloat.h"

namespace {

// Gives the raw bits, because -0.0f == 0.0f holds and only the bits tell the two zeros apart.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

TEST(HalfFloat, FloatsConvertWithRoundingToEvenAndSaturateAtTheLargestHalf) {
  struct Case {
    float m_value;
    uint16_t m_half;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  // Exponent 31 is an ordinary one here: 0x7FFF is (1 + 1023/1024) * 2^16 = 131008, and larger
  // values stop there. Ties go to the even half: 2^-25 is 0.5 units of 2^-24 and gives 0, 3 *
  // 2^-25 is 1.5 units and gives 2.
  const Case cases[] = {
      {1.0f, 0x3C00},           {-2.5f, 0xC100},          {65504.0f, 0x7BFF},       {65536.0f, 0x7C00},
      {131008.0f, 0x7FFF},      {131039.0f, 0x7FFF},      {131040.0f, 0x7FFF},      {infinity, 0x7FFF},
      {-infinity, 0xFFFF},      {-131040.0f, 0xFFFF},     {std::ldexp(1.0f, -24), 0x0001},
      {std::ldexp(1.0f, -25), 0x0000},                    {std::ldexp(3.0f, -25), 0x0002},
      {std::ldexp(1.0f, -14), 0x0400},                    {1e-30f, 0x0000},         {-1e-30f, 0x8000},
      {0.0f, 0x0000},           {-0.0f, 0x8000},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToHalf(c.m_value), c.m_half) << c.m_value;
  // NaN has no half of its own: it becomes the largest magnitude, with its sign kept.
  EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::quiet_NaN()), 0x7FFF);
  EXPECT_EQ(FloatToHalf(-std::numeric_limits<float>::quiet_NaN()), 0xFFFF);
}

TEST(HalfFloat, HalvesConvertExactlyWithoutInfinities) {
  EXPECT_EQ(HalfToFloat(0x7C00), 65536.0f);
  EXPECT_EQ(HalfToFloat(0x7FFF), 131008.0f);
  EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
  EXPECT_EQ(HalfToFloat(0x03FF), std::ldexp(1023.0f, -24));
  EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
  EXPECT_EQ(Bits(HalfToFloat(0x8000)), 0x80000000u);
  EXPECT_EQ(HalfToFloat(0x0000), 0.0f);
}

TEST(HalfFloat, EveryHalfSurvivesTheRoundTrip) {
  // The counter is wider than a half: a uint16_t would wrap from 0xFFFF to 0 and the loop would
  // not end.
  for (uint32_t half = 0; half <= 0xFFFF; ++half) {
    const float value = HalfToFloat(static_cast<uint16_t>(half));
    ASSERT_EQ(FloatToHalf(value), half) << std::hex << half;
  }
}

}  // namespace
