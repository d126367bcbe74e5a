// The real editor with the Cell View: started on the sample Data folder
// without a desktop and driven by scripted input, it loads the master and the
// plugin, shows the Cell View (made at start-up, kept and refilled by the load),
// saves a picture of it (build/tests/screenshots) and closes cleanly.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

std::filesystem::path ProgramBuildFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int RunEditorWithScript(const std::filesystem::path& folder, const std::string& script) {
  std::ofstream(folder / "script.txt") << script;
  const std::filesystem::path program = ProgramBuildFolder() / "Mondrel" / "tarnwick";
  const pid_t child = fork();
  if (child == 0) {
    chdir(folder.c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("TARNWICK_UI_SCRIPT", (folder / "script.txt").c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  for (int waited = 0; waited < 1200; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -2;
}

}  // namespace

TEST(CellViewProgram, TheCellViewShowsAfterALoadAndTheEditorClosesCleanly) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  const std::filesystem::path screenshots = ProgramBuildFolder() / "tests" / "screenshots";
  std::filesystem::create_directories(screenshots);
  const std::filesystem::path picture = screenshots / "CellView.png";
  std::filesystem::remove(picture);

  const std::string main = "Tarnwick 编辑器";
  const std::string script =
      "wait|" + main + "\n" +
      "command|" + main + "|40017\n"
      "wait|数据\n"
      "notify|数据|1056|-3|1\n"
      "click|数据|1\n"
      "gone|数据\n"
      "wait|单元视野\n"
      "screenshot|单元视野|" + picture.string() + "\n" +
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}
