// Compiling scripts in the running editor: the main menu's "汇编Ostrel脚本…"
// (40853) lists every script source of the sample's source folder; check
// all and compile: the compile window compiles each one with our own
// compiler and closes by itself, and so does the pick window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(CompileScriptsProgram, CheckAllAndCompileCompilesEverySampleSourceAndBothWindowsClose) {
  TemporaryWorkingFolder folder;
  // The editor runs in run/, so its default source folder is Source/Scripts/ here.
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  const std::filesystem::path sources = root / "Source/Scripts";
  ASSERT_TRUE(PrepareScriptRunFolder(root));
  // Every compiled script goes, so each one found afterwards was written by this compile.
  const std::filesystem::path compiled = run / "Data/Scripts";
  std::vector<std::filesystem::path> old;
  for (const auto& entry : std::filesystem::directory_iterator(compiled)) old.push_back(entry.path());
  for (const std::filesystem::path& path : old) std::filesystem::remove(path);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    if (entry.path().extension() == ".osc") files.push_back(entry.path().filename().string());
  }
  ASSERT_GT(files.size(), 5u);
  auto lower = [](std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });

  const std::string& main = kMainWindowCaption;
  const std::string pick = "汇编Ostrel脚本";
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" +
                             "wait|" + main + "\n" +
                             "command|" + main + "|40853\n" +
                             "wait|" + pick + "\n" +
                             "rows|" + pick + "|5401|" + (run / "rows.txt").string() + "\n" +
                             "click|" + pick + "|5474\n" +
                             "click|" + pick + "|1\n" +
                             "wait|编译脚本\n"
                             "gone|编译脚本|300\n"  // every sample source, slow under the sanitizers
                             "gone|" + pick + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  std::string rows;
  for (const std::string& file : files) rows += file + "\n";
  EXPECT_EQ(ReadWholeFile(run / "rows.txt"), rows);
  for (const std::string& file : files) {
    const std::string name = file.substr(0, file.size() - 4);
    EXPECT_TRUE(std::filesystem::exists(compiled / (name + ".oex"))) << name;
  }
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
}
