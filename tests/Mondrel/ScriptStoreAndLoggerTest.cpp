// The editor's script store and logger: a class loads from a loose compiled
// file and from one in a .qxa archive, a missing file does not open, and a
// bad file's message lands in the editor's cycled script log (and, only when
// asked, with the message handler).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/Script/Logger.h"
#include "Mondrel/Script/Store.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/EngineBaseFolder.h"
#include "QXResource/QXResourceArchive.h"
#include "QXResource/QXResourceSystem.h"
#include "QXResource/ResourceTestSupport.h"
#include "QXScript/QXScriptCompiledScriptLoader.h"
#include "QXScript/QXScriptUnlinkedTypes.h"
#include "tools/Qxa/QxaWriter.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

using compiled_script_writer::Class;
using compiled_script_writer::WriteCompiledScript;

class ScriptStoreTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    QXResource::AddGlobalPath("Data");
    m_baseFolder = GetEngineBaseFolder();
    SetEngineBaseFolder((m_folder.Path() + "/").c_str());
  }
  void TearDown() override {
    SetEngineBaseFolder(m_baseFolder.c_str());
    ResourceSystemTest::TearDown();
  }
  std::string ReadLog() const {
    std::ifstream file(m_folder.Path() + "/Logs/Script/EditorOstrel.0.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::string m_baseFolder;
};

}  // namespace

TEST_F(ScriptStoreTest, AClassLoadsFromALooseFileAndFromAnArchiveAndAMissingFileDoesNotOpen) {
  m_folder.Write("Scripts/LooseScript.oex", WriteCompiledScript({Class("LooseScript", "", {{"Count", "Int"}})}));
  Qxa::QxaWriter archive;
  archive.AddFile("scripts\\ArchivedScript.oex", WriteCompiledScript({Class("ArchivedScript", "LooseScript")}));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(archive.WriteToMemory(bytes));
  m_folder.Write("Data/Scripts.qxa", bytes);
  QXResource::RegisterArchive("Scripts.qxa");

  QXScript::IStore::Pointer store(new MRScript::Store);
  MRScript::Logger logger;
  QXScriptCompiledScriptLoader loader(&logger, true, true);
  loader.SetStore(store.Get());
  for (const char* name : {"LooseScript", "ArchivedScript"}) {
    SCOPED_TRACE(name);
    QXScript::UnlinkedObject object;
    ASSERT_TRUE(loader.GetClass(name, object));
    EXPECT_STREQ(object.m_className.c_str(), name);
    EXPECT_STREQ(store->GetName(), "");  // the loader closes the store after the load
  }
  ASSERT_TRUE(store->Open("LooseScript"));
  EXPECT_STREQ(store->GetName(), "Scripts/LooseScript.oex");
  // The end itself may be sought; nothing is read past it and nothing written.
  EXPECT_EQ(store->Seek(0, QXStorage::kEnd), 0u);
  uint8_t byte = 0;
  EXPECT_EQ(store->Read(1, &byte), 1u);
  EXPECT_EQ(store->Seek(1, QXStorage::kCurrent), 1u);
  EXPECT_EQ(store->Seek(0, QXStorage::kBegin), 0u);
  EXPECT_EQ(store->Read(1, &byte), 0u);
  EXPECT_EQ(byte, 0xDE);
  EXPECT_EQ(store->Write(1, &byte), 2u);

  EXPECT_FALSE(store->Open("MissingScript"));
  EXPECT_STREQ(store->GetName(), "");
  EXPECT_EQ(store->GetSize(), 0u);
  QXScript::UnlinkedObject missing;
  EXPECT_FALSE(loader.GetClass("MissingScript", missing));
}

TEST_F(ScriptStoreTest, SizesPositionsAndShortReadsAreTheSameForALooseFileAndAnArchivedOne) {
  const std::string loose = WriteCompiledScript({Class("LooseScript", "")});
  const std::string archived = WriteCompiledScript({Class("ArchivedScript", "", {{"Count", "Int"}})});
  m_folder.Write("Scripts/LooseScript.oex", loose);
  Qxa::QxaWriter archive;
  archive.AddFile("scripts\\ArchivedScript.oex", archived);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(archive.WriteToMemory(bytes));
  m_folder.Write("Data/Scripts.qxa", bytes);
  QXResource::RegisterArchive("Scripts.qxa");

  for (const auto& [name, content] : {std::pair<const char*, const std::string&>{"LooseScript", loose},
                                      {"ArchivedScript", archived}}) {
    SCOPED_TRACE(name);
    MRScript::Store store;
    EXPECT_TRUE(store.IsGood());
    ASSERT_TRUE(store.Open(name));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.GetSize(), content.size());
    EXPECT_EQ(store.GetPosition(), 0u);
    EXPECT_FALSE(store.IsAtEnd());
    ASSERT_EQ(store.Seek(-2, QXStorage::kEnd), 0u);
    EXPECT_EQ(store.GetPosition(), content.size() - 2);
    // A read past the end zero-fills, keeps the two bytes it read and spoils the store.
    uint8_t buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(store.Read(4, buffer), 1u);
    EXPECT_EQ(buffer[0], uint8_t(content[content.size() - 2]));
    EXPECT_EQ(buffer[1], uint8_t(content[content.size() - 1]));
    EXPECT_EQ(buffer[2], 0u);
    EXPECT_EQ(buffer[3], 0u);
    EXPECT_FALSE(store.IsGood());
    EXPECT_TRUE(store.IsAtEnd());
    EXPECT_EQ(store.GetSize(), 0u);
    EXPECT_EQ(store.Seek(0, QXStorage::kBegin), 1u);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    ASSERT_TRUE(store.Open(name));
    EXPECT_TRUE(store.IsGood());
    EXPECT_EQ(store.Write(1, buffer), 2u);
  }
  MRScript::Store missing;
  EXPECT_FALSE(missing.Open("MissingScript"));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.IsGood());
  EXPECT_EQ(missing.GetSize(), 0u);
  EXPECT_EQ(missing.GetPosition(), 0xFFFFFFFFu);
  uint8_t byte = 0x55;
  EXPECT_EQ(missing.Read(1, &byte), 1u);
  EXPECT_EQ(byte, 0u);
}

TEST_F(ScriptStoreTest, ABadFilesMessageGoesIntoTheEditorsScriptLogAndToTheHandlerOnlyWhenAsked) {
  m_folder.Write("Scripts/BadScript.oex", std::string("not a compiled script"));
  ReportCapture reports;
  for (const bool passOn : {false, true}) {
    SCOPED_TRACE(passOn ? "passed on" : "log only");
    {
      QXScript::IStore::Pointer store(new MRScript::Store);
      MRScript::Logger logger;
      EXPECT_FALSE(logger.GetPassToMessageHandler());
      logger.SetPassToMessageHandler(passOn);
      QXScriptCompiledScriptLoader loader(&logger, true, true);
      loader.SetStore(store.Get());
      QXScript::UnlinkedObject object;
      EXPECT_FALSE(loader.GetClass("BadScript", object));
    }
    // Closing the logger wrote the message, time-stamped, into the current file.
    const std::string log = ReadLog();
    const std::string message =
        "Scripts/BadScript.oex : fatal: Magic number doesn't match, file is not a compiled script.";
    const size_t at = log.find(message);
    ASSERT_NE(at, std::string::npos) << log;
    const size_t lineStart = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    EXPECT_EQ(log[lineStart], '[') << log;
    EXPECT_EQ(reports.Count(message, int(WarningCategory::Scripts)), passOn ? 1 : 0);
  }
}
