// Gradient noise: zero on the lattice, a period of 256 units, indices that
// stay inside the tables far below the origin, seeds that rebuild the same
// tables, and a stored table of values for a fixed seed.

#include <gtest/gtest.h>

#include <cmath>

#include "Mondrel/Regions/GradientNoise.h"

TEST(GradientNoise, IsZeroOnTheLatticeAndRepeatsEvery256Units) {
  GradientNoise2D::SeedNoise(77);
  for (float x : {-300.0f, -1.0f, 0.0f, 3.0f, 255.0f, 1000.0f}) {
    for (float y : {-7.0f, 0.0f, 12.0f}) EXPECT_EQ(GradientNoise2D::Noise2(x, y), 0.0f) << x << ", " << y;
  }
  // Fractions that stay exact 256 units on.
  const float points[][2] = {{0.25f, 0.75f}, {10.5f, 3.125f}, {-20.375f, 7.625f}, {100.875f, -50.25f}};
  for (const auto& p : points) {
    const float here = GradientNoise2D::Noise2(p[0], p[1]);
    EXPECT_NE(here, 0.0f);
    EXPECT_LT(std::fabs(here), 1.0f);
    EXPECT_EQ(GradientNoise2D::Noise2(p[0] + 256.0f, p[1]), here);
    EXPECT_EQ(GradientNoise2D::Noise2(p[0], p[1] + 256.0f), here);
  }
}

TEST(GradientNoise, PointsFarBelowTheOriginStayInsideTheTables) {
  GradientNoise2D::SeedNoise(5);
  // x + 4096 is negative here: a remainder would index before the tables.
  // -5000.5 + 4096 = -904.5: the cell of the low 8 bits of -904 (120), as for
  // 256 units further down; the negative fraction reaches out of the cell.
  const float value = GradientNoise2D::Noise2(-5000.5f, 0.5f);
  EXPECT_TRUE(std::isfinite(value));
  EXPECT_LT(std::fabs(value), 3.0f);
  EXPECT_EQ(GradientNoise2D::Noise2(-5000.5f - 256.0f, 0.5f), value);
  EXPECT_TRUE(std::isfinite(GradientNoise2D::Noise2(-1e30f, 1e30f)));
  EXPECT_EQ(GradientNoise2D::Noise2(NAN, 0.5f), GradientNoise2D::Noise2(NAN, 0.5f));
}

TEST(GradientNoise, ASeedRebuildsTheSameTablesAndZeroTakesTheTime) {
  const uint32_t seed = GradientNoise2D::SeedNoise(0);
  EXPECT_NE(seed, 0u);
  const float first = GradientNoise2D::Noise2(12.3f, 45.6f);
  GradientNoise2D::SeedNoise(seed + 1);
  EXPECT_EQ(GradientNoise2D::SeedNoise(seed), seed);
  EXPECT_EQ(GradientNoise2D::Noise2(12.3f, 45.6f), first);
  EXPECT_EQ(GradientNoise2D::Noise2(12.3f, 45.6f), first);  // no state changes between calls
}

TEST(GradientNoise, AFixedSeedGivesTheStoredValues) {
  struct Case {
    float x, y, value;
  };
  const Case cases[] = {
      {0.500f, 0.500f, -0.0786891f},     {1.250f, 3.750f, -0.2309922f},    {17.100f, -4.900f, -0.1152528f},
      {-120.300f, 66.600f, -0.2046947f}, {200.010f, 199.990f, 0.0012536f}, {3000.700f, -2500.200f, -0.3222309f},
  };
  GradientNoise2D::SeedNoise(1234);
  for (const Case& c : cases) {
    const float value = GradientNoise2D::Noise2(c.x, c.y);
    EXPECT_NEAR(value, c.value, 1e-6f) << c.x << ", " << c.y;
  }
}
