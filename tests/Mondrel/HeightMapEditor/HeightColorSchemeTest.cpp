// The heightmap colour scheme: the ramp's colours at and between its
// thresholds, the packing of its settings, the preferences round trip
// (which truncates each component to a byte) and the height lock.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Platform/Win32/Win32.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Mondrel/HeightMapEditor/HeightColorSchemeScope.h"

namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place, so quotients such as 128 / 255 need not
// match bit for bit.
void ExpectColour(const HeightColour& colour, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(colour.r, r);
  EXPECT_FLOAT_EQ(colour.g, g);
  EXPECT_FLOAT_EQ(colour.b, b);
  EXPECT_FLOAT_EQ(colour.a, a);
}

}  // namespace

// The scope quietly skips a setting it cannot find, and other tests use its pointers unchecked, so
// a missing registration is caught by name here.
TEST(HeightColorScheme, EveryOneOfItsSettingsIsRegisteredWithThePreferences) {
  for (const char* name : kSchemeSettingNames) {
    EXPECT_NE(INIPrefSettingCollection::GetSingleton()->Find(name), nullptr) << name;
  }
}

TEST(HeightColorScheme, AHeightOnAThresholdTakesItsStopAndBetweenStopsTheBlend) {
  TemporaryWorkingFolder folder;
  HeightColorSchemeScope scope;
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  HeightColour colour;
  ASSERT_TRUE(scheme.ColourAt(4096, colour));
  ExpectColour(colour, 0.0f, 0.0f, 128.0f / 255.0f, 1.0f);  // stop 1, dark blue
  // 2048 is half of 4096, so blue is half of 128 / 255, which is 64 / 255.
  ASSERT_TRUE(scheme.ColourAt(2048, colour));
  ExpectColour(colour, 0.0f, 0.0f, 64.0f / 255.0f, 1.0f);  // half-way from black
  ASSERT_TRUE(scheme.ColourAt(65535, colour));
  ExpectColour(colour, 128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f);  // grey
  ASSERT_TRUE(scheme.ColourAt(0, colour));
  ExpectColour(colour, 0.0f, 0.0f, 0.0f, 1.0f);
  // Above the sample range there is no colour.
  HeightColour untouched{0.25f, 0.25f, 0.25f, 0.25f};
  // The colour is filled beforehand so that the check also shows a refused height leaves the
  // caller's value alone.
  EXPECT_FALSE(scheme.ColourAt(65536, untouched));
  ExpectColour(untouched, 0.25f, 0.25f, 0.25f, 0.25f);
}

TEST(HeightColorScheme, PackingTakesEachComponentsLowByteAndAHalfComesBackAs127) {
  EXPECT_EQ(HeightColorScheme::PackRGBA(0, 128, 255, 255), 0x0080FFFFu);
  // Red sits in the highest byte and alpha in the lowest. 0x1FF keeps 0xFF, 0x100 keeps 0 and
  // 0x101 keeps 1; nothing spills into the neighbouring component.
  EXPECT_EQ(HeightColorScheme::PackRGBA(0x1FF, 0x100, 0, 0x101), 0xFF000001u);
  EXPECT_EQ(HeightColorScheme::PackRGBA(HeightColour{0.0f, 0.5f, 1.0f, 1.0f}), 0x007FFFFFu);

  TemporaryWorkingFolder folder;
  HeightColorSchemeScope scope;
  HeightColorScheme& scheme = HeightColorScheme::Get();
  // 0x0080FFFF read back: red 0, green 128 / 255, blue 1, alpha 1.
  scope.m_settings[3]->SetUnsigned(HeightColorScheme::PackRGBA(0, 128, 255, 255));
  // A changed setting reaches the scheme only through this reload.
  scheme.LoadFromSettings();
  ExpectColour(scheme.GetColour(3), 0.0f, 128.0f / 255.0f, 1.0f, 1.0f);
  // A component of 0.5 saved, written to the file and loaded again is 127 / 255.
  std::array<HeightColorScheme::Stop, HeightColorScheme::kStopCount> stops{};
  // SetStops replaces all ten stops at once, so the current ones are copied before one is altered.
  for (int i = 0; i < HeightColorScheme::kStopCount; ++i) {
    stops[i] = {scheme.GetThreshold(i), scheme.GetColour(i)};
  }
  stops[3].colour = HeightColour{0.5f, 0.5f, 0.5f, 1.0f};
  scheme.SetStops(stops);
  scheme.SaveToSettings();
  char text[64] = "";
  GetPrivateProfileStringA("HeightMapEditor", "rColorScheme3", "", text, sizeof(text), ".\\VardelEditorPrefs.ini");
  // The file holds red, green and blue in decimal without alpha; the value loaded back has alpha 1
  // all the same.
  EXPECT_STREQ(text, "127,127,127");
  // Clearing the setting in memory proves that the value loaded next comes from the file.
  scope.m_settings[3]->SetUnsigned(0);
  ASSERT_TRUE(INIPrefSettingCollection::GetSingleton()->ReadSetting(scope.m_settings[3]));
  scheme.LoadFromSettings();
  ExpectColour(scheme.GetColour(3), 127.0f / 255.0f, 127.0f / 255.0f, 127.0f / 255.0f, 1.0f);
}

TEST(HeightColorScheme, ThresholdsKeepTheirLow16BitsAndLockHeightsOutsideThem) {
  TemporaryWorkingFolder folder;
  HeightColorSchemeScope scope;
  HeightColorScheme& scheme = HeightColorScheme::Get();
  std::array<HeightColorScheme::Stop, HeightColorScheme::kStopCount> stops{};
  for (int i = 0; i < HeightColorScheme::kStopCount; ++i) stops[i] = {scheme.GetThreshold(i), scheme.GetColour(i)};
  stops[0].threshold = 20000;
  // 0x1FFFF is 131071; its low 16 bits are 65535.
  stops[9].threshold = 0x1FFFF;  // keeps 0xFFFF
  scheme.SetStops(stops);
  EXPECT_EQ(scheme.GetThreshold(9), 65535);
  // The first and last thresholds bound the editable heights, both included. 19999 is locked
  // although it lies above stop 1, which still has its lower threshold.
  EXPECT_FALSE(scheme.IsEditable(19999));
  EXPECT_TRUE(scheme.IsEditable(20000));
  EXPECT_TRUE(scheme.IsEditable(65535));
}
