#pragma once
// Starting the real editor program in tests: without a desktop
// (QT_QPA_PLATFORM=offscreen), in a working folder of the test's own, driven
// by a scripted-input file ("TARNWICK_UI_SCRIPT").

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The build folder (the test program runs from build/tests).
inline std::filesystem::path ProgramBuildFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the program in folder with the script; its exit code, -1 when it did
// not exit normally, -2 when it was still running after 120 s (then killed).
inline int RunEditorWithScript(const std::filesystem::path& folder, const std::string& script) {
  std::ofstream(folder / "script.txt") << script;
  const std::filesystem::path program = ProgramBuildFolder() / "Mondrel" / "tarnwick";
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
  for (int waited = 0; waited < 1200; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -2;
}
