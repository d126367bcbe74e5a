#pragma once
// Test helper: makes a fresh folder under the system's temporary folder,
// makes it the working folder for the helper's life, then restores the old
// working folder and removes the new one with everything in it. The working
// folder is "work" inside a fresh folder of its own, so that settings naming
// folders beside it ("../Source/Scripts/", the script sources' default) stay
// private to the test instead of being shared by every test under /tmp.

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TemporaryWorkingFolder {
 public:
  TemporaryWorkingFolder() {
    char previous[4096] = "";
    GetCurrentDirectoryA(sizeof(previous), previous);
    m_previous = previous;
    static std::atomic<int> counter{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
      m_top = base / ("tarnwick-diag-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
      std::error_code error;
      if (std::filesystem::create_directory(m_top, error)) break;
      if (error) break;
    }
    m_path = m_top / "work";
    std::error_code error;
    std::filesystem::create_directory(m_path, error);
    SetCurrentDirectoryA(m_path.c_str());
  }
  ~TemporaryWorkingFolder() {
    SetCurrentDirectoryA(m_previous.c_str());
    std::error_code error;
    std::filesystem::remove_all(m_top, error);
  }
  TemporaryWorkingFolder(const TemporaryWorkingFolder&) = delete;
  TemporaryWorkingFolder& operator=(const TemporaryWorkingFolder&) = delete;

  const std::filesystem::path& GetPath() const { return m_path; }

  // Whole contents of a file relative to the folder ("" when missing).
  std::string Read(const std::string& relative) const {
    std::ifstream file(m_path / relative, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(m_path / relative); }
  void Write(const std::string& relative, const std::string& contents) const {
    std::filesystem::create_directories((m_path / relative).parent_path());
    std::ofstream file(m_path / relative, std::ios::binary | std::ios::trunc);
    file << contents;
  }

 private:
  std::string m_previous;
  std::filesystem::path m_top;
  std::filesystem::path m_path;
};
