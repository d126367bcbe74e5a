// The sample levelled item list's and container's rows in the running
// editor's Object Window: the list shows its all-levels flag, the container
// its weight and respawn flag.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ListFormsColumnsProgram, TheSampleLevelledItemAndContainerRowsShowTheirData) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Levelled items (category 18): the sample list calculates from all levels.
  const std::string lists = ObjectWindowRows(root, 18, "SampleLVLI");
  ASSERT_EQ(lists.rfind("SampleLVLI\t00000835\t", 0), 0u) << lists;
  EXPECT_NE(lists.find("\tYes"), std::string::npos) << lists;
  // Containers (category 3): weightless, not respawning.
  const std::string containers = ObjectWindowRows(root, 3, "SampleCONT");
  ASSERT_EQ(containers.rfind("SampleCONT\t0000081C\t", 0), 0u) << containers;
  EXPECT_NE(containers.find("\t0.00\t"), std::string::npos) << containers;
  EXPECT_NE(containers.find("\tNo\t"), std::string::npos) << containers;
}
