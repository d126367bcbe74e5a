// The start-up registrations of the data files, the world manager and its
// extra data, the editor shell and the render window: each group's units
// register, collection by collection, the number of settings the group has,
// and no unit holds a setting nobody accounts for. The settings are found by
// the file that defines them, never named here.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>

#include "Mondrel/misc/Startup/ShellServices.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingSourceUnits.h"

namespace {

// The groups: the settings of the data files' units, of the world manager's
// and extra data's, of the editor shell's, the preview camera's settings made
// at run time, the render window's and edit modules', and the render window's
// movement and landscape-brush preferences made at run time.
enum Group : size_t { kData, kWorld, kShell, kPreviewCamera, kRender, kRenderGroup, kGroupCount };
constexpr const char* kGroupNames[kGroupCount] = {"data files",    "world manager", "editor shell",
                                                  "preview camera", "render window", "render window group"};

enum class Where { kINI, kPreferences };

// One unit's settings in one collection: how many belong to each group, and
// how many to registrations outside these groups.
struct UnitCount {
  const char* unit;
  Where where;
  std::array<int, kGroupCount> shares;
  int others;
};

constexpr Where kINI = Where::kINI;
constexpr Where kPref = Where::kPreferences;

// Shares: {data, world, shell, preview camera, render, render group}, others.
const UnitCount kUnits[] = {
    // The data handler and the file units.
    {"QRNShared/FileIO/QRNDataHandlerLoad.cpp", kINI, {15, 0, 2, 0, 0, 0}, 0},
    {"QRNShared/FileIO/QRNDataHandlerLoad.cpp", kPref, {1, 0, 0, 0, 0, 0}, 0},
    {"QRNShared/FileIO/QRNDataHandlerMaintenance.cpp", kINI, {2, 0, 0, 0, 0, 0}, 0},
    {"QRNShared/FileIO/QRNDataHandlerModelTests.cpp", kINI, {9, 0, 0, 0, 0, 0}, 0},
    {"QRNShared/FormComponents/QRNAIForm.cpp", kINI, {1, 0, 0, 0, 0, 0}, 0},
    {"QRNShared/QRNForms/Objects/QRNObjectDOOR.cpp", kINI, {1, 0, 0, 0, 0, 0}, 4},
    // The world manager and its extra data.
    {"QRNShared/FileIO/QRN.cpp", kINI, {0, 28, 0, 0, 0, 0}, 2},
    {"QRNShared/misc/SceneUtilities.cpp", kINI, {0, 2, 0, 0, 0, 0}, 0},
    {"QRNShared/misc/StringTable.cpp", kINI, {0, 18, 0, 0, 0, 0}, 3},
    // The editor shell.
    {"Mondrel/misc/Startup/EditorShellSettings.cpp", kINI, {2, 0, 29, 0, 2, 0}, 1},
    {"Mondrel/misc/Startup/EditorShellSettings.cpp", kPref, {0, 0, 29, 0, 0, 0}, 1},
    {"Mondrel/misc/Exports/DialogueExportManager.cpp", kPref, {0, 0, 1, 0, 0, 0}, 0},
    {"QRNShared/misc/VLTGrassManager.cpp", kINI, {0, 0, 11, 0, 0, 0}, 3},
    {"QRNShared/misc/VLTGrassManager.cpp", kPref, {0, 0, 3, 0, 0, 0}, 0},
    {"QXAudio/QXAudioSettings.cpp", kINI, {0, 0, 9, 0, 0, 0}, 1},
    {"Mondrel/misc/ObjectWindow/ObjectWindow.cpp", kINI, {0, 0, 2, 0, 0, 0}, 0},
    {"Mondrel/misc/ObjectWindow/ObjectWindowTree.cpp", kINI, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/QRNForms/CellList.cpp", kPref, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/misc/CellView/CellView.cpp", kPref, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/misc/Pickers/QRNDialogPickers.cpp", kINI, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/misc/DialogFramework/QRNDialogFormListDraw.cpp", kINI, {0, 0, 13, 0, 0, 0}, 0},
    {"Mondrel/misc/DialogFramework/SpellCheckControls.cpp", kINI, {0, 0, 5, 0, 0, 0}, 0},
    {"Mondrel/misc/DialogFramework/SpellCheckControls.cpp", kPref, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/misc/LipSync/LipSynchManager.cpp", kINI, {0, 0, 2, 0, 0, 0}, 0},
    {"Mondrel/misc/LipSync/TempDialogueRecorder.cpp", kINI, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/misc/Undo/UndoStack.cpp", kINI, {0, 0, 2, 0, 0, 0}, 0},
    {"Mondrel/misc/VersionControl/QRNVersionControl.cpp", kINI, {0, 0, 2, 0, 0, 0}, 0},
    {"Mondrel/misc/VersionControl/VersionControlCheckIn.cpp", kINI, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/misc/Workshop/VLTSteamUploaderDialog.cpp", kINI, {0, 0, 1, 0, 0, 0}, 0},
    {"Mondrel/misc/Previews/HavokAnimationPreviewControl.cpp", kINI, {0, 0, 2, 0, 0, 0}, 0},
    {"Mondrel/misc/Previews/QRNPreviewControl.h", kINI, {0, 0, 3, 1, 0, 0}, 0},
    {"Mondrel/misc/Previews/QRNPreviewControl.h", kPref, {0, 0, 0, 6, 0, 0}, 0},
    // The render window, its dialogs and its edit modules.
    {"Mondrel/misc/MainWindow/PreferencesDialog.cpp", kINI, {0, 0, 0, 0, 2, 0}, 2},
    {"Mondrel/misc/MainWindow/PreferencesDialog.cpp", kPref, {0, 4, 0, 0, 13, 0}, 9},
    {"Mondrel/misc/MainWindow/EditorPreferences.h", kINI, {0, 0, 0, 0, 0, 2}, 0},
    {"Mondrel/misc/MainWindow/EditorPreferences.h", kPref, {0, 0, 0, 0, 0, 21}, 0},
    {"Mondrel/misc/RenderWindow/VLTRenderWindow.cpp", kINI, {0, 0, 0, 0, 1, 0}, 0},
    {"Mondrel/misc/RenderWindow/VLTRenderWindowBorder.cpp", kINI, {0, 0, 0, 0, 11, 0}, 0},
    {"Mondrel/misc/RenderWindow/VLTRenderWindowLandscapeEditModule.cpp", kINI, {0, 0, 0, 0, 15, 0}, 0},
    {"Mondrel/misc/RenderWindow/VLTRenderWindowReferenceDropping.cpp", kINI, {0, 0, 0, 0, 1, 0}, 0},
    {"Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule_PathTest.cpp", kINI, {0, 0, 0, 0, 9, 0}, 0},
    {"Mondrel/misc/NavMesh/NavMeshPathTestDialog.cpp", kPref, {0, 0, 0, 0, 1, 0}, 0},
    {"Mondrel/misc/Previews/VLTPreviewWindow.cpp", kPref, {0, 0, 0, 0, 4, 0}, 0},
    {"Mondrel/misc/RenderWindow/ObjectPalette/VLTObjectPaletteDialog.cpp", kPref, {0, 0, 0, 0, 1, 0}, 0},
    {"Mondrel/misc/RenderWindow/PickPreferencesDialog.cpp", kPref, {0, 0, 0, 0, 4, 0}, 0},
    {"Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.cpp", kPref, {0, 0, 0, 0, 22, 0}, 0},
    {"Mondrel/misc/SceneInfo/SceneInfoDialog.cpp", kPref, {0, 0, 0, 0, 4, 0}, 0},
};

// One unit's game-setting table and how many of its entries each group holds.
struct TableCount {
  const char* unit;
  std::span<const GameSettingTableEntry> (*table)();
  std::array<int, kGroupCount> shares;
  int others;
};

const TableCount kTables[] = {
    {"QRNDataHandler.cpp", DataHandlerGameSettings, {1, 0, 0, 0, 0, 0}, 0},
    {"QRNActorBaseData.cpp", ActorBaseDataGameSettings, {7, 0, 0, 0, 0, 0}, 0},
    {"QRNAIForm.cpp", AIFormGameSettings, {5, 0, 0, 0, 0, 0}, 0},
    {"ExtraLock.cpp", LockLevelGameSettings, {0, 13, 0, 0, 0, 0}, 0},
    {"ExtraDataListReferences.cpp", ReferenceExtraGameSettings, {0, 3, 0, 0, 0, 0}, 0},
    {"ExtraHealth.cpp", ItemHealthGameSettings, {0, 18, 0, 0, 0, 0}, 0},
    {"ExtraLevCreaModifier.cpp", LeveledActorGameSettings, {0, 4, 0, 0, 0, 0}, 0},
    {"QRN.cpp", WorldManagerGameSettings, {0, 1, 0, 0, 0, 0}, 0},
    {"QRNPhysicsGlue.cpp", PhysicsGlueGameSettings, {0, 2, 0, 0, 0, 0}, 2},
    {"ShellServices.cpp", MessageBoxGameSettings, {0, 0, 8, 0, 0, 0}, 0},
};

// Each group's counts: INI, preferences and game settings; for a group made
// at run time only its member count is given (-1: not given).
struct GroupCount {
  int ini;
  int preferences;
  int gameSettings;
  int members;
};
constexpr GroupCount kGroupCounts[kGroupCount] = {
    {30, 1, 13, -1}, {48, 4, 41, -1}, {87, 36, 8, -1}, {-1, -1, 0, 7}, {41, 49, 0, -1}, {-1, -1, 0, 23},
};

SettingCollectionList* CollectionOf(Where where) {
  if (where == Where::kPreferences) return INIPrefSettingCollection::GetSingleton();
  return INISettingCollection::GetSingleton();
}

// The settings the unit defined that are registered in the collection (a
// setting its collection refused as a duplicate is not), and their names.
int RegisteredCount(const char* unit, Where where, std::string* names) {
  int count = 0;
  for (const Setting* setting : GetSettingsOfSourceUnit(unit)) {
    if (CollectionOf(where)->Find(setting->GetName()) != setting) continue;
    ++count;
    *names += std::string(" ") + setting->GetName();
  }
  return count;
}

TEST(SettingUnitCounts, EachUnitRegistersInEachCollectionTheSettingsItsGroupsAccountFor) {
  for (const UnitCount& unit : kUnits) {
    std::string names;
    const int expected = std::accumulate(unit.shares.begin(), unit.shares.end(), unit.others);
    EXPECT_EQ(RegisteredCount(unit.unit, unit.where, &names), expected)
        << unit.unit << (unit.where == Where::kINI ? " (INI):" : " (preferences):") << names;
  }
}

TEST(SettingUnitCounts, EachUnitsGameSettingTableHoldsTheEntriesItsGroupsAccountFor) {
  for (const TableCount& table : kTables) {
    const int expected = std::accumulate(table.shares.begin(), table.shares.end(), table.others);
    EXPECT_EQ(static_cast<int>(table.table().size()), expected) << table.unit;
  }
}

TEST(SettingUnitCounts, EachGroupsUnitsTogetherHoldItsCountsPerCollection) {
  for (size_t group = 0; group < kGroupCount; ++group) {
    int ini = 0;
    int preferences = 0;
    int gameSettings = 0;
    for (const UnitCount& unit : kUnits) (unit.where == Where::kINI ? ini : preferences) += unit.shares[group];
    for (const TableCount& table : kTables) gameSettings += table.shares[group];
    const GroupCount& counts = kGroupCounts[group];
    if (counts.ini >= 0) EXPECT_EQ(ini, counts.ini) << kGroupNames[group];
    if (counts.preferences >= 0) EXPECT_EQ(preferences, counts.preferences) << kGroupNames[group];
    if (counts.gameSettings >= 0) EXPECT_EQ(gameSettings, counts.gameSettings) << kGroupNames[group];
    if (counts.members >= 0) EXPECT_EQ(ini + preferences, counts.members) << kGroupNames[group];
  }
}

}  // namespace
