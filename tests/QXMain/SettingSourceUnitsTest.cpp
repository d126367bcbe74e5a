// Every setting knows the source file that defines it, for as long as it lives.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingSourceUnits.h"
#include "QXMain/SettingT.h"

namespace {

// Has to follow this file's own path, since the tests below look settings up by it.
constexpr const char* kThisUnit = "tests/QXMain/SettingSourceUnitsTest.cpp";

bool Holds(const std::vector<const Setting*>& settings, const Setting* setting) {
  return std::find(settings.begin(), settings.end(), setting) != settings.end();
}

TEST(SettingSourceUnits, ASettingIsListedUnderItsDefiningFileUntilItDies) {
  // Made by new here: the defining statement is the one that calls the constructor.
  std::unique_ptr<Setting> ini(new SettingT<INISettingCollection>(7, "iSourceUnitTest:Test"));
  std::unique_ptr<Setting> pref(new SettingT<INIPrefSettingCollection>(1.5f, "fSourceUnitTest:Test"));
  // The plain addresses serve to look for the settings after their owners let go; from then on
  // they are only compared and not read through.
  const Setting* iniSetting = ini.get();
  const Setting* prefSetting = pref.get();

  EXPECT_TRUE(IsSettingSourceUnit(GetSettingSourceUnit(iniSetting), kThisUnit));
  // The bare file name is enough, because a unit matches on the trailing parts of the path.
  EXPECT_TRUE(IsSettingSourceUnit(GetSettingSourceUnit(prefSetting), "SettingSourceUnitsTest.cpp"));
  const std::vector<const Setting*> listed = GetSettingsOfSourceUnit(kThisUnit);
  EXPECT_TRUE(Holds(listed, iniSetting));
  EXPECT_TRUE(Holds(listed, prefSetting));
  EXPECT_FALSE(Holds(GetSettingsOfSourceUnit("QXMain/Setting.cpp"), iniSetting));

  // The two are destroyed one at a time, to show that removing one leaves the other listed.
  ini.reset();
  EXPECT_FALSE(Holds(GetSettingsOfSourceUnit(kThisUnit), iniSetting));
  EXPECT_TRUE(Holds(GetSettingsOfSourceUnit(kThisUnit), prefSetting));
  pref.reset();
  // Holds only while this file defines no other living setting; a static one added here would
  // break the check.
  EXPECT_TRUE(GetSettingsOfSourceUnit(kThisUnit).empty());
}

// The unit has to start at a path separator or at the start of the file.
// OldEditorShellSettings.cpp ends with the wanted text, but in the middle of a name, so it fails.
// Startup is a whole part but not the last one. An empty unit or a null file matches nothing.
TEST(SettingSourceUnits, AUnitMatchesWholeTrailingPathPartsOnly) {
  struct Case {
    const char* file;
    const char* unit;
    bool matches;
  };
  const Case kCases[] = {
      {"/src/Mondrel/misc/Startup/EditorShellSettings.cpp", "Mondrel/misc/Startup/EditorShellSettings.cpp", true},
      {"/src/Mondrel/misc/Startup/EditorShellSettings.cpp", "EditorShellSettings.cpp", true},
      {"Mondrel/misc/Startup/EditorShellSettings.cpp", "Mondrel/misc/Startup/EditorShellSettings.cpp", true},
      {"/src/Mondrel/misc/Startup/OldEditorShellSettings.cpp", "EditorShellSettings.cpp", false},
      {"/src/Mondrel/misc/Startup/EditorShellSettings.cpp", "Startup", false},
      {"/src/Mondrel/misc/Startup/EditorShellSettings.cpp", "", false},
      {nullptr, "EditorShellSettings.cpp", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsSettingSourceUnit(c.file, c.unit), c.matches) << (c.file ? c.file : "(null)") << " / " << c.unit;
  }
}

}  // namespace
