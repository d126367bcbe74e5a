// The scene's begin fragment in the running editor: the sample quest's
// scenes page, "SampleScene", the scene data dialog opened and OK'd without
// a change, the quest window's OK and File > Save keep the scene and its
// fragment script source as they were; then the dialog's tabbed begin pane
// (empty) takes a line of code; OK, the quest window's OK and File > Save
// write it into the scene's fragment script source as a new function beside
// the phase's, the plugin's scene names that function, and the pane shows
// the code when the dialog is opened again. No message box on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::string Counted(const std::string& text) {
  return std::string{char(text.size() & 0xFF), char(text.size() >> 8)} + text;
}

}  // namespace

TEST(SceneFragmentProgram, TheScenesBeginFragmentIsTypedSavedAndShownAgain) {
  TemporaryWorkingFolder folder;
  // The editor runs in run/, so its default source folder is Source/Scripts/ here.
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  const std::filesystem::path sources = root / "Source/Scripts";
  ASSERT_TRUE(SampleData::BuildSampleDataFolder((run / "Data").string(), sources.string()).m_ok);
  std::ofstream(run / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  std::ofstream(run / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  // The quest window's OK compiles the fragment script with our own compiler.
  ASSERT_TRUE(InstallScriptCompiler(run));
  const std::string name = "SF_SampleScene_0000087A";
  const std::filesystem::path sourcePath = sources / (name + ".osc");
  const std::string before = ReadWholeFile(sourcePath);
  ASSERT_NE(before.find("Fragment_0"), std::string::npos) << before;
  ASSERT_EQ(before.find("Fragment_1"), std::string::npos) << before;
  const std::filesystem::path plugin = run / "Data" / SampleData::kPluginName;
  const std::string sceneBefore = RecordsByID(ReadWholeFile(plugin))[0x87A];
  ASSERT_FALSE(sceneBefore.empty());

  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string data = "场景数据";
  const std::string code = "Debug.Trace(\"SampleScene begins\")";
  // The scenes tab follows data, stages, objectives, aliases, dialogue views and two dialogue tabs.
  std::string openScene = "notify|物件窗口|1041|-3|0\nwait|" + quest + "\n";
  for (int i = 0; i < 7; ++i) openScene += "key|" + quest + "|1777|39\nsleep|300\n";
  openScene += "select|" + quest + "|5388|0\nsleep|500\n"
               "click|" + quest + "|5399\n"
               "wait|" + data + "\n";
  const std::string loadPlugin = OpenDataDialogWithActivePluginScript() +
                                 "click|数据|1\n"
                                 "gone|数据\n"
                                 "wait|" + main + " - [VardelSample.qdp]\n" +
                                 "settext|物件窗口|2557|SampleQUST\n"
                                 "sleep|1500\n";
  const std::string unchanged = "boxlog|" + (run / "boxes0.txt").string() + "\n" + loadPlugin + openScene +
                                "click|" + data + "|1\n"
                                "gone|" + data + "\n"
                                "click|" + quest + "|1\n"
                                "gone|" + quest + "\n"
                                "command|" + main + "|40127\n"
                                "sleep|500\n"
                                "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, unchanged), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "boxes0.txt"), "");
  EXPECT_EQ(ReadWholeFile(sourcePath), before);
  // The record header's stamp may change with the save; the data stays.
  const std::string sceneUnchanged = RecordsByID(ReadWholeFile(plugin))[0x87A];
  EXPECT_EQ(sceneUnchanged.substr(0, 12), sceneBefore.substr(0, 12));
  EXPECT_TRUE(sceneUnchanged.substr(24) == sceneBefore.substr(24));

  // The scene data dialog's first code edit is the begin pane's.
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" + loadPlugin + openScene +
                             "text|" + data + "|5463|" + (run / "before.txt").string() + "\n" +
                             "settext|" + data + "|5463|" + code + "\n" +
                             "click|" + data + "|1\n"
                             "gone|" + data + "\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n" + openScene +
                             "text|" + data + "|5463|" + (run / "after.txt").string() + "\n" +
                             "click|" + data + "|2\n"
                             "gone|" + data + "\n"
                             "click|" + quest + "|2\n"
                             "gone|" + quest + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
  EXPECT_EQ(ReadWholeFile(run / "before.txt"), "");
  EXPECT_EQ(ReadWholeFile(run / "after.txt"), code);

  // The source keeps the phase's function and has the begin fragment's new one with the code.
  const std::string after = ReadWholeFile(sourcePath);
  EXPECT_NE(after.find("Debug.Trace(\"SampleScene greets\")"), std::string::npos) << after;
  const size_t function = after.find("Fragment_1");
  ASSERT_NE(function, std::string::npos) << after;
  EXPECT_NE(after.find(code, function), std::string::npos) << after;

  // The plugin's scene names its fragment script and the new function.
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(plugin));
  const auto scene = saved.find(0x87A);
  ASSERT_NE(scene, saved.end());
  EXPECT_NE(scene->second.find(Counted(name)), std::string::npos);
  EXPECT_NE(scene->second.find(Counted("Fragment_1")), std::string::npos);
}
