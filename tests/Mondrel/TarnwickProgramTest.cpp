// The real editor program, started on the sample Data folder without a
// desktop (QT_QPA_PLATFORM=offscreen) and driven by scripted input: the Data
// dialog loads the master and the plugin (made active), the plugin's author
// is changed, the plugin is saved and the editor closed. The saved plugin
// reads back with the change, the master is untouched, and pictures of the
// Data dialog, the main window and the Object Window are saved (build/tests/screenshots).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "QRNShared/FileIO/QRNFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

std::filesystem::path BuildFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the program in the working folder with the script; the exit code.
int RunEditor(const std::filesystem::path& folder, const std::string& script) {
  std::ofstream(folder / "script.txt") << script;
  const std::filesystem::path program = BuildFolder() / "Mondrel" / "tarnwick";
  const pid_t child = fork();
  if (child == 0) {
    chdir(folder.c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", folder.c_str(), 1);  // the registry file goes under the test's folder
    setenv("TARNWICK_UI_SCRIPT", (folder / "script.txt").c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  for (int waited = 0; waited < 1200; ++waited) {  // 120 s at most
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -2;
}

}  // namespace

TEST(TarnwickProgram, LoadsThroughTheDataDialogSavesThePluginAndClosesInOrder) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  const std::string master = ReadFile(root / "Data" / SampleData::kMasterName);
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  const std::filesystem::path screenshots = BuildFolder() / "tests" / "screenshots";
  std::filesystem::create_directories(screenshots);

  const std::string main = "Tarnwick 编辑器";
  const std::string script =
      "wait|" + main + "\n" +
      "command|" + main + "|40017\n"
      "wait|数据\n"
      // Tick the plugin (double click on item 1), make it active (right double click).
      "notify|数据|1056|-3|1\n"
      "notify|数据|1056|-6|1\n"
      "select|数据|1056|1\n"
      "settext|数据|1025|Tester\n"
      "screenshot|数据|" + (screenshots / "DataDialog.png").string() + "\n" +
      "click|数据|1\n"
      "gone|数据\n"
      "wait|" + main + " - [VardelSample.qdp]\n" +
      "screenshot|" + main + "|" + (screenshots / "MainWindow.png").string() + "\n" +
      "screenshot|物件窗口|" + (screenshots / "ObjectWindow.png").string() + "\n" +
      "command|" + main + "|40127\n"
      "sleep|200\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditor(root, script), 0) << ReadFile(root / "EditorWarnings.txt");

  QRNFile plugin("Data\\", SampleData::kPluginName, 0, false);
  EXPECT_STREQ(plugin.GetAuthor(), "Tester");
  ASSERT_EQ(plugin.GetMasterCount(), 1u);
  EXPECT_STREQ(plugin.GetMasterName(1), SampleData::kMasterName);
  ASSERT_TRUE(plugin.OpenQRN(false, false));
  uint32_t records = 0;
  for (bool more = plugin.HasCurrentHeader(); more; more = plugin.NextForm()) ++records;
  plugin.CloseQRN();
  EXPECT_GT(records, 1u);
  EXPECT_TRUE(ReadFile(root / "Data" / SampleData::kMasterName) == master) << "the master changed";
  EXPECT_TRUE(std::filesystem::exists(root / "VardelEditorPrefs.ini"));
  EXPECT_GT(std::filesystem::file_size(screenshots / "DataDialog.png"), 1000u);
  EXPECT_GT(std::filesystem::file_size(screenshots / "MainWindow.png"), 1000u);
  EXPECT_GT(std::filesystem::file_size(screenshots / "ObjectWindow.png"), 1000u);
}

TEST(TarnwickProgram, CancellingTheDataDialogLoadsNothingAndTheEditorStillCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  const std::string plugin = ReadFile(root / "Data" / SampleData::kPluginName);
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  const std::string main = "Tarnwick 编辑器";
  const std::string script = "wait|" + main + "\ncommand|" + main + "|40017\nwait|数据\nclick|数据|2\ngone|数据\nclose|" +
                             main + "\n";
  ASSERT_EQ(RunEditor(root, script), 0);
  EXPECT_TRUE(ReadFile(root / "Data" / SampleData::kPluginName) == plugin) << "the plugin changed";
}
