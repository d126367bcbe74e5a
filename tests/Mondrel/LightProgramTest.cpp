// The sample light in the real editor: the sample interior cell opened from
// the Cell View lists the flickering light beside the static, draws it as
// its marker without a warning, and command 40031 ("L") turns the light
// radius display on and off again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(LightProgram, TheSampleLightStandsInTheCellDrawnAsItsMarkerAndTheRadiusCommandTogglesTwice) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|300\n"
                             "rows|单元视野|1156|" + (root / "references.txt").string() + "\n" +
                             "command|" + main + "|40031\n"
                             "sleep|300\n"
                             "command|" + main + "|40031\n"
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string references = ReadWholeFile(root / "references.txt");
  EXPECT_NE(references.find("SampleLIGH"), std::string::npos) << references;
  EXPECT_NE(references.find("SampleSTAT"), std::string::npos) << references;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  // The marker model is found and is a pickable root; the light has its radius.
  EXPECT_EQ(warnings.find("marker_light"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("SampleLIGH001"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("forcing to 0.1"), std::string::npos) << warnings;
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("marker_light"), std::string::npos) << boxes;
}
