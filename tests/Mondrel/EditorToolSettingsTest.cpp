// The settings of the editor's heightmap, navmesh and script tools as the
// program starts with them: each in its collection, the brush presets
// unpacked from the preferences, and the navmesh generation's two parameter
// sets read independently from an INI file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Points a collection at a file for the test's reads, then back at its own.
class CollectionPathScope {
 public:
  // The old path is copied into m_saved by the initializer list, before the body replaces it.
  // Keeping only the collection's pointer to the text would not be sure to survive SetPath.
  CollectionPathScope(SettingCollection* collection, const std::filesystem::path& path)
      : m_collection(collection), m_saved(collection->GetPath()) {
    m_collection->SetPath(path.string().c_str());
  }
  // Running in the destructor, the path is put back on every way out of the block, an early return
  // from a failed ASSERT included.
  ~CollectionPathScope() { m_collection->SetPath(m_saved.c_str()); }
  // A copy would restore the path a second time, possibly after another scope had set a new one.
  CollectionPathScope(const CollectionPathScope&) = delete;
  CollectionPathScope& operator=(const CollectionPathScope&) = delete;

 private:
  // Borrowed, not owned: the collection must outlive the scope.
  SettingCollection* m_collection;
  std::string m_saved;
};

}  // namespace

TEST(EditorToolSettings, TheThirtyNineINIAndTwentyEightPreferenceSettingsAreEachInTheirCollection) {
  const char* const ini[] = {
      "uPreviewSize:HeightMapEditor", "iHeightMapEditorShift:HeightMapEditor",
      "fCellPortalDistance:NavMeshGeneration", "fCellPortalXYVertDistance:NavMeshGeneration",
      "fCellPortalZVertDistance:NavMeshGeneration", "fWieldVertexDistance1:NavMeshGeneration",
      "fOverlapDistance1:NavMeshGeneration", "fMinIslandArea1:NavMeshGeneration",
      "fSimplificationLevel1:NavMeshGeneration", "fMaxWalkableAngle1:NavMeshGeneration",
      "fSimplifyEdgeSwapAngle1:NavMeshGeneration", "fShortestEdgeLength1:NavMeshGeneration",
      "fLongestEdge1:NavMeshGeneration", "fCornerSimplifyThreshold1:NavMeshGeneration",
      "fStepHeight1:NavMeshGeneration", "fMaxXYThreshold1:NavMeshGeneration", "bFinalizeNavMesh1:NavMeshGeneration",
      "fWieldVertexDistance2:NavMeshGeneration", "fOverlapDistance2:NavMeshGeneration",
      "fMinIslandArea2:NavMeshGeneration", "fSimplificationLevel2:NavMeshGeneration",
      "fMaxWalkableAngle2:NavMeshGeneration", "fSimplifyEdgeSwapAngle2:NavMeshGeneration",
      "fShortestEdgeLength2:NavMeshGeneration", "fLongestEdge2:NavMeshGeneration",
      "fCornerSimplifyThreshold2:NavMeshGeneration", "fStepHeight2:NavMeshGeneration",
      "fMaxXYThreshold2:NavMeshGeneration", "bFinalizeNavMesh2:NavMeshGeneration", "bFixPropertiesOnLoad:Ostrel",
      "bExtraWarningsEnabled:Ostrel", "bPerforceEnabled:Ostrel", "sPerforceScriptFolder:Ostrel",
      "sScriptSourceFolder:Ostrel", "sScriptCompiledFolder:Ostrel", "sCompilerFolder:Ostrel",
      "iMinMemoryPageSize:Ostrel", "iMaxMemoryPageSize:Ostrel", "iMaxAllocatedMemoryBytes:Ostrel"};
  const char* const preferences[] = {
      "uBrushSetting0:HeightMapEditor", "uBrushSetting1:HeightMapEditor", "uBrushSetting2:HeightMapEditor",
      "uBrushSetting3:HeightMapEditor", "uBrushSetting4:HeightMapEditor", "uBrushSetting5:HeightMapEditor",
      "uBrushSetting6:HeightMapEditor", "uBrushSetting7:HeightMapEditor", "uBrushSetting8:HeightMapEditor",
      "uBrushSetting9:HeightMapEditor", "uBrushSetting10:HeightMapEditor", "uBrushSetting11:HeightMapEditor",
      "fRecastCellSize:Recast", "fRecastCellHeight:Recast", "fRecastAgentHeight:Recast", "fRecastAgentRadius:Recast",
      "fRecastAgentMaxClimb:Recast", "fRecastAgentMaxSlope:Recast", "uRecastRegionMinSize:Recast",
      "uRecastRegionMergeSize:Recast", "fRecastEdgeMaxLen:Recast", "fRecastEdgeMaxError:Recast", "sDLCPrefix:Ostrel",
      "iOnScriptDblClk:Scripts", "sPerforceUsername:Ostrel", "sPerforceWorkspace:Ostrel", "sUsername:Perforce",
      "sWorkspace:Perforce"};
  // The counts are checked at compile time, so a name dropped from or added to a table cannot go
  // unnoticed.
  static_assert(std::size(ini) == 39);
  static_assert(std::size(preferences) == 28);
  // Names are looked up as "setting:section". Each must be found in its own collection and be
  // absent from the other, so a setting registered in the wrong one, or in both, fails here.
  for (const char* name : ini) {
    EXPECT_NE(INISettingCollection::GetSingleton()->Find(name), nullptr) << name;
    EXPECT_EQ(INIPrefSettingCollection::GetSingleton()->Find(name), nullptr) << name;
  }
  for (const char* name : preferences) {
    EXPECT_NE(INIPrefSettingCollection::GetSingleton()->Find(name), nullptr) << name;
    EXPECT_EQ(INISettingCollection::GetSingleton()->Find(name), nullptr) << name;
  }
  // Spot checks of the default values. They hold only while no other code has changed these shared
  // settings, which is why the tests below restore what they read from files.
  EXPECT_EQ(INISettingCollection::GetSingleton()->Find("uPreviewSize:HeightMapEditor")->GetUnsigned(), 512u);
  EXPECT_FLOAT_EQ(INISettingCollection::GetSingleton()->Find("fWieldVertexDistance2:NavMeshGeneration")->GetFloat(), 2.5f);
  EXPECT_FLOAT_EQ(INIPrefSettingCollection::GetSingleton()->Find("fRecastEdgeMaxError:Recast")->GetFloat(), 1.3f);
}

TEST(EditorToolSettings, BrushPresetsUnpackIntoThreeTenBitFields) {
  for (uint32_t i = 0; i < HeightmapEditor::kBrushPresetCount; ++i) {
    const HeightmapEditor::BrushPreset preset = HeightmapEditor::GetBrushPreset(i);
    // A preset is one number with ten bits per field from the lowest up: 50 + (100 << 10) + (50 <<
    // 20) = 52531250 unpacks to 50, 100 and 50.
    EXPECT_EQ(preset.fields[0], 50u) << i;
    EXPECT_EQ(preset.fields[1], 100u) << i;
    EXPECT_EQ(preset.fields[2], 50u) << i;
  }
  // Valid indexes are 0 to 11. Twelve is the first one past the end and gives a preset of zeros
  // instead of reading beyond the settings.
  const HeightmapEditor::BrushPreset past = HeightmapEditor::GetBrushPreset(12);
  EXPECT_EQ(past.fields[0] + past.fields[1] + past.fields[2], 0u);
  // The top field takes the twelve bits above bit 19.
  const HeightmapEditor::BrushPreset top = HeightmapEditor::UnpackBrushPreset(0xFFFFFFFFu);
  // With all 32 bits set, the two lower fields are masked to ten bits, 1023 each, and the top one
  // keeps the remaining twelve, 4095.
  EXPECT_EQ(top.fields[0], 1023u);
  EXPECT_EQ(top.fields[1], 1023u);
  EXPECT_EQ(top.fields[2], 4095u);

  // A preset read from the preferences file: 7, 20 and 300 packed.
  TemporaryWorkingFolder folder;
  const std::filesystem::path file = folder.GetPath() / "Prefs.ini";
  // The packed value is 7 + 20480 + 314572800 = 314593287.
  std::ofstream(file) << "[HeightMapEditor]\r\nuBrushSetting3=" << (7u + (20u << 10) + (300u << 20)) << "\r\n";
  Setting* third = INIPrefSettingCollection::GetSingleton()->Find("uBrushSetting3:HeightMapEditor");
  ASSERT_NE(third, nullptr);
  {
    CollectionPathScope scope(INIPrefSettingCollection::GetSingleton(), file);
    // Only this one setting is read from the temporary file. The block then ends, so the
    // collection has its own path back before any result is checked.
    INIPrefSettingCollection::GetSingleton()->ReadSetting(third);
  }
  const HeightmapEditor::BrushPreset read = HeightmapEditor::GetBrushPreset(3);
  // The unpacked copy was taken first, so the default can go back at once. The setting is shared,
  // and the loop at the top of this test expects 50, 100, 50 whenever it runs again in the same
  // process.
  third->SetUnsigned(52531250u);
  EXPECT_EQ(read.fields[0], 7u);
  EXPECT_EQ(read.fields[1], 20u);
  EXPECT_EQ(read.fields[2], 300u);
  // The neighbouring preset must still have its default, which shows that reading preset 3 changed
  // no other.
  EXPECT_EQ(HeightmapEditor::GetBrushPreset(4).fields[1], 100u);
}

TEST(EditorToolSettings, TheFirstPassesStepHeightReadFromAnINIFileLeavesTheSecondAtItsDefault) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path file = folder.GetPath() / "Editor.ini";
  // The file names the first pass's setting alone. The names differ only in the final digit, so a
  // lookup that confused them would give the second pass 40 as well.
  std::ofstream(file) << "[NavMeshGeneration]\r\nfStepHeight1=40.0\r\n";
  INISettingCollection* collection = INISettingCollection::GetSingleton();
  Setting* first = collection->Find("fStepHeight1:NavMeshGeneration");
  Setting* second = collection->Find("fStepHeight2:NavMeshGeneration");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  {
    CollectionPathScope scope(collection, file);
    collection->ReadSetting(first);
    // A setting the file does not mention keeps its present value when read, so the second stays
    // at 25.
    collection->ReadSetting(second);
  }
  const float firstRead = first->GetFloat();
  const float secondRead = second->GetFloat();
  // Both values are copied out before this reset. Only the first setting was changed, so it alone
  // needs its default of 25 back.
  first->SetFloat(25.0f);
  EXPECT_FLOAT_EQ(firstRead, 40.0f);
  EXPECT_FLOAT_EQ(secondRead, 25.0f);
}
