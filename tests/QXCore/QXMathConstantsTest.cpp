/*
 * Compares each shared math constant with its expected float by bit pattern, in one table-driven
 * test.
 */
#include "QXCore/QXMathConstants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

// The shared constants carry the values the game's data was made with, bit
// for bit: a copy rounded differently moves physics bodies and map edges.
TEST(QXMathConstants, EachConstantHasTheGamesValueToTheLastBit) {
  struct Case {
    const char* name;
    float value;
    float expected;
  };
  // Neighbouring floats matter here. The float nearest to 180 / pi prints as 57.29578, one step
  // above the 57.295776 expected below, and one tenth squared is 0.010000001, not the float 0.01.
  const Case cases[] = {
      {"one tenth", QXMath::kOneTenth, 0.1f},
      {"game units per metre", QXMath::kGameUnitsPerMetre, 69.99125f},
      {"metres per game unit", QXMath::kMetresPerGameUnit, 0.014287501f},
      {"gravity (m/s2)", QXMath::kGravityMetres, -9.81f},
      {"gravity (units/s2)", QXMath::kGravityGameUnits, 686.93335f},
      {"degrees to radians", QXMath::kDegreesToRadians, 0.017453292f},
      {"radians to degrees", QXMath::kRadiansToDegrees, 57.295776f},
      {"pi", QXMath::kPi, 3.1415927f},
      {"half pi", QXMath::kHalfPi, 1.5707964f},
      {"two pi", QXMath::kTwoPi, 6.2831855f},
      {"five squared", QXMath::kFiveSquared, 25.0f},
      {"one tenth squared", QXMath::kOneTenthSquared, 0.010000001f},
      {"1/128", QXMath::kOneOver128, 0.0078125f},
      {"1/16", QXMath::kOneOver16, 0.0625f},
      {"16 x 15", QXMath::kSixteenTimesFifteen, 240.0f},
      {"2^-32", QXMath::kTwoToMinus32, 2.3283064e-10f},
  };
  for (const Case& c : cases) {
    // Comparing bits admits no tolerance, whereas EXPECT_FLOAT_EQ would accept values up to four
    // steps apart. The name identifies the row, since a failure prints only integers.
    EXPECT_EQ(std::bit_cast<uint32_t>(c.value), std::bit_cast<uint32_t>(c.expected)) << c.name;
  }
}
