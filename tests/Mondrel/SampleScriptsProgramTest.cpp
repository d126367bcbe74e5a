// The sample's scripts in the running editor: the sample Sleep package's fragment
// panes show the code of its fragment script's source; its end fragment
// edited and the dialog's OK rewrite the source's marker block and keep the
// text around it; the saved plugin's package holds the fragments' attached-
// script data; and the script manager lists the sample's scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleScripts.h"

namespace {

// The body of the record's first sub-record of that signature, "" without one.
std::string SubRecord(const std::string& record, const char* signature) {
  for (size_t offset = 24; offset + 6 <= record.size();) {
    uint16_t size = 0;
    std::memcpy(&size, record.data() + offset + 4, 2);
    if (record.compare(offset, 4, signature) == 0) return record.substr(offset + 6, size);
    offset += 6 + size_t(size);
  }
  return std::string();
}

std::string Counted(const std::string& text) {
  return std::string{char(text.size() & 0xFF), char(text.size() >> 8)} + text;
}

}  // namespace

TEST(SampleScriptsProgram, ThePackagesFragmentIsShownEditedSavedAndItsScriptsListed) {
  TemporaryWorkingFolder folder;
  // The editor runs in run/, so its default source folder is Source/Scripts/ here.
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  const std::filesystem::path sources = root / "Source/Scripts";
  ASSERT_TRUE(SampleData::BuildSampleDataFolder((run / "Data").string(), sources.string()).m_ok);
  std::ofstream(run / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  // Packages are category 47 of the Object Window.
  std::ofstream(run / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  // OK compiles the fragment script with our own compiler.
  ASSERT_TRUE(InstallScriptCompiler(run));
  // The package's generated fragment script name ends in its form ID.
  std::string name;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    if (entry.path().stem().string().rfind("PF_SampleSleepPACK_", 0) == 0) name = entry.path().stem().string();
  }
  ASSERT_EQ(name.size(), std::strlen("PF_SampleSleepPACK_") + 8) << name;
  const uint32_t packageID = uint32_t(std::stoul(name.substr(name.size() - 8), nullptr, 16));
  const std::filesystem::path sourcePath = sources / (name + ".osc");
  const std::string before = ReadWholeFile(sourcePath);
  ASSERT_NE(before.find(SampleData::kSamplePackageEndCode), std::string::npos) << before;

  const std::string& main = kMainWindowCaption;
  const std::string dialog = "组件";
  const std::string manager = "Ostrel管理器";
  const std::string edited = "Debug.Trace(\"SampleSleepPACK is done\")";
  // The begin/end/change page is the fifth tab; its fragment panes repeat their code pages' IDs.
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" + OpenSamplePackageScript(SampleData::kSampleScriptPackage) +
                             "sleep|300\n"
                             "key|" + dialog + "|1777|39\nkey|" + dialog + "|1777|39\n"
                             "key|" + dialog + "|1777|39\nkey|" + dialog + "|1777|39\n"
                             "sleep|300\n"
                             "text|" + dialog + "|5463#0|" + (run / "begin.txt").string() + "\n" +
                             "text|" + dialog + "|5463#1|" + (run / "end.txt").string() + "\n" +
                             "settext|" + dialog + "|5463#1|" + edited + "\n" +
                             "click|" + dialog + "|1\n"
                             "gone|" + dialog + "\n"
                             "sleep|300\n"
                             "command|" + main + "|40127\n"
                             "sleep|300\n"
                             "command|" + main + "|40943\n" +
                             "wait|" + manager + "\n" +
                             "rows|" + manager + "|5401|" + (run / "rows.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  // The panes show the code read from the source, line end and all.
  EXPECT_EQ(ReadWholeFile(run / "begin.txt"), std::string(SampleData::kSamplePackageBeginCode) + "\r\n");
  EXPECT_EQ(ReadWholeFile(run / "end.txt"), std::string(SampleData::kSamplePackageEndCode) + "\r\n");
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");

  // The source: only the end fragment's code changed, the text around the block kept.
  std::string expected = before;
  expected.replace(expected.find(SampleData::kSamplePackageEndCode), std::strlen(SampleData::kSamplePackageEndCode),
                   edited);
  EXPECT_EQ(ReadWholeFile(sourcePath), expected);

  // The plugin's package: its fragment script bound (version 5, format 2,
  // one script: its name, status 0, no properties), then its fragments:
  // version 2, begin and end, the script and the two records; as the master has it.
  const std::string package = RecordsByID(ReadWholeFile(run / "Data/VardelSample.qdp"))[packageID];
  ASSERT_FALSE(package.empty());
  const std::string scripts = std::string{5, 0, 2, 0, 1, 0} + Counted(name) + std::string(3, '\0');
  const std::string fragments = std::string{2, 3} + Counted(name) + std::string{1} + Counted(name) +
                                Counted("Fragment_0") + std::string{1} + Counted(name) + Counted("Fragment_1");
  EXPECT_EQ(SubRecord(package, "VMAD"), scripts + fragments);
  EXPECT_EQ(SubRecord(RecordsByID(ReadWholeFile(run / "Data/Vardel.qdm"))[packageID], "VMAD"), scripts + fragments);

  // Every sample script is compiled and has its source, and one user: its form, or the quest's alias;
  // the base scripts have their sources and no users, and those the sample scripts stand on are
  // compiled. By name, ignoring case.
  std::vector<std::string> expectedRows;
  for (const char* row : {name.c_str(), "QF_SampleQUST_0000084D", "SampleHeroAliasScript", "SF_SampleScene_0000087A",
                          "TIF_SampleINFO_0000084C", SampleData::kSampleFurnitureScriptName}) {
    expectedRows.push_back(std::string(row) + "\tYes\tYes\t1\n");
  }
  const std::vector<std::string> compiledBases = SampleData::SampleScripts::BaseScriptNames();
  for (const auto& [file, text] : SampleData::SampleScripts::BaseScriptSources()) {
    const std::string base = std::filesystem::path(file).stem().string();
    const bool compiled = std::find(compiledBases.begin(), compiledBases.end(), base) != compiledBases.end();
    expectedRows.push_back(base + (compiled ? "\tYes" : "\tNo") + "\tYes\t0\n");
  }
  auto lower = [](std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return text;
  };
  std::sort(expectedRows.begin(), expectedRows.end(),
            [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  std::string rows;
  for (const std::string& row : expectedRows) rows += row;
  EXPECT_EQ(ReadWholeFile(run / "rows.txt"), rows);
}

// With our own compiler in the game folder: the Sleep package's begin fragment
// typed without its ")" and OK give the error box with the one error line;
// typed right and OK, the fragment script is compiled again, its file
// replaced, and the pane shows the code when the dialog is opened again.
TEST(SampleScriptsProgram, TheBeginFragmentsErrorIsShownAndTheFixedFragmentIsCompiled) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  const std::filesystem::path sources = root / "Source/Scripts";
  ASSERT_TRUE(SampleData::BuildSampleDataFolder((run / "Data").string(), sources.string()).m_ok);
  std::ofstream(run / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  std::ofstream(run / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  ASSERT_TRUE(InstallScriptCompiler(run));
  std::string name;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    if (entry.path().stem().string().rfind("PF_SampleSleepPACK_", 0) == 0) name = entry.path().stem().string();
  }
  ASSERT_FALSE(name.empty());
  const std::filesystem::path compiled = run / "Data/Scripts" / (name + ".oex");
  // An hour old, so that a new file shows in its time.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(compiled, old);

  const std::string& main = kMainWindowCaption;
  const std::string dialog = "组件";
  const std::string fixed = "Debug.Trace(\"begin\")";
  // The begin/end/change page is the fifth tab.
  std::string pageKeys = "sleep|300\n";
  for (int i = 0; i < 4; ++i) pageKeys += "key|" + dialog + "|1777|39\n";
  pageKeys += "sleep|300\n";
  const std::string reopen = "notify|物件窗口|1041|-3|0\nwait|" + dialog + "\n" + pageKeys;
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" +
                             OpenSamplePackageScript(SampleData::kSampleScriptPackage) + pageKeys +
                             "settext|" + dialog + "|5463#0|Debug.Trace(\"begin\"\n"
                             "click|" + dialog + "|1\n"
                             "wait|Script Errors\n"
                             "text|Script Errors|5542|" + (run / "errors.txt").string() + "\n"
                             "click|Script Errors|1\n"
                             "gone|Script Errors\n"
                             "gone|" + dialog + "\n"
                             "sleep|300\n"
                             "boxlog|" + (run / "boxes2.txt").string() + "\n" + reopen +
                             "settext|" + dialog + "|5463#0|" + fixed + "\n" +
                             "click|" + dialog + "|1\n"
                             "gone|" + dialog + "\n"
                             "sleep|300\n"
                             "boxlog|" + (run / "boxes3.txt").string() + "\n" + reopen +
                             "text|" + dialog + "|5463#0|" + (run / "begin.txt").string() + "\n" +
                             "click|" + dialog + "|2\n"
                             "gone|" + dialog + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
  EXPECT_EQ(ReadWholeFile(run / "errors.txt"), "../Source/Scripts/" + name + ".osc(8,20): error: ')' expected\n");
  EXPECT_EQ(ReadWholeFile(run / "boxes2.txt"), "");
  EXPECT_GT(std::filesystem::last_write_time(compiled), old);
  EXPECT_NE(ReadWholeFile(compiled).find("begin"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(run / "begin.txt"), fixed);
}
