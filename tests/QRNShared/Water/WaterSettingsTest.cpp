// The water units' 38 settings exist from start-up in their collections with
// their defaults: three preferences, the rest INI settings, "bUseWaterHDR"
// under the section MAIN, and the water sounds off.

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

// Looks up each key of one table in two collections: the setting must be in the one its preference
// flag selects and absent from the other. Expected numbers are held as 32-bit patterns, so one
// column serves floats, integers and bools, and the key's first letter picks the getter that reads
// the live value. The values compared are those the collections hold when the test runs, so a test
// that changes one of these settings in the same process must put it back.
TEST(WaterSettings, EveryWaterSettingIsInItsCollectionWithItsDefault) {
  struct Case {
    const char* key;
    bool preference;
    uint32_t bits;  // a float's bits, an integer, a bool's 0 or 1; a text's default below
    const char* text;
  };
  // Gives a float's bit pattern for the shared column; f(3.0f), for instance, is 0x40400000.
  const auto f = [](float value) { return std::bit_cast<uint32_t>(value); };
  const Case cases[] = {
      {"fWaterAudioFadeInSeconds:Audio", false, f(3.0f), nullptr},
      {"fWaterAudioFadeOutSeconds:Audio", false, f(5.0f), nullptr},
      {"uWaterAudioSamplePointsToUse:Audio", false, 8, nullptr},
      {"uWaterAudioAxisSamplePoints:Audio", false, 8, nullptr},
      {"uWaterAudioAmbientAttenuation:Audio", false, 2200, nullptr},
      {"bEnableWaterSounds:Audio", false, 0, nullptr},
      {"fSurfaceTileSize:Water", false, f(2048.0f), nullptr},
      {"fTileTextureDivisor:Water", false, f(4.75f), nullptr},
      {"bUseWater:Water", false, 1, nullptr},
      {"bUseWaterShader:Water", false, 1, nullptr},
      {"bUseWaterHiRes:Water", false, 0, nullptr},
      {"bUseWaterHDR", false, 1, nullptr},
      {"bUseWaterDepth:Water", true, 1, nullptr},
      {"bUsePerWorldSpaceWaterNoise:Water", false, 1, nullptr},
      {"bDebugWater:Water", false, 0, nullptr},
      {"bUseWaterReflections:Water", true, 1, nullptr},
      {"bUseWaterReflectionBlur:Water", false, 0, nullptr},
      {"bUseCubeMapReflections:Water", false, 1, nullptr},
      {"iWaterBlurAmount:Water", false, 1, nullptr},
      {"bUseWaterRefractions:Water", true, 1, nullptr},
      {"bReflectExplosions:Water", false, 0, nullptr},
      {"bAutoWaterSilhouetteReflections:Water", false, 0, nullptr},
      {"bForceHighDetailReflections:Water", false, 0, nullptr},
      {"bForceLowDetailReflections:Water", false, 0, nullptr},
      {"fCubeMapRefreshRate:Water", false, f(0.0f), nullptr},
      {"bReflectLODLand:Water", false, 1, nullptr},
      {"bReflectLODObjects:Water", false, 0, nullptr},
      {"bReflectLODTrees:Water", false, 0, nullptr},
      {"bReflectSky:Water", false, 0, nullptr},
      {"fWadingWaterQuadSize:Water", false, f(2048.0f), nullptr},
      {"fWadingWaterTextureRes:Water", false, f(512.0f), nullptr},
      {"fWaterGroupHeightRange:Water", false, f(10.0f), nullptr},
      {"uMaxExteriorWaterReflections:Water", false, 2, nullptr},
      {"uMaxInteriorWaterReflections:Water", false, 4, nullptr},
      {"fExteriorWaterReflectionThreshold:Water", false, f(300.0f), nullptr},
      {"fInteriorWaterReflectionThreshold:Water", false, f(10.0f), nullptr},
      {"sSurfaceTexture:Water", false, 0, "water"},
      {"fRefractionWaterPlaneBias:Water", false, f(3.0f), nullptr},
  };
  // Adding or removing a row stops the build until this number is changed too. It counts rows
  // only, so a key entered twice would still be counted twice.
  static_assert(sizeof(cases) / sizeof(cases[0]) == 38);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Setting* here = c.preference ? INIPrefSettingCollection::GetSingleton()->Find(c.key)
                                       : INISettingCollection::GetSingleton()->Find(c.key);
    // The same choice with the collections swapped, so a setting registered in both, or in the
    // wrong one, is caught.
    const Setting* there = c.preference ? INISettingCollection::GetSingleton()->Find(c.key)
                                        : INIPrefSettingCollection::GetSingleton()->Find(c.key);
    // Ends the test at the first missing key, because the getters below dereference the pointer;
    // the rows after it are then not checked.
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(there, nullptr);
    switch (c.key[0]) {
      // Comparing bits makes the match exact, with no tolerance: -0.0f would not pass for 0.0f.
      case 'f': EXPECT_EQ(std::bit_cast<uint32_t>(here->GetFloat()), c.bits); break;
      case 'u': EXPECT_EQ(here->GetUnsigned(), c.bits); break;
      case 'i': EXPECT_EQ(uint32_t(here->GetInt()), c.bits); break;
      case 'b': EXPECT_EQ(here->GetBool() ? 1u : 0u, c.bits); break;
      // Only the text row fills the text column; its bits are a filler 0 that is not compared.
      case 's': EXPECT_STREQ(here->GetString(), c.text); break;
      // A row whose key starts with another letter fails here instead of passing with its value
      // unchecked.
      default: ADD_FAILURE();
    }
  }
  // A key without a section is read and written under MAIN.
  char section[64];
  // The loop has already asserted that this key is found, so the result of Find is used directly.
  INISettingCollection::GetSingleton()->Find("bUseWaterHDR")->GetSection(section, sizeof(section));
  EXPECT_STREQ(section, "MAIN");
}
