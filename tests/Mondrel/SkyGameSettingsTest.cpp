// The sky's game settings exist from start-up with their defaults, in their
// units' order; the moons and the weather transitions read the registered
// values, and a changed value is what they read.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/WeatherDialog.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/Sky/Moon.h"
#include "QRNShared/Sky/SkyObject.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// Keeps the table's order, so comparing the result with a literal list checks the order of the
// settings as well as their names.
std::vector<std::string> Names(std::span<const GameSettingTableEntry> table) {
  std::vector<std::string> names;
  for (const GameSettingTableEntry& entry : table) names.emplace_back(entry.name);
  return names;
}

}  // namespace

// The thirty-eight are 1 precipitation, 26 sky, 4 stars and 7 sun settings. The sky table's order
// is sampled at four positions, and the sun table is checked by size alone.
TEST(SkyGameSettings, TheFourUnitsRegisterTheirThirtyEightSettingsInOrderWithTheirDefaults) {
  EXPECT_EQ(Names(PrecipitationGameSettings()), std::vector<std::string>{"fPrecipWindMult"});
  const std::vector<std::string> sky = Names(SkyGameSettings());
  // Fatal on a mismatch, because the fixed indexes up to 24 below would read past the end of a
  // shorter table.
  ASSERT_EQ(sky.size(), 26u);
  EXPECT_EQ(sky.front(), "fPellunAngleFadeStart");
  EXPECT_EQ(sky[12], "fWeatherTransMax");
  EXPECT_EQ(sky[24], "fAuroraFadeOutStart");
  EXPECT_EQ(sky.back(), "fAutoraFadeOut");
  EXPECT_EQ(Names(StarsGameSettings()),
            (std::vector<std::string>{"fStarsRotateDays", "fStarsRotateXAxis", "fStarsRotateYAxis", "fStarsRotateZAxis"}));
  EXPECT_EQ(SunGameSettings().size(), 7u);

  struct Case {
    const char* name;
    float value;
  };
  // A sample of the float defaults, with entries from each of the four tables.
  const Case floats[] = {{"fPrecipWindMult", 500.0f},      {"fPellunAngleFadeEnd", 45.0f}, {"fTeviraAngleFadeEnd", 40.0f},
                         {"fPellunSpeed", 0.25f},          {"fTeviraSpeed", 0.3f},         {"fTeviraZOffset", 50.0f},
                         {"fWeatherTransMin", 0.01f},      {"fWeatherFlashAmbient", 0.3f}, {"fUnderwaterFullDepth", 1000.0f},
                         {"fAutoraFadeIn", 20.0f},         {"fStarsRotateZAxis", 1.0f},    {"fSunZExtreme", -100.0f},
                         {"fSunDirXExtreme", 400.0f},      {"fRoomLightingTransitionDuration", 3.0f},
                         {"fWeaponBloodLifetime", 10.0f},  {"fWeaponBloodAlphaToRGBScale", 0.85f}};
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  for (const Case& c : floats) {
    SCOPED_TRACE(c.name);
    const Setting* setting = collection->Find(c.name);
    ASSERT_NE(setting, nullptr);
    // Compares bit patterns, so even a last-digit difference fails, where EXPECT_FLOAT_EQ would
    // let a few units in the last place through. 0.3f has no exact binary form, but the same
    // literal always rounds to the same bits.
    EXPECT_EQ(std::bit_cast<uint32_t>(setting->GetFloat()), std::bit_cast<uint32_t>(c.value));
  }
  for (const auto& [name, value] : {std::pair{"iPellunSize", 94}, std::pair{"iTeviraSize", 40}}) {
    const Setting* setting = collection->Find(name);
    ASSERT_NE(setting, nullptr) << name;
    EXPECT_EQ(setting->GetInt(), value) << name;
  }
  // The two INI settings of the sky's weather section.
  for (const char* key : {"bPrecipitation:Weather", "bFogEnabled:Weather"}) {
    // These live in the INI collection, not the game setting collection, and their key is the
    // name, a colon and the section.
    const Setting* setting = INISettingCollection::GetSingleton()->Find(key);
    ASSERT_NE(setting, nullptr) << key;
    EXPECT_TRUE(setting->GetBool()) << key;
  }
}

TEST(SkyGameSettings, TheMoonsAndTheWeatherTransitionsReadTheRegisteredValues) {
  // The two moons have different defaults for each field checked here, so a mix-up between them
  // shows.
  const Moon::Settings pellun = Moon::SettingsFor("Pellun");
  const Moon::Settings tevira = Moon::SettingsFor("Tevira");
  EXPECT_EQ(pellun.m_size, 94u);
  EXPECT_EQ(tevira.m_size, 40u);
  EXPECT_FLOAT_EQ(pellun.m_speed, 0.25f);
  EXPECT_FLOAT_EQ(tevira.m_speed, 0.3f);
  EXPECT_FLOAT_EQ(pellun.m_zOffset, 35.0f);
  EXPECT_FLOAT_EQ(tevira.m_zOffset, 50.0f);
  EXPECT_FLOAT_EQ(pellun.m_fadeEnd, 45.0f);
  EXPECT_FLOAT_EQ(tevira.m_fadeEnd, 40.0f);
  EXPECT_FLOAT_EQ(WeatherDialog::GetTransitionDeltaMax(), 0.25f);

  // A data file's value replaces the default, and the readers follow it.
  Setting* speed = GameSettingCollection::GetSingleton()->Find("fTeviraSpeed");
  Setting* transition = GameSettingCollection::GetSingleton()->Find("fWeatherTransMin");
  ASSERT_NE(speed, nullptr);
  ASSERT_NE(transition, nullptr);
  // Both new values differ from the defaults (0.3 and 0.01), so a reader that kept the old value
  // would fail. The moon's settings are fetched again because tevira above is a copy taken before
  // the change.
  speed->SetFloat(2.0f);
  transition->SetFloat(0.125f);
  EXPECT_FLOAT_EQ(Moon::SettingsFor("Tevira").m_speed, 2.0f);
  EXPECT_FLOAT_EQ(WeatherDialog::GetTransitionDeltaMin(), 0.125f);
  // The collection is shared by the whole process, and the test above expects exactly these
  // defaults, so they are put back in case it runs later. The checks before this are non-fatal, so
  // a failure there still reaches the restore.
  speed->SetFloat(0.3f);
  transition->SetFloat(0.01f);
}
