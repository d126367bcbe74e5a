// The attached-scripts pane of the furniture dialog in the running editor:
// the pane shows the furniture's script, Add opens the script pick window
// with the compiled scripts, the chosen script is listed, Cancel leaves the
// furniture as it was, OK marks it changed, the saved plugin holds the script
// in the furniture's record and the next load shows it again.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

// Loads the sample data with the plugin active, filters the Object Window to
// the sample furniture and opens its dialog.
std::string LoadAndOpenFurnitureScript(const std::string& caption) {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleFURN\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + caption + "\n";
}

// The pick window's steps: Add in the furniture's pane, the window's title
// and rows written out, the script chosen by a double click on its row ("[New
// Script]" sorts first).
std::string AddBenchScript(const std::filesystem::path& root, const std::string& caption, const std::string& tag) {
  const std::string pick = "Add script to SampleFURN";
  return "click|" + caption + "|5402\n"
         "wait|" + pick + "\n"
         "text|" + pick + "|0|" + (root / (tag + "_title.txt")).string() + "\n" +
         "rows|" + pick + "|5401|" + (root / (tag + "_offered.txt")).string() + "\n" +
         "select|" + pick + "|5401|" + std::to_string(CompiledScriptRow(root, "BenchScript") + 1) + "\n" +
         "notify|" + pick + "|5401|-3|0\n"
         "gone|" + pick + "\n"
         "sleep|300\n"  // the pane lists the script once the pick window returned
         "rows|" + caption + "|5401|" + (root / (tag + "_listed.txt")).string() + "\n";
}

}  // namespace

TEST(AttachedScriptsProgram, AScriptAddedInTheFurnitureDialogIsKeptOnlyByOkAndIsSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Furniture is Object Window category 22; the pick window lists the compiled folder's scripts.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=22\r\n";
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[Ostrel]\r\nsScriptCompiledFolder=" << (root / "Data/Scripts/").string() << "\r\n";
  std::filesystem::create_directories(root / "Data/Scripts");
  std::ofstream(root / "Data/Scripts/BenchScript.oex", std::ios::binary)
      << compiled_script_writer::WriteCompiledScript({compiled_script_writer::Class("BenchScript")});
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeFURN].displayName;
  const std::string edit = LoadAndOpenFurnitureScript(caption) +
                           "rows|" + caption + "|5401|" + (root / "shown.txt").string() + "\n" +
                           AddBenchScript(root, caption, "cancelled") +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "sleep|500\n"
                           "rows|物件窗口|1041|" + (root / "after_cancel.txt").string() + "\n" +
                           "notify|物件窗口|1041|-3|0\n"
                           "wait|" + caption + "\n" +
                           "rows|" + caption + "|5401|" + (root / "reopened.txt").string() + "\n" +
                           AddBenchScript(root, caption, "kept") +
                           "screenshot|" + caption + "|" + ScreenshotPath("furniture_scripts_pane.png").string() + "\n" +
                           "click|" + caption + "|1\n"
                           "gone|" + caption + "\n"
                           "sleep|500\n"
                           "rows|物件窗口|1041|" + (root / "after.txt").string() + "\n" +
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The sample furniture carries its own script: the pane shows it.
  EXPECT_EQ(ReadWholeFile(root / "shown.txt"), "SampleFurnitureScript\n");
  // The title names the furniture and its form ID.
  const std::string title = ReadWholeFile(root / "kept_title.txt");
  EXPECT_EQ(title.rfind("Add script to SampleFURN (", 0), 0u) << title;
  EXPECT_EQ(title.size(), std::strlen("Add script to SampleFURN (") + 9) << title;
  EXPECT_EQ(title.back(), ')') << title;
  // Every compiled script is offered but the one the furniture carries, after "[New Script]".
  std::string offerable = CompiledScriptNames(root);
  ASSERT_NE(offerable.find("BenchScript\n"), std::string::npos);
  const size_t own = offerable.find("SampleFurnitureScript\n");
  ASSERT_NE(own, std::string::npos);
  offerable.erase(own, std::strlen("SampleFurnitureScript\n"));
  // The sample's fragment scripts are flagged hidden: offered only with "显示隐藏脚本".
  for (const char* fragment : {"PF_SampleSleepPACK_00000894\n", "QF_SampleQUST_0000084D\n", "SF_SampleScene_0000087A\n",
                               "TIF_SampleINFO_0000084C\n"}) {
    const size_t at = offerable.find(fragment);
    ASSERT_NE(at, std::string::npos) << fragment;
    offerable.erase(at, std::strlen(fragment));
  }
  EXPECT_EQ(ReadWholeFile(root / "kept_offered.txt"), "[New Script]\n" + offerable);
  EXPECT_EQ(ReadWholeFile(root / "cancelled_listed.txt"), "SampleFurnitureScript\nBenchScript\n");
  // Cancel left the furniture as it was.
  const std::string cancelled = ReadWholeFile(root / "after_cancel.txt");
  EXPECT_EQ(cancelled.rfind("SampleFURN\t", 0), 0u) << cancelled;
  EXPECT_EQ(cancelled.find(" *\t"), std::string::npos) << cancelled;
  EXPECT_EQ(ReadWholeFile(root / "reopened.txt"), "SampleFurnitureScript\n");
  EXPECT_EQ(ReadWholeFile(root / "kept_listed.txt"), "SampleFurnitureScript\nBenchScript\n");
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(after.rfind("SampleFURN\t", 0), 0u) << after;
  EXPECT_NE(after.find(" *\t"), std::string::npos) << after;  // marked changed
  const std::string plugin = ReadWholeFile(root / "Data/VardelSample.qdp");
  const size_t vmad = plugin.find("VMAD");
  ASSERT_NE(vmad, std::string::npos);
  EXPECT_NE(plugin.find("BenchScript", vmad), std::string::npos);
  // The furniture's own script keeps its values.
  EXPECT_NE(plugin.find("SampleGreeting", vmad), std::string::npos);
  EXPECT_NE(plugin.find("Sit down", vmad), std::string::npos);

  const std::string read = LoadAndOpenFurnitureScript(caption) +
                           "rows|" + caption + "|5401|" + (root / "reloaded.txt").string() + "\n" +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "reloaded.txt"), "SampleFurnitureScript\nBenchScript\n");
}
