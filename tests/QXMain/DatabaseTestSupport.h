#pragma once
// Fixtures of the model and texture database tests: a started resource
// system over a temporary folder (loose files, and .qxa archives written
// into its Data folder), captured warnings, debugger output and assertion
// reports, and model files written with the engine's stream.

#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/AssertionCapture.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceArchive.h"
#include "QXResource/ResourceTestSupport.h"
#include "tools/Qxa/QxaWriter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace DatabaseTest {

// The current message handler for a test: keeps warnings and debugger output.
class CapturingHandler : public MessageHandler {
 public:
  int Warning(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  void WriteDebuggerOutput(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_debugger.push_back(text != nullptr ? text : "");
  }
  std::vector<std::string> Warnings() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_warnings;
  }
  std::vector<std::string> Debugger() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_debugger;
  }
  int CountWarnings(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const std::string& warning : m_warnings) count += warning.find(text) != std::string::npos;
    return count;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_warnings.clear();
    m_debugger.clear();
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_warnings;
  std::vector<std::string> m_debugger;
};

class DatabaseFixture : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    QXResource::AddGlobalPath("Data");
    QXStream::RegisterBlockTypes();
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_messages = new CapturingHandler;
    m_reports = new AssertionCapture;
  }
  void TearDown() override {
    delete m_reports;
    delete m_messages;
    delete m_initial;
    ResourceSystemTest::TearDown();
  }

  // The bytes of a model file with these top-level objects.
  static std::vector<uint8_t> ModelBytes(const std::vector<NiObject*>& roots) {
    QXStream stream;
    for (NiObject* root : roots) stream.InsertObject(root);
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiFree(buffer);
    stream.RemoveAllObjects();
    return bytes;
  }
  // A model whose root node has that name.
  static std::vector<uint8_t> NamedModel(const char* name) {
    NiNodePtr root = new NiNode;
    root->SetName(name);
    NiNodePtr child = new NiNode;
    root->AttachChild(child);
    return ModelBytes({root});
  }
  // A .qxa archive in Data with these files, registered.
  void WriteArchive(const std::string& name, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                    uint32_t flags = Qxa::QxaWriter::kFolderNames | Qxa::QxaWriter::kFileNames) {
    Qxa::QxaWriter::Options options;
    options.m_archiveFlags = flags;
    Qxa::QxaWriter writer(options);
    for (const auto& file : files) writer.AddFile(file.first, file.second.data(), file.second.size());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));
    m_folder.Write("Data/" + name, bytes);
    QXResource::RegisterArchive(name.c_str());
  }

  MessageHandler* m_initial = nullptr;
  CapturingHandler* m_messages = nullptr;
  AssertionCapture* m_reports = nullptr;
  MemoryContextTracker m_context{12, true, __FILE__, __LINE__};
};

}  // namespace DatabaseTest
