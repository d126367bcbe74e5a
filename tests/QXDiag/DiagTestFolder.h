/*
 * Gives each test an empty folder under the temp directory and makes it the working folder, so
 * files written by relative name land there. The helpers read it by full path, and TearDown
 * restores the previous folder.
 */
#pragma once
// A fresh folder for one test, made the working folder while the test runs.

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class DiagTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests have slashes in their names, which would otherwise create nested
    // folders.
    for (char& c : name)
      if (c == '/') c = '_';
    m_folder = std::filesystem::path(::testing::TempDir()) /
               ("tarnwick-diag-" + std::to_string(GetCurrentProcessId()) + "-" + name);
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_previous = std::filesystem::current_path();
    ASSERT_TRUE(SetCurrentDirectoryA(m_folder.string().c_str()));
  }
  void TearDown() override {
    // Leave the folder first: Windows does not remove a process's current directory.
    SetCurrentDirectoryA(m_previous.string().c_str());
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  std::string ReadFile(const char* name) const {
    // Binary mode keeps line endings as written.
    std::ifstream stream(m_folder / name, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
  }
  bool Exists(const char* name) const { return std::filesystem::exists(m_folder / name); }

  std::filesystem::path m_folder;
  std::filesystem::path m_previous;
};
