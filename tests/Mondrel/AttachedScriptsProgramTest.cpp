// The attached-scripts pane of the furniture dialog in the running editor:
// Add opens the script pick window with the compiled scripts, the chosen
// script is listed, OK marks the furniture changed, the saved plugin holds
// the script in the furniture's record and the next load shows it again.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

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

}  // namespace

TEST(AttachedScriptsProgram, AScriptAddedInTheFurnitureDialogIsSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Furniture is Object Window category 22; the pick window lists the compiled folder's scripts.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=22\r\n";
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[Ostrel]\r\nsScriptCompiledFolder=" << (root / "Data/Scripts/").string() << "\r\n";
  std::filesystem::create_directories(root / "Data/Scripts");
  std::ofstream(root / "Data/Scripts/BenchScript.oex") << "compiled";
  const std::string& main = kMainWindowCaption;
  const std::string caption = kFormFactoryDescriptions[kFormTypeFURN].displayName;
  const std::string pick = "Add script to SampleFURN";
  const std::string edit = LoadAndOpenFurnitureScript(caption) +
                           "click|" + caption + "|4212\n"
                           "wait|" + pick + "\n"
                           "rows|" + pick + "|5401|" + (root / "offered.txt").string() + "\n" +
                           "select|" + pick + "|5401|" + std::to_string(CompiledScriptRow(root, "BenchScript")) + "\n" +
                           "notify|" + pick + "|5401|-3|0\n"
                           "gone|" + pick + "\n"
                           "sleep|300\n"  // the pane lists the script once the pick window returned
                           "rows|" + caption + "|4211|" + (root / "listed.txt").string() + "\n" +
                           "click|" + caption + "|1\n"
                           "gone|" + caption + "\n"
                           "sleep|500\n"
                           "rows|物件窗口|1041|" + (root / "after.txt").string() + "\n" +
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Every compiled script is offered: the sample's and the test's, but the one the furniture carries.
  std::string offerable = CompiledScriptNames(root);
  ASSERT_NE(offerable.find("BenchScript\n"), std::string::npos);
  const size_t own = offerable.find("SampleFurnitureScript\n");
  ASSERT_NE(own, std::string::npos);
  offerable.erase(own, std::strlen("SampleFurnitureScript\n"));
  EXPECT_EQ(ReadWholeFile(root / "offered.txt"), offerable);
  // The sample furniture carries its own script already.
  EXPECT_EQ(ReadWholeFile(root / "listed.txt"), "SampleFurnitureScript\nBenchScript\n");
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
                           "rows|" + caption + "|4211|" + (root / "reloaded.txt").string() + "\n" +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "reloaded.txt"), "SampleFurnitureScript\nBenchScript\n");
}
