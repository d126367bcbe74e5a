/*
 * Records assertions and warnings, keeps test files in a folder of their own, and runs the
 * resource system around each test. ResourceSystemTest holds the folder as a member, so the folder
 * exists before SetUp puts a location on it and is removed only after TearDown has taken that
 * location away. ReadAll then follows the path a user of the system takes: OpenStream by name,
 * Open, DoRead, Close.
 */
#pragma once
// Shared fixtures of the resource-system tests: captured assertion reports
// and warnings, a temporary folder with helpers to write files, and a
// started resource system whose first location is that folder.

#include "QXCore/IAssertionHandler.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace ResourceTest {

// Takes over as assertion handler for its own lifetime and hands back to the one before it, so
// nested objects must end in reverse order, as scopes do. Reports may come from several threads,
// so both lists are touched only under the mutex.
class CapturedReports : public IAssertionHandler {
 public:
  CapturedReports() : m_previous(InstallAssertionHandler(this)) {}
  ~CapturedReports() override {
    RemoveAssertionHandler(this);
    // Null means that no handler was installed before this one.
    if (m_previous != nullptr) {
      InstallAssertionHandler(m_previous);
    }
  }
  int ReportAssertion(const char*, int, const char* message) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A std::string cannot be built from a null pointer, so a null message is kept as an empty
    // text.
    m_assertions.push_back(message != nullptr ? message : "");
    return 0;
  }
  int Warning(const char* text) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  // Compares whole texts; a fragment of a message does not match.
  bool HasAssertion(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& message : m_assertions) {
      if (message == text) return true;
    }
    return false;
  }
  // Returns a copy, so the caller can walk it without the lock while other threads go on
  // reporting.
  std::vector<std::string> Assertions() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_assertions;
  }
  std::vector<std::string> Warnings() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_warnings;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_assertions.clear();
    m_warnings.clear();
  }

 private:
  IAssertionHandler* m_previous;
  std::mutex m_mutex;
  std::vector<std::string> m_assertions;
  std::vector<std::string> m_warnings;
};

// A fresh folder under the system's temporary folder, removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    static std::atomic<int> s_counter{0};
    // The process id separates test programs running at once; the counter and the address separate
    // objects within one program.
    m_path = std::filesystem::temp_directory_path() /
             ("tarnwick-resource-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(s_counter++) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TemporaryFolder() {
    // The overload with an error code does not throw when a file is still open, which matters
    // because an exception leaving a destructor ends the program.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  // relative uses '/'; folders are created as needed.
  void Write(const std::string& relative, const std::string& data) const {
    const std::filesystem::path path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps newline bytes from being expanded on Windows, and trunc replaces an
    // earlier file of the same name.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  void Write(const std::string& relative, const std::vector<uint8_t>& data) const {
    // Built from an iterator pair, so zero bytes are kept.
    Write(relative, std::string(data.begin(), data.end()));
  }
  std::string Path() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

// The resource system started, with the temporary folder as the first
// location (priority 0, before the program folder and current directory).
class ResourceSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation(m_folder.Path().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
  }
  void TearDown() override {
    // The order matters: the location leaves the list while the system still runs, and is deleted
    // last, so the list at no point holds a pointer to a deleted object.
    QXResource::GetLocationList()->RemoveLocation(m_location);
    QXResource::Shutdown();
    delete m_location;
  }

  // Every byte of the name as read through OpenStream (empty when it fails).
  static std::string ReadAll(const char* name, uint32_t* result = nullptr, uint32_t openBits = 0);

  TemporaryFolder m_folder;
  QXResource::LooseFileLocation* m_location = nullptr;
};

// An empty file also gives an empty string, so pass result to tell it from a failure. The code is
// that of OpenStream or, when that succeeded, of Open.
inline std::string ResourceSystemTest::ReadAll(const char* name, uint32_t* result, uint32_t openBits) {
  QXResource::StreamPtr stream;
  uint32_t code = QXResource::OpenStream(name, stream, 0);
  if (code == QXResource::kResultSuccess) {
    code = stream->Open(openBits);
  }
  if (result != nullptr) {
    *result = code;
  }
  if (code != QXResource::kResultSuccess) {
    return std::string();
  }
  // Asks for 16 bytes more than the stream claims to have, so a stream that delivers too much
  // shows up in the length. The string is then cut to what was read.
  std::string data(stream->GetSize() + 16, '\0');
  uint64_t read = 0;
  stream->DoRead(data.data(), data.size(), &read);
  data.resize(read);
  stream->Close();
  return data;
}

// Deterministic test bytes.
inline std::string Pattern(size_t size, uint32_t seed) {
  std::string data(size, '\0');
  // Unsigned arithmetic wraps by definition, so the bytes are the same on every platform. The + 1
  // gives seed 0 a start other than 0.
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, since the low bits of such a generator repeat after a short period.
    data[i] = static_cast<char>(state >> 16);
  }
  return data;
}

}  // namespace ResourceTest
