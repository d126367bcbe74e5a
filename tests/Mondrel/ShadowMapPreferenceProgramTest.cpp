// The editor reads the shadow map's resolution from the preferences file and
// writes it back at exit as it was read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ShadowMapPreferenceProgram, AWrittenResolutionSurvivesAStartAndAClose) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  std::ofstream(root / "VardelEditorPrefs.ini") << "[Display]\r\niShadowMapResolution=2048\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + "wait|" + main + "\n" + "close|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  EXPECT_NE(preferences.find("iShadowMapResolution=2048"), std::string::npos) << preferences;
  EXPECT_EQ(preferences.find("iShadowMapResolution=1024"), std::string::npos) << preferences;
  // No setting key was refused twice at start-up.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("already used in"), std::string::npos);
}
