// The grass forms a land's textures grow at a vertex, with their densities
// at the nine vertices around it.

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

class ThresholdScope {
 public:
  explicit ThresholdScope(float value) : m_setting(INISettingCollection::GetSingleton()->Find("fTexturePctThreshold:Grass")) {
    m_old = m_setting->GetFloat();
    m_setting->SetFloat(value);
  }
  ~ThresholdScope() { m_setting->SetFloat(m_old); }

 private:
  Setting* m_setting;
  float m_old = 0.0f;
};

class LandGrassTest : public testing::Test {
 protected:
  static constexpr int kQuad = 1;
  static constexpr int kVertex = 1 + 17 * 1;
  void SetUp() override {
    for (int index = 0; index < 6; ++index) {
      m_grass[index].SetDensity(uint32_t(10 * (index + 1)));
      m_grass[index].SetModelPath("Landscape\\Grass\\Blade.nif");
      m_grass[index].SetPositionRange(24.0f);
    }
    m_grass[0].SetFitToSlope(true);
    for (int index = 3; index >= 0; --index) m_meadow.AddGrass(&m_grass[index]);  // each goes first
    m_moss.AddGrass(&m_grass[4]);
    m_rock.AddGrass(&m_grass[5]);
    m_land.AllocateData();
    m_land.SetBaseTexture(kQuad, &m_meadow);
    // Moss at one of the nine vertices around the sample vertex; rock too faint to count anywhere.
    std::vector<float> moss(QRNObjectLAND::kQuadrantPoints, 0.0f);
    moss[kVertex + 17] = 0.5f;
    std::vector<float> rock(QRNObjectLAND::kQuadrantPoints, 0.05f);
    m_land.AddLayer(kQuad, &m_moss, moss.data());
    m_land.AddLayer(kQuad, &m_rock, rock.data());
    m_land.SetLandFlags(m_land.GetLandFlags() | QRNObjectLAND::kFlagDataLoaded);
  }
  QRNGrass m_grass[6];
  QRNLandTexture m_meadow, m_moss, m_rock;
  QRNObjectLAND m_land;
};

TEST_F(LandGrassTest, TheBaseTextureGivesUpToThreeGrassesAndAPresentLayerItsOwn) {
  GrassTypeEntry entries[16];
  ASSERT_EQ(m_land.GetGrassAt(kQuad, kVertex, entries, 16), 4u);
  // Each grass is told by its density (10 per index): the fourth meadow grass
  // and the rock's are left out, the moss's comes last.
  EXPECT_FLOAT_EQ(entries[0].m_density[0], 0.1f);
  EXPECT_FLOAT_EQ(entries[2].m_density[0], 0.3f);
  EXPECT_STREQ(entries[0].m_modelPath, "Landscape\\Grass\\Blade.nif");
  EXPECT_EQ(entries[0].m_positionRange, 24.0f);
  EXPECT_EQ(entries[0].m_fitToSlope, 1);
  EXPECT_EQ(entries[0].m_waveOffsetRange, 1.75f);
  for (float density : entries[1].m_density) EXPECT_FLOAT_EQ(density, 0.2f);
  for (int index = 0; index < 9; ++index) EXPECT_FLOAT_EQ(entries[3].m_density[index], index == 7 ? 0.5f : 0.0f);
  EXPECT_EQ(entries[3].m_fitToSlope, 0);
  EXPECT_EQ(m_land.GetGrassAt(kQuad, kVertex, entries, 2), 2u);
  EXPECT_EQ(m_land.GetGrassAt(0, kVertex, entries, 16), 0u);  // no texture there
}

TEST_F(LandGrassTest, TheThresholdIsHeldWithinZeroToNineTenthsAndAThinAverageClearsTheGrid) {
  GrassTypeEntry entries[16];
  {
    ThresholdScope threshold(0.25f);
    ASSERT_EQ(m_land.GetGrassAt(kQuad, kVertex, entries, 16), 4u);
    // Weights 0.45-0.95 all pass; a grid whose average stays below 0.25 is cleared.
    for (float density : entries[0].m_density) EXPECT_EQ(density, 0.0f);         // 0.1
    for (float density : entries[2].m_density) EXPECT_FLOAT_EQ(density, 0.3f);   // 0.3
    for (float density : entries[3].m_density) EXPECT_EQ(density, 0.0f);         // 0.5 / 9
  }
  {
    ThresholdScope threshold(5.0f);  // held at 0.9: the base weight 0.45 at one vertex drops the average
    ASSERT_EQ(m_land.GetGrassAt(kQuad, kVertex, entries, 16), 4u);
    for (float density : entries[0].m_density) EXPECT_EQ(density, 0.0f);
  }
  {
    ThresholdScope threshold(-1.0f);  // held at 0
    ASSERT_EQ(m_land.GetGrassAt(kQuad, kVertex, entries, 16), 4u);
    EXPECT_FLOAT_EQ(entries[0].m_density[4], 0.1f);
  }
}

// Only a threshold above 1 is taken as 0.9; one between 0.9 and 1 stays as
// set. Away from the moss every weight around the vertex is 0.95.
TEST_F(LandGrassTest, OnlyAThresholdAboveOneIsTakenAsNineTenths) {
  m_grass[0].SetDensity(100);
  struct Case {
    float m_threshold;
    float m_density;  // of the first meadow grass at every vertex
  };
  for (const Case& c : {Case{0.92f, 1.0f}, Case{0.96f, 0.0f}, Case{1.0f, 0.0f}, Case{5.0f, 1.0f}}) {
    ThresholdScope threshold(c.m_threshold);
    GrassTypeEntry entries[16];
    ASSERT_EQ(m_land.GetGrassAt(kQuad, kVertex + 3, entries, 16), 3u) << c.m_threshold;
    for (float density : entries[0].m_density) EXPECT_FLOAT_EQ(density, c.m_density) << c.m_threshold;
  }
}

}  // namespace
