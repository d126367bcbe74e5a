// The quest window's scripts in the running editor, compiled with the
// project's own script compiler: the sample quest's stage fragment shown on
// the stages page and edited there, its fragment script listed on the
// scripts tab; OK writes and compiles the fragment script and File > Save
// writes the quest's fragment and alias property. Opening the quest and
// pressing OK, or viewing its stages and pressing Cancel, stores, writes and
// compiles nothing. A fragment script that fails to compile shows the script
// error window, and the quest window and the editor close around it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleScripts.h"

namespace {

// The sample data in root/run (the editor's folder) with its script sources
// in root/Source/Scripts, the Object Window on the quests, and our own compiler.
void PrepareQuestRun(const std::filesystem::path& root) {
  const std::filesystem::path run = root / "run";
  ASSERT_TRUE(SampleData::BuildSampleDataFolder((run / "Data").string(), (root / "Source/Scripts").string()).m_ok);
  ASSERT_TRUE(InstallScriptCompiler(run));
  std::ofstream(run / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  std::ofstream(run / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
}

std::string SampleQuestScriptName() {
  return MRScript::FragmentScriptMap::MakeScriptName("", "QF", "SampleQUST", SampleData::kSampleScriptQuestFormID, 0);
}

// Script lines that load the plugin as the active file and open the sample quest from the Object Window.
std::string OpenSampleQuestScript() {
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleQUST\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + quest + "\n";
}

// The records that differ between two data files: "added", "changed" or "lost", type and form ID, one a line.
std::string RecordChanges(const std::string& before, const std::string& after) {
  const std::map<uint32_t, std::string> was = RecordsByID(before);
  const std::map<uint32_t, std::string> is = RecordsByID(after);
  std::string changes;
  char line[64];
  for (const auto& [formID, record] : is) {
    const auto old = was.find(formID);
    if (old != was.end() && old->second == record) continue;
    std::snprintf(line, sizeof line, "%s %s %08X\n", old == was.end() ? "added" : "changed",
                  record.substr(0, 4).c_str(), formID);
    changes += line;
  }
  for (const auto& [formID, record] : was) {
    if (is.count(formID) != 0) continue;
    std::snprintf(line, sizeof line, "lost %s %08X\n", record.substr(0, 4).c_str(), formID);
    changes += line;
  }
  return changes;
}

}  // namespace

TEST(QuestWindowScriptsProgram, TheSampleQuestsStageFragmentIsEditedListedWrittenCompiledAndSaved) {
  TemporaryWorkingFolder folder;
  // The editor runs in run/, so its default source folder is Source/Scripts/ here.
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  const std::filesystem::path sources = root / "Source/Scripts";
  PrepareQuestRun(root);
  const std::string name = SampleQuestScriptName();
  ASSERT_TRUE(std::filesystem::exists(sources / (name + ".osc")));
  const std::filesystem::path compiled = run / "Data/Scripts" / (name + ".oex");
  std::filesystem::remove(compiled);

  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string edited = "Debug.Trace(\"SampleQUST is edited\")";
  // The scripts tab follows every built kind before it.
  std::string scriptsTab;
  for (int kind = QRNQuestEditor::kStagesTab + 1; kind < QRNQuestEditor::kScriptsTab; ++kind) {
    if (QRNQuestEditor::GetTabTable()[kind].m_setup != nullptr) scriptsTab += "key|" + quest + "|1777|39\n";
  }
  scriptsTab += "key|" + quest + "|1777|39\n";
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" +
                             "key|" + quest + "|1777|39\n"  // the stages tab
                             "sleep|300\n"
                             "text|" + quest + "|5463|" + (run / "shown.txt").string() + "\n" +
                             "text|" + quest + "|5511|" + (run / "script.txt").string() + "\n" +
                             "settext|" + quest + "|5463|" + edited + "\n" +
                             scriptsTab +  // from the stages tab to the scripts tab
                             "sleep|300\n"
                             "rows|" + quest + "|5401|" + (run / "scripts.txt").string() + "\n" +
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "close|" + main + "\n";
  const int exitCode = RunEditorWithScript(run, script);
  ASSERT_EQ(exitCode, 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "shown.txt"), "Debug.Trace(\"SampleQUST reaches stage 10\")\r\n");
  // The pane's advanced page names the stage item's fragment script.
  EXPECT_EQ(ReadWholeFile(run / "script.txt"), name);
  EXPECT_NE(ReadWholeFile(run / "scripts.txt").find(name), std::string::npos) << ReadWholeFile(run / "scripts.txt");
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
  const std::string source = ReadWholeFile(sources / (name + ".osc"));
  EXPECT_NE(source.find(edited), std::string::npos);
  EXPECT_NE(source.find("ReferenceAlias Property Alias_SampleHero Auto"), std::string::npos) << source;
  // The compiler accepted the written source: its compiled script is there again.
  EXPECT_TRUE(std::filesystem::exists(compiled));
  // The plugin's quest keeps the new code's fragment and its alias property in its script data.
  std::string record;
  for (const auto& entry : RecordsByID(ReadWholeFile(run / "Data" / SampleData::kPluginName))) {
    if (entry.second.compare(0, 4, "QUST") == 0 && entry.second.find("SampleQUST") != std::string::npos) {
      record = entry.second;
    }
  }
  ASSERT_FALSE(record.empty());
  EXPECT_NE(record.find(name), std::string::npos);
  EXPECT_NE(record.find("Alias_SampleHero"), std::string::npos);
}

TEST(QuestWindowScriptsProgram, OkWithoutAnEditAndCancelAfterTheStagesTabStoreWriteAndCompileNothing) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  PrepareQuestRun(root);
  const std::filesystem::path source = root / "Source/Scripts" / (SampleQuestScriptName() + ".osc");
  const std::filesystem::path compiled = run / "Data/Scripts" / (SampleQuestScriptName() + ".oex");
  const std::filesystem::path plugin = run / "Data" / SampleData::kPluginName;
  const std::string sourceBefore = ReadWholeFile(source);
  const std::string pluginBefore = ReadWholeFile(plugin);
  ASSERT_FALSE(sourceBefore.empty());
  // A compile would write the compiled script anew.
  std::filesystem::remove(compiled);

  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  // Every tab once, then back to the first.
  std::string everyTab;
  for (int kind = QRNQuestEditor::kDataTab + 1; kind < QRNQuestEditor::kTabKindCount; ++kind) {
    if (QRNQuestEditor::GetTabTable()[kind].m_setup != nullptr) everyTab += "key|" + quest + "|1777|39\nsleep|100\n";
  }
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" + OpenSampleQuestScript() +
                             "sleep|300\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" +
                             "key|" + quest + "|1777|39\n"  // the stages tab
                             "sleep|300\n"
                             "click|" + quest + "|2\n"
                             "gone|" + quest + "\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" + everyTab +
                             "click|" + quest + "|2\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
  EXPECT_EQ(ReadWholeFile(source), sourceBefore);
  EXPECT_FALSE(std::filesystem::exists(compiled));
  // The save writes nothing of the quest (nor anything else).
  EXPECT_EQ(RecordChanges(pluginBefore, ReadWholeFile(plugin)), "");
}

// OK with no edit, then for every tab: the window opened again, that tab
// shown and Cancel. The save after them writes nothing of the quest (its
// forced alias keeps the reference it was read with).
TEST(QuestWindowScriptsProgram, OkAndCancelAfterEachTabWriteNoQuest) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  PrepareQuestRun(root);
  const std::filesystem::path plugin = run / "Data" / SampleData::kPluginName;
  const std::string pluginBefore = ReadWholeFile(plugin);
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string reopen = "notify|物件窗口|1041|-3|0\nwait|" + quest + "\nsleep|300\n";
  std::string eachTab;
  std::string keys;
  for (int kind = QRNQuestEditor::kDataTab + 1; kind < QRNQuestEditor::kTabKindCount; ++kind) {
    if (QRNQuestEditor::GetTabTable()[kind].m_setup == nullptr) continue;
    keys += "key|" + quest + "|1777|39\nsleep|100\n";
    eachTab += reopen + keys + "click|" + quest + "|2\ngone|" + quest + "\n";
  }
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" + OpenSampleQuestScript() +
                             "sleep|300\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n" + eachTab +
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
  EXPECT_EQ(RecordChanges(pluginBefore, ReadWholeFile(plugin)), "");
}

// The quest's fragment script carries a function of the user's own that does
// not compile; an edited fragment and OK write the script, the compile fails
// and the script error window opens over the quest window. Whichever closes
// first, the editor goes on and exits cleanly; the main window refuses to
// close (with the box a save gives) until the quest window's OK has ended.
TEST(QuestWindowScriptsProgram, TheScriptErrorWindowAndTheQuestWindowCloseInAnyOrder) {
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string errors = "Script Errors";
  struct Case {
    const char* what;
    std::string steps;
  };
  const Case cases[] = {
      {"the error window first", "click|" + errors + "|1\ngone|" + errors + "\ngone|" + quest + "\n"},
      {"Cancel in the quest window", "click|" + quest + "|2\ngone|" + quest + "\ngone|" + errors + "\n"},
      {"the quest window closed", "close|" + quest + "\ngone|" + quest + "\ngone|" + errors + "\n"},
      // The main window refuses to close while the quest window is inside its OK.
      {"the editor closed", "close|" + main + "\nsleep|500\nwait|" + errors + "\nwait|" + quest + "\nclick|" + errors +
                                "|1\ngone|" + errors + "\ngone|" + quest + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    const std::filesystem::path run = root / "run";
    PrepareQuestRun(root);
    const std::filesystem::path source = root / "Source/Scripts" / (SampleQuestScriptName() + ".osc");
    const std::string broken = "Function Broken()\r\n  Debug.Trace(NoSuchVariable)\r\nEndFunction\r\n";
    std::ofstream(source, std::ios::app) << broken;
    const std::string script = "boxes|no\nboxlog|" + (run / "boxes.txt").string() + "\n" + OpenSampleQuestScript() +
                               "key|" + quest + "|1777|39\n"  // the stages tab
                               "sleep|300\n"
                               "settext|" + quest + "|5463|Debug.Trace(\"SampleQUST is edited\")\n"
                               "click|" + quest + "|1\n"
                               "wait|" + errors + "\n"
                               "text|" + errors + "|5542|" + (run / "errors.txt").string() + "\n" +
                               c.steps + "sleep|300\n"
                               "close|" + main + "\n";
    EXPECT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
    EXPECT_NE(ReadWholeFile(run / "errors.txt").find("NoSuchVariable"), std::string::npos)
        << ReadWholeFile(run / "errors.txt");
    // The edit reached the source, around the user's own text, whatever closed first.
    const std::string written = ReadWholeFile(source);
    EXPECT_NE(written.find("SampleQUST is edited"), std::string::npos);
    EXPECT_NE(written.find(broken), std::string::npos);
    const std::string refused = "警告|You must close all open Dialog Boxes before saving.\n";
    const std::string boxes = ReadWholeFile(run / "boxes.txt");
    EXPECT_EQ(boxes.find(refused) != std::string::npos, std::string(c.what) == "the editor closed") << boxes;
  }
}
