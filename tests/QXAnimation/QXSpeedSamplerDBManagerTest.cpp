// Speed data: the pack file's tables and the blend between the samples
// around a goal speed.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QXAnimation/QXSpeedSamplerDBManager.h"

namespace {

void Word(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
void Float(std::vector<uint8_t>& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  Word(out, bits);
}

// One table: state 3 with directions 0 and 90, each with samples (0.5, 100) and (1.0, 200)
// (direction 90's outputs doubled); state 5 with no directions.
std::vector<uint8_t> Table() {
  std::vector<uint8_t> out;
  Word(out, 0);
  Word(out, 2);
  Word(out, 3);
  Word(out, 2);
  for (float direction : {0.0f, 90.0f}) {
    Float(out, direction);
    Word(out, 2);
    const float scale = direction == 0.0f ? 1.0f : 2.0f;
    Float(out, 0.5f * scale);
    Float(out, 100.0f);
    Float(out, 1.0f * scale);
    Float(out, 200.0f);
  }
  Word(out, 5);
  Word(out, 0);
  return out;
}

}  // namespace

TEST(QXSpeedSamplerDB, AGoalSpeedBlendsTheSamplesAroundIt) {
  const std::vector<uint8_t> bytes = Table();
  const uint8_t* at = bytes.data();
  QXSpeedSamplerDBManager::SpeedTable table;
  ASSERT_TRUE(QXSpeedSamplerDBManager::ReadTable(at, bytes.data() + bytes.size(), table));
  struct Case {
    int32_t m_state;
    float m_direction;
    float m_goal;
    float m_expected;
  } cases[] = {{3, 0, 150, 0.75f},  {3, 0, 200, 1.0f},  {3, 0, 50, 0.25f}, {3, 0, 250, 250.0f},
               {3, 45, 150, 1.5f},  {3, 120, 150, 0.75f} /* past the last direction: the first */,
               {4, 0, 150, 150.0f}, {5, 0, 150, 150.0f} /* no directions */};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(QXSpeedSamplerDBManager::Query(table, c.m_state, c.m_direction, c.m_goal), c.m_expected)
        << c.m_state << " " << c.m_direction << " " << c.m_goal;
}

TEST(QXSpeedSamplerDB, ThePackStoresEachTableUnderItsFileNameAndACutRecordStopsTheRead) {
  std::string head = "65538\nMeshes\\SpeedData\\WolfData\\Wolf.spd\nBear.spd\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  const std::vector<uint8_t> table = Table();
  bytes.insert(bytes.end(), table.begin(), table.end());
  QXSpeedSamplerDBManager database;
  // 65,538 tables read as two (a 16-bit count); the second is missing.
  EXPECT_FALSE(database.LoadPack(bytes));
  EXPECT_FLOAT_EQ(database.Query("wolf", 3, 0, 150), 0.75f);
  EXPECT_FLOAT_EQ(database.Query("Bear", 3, 0, 150), 150.0f);
  // A count larger than the bytes left is refused before anything is made.
  std::vector<uint8_t> huge;
  Word(huge, 0);
  Word(huge, 0x10000000u);
  const uint8_t* at = huge.data();
  QXSpeedSamplerDBManager::SpeedTable out;
  EXPECT_FALSE(QXSpeedSamplerDBManager::ReadTable(at, huge.data() + huge.size(), out));
  EXPECT_TRUE(out.m_states.empty());
}

TEST(QXSpeedSamplerDB, AWorldScaleOfZeroIsIgnored) {
  QXSpeedSamplerDBManager::SetBehaviorWorldScale(70.0f);
  QXSpeedSamplerDBManager::SetBehaviorWorldScale(0.0f);
  EXPECT_FLOAT_EQ(QXSpeedSamplerDBManager::GetBehaviorWorldScale(), 70.0f);
  EXPECT_FLOAT_EQ(QXSpeedSamplerDBManager::GetInverseBehaviorWorldScale(), 1.0f / 70.0f);
}

// Poses go to the physics kit in its units and come back in the game's.
TEST(QXSpeedSamplerDB, TransformsConvertBetweenGameAndPhysicsUnitsByTheWorldScale) {
  const float before = QXSpeedSamplerDBManager::GetBehaviorWorldScale();
  QXSpeedSamplerDBManager::SetBehaviorWorldScale(70.0f);
  hkQsTransform pose[2];
  pose[0].m_translation = {70.0f, 140.0f, -7.0f, 7.0f};
  pose[0].m_rotation = {0.0f, 0.0f, 1.0f, 0.0f};
  pose[1].m_translation = {0.0f, 35.0f, 0.0f, 0.0f};
  hkQsTransform physics[2];
  QXSpeedSamplerDBManager::ConvertTransforms(true, 2.0f, pose, physics, 2);
  EXPECT_FLOAT_EQ(physics[0].m_translation.x, 2.0f);
  EXPECT_FLOAT_EQ(physics[0].m_translation.y, 4.0f);
  EXPECT_FLOAT_EQ(physics[0].m_translation.z, -0.2f);
  EXPECT_FLOAT_EQ(physics[0].m_translation.w, 7.0f) << "the fourth component stays";
  EXPECT_FLOAT_EQ(physics[0].m_rotation.z, 1.0f) << "rotations are copied";
  EXPECT_FLOAT_EQ(physics[1].m_translation.y, 1.0f);
  hkQsTransform game;
  QXSpeedSamplerDBManager::ConvertTransform(false, physics[1], game);
  EXPECT_FLOAT_EQ(game.m_translation.y, 70.0f);
  QXSpeedSamplerDBManager::ConvertTransform(true, pose[0], game);
  EXPECT_FLOAT_EQ(game.m_translation.w, 0.1f) << "one transform scales all four";
  QXSpeedSamplerDBManager::ConvertTransforms(true, 1.0f, pose, nullptr, 2);  // nothing to write to
  QXSpeedSamplerDBManager::SetBehaviorWorldScale(before);
}
