// The sample cell's placed water in the real editor: the crate above it,
// chosen in the Cell View (which selects it in the render window), falls
// in once the physics simulation runs, floats and drifts with the water's
// current; after three seconds its reference dialog reads a height at the
// water line: the simulation's move was written into the reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

TEST(WaterBuoyancyProgram, TheCrateFallsIntoThePlacedWaterAndItsDialogReadsAHeightAtTheWaterLine) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|500\n"
                             // Only the crate's row is listed; a double-click selects it in the render window.
                             "settext|单元视野|2557|" + SampleData::kSampleWaterCrateEditorID + "\n" +
                             "rows|单元视野|1156|" + (root / "rows.txt").string() + "\n" +
                             "select|单元视野|1156|0\n"
                             "notify|单元视野|1156|-3|0\n"
                             "sleep|300\n"
                             "command|" + main + "|40426\n"
                             "sleep|3000\n"
                             // The row's menu: Edit opens the reference dialog on its 3D Data page.
                             "notify|单元视野|1156|-5|0\n"
                             "command|单元视野|250\n"
                             "wait|Reference\n"
                             "text|Reference|1096|" + (root / "y.txt").string() + "\n" +
                             "text|Reference|1097|" + (root / "z.txt").string() + "\n" +
                             "click|Reference|2\n"
                             "gone|Reference\n"
                             "command|" + main + "|40426\n"
                             "sleep|300\n"
                             // The simulation moved the crate: closing asks to save, declined.
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  ASSERT_EQ(rows.rfind(std::string(SampleData::kSampleWaterCrateEditorID) + "\t", 0), 0u) << rows;
  const std::string y = ReadWholeFile(root / "y.txt");
  const std::string z = ReadWholeFile(root / "z.txt");
  ASSERT_FALSE(z.empty());
  // The crate's centre bobs about the water line between a quarter of its
  // height below it (where the crate would be out of the water and fall) and
  // a little above its middle (above which the lift pushes it up).
  const float surface = SampleData::kSampleWaterPoolPosition[2];
  const float height = 2.0f * SampleData::kSampleWaterCrateHalfSize;
  const float start = SampleData::kSampleWaterCratePosition[2];
  const float at = std::strtof(z.c_str(), nullptr);
  EXPECT_NEAR(at, surface, 0.4f * height) << z << " (from " << start << ")";
  // The current (along +Y) carries it on, but no further than the water's edge in three seconds.
  const float along = std::strtof(y.c_str(), nullptr);
  EXPECT_GT(along, SampleData::kSampleWaterCratePosition[1] + 1.0f) << y;
  EXPECT_LT(along, SampleData::kSampleWaterCratePosition[1] + SampleData::kSampleWaterPoolHalfSize) << y;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("could not be checked out"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("has no havok object at the root"), std::string::npos) << warnings;
}
