// The Animation settings group: every key with its default, each once in
// the INI collection.

#include <gtest/gtest.h>

#include <cstring>

#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXAnimationStatics.h"

// The bool settings share a table, while the string setting is checked on its own after the loop
// because it is read with GetString.
TEST(AnimationSettingsTest, TheGraphAndDatabaseSettingsHaveTheirKeysAndDefaults) {
  // Comes before the table, which stores the setting pointers as soon as it is built.
  AnimationSettings::Register();
  struct Row {
    AnimationSettings::INISetting* setting;
    // The setting's name and its section, joined by a colon.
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
    // Stops the test on a null setting, since the next lines call through it.
    ASSERT_NE(row.setting, nullptr) << row.key;
    EXPECT_STREQ(row.setting->GetName(), row.key);
    EXPECT_EQ(row.setting->GetBool(), row.on) << row.key;
    // Compares pointers, so the collection must hold this very setting and not another with the
    // same key.
    EXPECT_EQ(INISettingCollection::GetSingleton()->Find(row.key), row.setting) << "in the INI collection: " << row.key;
  }
  AnimationSettings::INISetting* prefix = AnimationSettings::HkxDBNameContextPrefix();
  ASSERT_NE(prefix, nullptr);
  EXPECT_STREQ(prefix->GetName(), "sHkxDBNameContextPrefix:Animation");
  EXPECT_STREQ(prefix->GetString(), "meshes\\");
  // The doubled backslash in the source is one character: six letters and the backslash make 7.
  EXPECT_EQ(std::strlen(prefix->GetString()), 7u);
}

// The names the library compares against keep their texts, letter case
// included; the variable list's end marker is the interned name a saved
// state's reader gets, whatever its case.
TEST(AnimationSettingsTest, TheNamesTheLibraryComparesAgainstHoldTheirTexts) {
  const struct {
    // Holds the accessor itself, so the name is fetched when the loop calls it and not while the
    // table is built.
    const QXFixedString& (*name)();
    const char* text;
  } rows[] = {
      {&QXAnimationNames::HelperBonePrefix, "x_"},
      {&QXAnimationNames::IStateVariablePrefix, "iState_"},
      {&QXAnimationNames::IStateVariable, "iState"},
      {&QXAnimationNames::VariableListEnd, "$-NoMoreVariables-$"},
      {&QXAnimationNames::SpeedDataFolder, "MESHES/SPEEDDATA/"},
      {&QXAnimationNames::SpeedDataSuffix, "DATA"},
      {&QXAnimationNames::SpeedDataExtension, ".SPD"},
      {&QXAnimationNames::SpeedDataPack, "Meshes/SpeedDataSingleFile.txt"},
  };
  for (const auto& row : rows) {
    // This comparison is case sensitive, so "MESHES/SPEEDDATA/" and
    // "Meshes/SpeedDataSingleFile.txt" must each keep their own spelling.
    EXPECT_STREQ(row.name().c_str(), row.text);
    EXPECT_EQ(row.name().GetLength(), std::strlen(row.text)) << row.text;
  }
  // Equality between two QXFixedString values ignores case, unlike the text check in the loop, so
  // the lower-case marker still ends the list.
  EXPECT_TRUE(QXFixedString("$-nomorevariables-$") == QXAnimationNames::VariableListEnd());
}
