// The batch switches of the text compile, the text export and the string-ID
// tools: the argument of "-CompileTextExport", the missing master file, and
// the refusal to rewrite the live network master.

#include "Mondrel/misc/Startup/AutomatedProcesses.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/misc/StringTable.h"
#include "QRNShared/misc/TagificationManager.h"
#include "QRNShared/misc/TextExportManager.h"

#include <gtest/gtest.h>

namespace {

// The requested processes are kept in static state, so it is reset before and after each run. True
// means that the switch was parsed and the run went through; a run that stops with an error
// message also returns true, so the tests check the reports.
bool RunSwitch(const char* commandLine) {
  AutomatedProcesses::Reset();
  const bool parsed = ParseCommandLineSwitch(commandLine);
  const bool ran = parsed && RunAutomatedProcesses();
  AutomatedProcesses::Reset();
  return ran;
}

TEST(AutomatedTextProcesses, CompileTakesAQuotedExportPathWithBlanks) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  // The export is looked for in a subfolder named after the master. The blank in "My Export" makes
  // the quotes in the switch necessary.
  folder.Write("My Export/Tales.qdm/TextExport.txt", "0x00000011\t0x00000800\t名称\tIron Sword\n");
  ASSERT_TRUE(RunSwitch("-CompileTextExport:Tales.qdm GERMAN \"My Export\""));
  EXPECT_EQ(capture.Count("Command-line parse error."), 0);
  EXPECT_TRUE(folder.Exists("Data/STRINGS/Tales_GERMAN.STRINGS"));
  EXPECT_TRUE(folder.Exists("Data/STRINGS/Tales_GERMAN.DLSTRINGS"));
  EXPECT_TRUE(folder.Exists("Data/STRINGS/Tales_GERMAN.ILSTRINGS"));
  ClearStringTables();
}

TEST(AutomatedTextProcesses, CompileWithTwoWordsReportsTheUsage) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  // The path is missing, empty in quotes, or missing with all the other arguments. Each case must
  // report the usage once, which makes the three counted below.
  for (const char* commandLine : {"-CompileTextExport:Tales.qdm GERMAN", "-CompileTextExport:Tales.qdm GERMAN \"\"",
                                  "-CompileTextExport"}) {
    ASSERT_TRUE(RunSwitch(commandLine));
  }
  EXPECT_EQ(capture.Count("Command-line parse error.  Usage: -CompileTextExport:<QDMFilename> <Language> "
                          "<PathToTextExport> [PathToBackupTextExport]"),
            3);
  EXPECT_FALSE(folder.Exists("Data/STRINGS/Tales_GERMAN.STRINGS"));
}

TEST(AutomatedTextProcesses, MissingMasterEndsTheRunAndUnregistersTheManager) {
  DataFolderScope data;
  ReportCapture capture;
  ASSERT_TRUE(RunSwitch("-ExportText:Nowhere.qdm"));
  EXPECT_EQ(capture.Count("Could not get file pointer for Nowhere.qdm, aborting automated process.",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_FALSE(TextExportManager::GetSingleton().IsActive());
  // Without a file name there is nothing to open, so the message differs and nothing may be
  // queued.
  ASSERT_TRUE(RunSwitch("-TagifyMasterfile"));
  EXPECT_EQ(capture.Count("No masterfile specified, aborting automated process."), 1);
  EXPECT_EQ(TagificationManager::GetSingleton().GetQueuedCount(), 0u);
}

TEST(AutomatedTextProcesses, LiveNetworkMasterIsNotRewritten) {
  ReportCapture capture;
  // The settings are shared by the whole program. Copies are kept because SetString replaces the
  // values, and they are put back before the checks.
  const std::string network = EditorShellSettings::sNetworkPath.GetString();
  const std::string master = EditorShellSettings::sNetworkMasterPath.GetString();
  EditorShellSettings::sNetworkPath.SetString("\\\\Share\\Vardel");
  // The master path lies below the network path but is written in different case, so the refusal
  // depends on a comparison that ignores case.
  EditorShellSettings::sNetworkMasterPath.SetString("\\\\SHARE\\vardel\\Masters");
  ASSERT_TRUE(RunSwitch("-TagifyMasterfile:Vardel.qdm"));
  ASSERT_TRUE(RunSwitch("-DelocalizeMasterfile:Vardel.qdm"));
  EditorShellSettings::sNetworkPath.SetString(network.c_str());
  EditorShellSettings::sNetworkMasterPath.SetString(master.c_str());
  EXPECT_EQ(capture.Count("Attempting to Tagify the live QDM, aborting. (need to remap sNetworkMasterPath)"), 1);
  EXPECT_EQ(capture.Count("Attempting to Delocalize the live QDM, aborting.  (need to remap sNetworkMasterPath)"), 1);
  // Vardel.qdm does not exist here, so no complaint about it shows that the refusal comes before
  // the file is opened.
  EXPECT_EQ(capture.Count("Could not get file pointer"), 0);
}

}  // namespace
