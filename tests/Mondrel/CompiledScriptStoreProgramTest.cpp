// The compiled scripts of the running editor come through the resource
// system: the furniture dialog's Add offers a script loose in "Data/Scripts/"
// and one that lies only in an archive of the resource archive list, next to
// the sample's own; the script log holds the machine's memory pages, which
// are not warned, and nothing about scripts is; every sample script links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Qxa/QxaWriter.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.insert(line);
  return lines;
}

}  // namespace

TEST(CompiledScriptStoreProgram, TheFurnituresAddOffersLooseAndArchivedScriptsAndTheLogHoldsTheMemoryPages) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::set<std::string> sample = Lines(CompiledScriptNames(root));
  ASSERT_FALSE(sample.empty());
  using compiled_script_writer::Class;
  using compiled_script_writer::WriteCompiledScript;
  std::ofstream(root / "Data/Scripts/LooseScript.oex", std::ios::binary) << WriteCompiledScript({Class("LooseScript")});
  // The archive's streams carry their names (in lower case, as archives keep
  // them); the script is offered under its own name.
  Qxa::QxaWriter::Options options;
  options.m_archiveFlags |= Qxa::QxaWriter::kFullPathNames;
  Qxa::QxaWriter archive(options);
  archive.AddFile("Scripts/ArchivedScript.oex", WriteCompiledScript({Class("ArchivedScript")}));
  ASSERT_TRUE(archive.WriteToFile((root / "Data/TestScripts.qxa").string()));
  // Furniture is Object Window category 22.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=22\r\n";
  std::ofstream(root / "VardelEditorCustom.ini") << "[Archive]\r\nsResourceArchiveList=TestScripts.qxa\r\n";

  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeFURN].displayName;
  const std::string pick = "Add script to SampleFURN";
  const std::string script = LoadMasterScript() +
                             "settext|物件窗口|2557|SampleFURN\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n" +
                             "click|" + caption + "|5402\n"
                             "wait|" + pick + "\n"
                             "rows|" + pick + "|5401|" + (root / "offered.txt").string() + "\n" +
                             "click|" + pick + "|2\n"
                             "gone|" + pick + "\n"
                             "click|" + caption + "|2\n"
                             "gone|" + caption + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  // The furniture's own script is not offered again.
  std::set<std::string> expected = sample;
  ASSERT_EQ(expected.erase("SampleFurnitureScript"), 1u);
  expected.insert("LooseScript");
  expected.insert("ArchivedScript");
  expected.insert("[New Script]");
  // The sample's fragment scripts are flagged hidden: not offered without the switch.
  for (const char* fragment :
       {"PF_SampleSleepPACK_00000894", "QF_SampleQUST_0000084D", "SF_SampleScene_0000087A", "TIF_SampleINFO_0000084C"}) {
    EXPECT_EQ(expected.erase(fragment), 1u) << fragment;
  }
  EXPECT_EQ(Lines(ReadWholeFile(root / "offered.txt")), expected) << ReadWholeFile(root / "offered.txt");
  const std::string log = ReadWholeFile(root / "Logs/Script/EditorOstrel.0.log");
  EXPECT_NE(log.find("Memory page: 60 (min) 512 (max) 204800 (max total)"), std::string::npos) << log;
  // The memory pages are logged, never warned; nothing about scripts was warned.
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Memory page"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("SCRIPTS"), std::string::npos) << warnings;
  // Every sample script links: its parents are all there, up to the root.
  EXPECT_EQ(log.find("Cannot open store"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
}
