/*
 * Checks the random number generator against a model of its seeding, regeneration and tempering,
 * then against a second generator with the same seed. Comparisons between generators work only
 * while both have consumed equally many numbers. The range helpers are tested last, the float one
 * by seeding the shared generator it draws from.
 */
#include "QXCore/QXRandomNumberGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tempering applies to the number handed out; the state words themselves stay untempered.
uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

TEST(QXRandomNumberGenerator, FirstDrawAfterASeedIsTheTemperedLastSeedWord) {
  // The seeding adds the index inside, before the XOR.
  const uint32_t seed = 5489u;
  std::vector<uint32_t> state(624);
  state[0] = seed;
  for (uint32_t i = 1; i < 624; ++i) {
    // With seed 5489 the shift gives 0, so word 1 is 1812433253 * (5489 ^ 1), or 1812433253 *
    // 5488, wrapped to 32 bits.
    state[i] = 1812433253u * (state[i - 1] ^ ((state[i - 1] >> 30) + i));
  }
  QXRandomNumberGenerator generator;
  generator.Seed(seed);
  EXPECT_EQ(generator.GetRandom(0xFFFFFFFFu), Temper(state[623]));
  // The second draw regenerates: word 0 from word 1 and word 397.
  const uint32_t y = (state[1] % 624u) + (state[0] & 1u);
  // The remainder is at most 623 and the added bit at most 1, so y lies in 0 to 624. Its low bit
  // decides whether the constant is mixed in.
  uint32_t word0 = state[397] ^ (2u * y);
  if (y & 1u) {
    word0 ^= 0x9908B0DFu;
  }
  EXPECT_EQ(generator.GetRandom(0xFFFFFFFFu), Temper(word0));
}

TEST(QXRandomNumberGenerator, SameSeedGivesTheSameSequenceAcrossRegenerations) {
  QXRandomNumberGenerator a;
  QXRandomNumberGenerator b;
  a.Seed(1234u);
  b.Seed(1234u);
  bool anyDifferent = false;
  uint32_t previous = 0;
  // 2000 draws run through the 624-word state more than three times.
  for (int i = 0; i < 2000; ++i) {
    const uint32_t value = a.GetRandom(0xFFFFFFFFu);
    ASSERT_EQ(value, b.GetRandom(0xFFFFFFFFu)) << i;
    anyDifferent |= (i > 0 && value != previous);
    previous = value;
  }
  EXPECT_TRUE(anyDifferent);
}

TEST(QXRandomNumberGenerator, BoundZeroConsumesNothingAndSpecialBoundsMask) {
  QXRandomNumberGenerator a;
  QXRandomNumberGenerator reference;
  a.Seed(77u);
  reference.Seed(77u);
  // If a zero bound used up a number, this generator would run ahead of the reference and the loop
  // below would fail.
  EXPECT_EQ(a.GetRandom(0), 0u);
  EXPECT_EQ(a.GetRandom(0), 0u);
  struct Case {
    uint32_t bound;
    bool masks;
  };
  // Masking with 0x7FFF can return 0x7FFF itself, which a remainder never could; 0x8000 takes the
  // remainder and gives the same range.
  const Case cases[] = {{0x7FFFu, true}, {0x8000u, false}, {10u, false}, {0xFFFFFFFFu, true}, {1000003u, false}};
  for (int round = 0; round < 50; ++round) {
    for (const Case& c : cases) {
      const uint32_t full = reference.GetRandom(0xFFFFFFFFu);
      const uint32_t expected = c.masks ? (full & c.bound) : (full % c.bound);
      ASSERT_EQ(a.GetRandom(c.bound), expected) << c.bound;
    }
  }
}

TEST(QXRandomNumberGenerator, UnseededGeneratorSeedsItselfOnItsFirstDraw) {
  QXRandomNumberGenerator generator;
  EXPECT_FALSE(generator.IsSeeded());
  // Even a zero bound, which returns no random number, triggers the seeding.
  generator.GetRandom(0);
  EXPECT_TRUE(generator.IsSeeded());
  EXPECT_EQ(&GetSharedRandomNumberGenerator(), &GetSharedRandomNumberGenerator());
}

TEST(QXRandomNumberGenerator, FloatInRangeScalesTheSharedGeneratorsNextNumber) {
  QXRandomNumberGenerator reference;
  reference.Seed(99u);
  GetSharedRandomNumberGenerator().Seed(99u);
  for (int i = 0; i < 100; ++i) {
    // The factor is 2^-32, so the draw scales to 0 to 1, then to the width 3, then shifts by 2.
    // Draws near the maximum round up to 2^32 as floats, so 5.0 itself can occur.
    const float expected = 2.0f + static_cast<float>(reference.GetRandom(0xFFFFFFFFu)) * 2.3283064e-10f * 3.0f;
    const float value = GetRandomFloatInRange(2.0f, 5.0f);
    ASSERT_FLOAT_EQ(value, expected);
    ASSERT_GE(value, 2.0f);
    ASSERT_LE(value, 5.0f);
  }
}

TEST(QXRandomNumberGenerator, IntInRangeStaysFromTheLowEndUpToButBelowTheHighEnd) {
  // An empty range returns its low end.
  EXPECT_EQ(RandomIntInRange(5, 5), 5);
  EXPECT_EQ(RandomIntInRange(-3, -3), -3);
  bool seen[10] = {};
  for (int i = 0; i < 2000; ++i) {
    const int32_t value = RandomIntInRange(0, 10);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 10);
    seen[value] = true;
  }
  for (int v = 0; v < 10; ++v) EXPECT_TRUE(seen[v]) << v;
  for (int i = 0; i < 200; ++i) {
    const int32_t value = RandomIntInRange(-7, -2);
    ASSERT_GE(value, -7);
    ASSERT_LT(value, -2);
  }
  // A range of width one leaves only the low end.
  EXPECT_EQ(RandomIntInRange(4, 4 + 1), 4);
}
