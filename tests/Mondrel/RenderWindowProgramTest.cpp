// The real editor's render window: started on the sample data, its dialog
// made the renderer at start-up and timer 1 draws frames into it; the colour
// its client area is painted with is read back as presented. A cell
// double-clicked in the Cell View opens in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::string FirstLine(const std::filesystem::path& path) {
  std::string text = ReadWholeFile(path);
  const size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

TEST(RenderWindowProgram, TheRenderWindowDrawsFramesFromStartAndOpensTheCellDoubleClickedInTheCellView) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" +
      "wait|" + main + "\n" +
      "wait|窗口渲染\n"
      "sleep|300\n"
      "pixel|窗口渲染|20|20|" + (root / "before.txt").string() + "\n" +
      LoadMasterScript() +
      "wait|单元视野\n"
      "notify|单元视野|1155|-3|0\n"
      "wait|SampleCELL [\n"
      "sleep|300\n"
      "pixel|SampleCELL [|20|20|" + (root / "after.txt").string() + "\n" +
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Frames were presented before any cell: the background colour, black.
  EXPECT_EQ(FirstLine(root / "before.txt"), "000000");
  // The interior is shown, its caption names it with the camera's view and projection.
  EXPECT_EQ(FirstLine(root / "after.txt"), "000000");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("is corrupted"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Failed creating an effect"), std::string::npos) << warnings;
  // The four gizmos found their models in the sample data.
  EXPECT_EQ(warnings.find("Gizmo.NIF"), std::string::npos) << warnings;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("is corrupted"), std::string::npos);
}

// The sample worldspace chosen in the Cell View lists its exterior cell
// (0, 0); double-clicked, the cell opens in the render window, whose caption
// names it, with no box on the way (its land's textures are there).
TEST(RenderWindowProgram, TheExteriorCellDoubleClickedInTheCellViewOpensInTheRenderWindow) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string caption = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" +
      LoadMasterScript() +
      "wait|单元视野\n"
      "choose|单元视野|2083|SampleWRLD\n"
      "rows|单元视野|1155|" + (root / "cells.txt").string() + "\n" +
      "notify|单元视野|1155|-3|0\n"
      "wait|" + caption + "\n" +
      "sleep|300\n"
      "pixel|" + caption + "|20|20|" + (root / "corner.txt").string() + "\n" +
      "pixel|" + caption + "|420|80|" + (root / "centre.txt").string() + "\n" +
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string cells = ReadWholeFile(root / "cells.txt");
  EXPECT_NE(cells.find(SampleData::kSampleExteriorCellEditorID), std::string::npos) << cells;
  // Frames go on being presented over the exterior.
  EXPECT_EQ(FirstLine(root / "corner.txt").size(), 6u) << FirstLine(root / "corner.txt");
  // The flat land below the camera is drawn over the black background in
  // its green vertex colour, seen through the engine's default image space:
  // lit, and green the strongest channel, not washed out to white. (Read off
  // the view's middle, where the sample tree fades in, and away from the grass.)
  const std::string centre = FirstLine(root / "centre.txt");
  ASSERT_EQ(centre.size(), 6u) << centre;
  const int red = std::stoi(centre.substr(0, 2), nullptr, 16), green = std::stoi(centre.substr(2, 2), nullptr, 16),
            blue = std::stoi(centre.substr(4, 2), nullptr, 16);
  EXPECT_GT(green, 0x20) << centre;
  EXPECT_LT(red + green + blue, 3 * 0xC0) << centre;
  EXPECT_GT(green, red) << centre;
  EXPECT_GT(green, blue) << centre;
  // No texture of the land is missing, no shader package is broken.
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("TEXTURES"), std::string::npos) << boxes;
  // The load's separator line goes to the warnings log only.
  EXPECT_EQ(boxes.find("====="), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("is corrupted"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("Failed creating an effect"), std::string::npos) << boxes;
  // At exit the handle table held no reference any more: nothing is reported.
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("still in the handle manager at shutdown time"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("A dynamic cast failed"), std::string::npos) << warnings;
}
