#pragma once
// Test support for the archive manager and the file finder: a temporary
// working folder with a Data folder, a finder searching "Data", archive
// options as the editor sets them (invalidation on), and capture of
// warnings, reports and debugger messages.

#include "QXResource/FileFinder.h"
#include "QXResource/QXArchiveManager.h"

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Qxa/QxaWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ArchiveManagerTest {

class MessageCapture : public IAssertionHandler {
 public:
  MessageCapture() { m_previous = InstallAssertionHandler(this); }
  ~MessageCapture() override {
    RemoveAssertionHandler(this);
    if (m_previous) InstallAssertionHandler(m_previous);
  }
  int Warning(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_warnings.push_back(text ? text : "");
    return 0;
  }
  int ReportAssertion(const char*, int, const char* message) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_reports.push_back(message ? message : "");
    return 0;
  }
  int Message(int type, const char* text, uintptr_t, uintptr_t, uintptr_t) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.push_back(std::to_string(type) + ":" + (text ? text : ""));
    return 0;
  }

  std::vector<std::string> m_warnings;
  std::vector<std::string> m_reports;
  std::vector<std::string> m_messages;

 private:
  IAssertionHandler* m_previous = nullptr;
  std::mutex m_lock;
};

class ArchiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_folder.GetPath() / "Data");
    m_finder = std::make_unique<FileFinder>(false);
    m_finder->AddSearchFolder("Data");
  }
  void TearDown() override {
    QXArchiveManager::CloseArchives();
    m_finder.reset();
  }

  // Sets the options as the shell does, with the given archive list.
  void Configure(const char* list, bool invalidation = true) {
    QXArchiveManager::SetArchiveOptions(true, "Data\\", list, 0x20000);
    QXArchiveManager::SetCheckRuntimeCollisions(false);
    QXArchiveManager::SetNameRetention(1, 1, 1);
    QXArchiveManager::SetInvalidation(invalidation, "ArchiveInvalidation.txt");
  }

  // Writes an archive into Data with the files (path, contents).
  void WriteArchive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                    Qxa::QxaWriter::Compression compression = Qxa::QxaWriter::Compression::Plain,
                    uint32_t flags = Qxa::QxaWriter::kFolderNames | Qxa::QxaWriter::kFileNames) {
    Qxa::QxaWriter::Options options;
    options.m_archiveFlags = flags;
    Qxa::QxaWriter writer(options);
    for (const auto& [path, contents] : files) writer.AddFile(path, contents, compression);
    ASSERT_TRUE(writer.WriteToFile((m_folder.GetPath() / "Data" / name).string()));
  }

  // The whole contents of a file opened through the finder ("" when none).
  static std::string ReadThroughFinder(const char* path, uint32_t bufferSize = 0, uint32_t* result = nullptr) {
    std::unique_ptr<QXFile> file = FileFinder::OpenFileCallback(path, QXFile::kRead, bufferSize, FileFinder::kAllTypes);
    if (result) *result = file ? 1 : 0;
    if (!file) return "";
    std::string contents;
    char chunk[4096];
    for (;;) {
      const uint32_t read = file->Read(chunk, sizeof(chunk));
      if (read == 0) break;
      contents.append(chunk, read);
    }
    return contents;
  }

  TemporaryWorkingFolder m_folder;
  std::unique_ptr<FileFinder> m_finder;
};

}  // namespace ArchiveManagerTest
