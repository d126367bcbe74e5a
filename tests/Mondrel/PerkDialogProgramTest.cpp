// The sample perk in the running editor: its dialog opens from the Object
// Window by a double click on its row, a double click on an entry opens the
// entry dialog, a new priority confirmed there and in the perk dialog
// reorders the perk's entries in its row, and the plugin saved with it
// lists the perk so after the next load.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Loads the sample data with the plugin active and lists the sample perk's Object Window row into file.
std::string LoadAndListPerkScript(const std::filesystem::path& file) {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SamplePERK\n"
         "sleep|1500\n"
         "rows|物件窗口|1041|" + file.string() + "\n";
}

// The sample data with the Object Window showing perks (category 39).
bool PreparePerkFolder(const std::filesystem::path& root) {
  if (!PrepareSampleDataFolder(root)) return false;
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=39\r\n";
  return true;
}

// LoadAndListPerkScript, then the perk's dialog and the entry dialog of its
// entry point (the second row of its entries).
std::string OpenEntryPointEntryScript(const std::filesystem::path& file) {
  const std::string perk = kFormFactoryDescriptions[kFormTypePERK].displayName;
  return LoadAndListPerkScript(file) +
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + perk + "\n"
         "notify|" + perk + "|2447|-3|1\n"
         "wait|Perk Entry\n";
}

}  // namespace

TEST(PerkDialogProgram, AnEntryEditedInTheEntryDialogIsShownSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PreparePerkFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string perk = kFormFactoryDescriptions[kFormTypePERK].displayName;
  // The entry point gets priority 9 and so sorts first.
  const std::string edit = OpenEntryPointEntryScript(root / "before.txt") +
                           "settext|Perk Entry|2160|9\n"
                           "click|Perk Entry|1\n"
                           "gone|Perk Entry\n"
                           "click|" + perk + "|1\n"
                           "gone|" + perk + "\n"
                           "sleep|500\n"
                           "rows|物件窗口|1041|" + (root / "after.txt").string() + "\n" +
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  const std::string after = ReadWholeFile(root / "after.txt");
  ASSERT_EQ(before.rfind("SamplePERK\t", 0), 0u) << before;
  EXPECT_NE(before.find("\tAbility - SampleSPEL, 切入点 - Calculate Weapon Damage"), std::string::npos) << before;
  EXPECT_NE(after.find(" *\t"), std::string::npos) << after;  // marked changed
  EXPECT_NE(after.find("\t切入点 - Calculate Weapon Damage, Ability - SampleSPEL"), std::string::npos) << after;

  const std::string read = LoadAndListPerkScript(root / "reloaded.txt") + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string reloaded = ReadWholeFile(root / "reloaded.txt");
  EXPECT_NE(reloaded.find("\t切入点 - Calculate Weapon Damage, Ability - SampleSPEL"), std::string::npos) << reloaded;
}

// An activate choice's fragment written in the entry dialog's tabbed pane is
// test-compiled by our own compiler, OK on the perk dialog writes the perk's
// fragment script and compiles it, and the saved plugin shows the fragment
// again; opening and cancelling then compiles nothing.
TEST(PerkDialogProgram, AnActivateChoiceFragmentIsCompiledAndWrittenOnOK) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  // The sample's script sources declare the types a perk fragment uses.
  ASSERT_TRUE(PrepareSampleDataFolder(root, true));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=39\r\n";
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[Ostrel]\r\nsScriptSourceFolder=" << (root / "Source/Scripts/").string()
      << "\r\nsScriptCompiledFolder=" << (root / "Data/Scripts/").string() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string perk = kFormFactoryDescriptions[kFormTypePERK].displayName;
  const std::string edit = "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" +
                           LoadAndListPerkScript(root / "before.txt") +
                           "notify|物件窗口|1041|-3|0\n"
                           "wait|" + perk + "\n"
                           "notify|" + perk + "|2447|-3|1\n"
                           "wait|Perk Entry\n"
                           "choose|Perk Entry|1170|Activate\n"
                           "settext|Perk Entry|5463|Debug.Trace(\"picked\")\n"
                           "click|Perk Entry|5465\n"
                           "sleep|500\n"
                           "click|Perk Entry|1\n"
                           "gone|Perk Entry\n"
                           "click|" + perk + "|1\n"
                           "gone|" + perk + "\n"
                           "sleep|500\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  std::string source, name;
  for (const auto& file : std::filesystem::directory_iterator(root / "Source/Scripts")) {
    if (file.path().extension() == ".osc" && file.path().stem().string().rfind("PRKF_", 0) == 0) {
      source = ReadWholeFile(file.path());
      name = file.path().stem().string();
    }
  }
  // Compiled by the real compiler: the script's compiled file names the fragment's function.
  const std::filesystem::path compiled = root / "Data/Scripts" / (name + ".oex");
  ASSERT_TRUE(std::filesystem::exists(compiled)) << name;
  EXPECT_NE(ReadWholeFile(compiled).find("Fragment_0"), std::string::npos);
  EXPECT_NE(source.find("Debug.Trace(\"picked\")"), std::string::npos) << source;
  // The generated source: the perk's fragment script with its marker block and the kind's signature.
  EXPECT_EQ(name.rfind("PRKF_SamplePERK_", 0), 0u) << name;
  EXPECT_NE(source.find(";BEGIN FRAGMENT CODE - Do not edit anything between this and the end comment\r\n"),
            std::string::npos)
      << source;
  // The test compiles and OK share the one function the map named.
  EXPECT_NE(source.find("Function Fragment_0(ObjectReference akTargetRef, Actor akActor)\r\n;BEGIN CODE\r\n"),
            std::string::npos)
      << source;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("Script Errors"), std::string::npos) << ReadWholeFile(root / "boxes.txt");

  // The saved plugin read again: the entry's pane shows the fragment, its advanced page the script.
  const std::string read = "boxlog|" + (root / "boxes2.txt").string() + "\n" +
                           LoadAndListPerkScript(root / "reloaded.txt") +
                           "notify|物件窗口|1041|-3|0\n"
                           "wait|" + perk + "\n"
                           "notify|" + perk + "|2447|-3|1\n"
                           "wait|Perk Entry\n"
                           "text|Perk Entry|5463|" + (root / "shown.txt").string() + "\n" +
                           "text|Perk Entry|5511|" + (root / "script.txt").string() + "\n" +
                           "click|Perk Entry|2\n"
                           "gone|Perk Entry\n"
                           "click|" + perk + "|2\n"
                           "gone|" + perk + "\n"
                           "close|" + main + "\n";
  // An hour old, so that a compile would show in its time.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(compiled, old);
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "shown.txt"), "Debug.Trace(\"picked\")\r\n");
  EXPECT_EQ(ReadWholeFile(root / "script.txt"), name);
  EXPECT_EQ(ReadWholeFile(root / "boxes2.txt"), "");
  // Opening and cancelling compiled nothing.
  EXPECT_EQ(std::filesystem::last_write_time(compiled), old);
}

// The entry dialog of the sample perk's entry point shows the condition tabs
// of the entry point chosen in its combo: the perk owner always first.
TEST(PerkDialogProgram, TheEntryDialogOffersTheChosenEntryPointsConditionTabs) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PreparePerkFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string perk = kFormFactoryDescriptions[kFormTypePERK].displayName;
  const std::string script = OpenEntryPointEntryScript(root / "rows.txt") +
                             "rows|Perk Entry|1006|" + (root / "weapon.txt").string() + "\n" +
                             "choose|Perk Entry|1170|Mod Shout OK\n"
                             "rows|Perk Entry|1006|" + (root / "shout.txt").string() + "\n" +
                             "choose|Perk Entry|1170|Calculate Mine Explode Chance\n"
                             "rows|Perk Entry|1006|" + (root / "mine.txt").string() + "\n" +
                             "click|Perk Entry|2\n"
                             "gone|Perk Entry\n"
                             "click|" + perk + "|2\n"
                             "gone|" + perk + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "weapon.txt"), "Perk Owner\n武器\n目标\n");
  EXPECT_EQ(ReadWholeFile(root / "shout.txt"), "Perk Owner\n");
  EXPECT_EQ(ReadWholeFile(root / "mine.txt"), "Perk Owner\nItem\n");
}
