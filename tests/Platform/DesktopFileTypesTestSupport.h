#pragma once
// A desktop user in a temporary HOME, and the desktop's tools run and read,
// for tests of file associations.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// The environment of a desktop user living in a temporary HOME, restored afterwards.
class DesktopHomeScope {
 public:
  DesktopHomeScope() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-desktop-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_home = pattern;
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", m_home.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_home / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_home / ".config").c_str(), 1);
    setenv("PKGSYSTEM_ENABLE_FSYNC", "0", 1);  // update-mime-database: no disk syncs for a throw-away folder
  }
  ~DesktopHomeScope() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (m_saved[i]) setenv(kNames[i], m_saved[i]->c_str(), 1);
      else unsetenv(kNames[i]);
    }
    std::error_code error;
    std::filesystem::remove_all(m_home, error);
  }
  const std::filesystem::path& Home() const { return m_home; }
  std::filesystem::path Data() const { return m_home / ".local/share"; }

 private:
  static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP",
                                           "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                           "PKGSYSTEM_ENABLE_FSYNC"};
  std::filesystem::path m_home;
  std::vector<std::optional<std::string>> m_saved;
};

// Runs a program (no shell) and answers its standard output with the last line end dropped.
inline std::string DesktopToolOutput(const std::vector<std::string>& arguments, int* exitCode = nullptr) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::string();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string output;
  char buffer[512];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}
