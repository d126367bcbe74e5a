// The real editor makes the derived copies of the sample master from the
// Data dialog's Details window (Ctrl+Shift+L, S and O, the user allowed to
// merge); the master changes only by the persistence the optimisation clears; the copies read again. Menu 40778
// analyses a folder of cell lists chosen in the folder browser.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Every record of a copy reads whole: the walk reaches the file's end.
int ReadableRecords(const std::filesystem::path& folder, const char* name, bool* swapped) {
  QRNFile file(name, (folder.string() + "/").c_str());
  if (!file.OpenForRead()) return -1;
  *swapped = file.NeedsByteSwap();
  int records = 0;
  while (file.ReadNextRecord()) ++records;
  file.CloseQRN();
  return records;
}

}  // namespace

TEST(MasterFileCopiesProgram, TheDetailsKeysWriteTheLandDistantAndConsoleCopiesBesideTheMaster) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(UseVersionControlWithMergeRights(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::string script = FileDetailsKeysScript(boxes, {{76, 1000}, {83, 1000}, {79, 2500}});
  const std::string name = SampleData::kMasterName;
  const std::string before = ReadWholeFile(root / "Data" / name);
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Beside the master as the editor loaded it: on the share when it is there.
  const std::filesystem::path where = std::filesystem::exists(root / "Net" / "VardelNO_VD.qdm") ? root / "Net" : root / "Data";
  const std::string shown = ReadWholeFile(boxes);
  EXPECT_NE(shown.find("Confirm QDM Conversion.|"), std::string::npos) << shown;
  // The sample master has no main world (0x3C): the land copy says so and makes no file.
  EXPECT_NE(ReadWholeFile(root / "EditorWarnings.txt").find("has no main world (0000003C); no land copy was made."),
            std::string::npos);
  EXPECT_EQ(shown.find("Endian operation failed"), std::string::npos) << shown << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_NE(shown.find("Success|New file created."), std::string::npos) << shown;
  EXPECT_FALSE(std::filesystem::exists(where / "VardelIlvarisLand.qdm"));
  for (const char* copy : {"VardelNO_VD.qdm", "VardelENDIAN.qdm", "VardelOPT.qdm"}) {
    EXPECT_TRUE(std::filesystem::exists(where / copy)) << copy;
    EXPECT_FALSE(std::filesystem::exists(where / (std::string(copy) + ".tmp"))) << copy;
  }
  EXPECT_FALSE(std::filesystem::exists(where / "VardelORIG.qdm"));
  // Without distant groups the NO_VD copy (made first) is the master's bytes. The console
  // optimisation then keeps only the persistence the references need, written into the master
  // through the check-in pass, so the master changes by that alone and still reads whole.
  EXPECT_EQ(ReadWholeFile(where / "VardelNO_VD.qdm"), before);
  EXPECT_NE(ReadWholeFile(root / "EditorWarnings.txt").find("Cleared persistence on "), std::string::npos);
  // The copies read again, the converted one through the other-order reader.
  bool swapped = true;
  const int records = ReadableRecords(where, name.c_str(), &swapped);
  EXPECT_GT(records, 10);
  EXPECT_EQ(ReadableRecords(where, "VardelENDIAN.qdm", &swapped), records);
  EXPECT_TRUE(swapped);
}

TEST(MasterFileCopiesProgram, Menu40778AnalysesTheChosenFolderOfCellLists) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::filesystem::create_directories(root / "Lists");
  for (int i = 0; i < 3; ++i) {
    std::ofstream(root / "Lists" / ("Cell.Town." + std::to_string(i) + ".txt"), std::ios::binary)
        << "Cell" << i << "\r\nmeshes\\house.nif\r\ntextures\\house.dds\r\n";
  }
  const std::string& main = kMainWindowCaption;
  const std::string script = "wait|" + main + "\n" + "filedialog|" + (root / "Lists").string() + "\n" + "command|" + main +
                             "|40778\n"
                             "sleep|1000\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script, {}, root / "debug.txt"), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Each stage names its progress on the debugger output.
  const std::string progress = ReadWholeFile(root / "debug.txt");
  for (const char* line : {"Reading files for cell Cell0 (1/3)", "Finished reading 2 files for cell Cell2",
                           "Building relationship map from cell Cell1 (2/3)", "Analyzing data for file ",
                           "Outputting data for group ", "Building temp file array", "Finding ordered file 2/2"}) {
    EXPECT_NE(progress.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(ReadWholeFile(root / "Analysis" / "Town Order.txt"), "meshes\\house.nif\r\ntextures\\house.dds\r\n");
  EXPECT_NE(ReadWholeFile(root / "Analysis" / "Town Groups.xls").find("meshes\\house.nif\ttextures\\house.dds\t1.00\t1.00\t1.00\t1.00\t3\t3\t3\t3\r\n"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(root / "Analysis" / "Town Analysis.xls"));
  EXPECT_TRUE(std::filesystem::exists(root / "Analysis" / "Town Order Analysis.xls"));
  EXPECT_TRUE(std::filesystem::exists(root / "Analysis" / "Town Order" / "START Analysis.xls"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "Analysis" / "Town Groups"));
}

// After the console optimisation the master and its converted copy open in the
// editor as the master (the copy through the other-order reader): the sample
// cell draws its barrel and no reference lands in a cell it is not in. The
// optimised copy is for the game alone: the editor never selects it for loading.
TEST(MasterFileCopiesProgram, TheMasterAndItsConvertedCopyLoadAgainAfterTheConsoleOptimisation) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(UseVersionControlWithMergeRights(root));
  ASSERT_EQ(RunEditorWithScript(root, "", {"-OptimizeMasterFile:Vardel.qdm"}), 0);
  const std::string converted = ReadWholeFile(root / "Data" / "VardelENDIAN.qdm");
  ASSERT_FALSE(converted.empty());
  const std::vector<std::pair<int, int>> band = SampleBarrelBandPoints();
  const auto loadsWhole = [&band](const std::filesystem::path& where) {
    std::filesystem::remove(where / "EditorWarnings.txt");
    ASSERT_EQ(RunEditorWithScript(where, SampleCellPixelProbesScript(band, where / "band")), 0)
        << ReadWholeFile(where / "EditorWarnings.txt");
    const std::string warnings = ReadWholeFile(where / "EditorWarnings.txt");
    EXPECT_EQ(warnings.find("Reference attached to wrong cell"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Form counts don't match"), std::string::npos) << warnings;
    int brown = 0;
    for (const PixelProbe& probe : ReadPixelProbes(where / "band", band)) brown += IsSampleBarrelBrown(probe) ? 1 : 0;
    EXPECT_GT(brown, 20);
  };
  {
    SCOPED_TRACE("the master after the optimisation");
    loadsWhole(root);
  }
  {
    SCOPED_TRACE("the converted copy as the master");
    TemporaryWorkingFolder second;
    const std::filesystem::path other = second.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(other));
    std::ofstream(other / "Data" / SampleData::kMasterName, std::ios::binary | std::ios::trunc) << converted;
    loadsWhole(other);
  }
}
