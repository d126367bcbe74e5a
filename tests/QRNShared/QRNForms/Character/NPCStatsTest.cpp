// NPCs' calculated statistics: skills from the start value, race boosts and
// class weights spread over the levels, health, thaumis and stamina, the
// NPC's actor values, and the per-thread working list.

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

struct StatsCase {
  const char* name;
  uint16_t level;
  uint32_t formID;
  int16_t healthOffset;
  int8_t boostSkill0;  // race boost of actor value 6
  std::array<uint8_t, 3> skillWeights;  // actor values 6, 7, 8; the rest 0
  uint8_t healthWeight;
  std::array<uint8_t, 3> skills;  // expected actor values 6, 7, 8
  uint8_t otherSkill;             // expected actor value 9 to 23
  uint16_t health;
};

// "fPCHealthLevelBonus" is 7 here, "fNPCHealthLevelBonus" 5; race health 50; 10 points per level.
const StatsCase kStatsCases[] = {
    // Level 1: no points, only the start value and the race's boost (byte arithmetic).
    {"LevelOne", 1, 0x900, 10, 10, {5, 5, 5}, 1, {25, 15, 15}, 15, 60},
    {"BoostWrapsAsAByte", 1, 0x900, 0, -20, {0, 0, 0}, 0, {251, 15, 15}, 15, 50},
    // Weights all 0: the skills keep their start; health still follows the level.
    {"AllWeightsZero", 10, 0x900, 0, 0, {0, 0, 0}, 0, {15, 15, 15}, 15, 95},
    // Equal weights: the later skill comes first and takes the leftover point.
    {"EqualWeightsPutTheLaterSkillFirst", 2, 0x900, 0, 0, {1, 1, 1}, 0, {18, 18, 19}, 15, 55},
    // A capped skill's excess goes to the skills below the maximum that have a weight.
    {"ACappedSkillsExcessGoesToTheOthers", 11, 0x900, 0, 80, {9, 1, 0}, 0, {100, 95, 15}, 15, 100},
    // The player's health per level comes from its own setting.
    {"ThePlayerUsesThePCHealthBonus", 3, 0x7, 0, 0, {0, 0, 0}, 0, {15, 15, 15}, 15, 64},
    // A health weight gives the level's 10 points per level to health.
    {"HealthWeightTakesTheHmsPoints", 2, 0x900, 0, 0, {0, 0, 0}, 1, {15, 15, 15}, 15, 65},
    // Offset -100 on a start of 50 is kept at 0 rather than wrapping to 65486.
    {"ANegativeSumStopsAtZero", 1, 0x900, -100, 0, {0, 0, 0}, 0, {15, 15, 15}, 15, 0},
};

class NPCStatsTest : public ::testing::TestWithParam<StatsCase> {
 protected:
  void SetUp() override {
    RegisterGameSettings();
    GameSettingCollection::GetSingleton()->Find("fPCHealthLevelBonus")->SetFloat(7.0f);
  }
  void TearDown() override { GameSettingCollection::GetSingleton()->Find("fPCHealthLevelBonus")->SetFloat(5.0f); }
};

// An NPC of the case's race and class, statistics calculated.
struct StatsFixture {
  explicit StatsFixture(const StatsCase& row) {
    race.GetRaceData().m_startingHealth = 50.0f;
    race.GetRaceData().m_skillBoosts[0] = {6, row.boostSkill0};
    for (uint32_t i = 0; i < 3; ++i) npcClass.SetValueWeight(6 + i, row.skillWeights[i]);
    npcClass.SetValueWeight(QRNClass::kHealthValue, row.healthWeight);
    npc.SetFormID(row.formID, false);
    npc.SetRace(&race);
    npc.SetClass(&npcClass);
    npc.SetLevel(row.level);
    npc.SetHealthOffset(row.healthOffset);
    npc.SetCalcStats(true);
  }
  ~StatsFixture() {
    npc.SetClass(nullptr);
    npc.SetRace(nullptr);
  }
  QRNRace race;
  QRNClass npcClass;
  QRNNPC npc;
};

}  // namespace

TEST_P(NPCStatsTest, CalcStatsFollowsClassRaceAndLevel) {
  const StatsCase& row = GetParam();
  StatsFixture f(row);
  f.npc.CalcStats();
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(f.npc.GetSkill(i), row.skills[i]) << i;
  for (uint32_t i = 3; i < QRNNPC::kSkillCount; ++i) EXPECT_EQ(f.npc.GetSkill(i), row.otherSkill) << i;
  EXPECT_EQ(f.npc.GetCalcHealth(), row.health);
  EXPECT_EQ(f.npc.GetActorValue(QRNClass::kHealthValue), float(row.health));
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCStatsTest, ::testing::ValuesIn(kStatsCases),
                         [](const ::testing::TestParamInfo<StatsCase>& info) { return std::string(info.param.name); });

TEST(QRNNPCStats, CalcStatsIfNeededWantsARaceAClassAndTheCalcFlag) {
  RegisterGameSettings();
  QRNRace race;
  QRNClass npcClass;
  QRNNPC npc;
  npc.SetSkill(0, 3);
  npc.CalcStatsIfNeeded();  // no race, no class
  npc.SetRace(&race);
  npc.SetClass(&npcClass);
  npc.CalcStatsIfNeeded();  // not calculated
  EXPECT_EQ(npc.GetSkill(0), 3);
  npc.SetCalcStats(true);
  npc.CalcStatsIfNeeded();
  EXPECT_EQ(npc.GetSkill(0), 15);
  npc.SetClass(nullptr);
  npc.SetRace(nullptr);
}

TEST(QRNNPCStats, AddCalcValueCapsSkillsOnlyAndReportsANegativeAmount) {
  RegisterGameSettings();
  ReportCapture capture;
  QRNNPC npc;
  npc.SetSkill(0, 95);
  QRNNPC::CalcResult result = npc.AddCalcValue(6, 10);
  EXPECT_EQ(npc.GetSkill(0), 100);
  EXPECT_EQ(result.m_excess, 5);
  EXPECT_TRUE(result.m_capped);
  result = npc.AddCalcValue(24, 70000);
  EXPECT_EQ(npc.GetCalcHealth(), 65535);
  EXPECT_EQ(result.m_excess, 0);
  result = npc.AddCalcValue(6, -1);
  EXPECT_EQ(npc.GetSkill(0), 100);
  EXPECT_EQ(capture.Count("ModAutoCalcActorValue called with a negative value"), 1);
  npc.AddCalcValue(40, 5);  // other actor values are ignored
}

TEST(QRNNPCStats, ActorValuesComeFromSkillsRaceClassOrTheActorBase) {
  RegisterGameSettings();
  QRNRace race;
  race.GetRaceData().m_startingThaumis = 30.0f;
  race.GetRaceData().m_baseCarryWeight = 300.0f;
  race.GetRaceData().m_mass = 2.0f;
  QRNClass npcClass;
  npcClass.GetClassData().m_voicePoints = 70;
  QRNNPC npc;
  npc.SetSkill(1, 20);
  npc.SetSkillOffset(1, 4);
  npc.SetThaumisOffset(5);
  npc.SetAggression(2);
  EXPECT_EQ(npc.GetActorValue(7), 24.0f);
  EXPECT_EQ(npc.GetActorValue(25), 5.0f);
  EXPECT_EQ(npc.GetActorValue(32), 0.0f);
  EXPECT_EQ(npc.GetActorValue(37), 50.0f);  // "iVoicePointsDefault" without a class
  npc.SetRace(&race);
  npc.SetClass(&npcClass);
  EXPECT_EQ(npc.GetActorValue(25), 35.0f);
  EXPECT_EQ(npc.GetActorValue(32), 300.0f);
  EXPECT_EQ(npc.GetActorValue(36), 2.0f);
  EXPECT_EQ(npc.GetActorValue(37), 70.0f);
  EXPECT_EQ(npc.GetActorValue(0), 2.0f);
  npc.SetCalcThaumis(9);
  npc.SetCalcStats(true);
  EXPECT_EQ(npc.GetActorValue(7), 20.0f);
  EXPECT_EQ(npc.GetActorValue(25), 9.0f);
  npc.SetActorValue(8, 42.9f);
  EXPECT_EQ(npc.GetSkill(2), 42);
  npc.SetActorValue(30, 120.0f);
  EXPECT_EQ(npc.GetSpeedMultiplier(), 120);
  npc.SetClass(nullptr);
  npc.SetRace(nullptr);
}

// Each thread calculates in its own working list: two at once give one thread's result.
TEST(QRNNPCStats, CalcStatsOnTwoThreadsEqualsOneThreadsResult) {
  RegisterGameSettings();
  const StatsCase& row = kStatsCases[4];
  StatsFixture reference(row);
  reference.npc.CalcStats();
  StatsFixture a(row);
  StatsFixture b(row);
  std::thread first([&] {
    for (int i = 0; i < 200; ++i) a.npc.CalcStats();
  });
  std::thread second([&] {
    for (int i = 0; i < 200; ++i) b.npc.CalcStats();
  });
  first.join();
  second.join();
  for (uint32_t i = 0; i < QRNNPC::kSkillCount; ++i) {
    EXPECT_EQ(a.npc.GetSkill(i), reference.npc.GetSkill(i)) << i;
    EXPECT_EQ(b.npc.GetSkill(i), reference.npc.GetSkill(i)) << i;
  }
  EXPECT_EQ(a.npc.GetCalcHealth(), reference.npc.GetCalcHealth());
}
