#pragma once
// A table of game settings as start-up makes them (name, type, default) and
// the check that each is a registered game setting under that name, of that
// type, at that default (a float compared by its IEEE bits).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>

#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

struct GameSettingDefault {
  const char* name;
  Setting::Type type;
  float number;  // float or int default
  const char* text;
};

inline void ExpectGameSettingDefaults(std::span<const GameSettingDefault> cases) {
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  for (const GameSettingDefault& c : cases) {
    const Setting* setting = collection->Find(c.name);
    ASSERT_NE(setting, nullptr) << c.name;
    EXPECT_NE(dynamic_cast<const GameSetting*>(setting), nullptr) << c.name;
    EXPECT_STREQ(setting->GetName(), c.name);
    ASSERT_EQ(setting->GetType(), c.type) << c.name;
    switch (c.type) {
      case Setting::kFloat:
        EXPECT_EQ(std::bit_cast<uint32_t>(setting->GetFloat()), std::bit_cast<uint32_t>(c.number)) << c.name;
        break;
      case Setting::kInt: EXPECT_EQ(setting->GetInt(), int32_t(c.number)) << c.name; break;
      case Setting::kString: EXPECT_STREQ(setting->GetString(), c.text) << c.name; break;
      default: ADD_FAILURE() << c.name;
    }
  }
}
