// Grass generation over one sample block: spacing, density, water, slope,
// brightness and the 14-half instance record, on a fixture land with
// scripted random numbers.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "QRNShared/misc/VLTGrassManager.h"
#include "QXMain/HalfFloat.h"

namespace {

// Land of one height, normal and colour everywhere.
class FlatLand : public GrassLandQuery {
 public:
  // Finds land at every point and records where it was asked, so a test can check both the
  // positions and whether the land was asked at all.
  bool Sample(const NiPoint3& point, float& height, NiPoint3& normal, NiPoint3& colour) override {
    m_points.push_back(point);
    height = m_height;
    normal = m_normal;
    colour = m_colour;
    return true;
  }
  float m_height = 100.0f;
  NiPoint3 m_normal{0.0f, 0.0f, 1.0f};
  NiPoint3 m_colour{1.0f, 1.0f, 1.0f};
  std::vector<NiPoint3> m_points;
};

// Repeats its values in turn and counts the draws.
class ScriptedRandom : public GrassRandomSource {
 public:
  explicit ScriptedRandom(std::vector<uint32_t> values) : m_values(std::move(values)) {}
  // The list must not be empty, since the draw count is taken modulo its size. A two-value script
  // alternates: the first, third and fifth draws get the first value.
  uint32_t Next() override { return m_values[m_draws++ % m_values.size()]; }
  std::vector<uint32_t> m_values;
  uint32_t m_draws = 0;
};

constexpr uint32_t kMiddle = 0x80000000u;  // a signed draw of 0

// One sample block of 256 units at cell (1, 1), with full density and one point unless a test
// changes the spacing. The parameters point at this object's own entry, so a copy would still read
// the original's entry.
struct Generation {
  GrassTypeEntry entry;
  GrassGenerationParams params;
  FlatLand land;
  // Room for the most a run can give: spacing 20 allows 12 points a side, each a record of 14
  // halves.
  std::vector<uint16_t> staging = std::vector<uint16_t>(12 * 12 * 14);
  Generation() {
    entry.m_positionRange = 256.0f;
    for (float& density : entry.m_density) density = 1.0f;
    params.m_cellX = 1;
    params.m_cellY = 1;
    params.m_blockOrigin = NiPoint3(4096.0f, 4096.0f, 0.0f);
    params.m_entry = &entry;
  }
  uint32_t Run(GrassRandomSource& random) {
    return VLTGrassManager::GenerateInstances(params, 20, land, random, staging.data());
  }
};

TEST(GrassGeneration, TheSpacingSetsThePointsPerBlock) {
  struct Case {
    float range;
    uint32_t count;
  };
  // Points per side are 256 over the range, rounded down: 25 gives 10 and so 100 points, 21 gives
  // 12 and so 144. A range of 1 stops at the same 12 a side, which is all the staging holds. NAN
  // has to give 0 although every ordered comparison with it is false.
  const Case cases[] = {{0.0f, 0}, {-4.0f, 0}, {NAN, 0}, {25.0f, 100}, {21.0f, 144}, {1.0f, 144}, {256.0f, 1}};
  for (const Case& test : cases) {
    Generation generation;
    generation.entry.m_positionRange = test.range;
    ScriptedRandom random({kMiddle});
    EXPECT_EQ(generation.Run(random), test.count) << test.range;
  }
  EXPECT_EQ(VLTGrassManager::GetStagingSide(0), 256u);  // a spacing setting of 0 counts as 1
  EXPECT_EQ(VLTGrassManager::GetStagingSide(20), 12u);
}

// With nothing to grow, the run has to end before the first draw and before the land is asked.
TEST(GrassGeneration, AnEmptyDensityGridDrawsNoNumber) {
  Generation generation;
  generation.entry.m_positionRange = 25.0f;
  for (float& density : generation.entry.m_density) density = 0.0f;
  ScriptedRandom random({kMiddle});
  EXPECT_EQ(generation.Run(random), 0u);
  EXPECT_EQ(random.m_draws, 0u);
  EXPECT_TRUE(generation.land.m_points.empty());
}

TEST(GrassGeneration, OneInstanceGivesItsFourteenHalvesInRecordOrder) {
  Generation generation;
  generation.entry.m_colourRange = 0.2f;
  generation.entry.m_heightRange = 0.4f;
  generation.land.m_colour = NiPoint3(0.5f, 0.5f, 0.5f);
  // density, jitter X and Y, brightness, orientation (c 0), scale (+0.5).
  ScriptedRandom random({0, kMiddle, kMiddle, kMiddle, kMiddle, 0xC0000000u});
  ASSERT_EQ(generation.Run(random), 1u);
  EXPECT_EQ(random.m_draws, 6u);
  // Block 0's origin is the world origin; the point stands mid-block at (4224, 4224).
  const float expected[14] = {4224.0f, 4224.0f, 100.0f, 0.8f * 0.5f, 0.0f, -1.0f, 0.0f,
                              0.0f,    1.0f,    0.0f,   0.0f,        1.0f, 0.0f,  0.2f};
  // Compared as half bits, so the match is exact. Halves step by 4 between 4096 and 8192, and 4224
  // falls on a step.
  for (int index = 0; index < 14; ++index) {
    EXPECT_EQ(generation.staging[index], FloatToHalf(expected[index])) << index;
  }
  ASSERT_EQ(generation.land.m_points.size(), 1u);
  // The land is asked at height 0; the 100 in the record is the land's answer.
  EXPECT_EQ(generation.land.m_points[0], NiPoint3(4224.0f, 4224.0f, 0.0f));
}

TEST(GrassGeneration, BrightnessStopsBelowOne) {
  Generation generation;
  // Colour 2 would take the brightness past 1, so the stored value has to be the limit.
  generation.land.m_colour = NiPoint3(2.0f, 2.0f, 2.0f);
  ScriptedRandom random({0, kMiddle});
  ASSERT_EQ(generation.Run(random), 1u);
  EXPECT_EQ(generation.staging[3], FloatToHalf(0.99f));
}

TEST(GrassGeneration, WaterTypesKeepTheirSideOfTheWaterLine) {
  struct Case {
    uint32_t type;
    float water, units;
    bool grows;
  };
  // The land stands at 100.
  const Case cases[] = {
      {0, 110.0f, 10.0f, true},     {0, 110.0f, 9.0f, false},    {1, 95.0f, 5.0f, true},    {1, 95.0f, 4.0f, false},
      {2, 110.0f, 10.0f, true},     {3, 105.0f, 5.0f, true},     {4, 50.0f, 50.0f, true},   {5, 120.0f, 10.0f, false},
      {8, 500.0f, 0.0f, true},      {0, FLT_MAX, 10.0f, false},  {1, FLT_MAX, 10.0f, false}, {2, FLT_MAX, 10.0f, true},
      {3, FLT_MAX, 10.0f, false},   {4, FLT_MAX, 10.0f, true},   {5, FLT_MAX, 10.0f, false},
  };
  // Types 0 and 1 are tried at their edge. With land at 100 and water at 110, ten units grow grass
  // and nine do not; with water at 95, five do and four do not, so a distance equal to the units
  // still counts. Type 8 grows whatever the water. At a water height of FLT_MAX types 2 and 4
  // grow, while 0, 1, 3 and 5 do not.
  for (const Case& test : cases) {
    Generation generation;
    generation.params.m_waterType = test.type;
    generation.params.m_waterHeight = test.water;
    generation.params.m_unitsFromWater = test.units;
    ScriptedRandom random({0, kMiddle});
    EXPECT_EQ(generation.Run(random), test.grows ? 1u : 0u) << test.type << " " << test.water << " " << test.units;
  }
}

TEST(GrassGeneration, FitToSlopeStandsTheGrassOnTheLandNormalWithinTheSlopeLimits) {
  Generation generation;
  generation.entry.m_fitToSlope = 1;
  // A unit normal leaning about 37 degrees: too steep for limits of 0 and 0, but within the 60 set
  // below.
  generation.land.m_normal = NiPoint3(0.6f, 0.0f, 0.8f);
  ScriptedRandom flatOnly({0, kMiddle});
  EXPECT_EQ(generation.Run(flatOnly), 0u);  // slopes 0 and 0: only level land
  generation.params.m_maxSlope = 60;
  // A new source for each run, because the draw count does not rewind and a used one could start
  // on the other value.
  ScriptedRandom random({0, kMiddle});
  ASSERT_EQ(generation.Run(random), 1u);
  // The record's third column (O02, O12, O22) is the normal.
  EXPECT_EQ(generation.staging[6], FloatToHalf(0.6f));
  EXPECT_EQ(generation.staging[10], FloatToHalf(0.0f));
  EXPECT_EQ(generation.staging[11], FloatToHalf(0.8f));
  // Level land with c 0: O = R x Z, R's columns (-1, 0, 0), (0, -1, 0), (0, 0, 1).
  generation.land.m_normal = NiPoint3(0.0f, 0.0f, 1.0f);
  // The fifth draw sets the orientation and has to be the middle one; an alternating script would
  // give it 0.
  ScriptedRandom level({0, kMiddle, kMiddle, kMiddle, kMiddle, kMiddle});
  ASSERT_EQ(generation.Run(level), 1u);
  // R turns the grass half round, so these four halves have the opposite signs to those of the
  // same orientation without slope fitting: 1 and -1 here, -1 and 1 there.
  EXPECT_EQ(generation.staging[4], FloatToHalf(0.0f));
  EXPECT_EQ(generation.staging[5], FloatToHalf(1.0f));
  EXPECT_EQ(generation.staging[8], FloatToHalf(-1.0f));
  EXPECT_EQ(generation.staging[9], FloatToHalf(0.0f));
}

}  // namespace
