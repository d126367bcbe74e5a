// The real editor with version control on and a network master folder: the
// master is loaded, the Data dialog's Details window opened for it, and
// Ctrl+Shift+B builds the three side files beside the master on the share,
// then Ctrl+Shift+A validates them and says so.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(SideFilesProgram, CtrlShiftBBuildsTheSideFilesOnTheShareAndCtrlShiftAValidatesThem) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(UseVersionControlWithMergeRights(root));
  const std::filesystem::path boxes = root / "boxes.txt";

  // With merge rights the window first asks about the empty list (Yes: the side-file keys need none).
  const std::string script = FileDetailsKeysScript(boxes, {{66, 500}, {65, 500}});
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string base = std::filesystem::path(SampleData::kMasterName).stem().string();
  ASSERT_TRUE(std::filesystem::exists(root / "Net" / (base + ".fud"))) << ReadWholeFile(boxes);
  EXPECT_EQ(std::filesystem::file_size(root / "Net" / (base + ".fud")), 16777215u);
  EXPECT_EQ(std::filesystem::file_size(root / "Net" / (base + ".fvd")), 8388607u);
  EXPECT_EQ(std::filesystem::file_size(root / "Net" / (base + ".fid")), 2097151u);
  const std::string shown = ReadWholeFile(boxes);
  EXPECT_NE(shown.find("Confirm Bit Array File Update.|"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Success|BitArrayFile validation successful."), std::string::npos) << shown;
  // Some form of the master has its ID marked.
  const std::string ids = ReadWholeFile(root / "Net" / (base + ".fid"));
  EXPECT_NE(ids.find_first_not_of('\0'), std::string::npos);
}
