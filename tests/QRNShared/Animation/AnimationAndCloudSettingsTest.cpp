// The animation-mark and distant-cloud settings exist from start-up in their
// collections with their defaults.

#include <gtest/gtest.h>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

// Looks settings up by key in two singleton collections and compares what it finds with fixed
// defaults, without loading or changing anything first. Each lookup is asserted non-null before
// its result is dereferenced, so a missing setting ends the test with a failure instead of a
// crash.
TEST(AnimationAndCloudSettings, MarksAndCloudsHaveTheirDefaults) {
  INISettingCollection* ini = INISettingCollection::GetSingleton();
  INIPrefSettingCollection* preferences = INIPrefSettingCollection::GetSingleton();
  ASSERT_NE(ini->Find("fMaxTimeToMarkSec:Animation"), nullptr);
  EXPECT_FLOAT_EQ(ini->Find("fMaxTimeToMarkSec:Animation")->GetFloat(), 3.0f);
  ASSERT_NE(ini->Find("bDisplayMarkWarning:Animation"), nullptr);
  EXPECT_FALSE(ini->Find("bDisplayMarkWarning:Animation")->GetBool());
  ASSERT_NE(ini->Find("sCloudInstanceMesh:Clouds"), nullptr);
  EXPECT_STREQ(ini->Find("sCloudInstanceMesh:Clouds")->GetString(), "Meshes\\CloudInstance.NIF");
  ASSERT_NE(ini->Find("fCloudAtlasWidth:Clouds"), nullptr);
  EXPECT_FLOAT_EQ(ini->Find("fCloudAtlasWidth:Clouds")->GetFloat(), 1.0f);
  struct Case {
    const char* key;
    float value;
  };
  for (const Case& c : {Case{"fCloudNearFadeDistance:Clouds", 9000.0f}, Case{"fCloudLevel0Distance:Clouds", 16384.0f},
                        Case{"fCloudLevel1Distance:Clouds", 32768.0f}, Case{"fCloudLevel2Distance:Clouds", 262144.0f}}) {
    ASSERT_NE(preferences->Find(c.key), nullptr) << c.key;
    // The four distances belong to the preference collection alone; a key registered in both
    // collections fails here even if its value is right.
    EXPECT_EQ(ini->Find(c.key), nullptr) << c.key;
    EXPECT_FLOAT_EQ(preferences->Find(c.key)->GetFloat(), c.value) << c.key;
  }
}
