// The Animation settings group: every key with its default, each once in
// the INI collection.

#include <gtest/gtest.h>

#include <cstring>

#include "QXAnimation/AnimationSettings.h"

TEST(AnimationSettingsTest, TheGraphAndDatabaseSettingsHaveTheirKeysAndDefaults) {
  AnimationSettings::Register();
  struct Row {
    AnimationSettings::INISetting* setting;
    const char* key;
    bool on;
  };
  const Row rows[] = {
      {AnimationSettings::MultiThreadBoneUpdate(), "bMultiThreadBoneUpdate:Animation", true},
      {AnimationSettings::SendNonVisibleBehaviorGraphsToSPU(), "bSendNonVisibleBehaviorGraphsToSPU:Animation", true},
      {AnimationSettings::UseSpeedSampler(), "bUseSpeedSampler:Animation", true},
      {AnimationSettings::AlwaysSaveAllInfo(), "bAlwaysSaveAllInfo:Animation", true},
      {AnimationSettings::UseVariableCache(), "bUseVariableCache:Animation", true},
      {AnimationSettings::RandomizeGraphSeed(), "bRandomizeGraphSeed:Animation", true},
      {AnimationSettings::AlwaysDriveRagdoll(), "bAlwaysDriveRagdoll:Animation", false},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.setting, nullptr) << row.key;
    EXPECT_STREQ(row.setting->GetName(), row.key);
    EXPECT_EQ(row.setting->GetBool(), row.on) << row.key;
    EXPECT_EQ(INISettingCollection::GetSingleton()->Find(row.key), row.setting) << "in the INI collection: " << row.key;
  }
  AnimationSettings::INISetting* prefix = AnimationSettings::HkxDBNameContextPrefix();
  ASSERT_NE(prefix, nullptr);
  EXPECT_STREQ(prefix->GetName(), "sHkxDBNameContextPrefix:Animation");
  EXPECT_STREQ(prefix->GetString(), "meshes\\");
  EXPECT_EQ(std::strlen(prefix->GetString()), 7u);
}
