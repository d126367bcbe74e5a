// The INI and preference settings of the data handler, world manager, form
// model and world forms as the program starts with them: each in its
// collection, under its key and section, at its default.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// One expected setting. The name is what the collections are searched by, the key and section are
// what the setting must report about itself. The row does not state the value's type: the
// setting's own type decides whether number or text is compared.
struct Case {
  const char* name;
  bool preference;
  const char* key;
  const char* section;
  // Whole numbers up to 256 and the 0 or 1 of a bool are exact in a float, so converting them back
  // for the comparison loses nothing.
  float number;  // float, int, unsigned or bool default
  const char* text;
};

}  // namespace

TEST(DataAndWorldSettings, EachStartsInItsCollectionUnderItsKeyAndSectionAtItsDefault) {
  const char* const noDefault = "No Default string.  Must be loaded from INIFile";
  const Case cases[] = {
      {"bCreate Maps Enable:General", false, "bCreate Maps Enable", "General", 0, nullptr},
      {"sLocalSavePath:General", false, "sLocalSavePath", "General", 0, "Saves\\"},
      {"sLocalBackupPath:General", false, "sLocalBackupPath", "General", 0, "Data\\CheckInBackup"},
      {"bMinimizeRefPersistence:General", false, "bMinimizeRefPersistence", "General", 1, nullptr},
      {"bFileGoneMessage:TestAllCells", false, "bFileGoneMessage", "TestAllCells", 1, nullptr},
      {"bLoadTheUserPlugin:General", true, "bLoadTheUserPlugin", "General", 0, nullptr},
      {"uInterior Cell Buffer:General", false, "uInterior Cell Buffer", "General", 3, nullptr},
      {"iNumHWThreads:General", false, "iNumHWThreads", "General", 4, nullptr},
      {"sEnvReduceColor:Weather", false, "sEnvReduceColor", "Weather", 0, "255,255,255,255"},
      {"fMaxPickTimeDebugZELT:HAVOK", false, "fMaxPickTimeDebugZELT", "HAVOK", 0.6f, nullptr},
      {"fFadeInTime:LOD", false, "fFadeInTime", "LOD", 1.2f, nullptr},
      {"bUseMultiThreadedTrees:BackgroundLoad", false, "bUseMultiThreadedTrees", "BackgroundLoad", 1, nullptr},
      {"sFailureMessage:LANGUAGE", false, "sFailureMessage", "LANGUAGE", 0, "Something is broken"},
      {"sSysUtil_Retry:LANGUAGE", false, "sSysUtil_Retry", "LANGUAGE", 0, noDefault},
      {"sSysUtil_GameContentInstalling:LANGUAGE", false, "sSysUtil_GameContentInstalling", "LANGUAGE", 0, noDefault},
      {"bConfirmOnCheckDelete:General", false, "bConfirmOnCheckDelete", "General", 1, nullptr},
      {"bBackgroundCellLoads:BackgroundLoad", false, "bBackgroundCellLoads", "BackgroundLoad", 1, nullptr},
      {"fPortalTolerance:General", false, "fPortalTolerance", "General", 0.1f, nullptr},
      {"bPrimitivesOn", false, "bPrimitivesOn", "", 0, nullptr},
      {"fVerticesInWaterThreshold:General", false, "fVerticesInWaterThreshold", "General", 0.05f, nullptr},
      {"iWaterNoiseResolution:Water", false, "iWaterNoiseResolution", "Water", 256, nullptr},
      {"bAllowDynamicHavok:General", true, "bAllowDynamicHavok", "General", 1, nullptr},
      {"bExternalLODDataFiles:General", false, "bExternalLODDataFiles", "General", 1, nullptr},
  };
  for (const Case& c : cases) {
    // The preference flag picks the collection that must hold the setting; the lookup after it
    // takes the opposite one, which must not know the name.
    const Setting* setting = c.preference ? INIPrefSettingCollection::GetSingleton()->Find(c.name)
                                          : INISettingCollection::GetSingleton()->Find(c.name);
    // Stops the test at a missing setting, because the pointer is used below; rows after it are
    // then not checked.
    ASSERT_NE(setting, nullptr) << c.name;
    const Setting* other = c.preference ? INISettingCollection::GetSingleton()->Find(c.name)
                                        : INIPrefSettingCollection::GetSingleton()->Find(c.name);
    EXPECT_EQ(other, nullptr) << c.name << " is in both collections";
    char key[128];
    char section[64];
    // For "fFadeInTime:LOD" the key is the part before the colon, "fFadeInTime", and the section
    // the part after it, "LOD".
    setting->GetKey(key, sizeof(key));
    setting->GetSection(section, sizeof(section));
    EXPECT_STREQ(key, c.key) << c.name;
    // A name without a colon, as in the bPrimitivesOn row, has an empty section in the table and
    // its section is not compared.
    if (c.section[0] != '\0') EXPECT_STREQ(section, c.section) << c.name;
    switch (setting->GetType()) {
      case Setting::kFloat:
        // Compares the bits, so 0.6f must be that very float; a neighbouring value, which
        // EXPECT_FLOAT_EQ would let through, fails.
        EXPECT_EQ(std::bit_cast<uint32_t>(setting->GetFloat()), std::bit_cast<uint32_t>(c.number)) << c.name;
        break;
      case Setting::kInt: EXPECT_EQ(setting->GetInt(), int32_t(c.number)) << c.name; break;
      case Setting::kUnsigned: EXPECT_EQ(setting->GetUnsigned(), uint32_t(c.number)) << c.name; break;
      case Setting::kBool: EXPECT_EQ(setting->GetBool(), c.number != 0) << c.name; break;
      // Rows for numbers leave the text null, and EXPECT_STREQ treats null as different from any
      // string, so a setting that turned into a string fails here.
      case Setting::kString: EXPECT_STREQ(setting->GetString(), c.text) << c.name; break;
      // A type without a case above is a failure, so no row passes without its value being
      // compared.
      default: ADD_FAILURE() << c.name;
    }
  }
}
