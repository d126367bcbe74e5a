// The quest window's scripts in the running editor: the sample quest's
// stage fragment shown on the stages page and edited there, its fragment
// script listed on the scripts tab; OK writes and compiles the fragment
// script and File > Save writes the quest's fragment and alias property.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleScripts.h"

TEST(QuestWindowScriptsProgram, TheSampleQuestsStageFragmentIsEditedListedWrittenCompiledAndSaved) {
  TemporaryWorkingFolder folder;
  // The editor runs in run/, so its default source folder is Source/Scripts/ here.
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  const std::filesystem::path sources = root / "Source/Scripts";
  ASSERT_TRUE(SampleData::BuildSampleDataFolder((run / "Data").string(), sources.string()).m_ok);
  std::ofstream(run / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  std::ofstream(run / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  std::ofstream(run / "VardelEditorCustom.ini") << "[Ostrel]\r\nsCompilerFolder=" TARNWICK_FAKE_COMPILER_DIR "\r\n";
  const std::filesystem::path log = root / "compiles.log";
  setenv("FAKE_COMPILER_LOG", log.c_str(), 1);
  const std::string name =
      MRScript::FragmentScriptMap::MakeScriptName("", "QF", "SampleQUST", SampleData::kSampleScriptQuestFormID, 0);
  ASSERT_TRUE(std::filesystem::exists(sources / (name + ".osc")));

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
  unsetenv("FAKE_COMPILER_LOG");
  ASSERT_EQ(exitCode, 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "shown.txt"), "Debug.Trace(\"SampleQUST reaches stage 10\")\r\n");
  // The pane's advanced page names the stage item's fragment script.
  EXPECT_EQ(ReadWholeFile(run / "script.txt"), name);
  EXPECT_NE(ReadWholeFile(run / "scripts.txt").find(name), std::string::npos) << ReadWholeFile(run / "scripts.txt");
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
  EXPECT_NE(ReadWholeFile(sources / (name + ".osc")).find(edited), std::string::npos);
  EXPECT_NE(ReadWholeFile(log).find(name), std::string::npos);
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
