// The "Animation" INI settings: made once with their defaults.

#include <gtest/gtest.h>

#include "QXAnimation/AnimationSettings.h"

TEST(AnimationSettings, RegisterMakesEachSettingOnceWithItsDefault) {
  AnimationSettings::Register();
  AnimationSettings::INISetting* footIK = AnimationSettings::FootIK();
  AnimationSettings::Register();
  ASSERT_TRUE(AnimationSettings::IsRegistered());
  EXPECT_EQ(AnimationSettings::FootIK(), footIK);
  const struct {
    AnimationSettings::INISetting* setting;
    const char* name;
    float value;
  } floats[] = {{AnimationSettings::BoneLODDistanceScale(), "fBoneLODDistanceScale:Animation", 1.0f},
                {AnimationSettings::AnimInterpMinTime(), "fAnimInterpMinTime:Animation", 0.08f},
                {AnimationSettings::AnimInterpMaxTime(), "fAnimInterpMaxTime:Animation", 0.25f},
                {AnimationSettings::AnimInterpNearDist(), "fAnimInterpNearDist:Animation", 400.0f},
                {AnimationSettings::AnimInterpFarDist(), "fAnimInterpFarDist:Animation", 800.0f},
                {AnimationSettings::AnimInterpSlop(), "fAnimInterpSlop:Animation", 0.25f}};
  for (const auto& f : floats) {
    ASSERT_NE(f.setting, nullptr) << f.name;
    EXPECT_STREQ(f.setting->GetName(), f.name);
    EXPECT_FLOAT_EQ(f.setting->GetFloat(), f.value) << f.name;
  }
  const struct {
    AnimationSettings::INISetting* setting;
    const char* name;
    bool value;
  } bools[] = {{AnimationSettings::RandomizeGraphSeed(), "bRandomizeGraphSeed:Animation", true},
               {AnimationSettings::FootIK(), "bFootIK:Animation", true},
               {AnimationSettings::DriveRagdollWithGraph(), "bDriveRagdollWithGraph:Animation", true},
               {AnimationSettings::AlwaysDriveRagdoll(), "bAlwaysDriveRagdoll:Animation", false}};
  for (const auto& b : bools) {
    ASSERT_NE(b.setting, nullptr) << b.name;
    EXPECT_STREQ(b.setting->GetName(), b.name);
    EXPECT_EQ(b.setting->GetBool(), b.value) << b.name;
  }
}
