#pragma once
// A fresh folder per test under the system's temporary folder, removed with
// everything in it afterwards, and small helpers for files in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class Win32FileTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-win32-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }

  // The full path of a name inside the folder ("/" separated).
  std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }
  // The same path with Windows separators, as the program's data spells it.
  std::string WindowsPathOf(const std::string& name) const {
    std::string path = PathOf(name);
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream stream(PathOf(name), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

  std::string m_folder;
};
