// The sample sphere primitive in the real editor: SampleNavMeshCELL's
// primitive reference (on its activator, loaded from the file) draws its
// see-through green body and its green circles on the far side of the crate
// from the decal.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::pair<int, int>> SphereProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 0; y <= 460; y += 5) {
    for (int x = 0; x <= 620; x += 5) points.emplace_back(x, y);
  }
  return points;
}

}  // namespace

TEST(PrimitiveProgram, TheSphereReferenceDrawsItsBodyAndItsCircles) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string cell = "SampleNavMeshCELL [";
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|2\n"  // after SampleCELL and SampleNavCELL
                             "wait|" + cell + "\n"
                             "sleep|1500\n"
                             "screenshot|" + cell + "|" + ScreenshotPath("sphere_primitive.png").string() + "\n" +
                             PixelProbesStep(cell, SphereProbePoints(), root / "sphere") +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  int body = 0, outline = 0;
  for (const PixelProbe& p : ReadPixelProbes(root / "sphere", SphereProbePoints())) {
    // The body blends the green over the floor; the circles seen edge-on
    // through the centre are where the body and the lines add up.
    const bool green = p.green > p.red + 50 && p.green > p.blue + 50;
    if (green && p.green >= 200) ++outline;
    else if (green) ++body;
  }
  EXPECT_GT(body, 20);
  EXPECT_GT(outline, 3);
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
