// Script sources in the running editor: a double click on the furniture's
// script (with the double-click action "edit source") opens the script edit
// window on its source; the script manager's "新建…" asks for a new script,
// writes its source, compiles it with our own compiler and lists it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The sample Data folder in root/run, its sources in root/Source/Scripts (the
// editor's default source folder from run/) and the compiler in place.
bool PrepareRunFolder(const std::filesystem::path& root) {
  const std::filesystem::path run = root / "run";
  if (!SampleData::BuildSampleDataFolder((run / "Data").string(), (root / "Source/Scripts").string()).m_ok) {
    return false;
  }
  if (!InstallScriptCompiler(run)) return false;
  std::ofstream(run / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  // Furniture is Object Window category 22; a double click on a script edits its source.
  std::ofstream(run / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=22\r\n[Scripts]\r\niOnScriptDblClk=1\r\n";
  return true;
}

}  // namespace

TEST(ScriptSourceCommandsProgram, ADoubleClickOnTheFurnituresScriptOpensItsSourceInTheEditWindow) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  ASSERT_TRUE(PrepareRunFolder(root));
  const std::string source = ReadWholeFile(root / "Source/Scripts/SampleFurnitureScript.osc");
  ASSERT_FALSE(source.empty());
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeFURN].displayName;
  const std::string edit = "Editing script SampleFurnitureScript";
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" +
                             OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleFURN\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n" +
                             "select|" + caption + "|5401|0\n" +
                             // A double click as the mouse gives it (the window it opens is modal).
                             "mousein|" + caption + "|5401|515|20|28|1\n" +
                             "wait|" + edit + "\n" +
                             "text|" + edit + "|1166|" + (run / "shown.txt").string() + "\n" +
                             "command|" + edit + "|40852\n" +
                             "gone|" + edit + "\n" +
                             "click|" + caption + "|2\n"
                             "gone|" + caption + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(run / "shown.txt"), source);
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "");
  // Only looked at: the source is as it was.
  EXPECT_EQ(ReadWholeFile(root / "Source/Scripts/SampleFurnitureScript.osc"), source);
}

TEST(ScriptSourceCommandsProgram, TheScriptManagersNewWritesCompilesAndListsTheNewScript) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  ASSERT_TRUE(PrepareRunFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string manager = "Ostrel管理器";
  const std::string script = "boxlog|" + (run / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "sleep|500\n"
                             "command|" + main + "|40943\n" +
                             "wait|" + manager + "\n" +
                             "command|" + manager + "|40944\n" +
                             "wait|添加新脚本\n"
                             "settext|添加新脚本|5511|QuarryProgramScript\n"
                             "click|添加新脚本|1\n"
                             "gone|添加新脚本\n"
                             "sleep|500\n"
                             "settext|" + manager + "|1020|QuarryProgram\n" +
                             "sleep|1200\n"
                             "rows|" + manager + "|5401|" + (run / "rows.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(run, script), 0) << ReadWholeFile(run / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "Source/Scripts/QuarryProgramScript.osc"), "Scriptname QuarryProgramScript   \r\n");
  EXPECT_TRUE(std::filesystem::exists(run / "Data/Scripts/QuarryProgramScript.oex"));
  EXPECT_EQ(ReadWholeFile(run / "rows.txt"), "QuarryProgramScript\tYes\tYes\t0\n");
  // Only the question of loading without an active file; nothing of the new script.
  EXPECT_EQ(ReadWholeFile(run / "boxes.txt"), "文件激活警告|你尚未设置激活文件, 你确定要继续吗？\n");
}

namespace {

// The steps that open the form's dialog from the Object Window with the
// plugin active, go to its scripts (toTab), pick "[New Script]" in the pick
// window and name the new script; OK keeps the dialog and Save the plugin.
std::string NewScriptFromPickWindow(const std::filesystem::path& run, const std::string& editorID,
                                    const std::string& caption, const std::string& toTab, const std::string& name,
                                    const std::string& tag) {
  const std::string& main = kMainWindowCaption;
  const std::string pick = "Add script to " + editorID;
  return "boxlog|" + (run / (tag + "_boxes.txt")).string() + "\n" + OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|" + editorID + "\n" +
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + caption + "\n" + toTab +
         "click|" + caption + "|5402\n"
         "wait|" + pick + "\n"
         "select|" + pick + "|5401|0\n"  // "[New Script]" sorts first
         "click|" + pick + "|1\n"
         "wait|添加新脚本\n"
         "text|添加新脚本|5512|" + (run / (tag + "_parent.txt")).string() + "\n" +
         "settext|添加新脚本|5511|" + name + "\n" +
         "click|添加新脚本|1\n"
         "gone|添加新脚本\n"
         "gone|" + pick + "\n"
         "sleep|300\n"
         "rows|" + caption + "|5401|" + (run / (tag + "_listed.txt")).string() + "\n" +
         "click|" + caption + "|1\n"
         "gone|" + caption + "\n"
         "sleep|300\n"
         "command|" + main + "|40127\n"
         "sleep|500\n"
         "close|" + main + "\n";
}

}  // namespace

TEST(ScriptSourceCommandsProgram, NewScriptsOfAQuestAndAPerkTakeTheirDefaultTypesCompileAndAreAttached) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path run = root / "run";
  ASSERT_TRUE(PrepareRunFolder(root));
  struct Case {
    uint8_t formType;
    const char* editorID;
    const char* name;
    const char* parent;
  };
  const Case cases[] = {
      {kFormTypeQUST, "SampleQUST", "新任务脚本", "任务"},
      {kFormTypePERK, "SamplePERK", "新天赋脚本", "天赋"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string caption = kFormFactoryDescriptions[c.formType].displayName;
    std::ofstream(run / "VardelEditorPrefs.ini")
        << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(c.formType)->GetObjectCategory() << "\r\n";
    // The quest's scripts are on a page of their own: one step right per built page before it.
    std::string toTab;
    if (c.formType == kFormTypeQUST) {
      for (int kind = QRNQuestEditor::kDataTab + 1; kind <= QRNQuestEditor::kScriptsTab; ++kind) {
        if (QRNQuestEditor::GetTabTable()[kind].m_setup != nullptr) toTab += "key|" + caption + "|1777|39\nsleep|300\n";
      }
    }
    const std::string tag = c.editorID;
    EXPECT_EQ(RunEditorWithScript(run, NewScriptFromPickWindow(run, c.editorID, caption, toTab, c.name, tag)), 0)
        << ReadWholeFile(run / "EditorWarnings.txt");
    EXPECT_EQ(ReadWholeFile(run / (tag + "_parent.txt")), c.parent);
    // Written with the form kind's type, compiled by our own compiler, listed and saved with the form.
    EXPECT_EQ(ReadWholeFile(root / "Source/Scripts" / (std::string(c.name) + ".osc")),
              std::string("Scriptname ") + c.name + " extends " + c.parent + "  \r\n");
    EXPECT_TRUE(std::filesystem::exists(run / "Data/Scripts" / (std::string(c.name) + ".oex")));
    EXPECT_NE(ReadWholeFile(run / (tag + "_listed.txt")).find(std::string(c.name) + "\n"), std::string::npos)
        << ReadWholeFile(run / (tag + "_listed.txt"));
    // Nothing about the new script, and the save leaves nothing to ask about on closing.
    EXPECT_EQ(ReadWholeFile(run / (tag + "_boxes.txt")), "");
    EXPECT_NE(ReadWholeFile(run / "Data/VardelSample.qdp").find(c.name), std::string::npos);
  }
}
