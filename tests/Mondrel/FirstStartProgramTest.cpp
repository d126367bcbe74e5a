// The first start of the real program in a folder that holds only an editor
// INI (no Data folder, no preferences file): the Object Window's tree shows
// every type the form-factory table lists under its group; Gameplay >
// Settings (40137) lists every game setting the start-up registered, once,
// with its default; the warnings log holds no refused setting key; and the
// preferences file written at exit holds every preference setting under its
// section.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowTree.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

// "section|key" of every key an INI text holds, in lower case.
std::set<std::string> INIKeys(const std::string& text) {
  std::set<std::string> keys;
  std::string section;
  for (const std::string& line : SplitWrittenLines(text)) {
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = LowerCase(line.substr(1, line.size() - 2));
    } else if (const size_t equals = line.find('='); equals != std::string::npos) {
      keys.insert(section + "|" + LowerCase(line.substr(0, equals)));
    }
  }
  return keys;
}

// "section|key" (lower case) to value of every key an INI text holds.
std::map<std::string, std::string> INIValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::string section;
  for (const std::string& line : SplitWrittenLines(text)) {
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = LowerCase(line.substr(1, line.size() - 2));
    } else if (const size_t equals = line.find('='); equals != std::string::npos) {
      values[section + "|" + LowerCase(line.substr(0, equals))] = line.substr(equals + 1);
    }
  }
  return values;
}

// The names of the settings a collection lists ("  name = value" lines).
std::vector<std::string> ListedSettingNames(SettingCollection* collection) {
  ViewerStringList lines;
  collection->AddSettingsToList(lines);
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const size_t equals = line.find(" = ");
    if (line.rfind("  ", 0) == 0 && equals != std::string::npos) names.push_back(line.substr(2, equals - 2));
  }
  return names;
}

}  // namespace

TEST(FirstStartProgram, TheSettingsListEveryGameSettingOnceAndThePreferencesFileEveryKey) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  // Only the editor INI: without it the version-controlled default asks for a network location.
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  ASSERT_FALSE(std::filesystem::exists(root / "VardelEditorPrefs.ini"));
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" +
                             "wait|" + main + "\n" +
                             "rows|物件窗口|2093|" + (root / "tree.txt").string() + "\n" +
                             "command|" + main + "|40137\n"
                             "wait|GameSetting\n"
                             "rows|GameSetting|2064|" + (root / "rows.txt").string() + "\n" +
                             "click|GameSetting|2\n"
                             "gone|GameSetting\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script, {}, root / "debug.txt"), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The LOD build's dispatcher is made once during start-up, without a build.
  EXPECT_EQ(CountOccurrences(ReadWholeFile(root / "debug.txt"), "Terrain build dispatcher created."), 1u);

  // The same start-up registrations ran in this test program (RegisterStaticData).
  // The tree: each group's node holds the names of the types listed under it.
  std::map<std::string, std::set<std::string>> tree;
  std::string group;
  for (const std::string& line : SplitWrittenLines(ReadWholeFile(root / "tree.txt"))) {
    if (line.rfind("  ", 0) != 0) {
      group = line;
    } else if (line.rfind("    ", 0) != 0) {
      tree[group].insert(line.substr(2));
    }
  }
  uint32_t listedTypes = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    if (factory == nullptr || factory->GetObjectCategory() == kObjectCategoryNotListed) continue;
    if (factory->GetObjectCategoryGroup() >= 9) continue;  // no group: not in the tree
    ++listedTypes;
    EXPECT_EQ(tree[ObjectWindowTree::GetGroupText(factory->GetObjectCategoryGroup())].count(factory->GetObjectName()), 1u)
        << formEnumString[type].pFormString << " " << factory->GetObjectName();
  }
  EXPECT_EQ(listedTypes, 95u);

  std::set<std::string> registered;
  GameSettingCollection::GetSingleton()->ForEachSetting([&](Setting* setting) {
    if (dynamic_cast<GameSetting*>(setting) != nullptr) registered.insert(setting->GetName());
  });
  ASSERT_GT(registered.size(), 200u);
  std::map<std::string, std::string> listed;  // name -> value column
  std::string* previous = nullptr;
  for (const std::string& row : SplitWrittenLines(ReadWholeFile(root / "rows.txt"))) {
    const size_t first = row.find('\t');
    if (first == std::string::npos && previous != nullptr) {
      *previous += "\n" + row;  // a text's line break goes on in the next line of the file
      continue;
    }
    const size_t last = row.rfind('\t');
    ASSERT_NE(first, std::string::npos) << row;
    const std::string name = row.substr(0, first);
    const auto [entry, added] = listed.emplace(name, row.substr(last + 1));
    EXPECT_TRUE(added) << "listed twice: " << name;
    previous = &entry->second;
  }
  std::set<std::string> listedNames;
  for (const auto& [name, value] : listed) listedNames.insert(name);
  EXPECT_EQ(listedNames, registered);
  // Defaults of each type, from the game data's units and the topic subtypes.
  const std::map<std::string, std::string> defaults = {{"fLargeRefMinSize", "1024.000000"},
                                                       {"iLockLevelMaxImpossible", "255"},
                                                       {"bRegenNPCThaumisDuringCast", "1"},
                                                       {"bAutoAimBasedOnDistance", "0"},
                                                       {"sDefaultCubeMap", "Cubemaps\\CaveGreenCube_e.dds"},
                                                       {"sPronounMale", "he"},
                                                       {"sLockLevelNameImpossible", "Requires Key"},
                                                       {"iBaseDisposition", "35"},
                                                       {"fHealthDataValue3", "1.300000"},
                                                       {"iHoursToRespawnCellCleared", "144"},
                                                       {"sDefaultCellName", "Wilderness"},
                                                       {"sYesToAllText", "Yes to All"},
                                                       {"fSneakBaseValue", "-25.000000"},
                                                       {"iClassAcrobat", "145320"},
                                                       {"sSpace", " "},
                                                       {"sNotEnoughVendorGold",
                                                        "Transaction value: %d gold.\nVendor only has %d gold."},
                                                       {"iXPRewardPickLockAverage", "20"},
                                                       {"sCrimeTypeEscape", "Escape Jail"},
                                                       {"sMonthJanuary", "January"},
                                                       {"sArmorWeightLight", "Light"},
                                                       {"fMagicFogMaximumDistance", "500.000000"},
                                                       {"fWeatherCloudSpeedMax", "0.100000"},
                                                       {"fRegionGenTexGenMatch", "1.200000"},
                                                       {"fRegionGenTexGenNotMatch", "0.900000"},
                                                       {"fRegionGenTexPlacedNotMatch", "1.000000"},
                                                       {"iRegionGenClusterAttempts", "10"},
                                                       {"fRegionGenTreeSinkPower", "3.000000"}};
  for (const auto& [name, value] : defaults) EXPECT_EQ(listed[name], value) << name;
  size_t topicSubtypes = 0;
  for (const std::string& name : listedNames) topicSubtypes += name.rfind("sTopicSubtypeText", 0) == 0 ? 1 : 0;
  EXPECT_GT(topicSubtypes, 0u);

  // No setting key was refused, during static registration or later.
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("already used in"), std::string::npos) << warnings;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("already used in"), std::string::npos);

  // Every preference setting is written at exit under its section (a text
  // setting without a value writes no key).
  const std::set<std::string> written = INIKeys(ReadWholeFile(root / "VardelEditorPrefs.ini"));
  INIPrefSettingCollection* preferences = INIPrefSettingCollection::GetSingleton();
  const std::vector<std::string> names = ListedSettingNames(preferences);
  ASSERT_GT(names.size(), 100u);
  for (const std::string& name : names) {
    const Setting* setting = preferences->Find(name.c_str());
    ASSERT_NE(setting, nullptr) << name;
    if (setting->GetType() == Setting::kString && setting->GetString() == nullptr) continue;
    char key[260];
    char section[64];
    setting->GetKey(key, sizeof(key));
    setting->GetSection(section, sizeof(section));
    std::string sectionName = section;
    // This test program's own static settings are not the editor's.
    if (sectionName.find("Test") != std::string::npos) continue;
    // The file's sections and keys stand without surrounding blanks ("fGizmoMoveSpeed: General").
    sectionName.erase(0, sectionName.find_first_not_of(' '));
    EXPECT_EQ(written.count(LowerCase(sectionName) + "|" + LowerCase(key)), 1u) << name;
  }
  // A sample of the data handler's, world manager's, editor shell's, render
  // window's and world forms' preference keys, in the INI write format.
  const std::map<std::string, std::string> values = INIValues(ReadWholeFile(root / "VardelEditorPrefs.ini"));
  const std::pair<const char*, const char*> samples[] = {
      {"general|bloadtheuserplugin", "0"},
      {"lod|flodfadeoutmultskycell", "1.0000"},
      {"lod|flodfadeoutmultactors", "6.0000"},
      {"general|ballowdynamichavok", "1"},
      {"general|fgizmomovespeed", "1.0000"},
      {"movement|isnap grid", "64"},
      {"movement|fcamera zoom ortho", "0.0010"},
      {"navmeshoverlay|uoverlaycolorpref", "80808080"},
      {"main|bshowmarkers", "1"},
      {"main|bshowlights", "1"},
      {"general|seditorstartingpos", "0, 0, 0"},
      // The audio menu's slots and the heightmap, navmesh and script tools'.
      {"audiomenu|uid0", "0"},
      {"audiomenu|fval0", "1.0000"},
      {"audiomenu|uid7", "0"},
      {"audiomenu|fval7", "1.0000"},
      {"heightmapeditor|ubrushsetting0", "52531250"},
      {"heightmapeditor|ubrushsetting11", "52531250"},
      {"recast|frecastagentradius", "32.0000"},
      {"recast|urecastregionminsize", "50"},
      {"scripts|ionscriptdblclk", "0"},
      // The tree manager's per-user settings.
      {"trees|uimaxskinnedtreestorender", "50"},
      {"trees|brenderskinnedtrees", "1"},
      {"decals|umaxdecals", "100"},
      {"display|ishadowmapresolution", "1024"},
      {"display|fgamma", "1.0000"},
      {"water|iwaterreflectwidth", "512"},
      {"main|fskycellreffadedistance", "150000.0000"},
      // The distant terrain's view distances and the heightmap colours (R,G,B).
      {"terrainmanager|fblocklevel0distance", "20480.0000"},
      {"terrainmanager|fblocklevel1distance", "32768.0000"},
      {"terrainmanager|fblockmaximumdistance", "100000.0000"},
      {"terrainmanager|ftreeloaddistance", "25000.0000"},
      {"terrainmanager|fsplitdistancemult", "0.7500"},
      {"heightmapeditor|rcolorscheme6", "255,128,192"},
      {"heightmapeditor|rcolorschemebrush", "0,255,0"},
      {"heightmapeditor|icolorschemeheight9", "65535"},
      {"navmesh|fpointsize", "2.5000"},
      {"navmesh|fcoversidehighalpha", "0.8000"},
  };
  for (const auto& [key, value] : samples) {
    const auto found = values.find(key);
    ASSERT_NE(found, values.end()) << key;
    EXPECT_EQ(found->second, value) << key;
  }
}

// File > Preferences (40136) of a first start shows the defaults; a second
// start takes the preferences file the first wrote and an editor INI whose
// sections and keys are in other letter cases, and the window shows their
// values.
TEST(FirstStartProgram, PreferencesShowTheDefaultsAndASecondStartTheINIValuesInAnyLetterCase) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  const std::string& main = kMainWindowCaption;
  // The first two tabs' values: the snap grid and angle, the object rotation,
  // the initial camera distance, the camera inversions, then the render
  // window's water update.
  const auto readPreferences = [&](const std::string& run) {
    const std::filesystem::path at = root / run;
    std::filesystem::create_directories(at);
    return "command|" + main + "|40136\n"
           "wait|偏好\n"
           "text|偏好|1104|" + (at / "grid").string() + "\n"
           "text|偏好|1106|" + (at / "angle").string() + "\n"
           "text|偏好|1027|" + (at / "rotate").string() + "\n"
           "text|偏好|1038|" + (at / "distance").string() + "\n"
           "checked|偏好|1299|" + (at / "invertX").string() + "\n"
           "checked|偏好|1300|" + (at / "invertY").string() + "\n"
           "key|偏好|1777|39\n"
           "sleep|300\n"
           "checked|偏好|1009|" + (at / "water").string() + "\n"
           "click|偏好|2\n"
           "gone|偏好\n";
  };
  const auto read = [&](const std::string& run, const char* name) { return ReadWholeFile(root / run / name); };
  ASSERT_EQ(RunEditorWithScript(root, "wait|" + main + "\n" + readPreferences("first") + "close|" + main + "\n"), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(read("first", "grid"), "64");
  EXPECT_EQ(read("first", "angle"), "45");
  EXPECT_EQ(read("first", "rotate"), "1.00");
  EXPECT_EQ(read("first", "distance"), "256.00");
  EXPECT_EQ(read("first", "invertX"), "1");
  EXPECT_EQ(read("first", "invertY"), "0");
  EXPECT_EQ(read("first", "water"), "1");
  ASSERT_TRUE(std::filesystem::exists(root / "VardelEditorPrefs.ini"));

  // The second start: the snap grid in the preferences file, the water update in the editor INI.
  std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  const size_t grid = preferences.find("iSnap Grid=64");
  ASSERT_NE(grid, std::string::npos);
  preferences.replace(grid, 13, "ISNAP GRID=32");
  std::ofstream(root / "VardelEditorPrefs.ini", std::ios::binary | std::ios::trunc) << preferences;
  std::ofstream(root / "VardelEditor.ini", std::ios::binary | std::ios::trunc)
      << "[GENERAL]\r\nbusEVERSIONcontrol=0\r\n[water]\r\nBUPDATERENDERWINDOWWATER=0\r\n";
  ASSERT_EQ(RunEditorWithScript(root, "wait|" + main + "\n" + readPreferences("second") + "close|" + main + "\n"), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(read("second", "grid"), "32");
  EXPECT_EQ(read("second", "angle"), "45");
  EXPECT_EQ(read("second", "water"), "0");
  EXPECT_EQ(read("second", "invertX"), "1");
}
