// The script manager in the running editor: with the sample loaded, the
// main menu's "Ostrel 脚本管理器" (40943) opens "Ostrel管理器" listing the
// compiled scripts and the sources with their flags and users; its filter
// narrows the list, the window closed and opened again keeps its filter, and
// its Use Info opens "Ostrel使用信息" on the selected script.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleScripts.h"
#include "tools/Script/CompiledScriptWriter.h"

TEST(ScriptManagerProgram, TheScriptManagerListsTheCompiledScriptsAndSourcesOfTheLoadedSample) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path compiled = root / "Data/Scripts/";
  const std::filesystem::path sources = root / "Source/Scripts/";
  std::filesystem::create_directories(compiled);
  std::filesystem::create_directories(sources);
  // The sample's own compiled scripts (their sources are not in this folder), each with one user,
  // and the base scripts they stand on, with none.
  const std::vector<std::string> bases = SampleData::SampleScripts::BaseScriptNames();
  std::vector<std::string> rows;
  for (const auto& entry : std::filesystem::directory_iterator(compiled)) {
    const std::string name = entry.path().stem().string();
    const bool base = std::find(bases.begin(), bases.end(), name) != bases.end();
    rows.push_back(name + "\tYes\tNo\t" + (base ? "0" : "1") + "\n");
  }
  ASSERT_EQ(rows.size(), 6u + bases.size());
  std::ofstream(root / "VardelEditorCustom.ini") << "[Ostrel]\r\nsScriptCompiledFolder=" << compiled.string()
                                                 << "\r\nsScriptSourceFolder=" << sources.string() << "\r\n";
  for (const char* name : {"SampleActorScript", "SampleCompiledOnly"}) {
    std::ofstream(compiled / (std::string(name) + ".oex"), std::ios::binary)
        << compiled_script_writer::WriteCompiledScript({compiled_script_writer::Class(name)});
  }
  for (const char* name : {"SampleActorScript", "SampleNotes"}) {
    std::ofstream(sources / (std::string(name) + ".osc"), std::ios::binary) << "ScriptName " << name << "\r\n";
  }
  const std::string& main = kMainWindowCaption;
  const std::string manager = "Ostrel管理器";
  const std::string script = LoadMasterScript() +
                             "sleep|500\n"
                             "command|" + main + "|40943\n" +
                             "wait|" + manager + "\n" +
                             "rows|" + manager + "|5401|" + (root / "rows.txt").string() + "\n" +
                             "settext|" + manager + "|1020|NOTES\n" +
                             "sleep|1200\n"
                             "rows|" + manager + "|5401|" + (root / "filtered.txt").string() + "\n" +
                             "close|" + manager + "\n" +
                             "gone|" + manager + "\n" +
                             "command|" + main + "|40943\n" +
                             "wait|" + manager + "\n" +
                             "rows|" + manager + "|5401|" + (root / "reopened.txt").string() + "\n" +
                             // The menu's "U&se Info" on the row shown.
                             "select|" + manager + "|5401|0\n" +
                             "command|" + manager + "|40950\n" +
                             "wait|Ostrel使用信息\n"
                             "text|Ostrel使用信息|5511|" + (root / "use.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  for (const char* row : {"SampleActorScript\tYes\tYes\t0\n", "SampleCompiledOnly\tYes\tNo\t0\n", "SampleNotes\tNo\tYes\t0\n"}) {
    rows.push_back(row);
  }
  // By name, ignoring case.
  auto lower = [](std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::sort(rows.begin(), rows.end(), [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  std::string all;
  for (const std::string& row : rows) all += row;
  EXPECT_EQ(ReadWholeFile(root / "rows.txt"), all);
  EXPECT_EQ(ReadWholeFile(root / "filtered.txt"), "SampleNotes\tNo\tYes\t0\n");
  // The window's object comes back with its filter.
  EXPECT_EQ(ReadWholeFile(root / "reopened.txt"), "SampleNotes\tNo\tYes\t0\n");
  EXPECT_EQ(ReadWholeFile(root / "use.txt"), "SampleNotes");
}
