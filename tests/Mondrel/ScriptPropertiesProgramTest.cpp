// The script properties window in the running editor: the furniture
// dialog's attached-scripts pane opens it over the sample furniture's
// script, the int property (unset in the sample) gets a value through Edit
// Value and its pane, selecting the next row keeps it, the window's OK and
// the dialog's OK bind it and the save writes it into the furniture's
// record; Add Property declares a float in the script's source, which our
// compiler compiles, and the window lists it at once; the next start shows
// both. OK without a change changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr const char* kPropertiesCaption =
    "Properties for script SampleFurnitureScript attached to SampleFURN (";

// Loads the sample data with the plugin active and opens the furniture's
// dialog, then its script's properties window.
std::string OpenFurnitureScriptProperties(const std::string& caption) {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleFURN\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + caption + "\n" +
         "select|" + caption + "|5401|0\n"
         "click|" + caption + "|5405\n"
         "wait|" + kPropertiesCaption + "\n";
}

std::string Props() { return kPropertiesCaption; }

// The bytes that follow a property's name in a record's script data.
std::string AfterName(const std::string& record, const std::string& name, size_t count) {
  const size_t at = record.find(name);
  if (at == std::string::npos || at + name.size() + count > record.size()) return "";
  return record.substr(at + name.size(), count);
}

}  // namespace

TEST(ScriptPropertiesProgram, AnIntPropertyEditedAndAFloatAddedInThePropertiesWindowAreSavedAndShownAgain) {
  TemporaryWorkingFolder folder;
  // The editor runs in run/, so its default source folder is Source/Scripts/ here.
  const std::filesystem::path top = folder.GetPath();
  const std::filesystem::path root = top / "run";
  const std::filesystem::path sources = top / "Source/Scripts";
  ASSERT_TRUE(SampleData::BuildSampleDataFolder((root / "Data").string(), sources.string()).m_ok);
  ASSERT_TRUE(InstallScriptCompiler(root));
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=22\r\n";
  const std::filesystem::path source = sources / "SampleFurnitureScript.osc";
  const std::string sourceBefore = ReadWholeFile(source);
  ASSERT_FALSE(sourceBefore.empty());
  const std::string add = "添加脚本财产";
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeFURN].displayName;
  const std::string edit = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenFurnitureScriptProperties(caption) +
                           "rows|" + Props() + "|5430|" + (root / "before.txt").string() + "\n" +
                           "select|" + Props() + "|5430|0\n" +
                           "text|" + Props() + "|5431|" + (root / "type.txt").string() + "\n" +
                           "shown|" + Props() + "|5492|" + (root / "default.txt").string() + "\n" +
                           "click|" + Props() + "|3682\n"
                           "sleep|300\n"  // the click is posted
                           "text|" + Props() + "|3682|" + (root / "button.txt").string() + "\n" +
                           "settext|" + Props() + "|5489|7\n" +
                           "select|" + Props() + "|5430|1\n"
                           "sleep|300\n"
                           "rows|" + Props() + "|5430|" + (root / "after.txt").string() + "\n" +
                           "click|" + Props() + "|5444\n"
                           "wait|" + add + "\n"
                           "settext|" + add + "|5501|float\n"
                           "settext|" + add + "|5502|Speed\n"
                           "settext|" + add + "|5503|1.5\n"
                           "click|" + add + "|1\n"
                           "gone|" + add + "\n"
                           "sleep|300\n"
                           "rows|" + Props() + "|5430|" + (root / "added.txt").string() + "\n" +
                           "click|" + Props() + "|1\n"
                           "gone|" + Props() + "\n" +
                           "click|" + caption + "|1\n"
                           "gone|" + caption + "\n"
                           "sleep|500\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // No box on the way.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  const std::string before = ReadWholeFile(root / "before.txt");
  EXPECT_EQ(before.rfind("SampleCount\tInt\t<<Default>>\n", 0), 0u) << before;
  EXPECT_NE(before.find("SampleGreeting\tString\t"), std::string::npos) << before;
  EXPECT_NE(before.find("SampleLevels\tInt[]\t["), std::string::npos) << before;
  EXPECT_EQ(ReadWholeFile(root / "type.txt"), "Property type: Int");
  EXPECT_EQ(ReadWholeFile(root / "default.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "button.txt"), "Clear Value");
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(after.rfind("SampleCount\tInt\t7\n", 0), 0u) << after;
  const std::string added = ReadWholeFile(root / "added.txt");
  EXPECT_NE(added.find("Speed\tFloat\t<<Default>>\n"), std::string::npos) << added;
  EXPECT_EQ(ReadWholeFile(source), sourceBefore + "\r\nfloat Property Speed = 1.5 Auto  \r\n");
  // The furniture's record holds the int: type 3, state 1, the value.
  const std::string plugin = ReadWholeFile(root / "Data/VardelSample.qdp");
  const size_t vmad = plugin.find("VMAD");
  ASSERT_NE(vmad, std::string::npos);
  EXPECT_EQ(AfterName(plugin.substr(vmad), "SampleCount", 6), std::string("\x03\x01\x07\x00\x00\x00", 6));

  const std::string read = OpenFurnitureScriptProperties(caption) +
                           "rows|" + Props() + "|5430|" + (root / "reloaded.txt").string() + "\n" +
                           "click|" + Props() + "|2\n"
                           "gone|" + Props() + "\n" +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string reloaded = ReadWholeFile(root / "reloaded.txt");
  EXPECT_EQ(reloaded.rfind("SampleCount\tInt\t7\n", 0), 0u) << reloaded;
  EXPECT_NE(reloaded.find("Speed\tFloat\t<<Default>>\n"), std::string::npos) << reloaded;
}

TEST(ScriptPropertiesProgram, OKWithoutAChangeLeavesTheFurnitureUnchanged) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=22\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeFURN].displayName;
  const std::string script = OpenFurnitureScriptProperties(caption) +
                             "select|" + Props() + "|5430|2\n" +  // the string property, shown in its pane
                             "click|" + Props() + "|1\n"
                             "gone|" + Props() + "\n" +
                             "rows|" + caption + "|5401|" + (root / "listed.txt").string() + "\n" +
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "sleep|500\n"
                             "rows|物件窗口|1041|" + (root / "after.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "listed.txt"), "SampleFurnitureScript\n");
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(after.rfind("SampleFURN\t", 0), 0u) << after;
  EXPECT_EQ(after.find(" *\t"), std::string::npos) << after;  // not marked changed
}
