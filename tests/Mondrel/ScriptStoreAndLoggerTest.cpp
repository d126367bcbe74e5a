// The editor's script store and logger: a script loads from a loose compiled
// file under "Data/Scripts/" and from one in a .qxa archive, both through the
// compiled-script database; a missing file does not open; reads, seeks and
// sizes are the same for both; a rewritten file is read again after a
// reload; the listing names both; a bad file's message lands in the editor's
// cycled script log (and, only when asked, with the message handler).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/Script/Logger.h"
#include "Mondrel/Script/Store.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/EngineBaseFolder.h"
#include "QXResource/QXResourceArchive.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXResource/QXResourceSystem.h"
#include "QXScript/QXScriptCompiledScriptLoader.h"
#include "QXScript/QXScriptUnlinkedTypes.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Qxa/QxaWriter.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

using compiled_script_writer::Class;
using compiled_script_writer::WriteCompiledScript;

// The compiled-script database over the resource system of a working folder
// of the test's; the engine's base folder is that folder meanwhile.
class ScriptStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_baseFolder = GetEngineBaseFolder();
    SetEngineBaseFolder((m_folder.GetPath().string() + "/").c_str());
  }
  void TearDown() override { SetEngineBaseFolder(m_baseFolder.c_str()); }
  void WriteLoose(const std::string& name, const std::string& bytes) const {
    m_folder.Write("Data/Scripts/" + name + ".oex", bytes);
  }
  // An archive whose file streams carry their names, registered.
  void WriteArchive(const std::string& name, const std::string& bytes) const {
    Qxa::QxaWriter::Options options;
    options.m_archiveFlags |= Qxa::QxaWriter::kFullPathNames;
    Qxa::QxaWriter archive(options);
    archive.AddFile("scripts\\" + name + ".oex", bytes);
    std::vector<uint8_t> data;
    ASSERT_TRUE(archive.WriteToMemory(data));
    m_folder.Write("Data/Scripts.qxa", std::string(data.begin(), data.end()));
    QXResource::RegisterArchive("Scripts.qxa");
  }
  std::string ReadLog() const { return m_folder.Read("Logs/Script/EditorOstrel.0.log"); }
  static std::vector<std::string> Listed() {
    QXTArray<QXFixedString> names;
    names.Add("stale");
    MRScript::Store::ListScripts(names);
    std::vector<std::string> listed;
    for (uint32_t i = 0; i < names.GetSize(); ++i) listed.push_back(names[i].c_str());
    std::sort(listed.begin(), listed.end());
    return listed;
  }

  TemporaryWorkingFolder m_folder;
  CompiledScriptDatabaseScope m_scripts;
  std::string m_baseFolder;
};

const char* const kScriptNames[] = {"LooseScript", "ArchivedScript"};

std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return text;
}

}  // namespace

TEST_F(ScriptStoreTest, AScriptLoadsFromALooseFileAndFromAnArchiveAndAMissingFileDoesNotOpen) {
  ReportCapture reports;
  WriteLoose("LooseScript", WriteCompiledScript({Class("LooseScript", "", {{"Count", "Int"}})}));
  WriteArchive("ArchivedScript", WriteCompiledScript({Class("ArchivedScript", "LooseScript")}));

  QXScript::IStore::Pointer store(new MRScript::Store);
  MRScript::Logger logger;
  QXScriptCompiledScriptLoader loader(&logger, true, true);
  loader.SetStore(store.Get());
  for (const char* name : kScriptNames) {
    SCOPED_TRACE(name);
    QXScript::UnlinkedObject object;
    ASSERT_TRUE(loader.GetClass(name, object));
    EXPECT_STREQ(object.m_className.c_str(), name);
    EXPECT_STREQ(store->GetName(), "");  // the loader closes the store after the load
  }
  // The name is the one the file's stream reports (the global path's case is the first one interned).
  ASSERT_TRUE(store->Open("LooseScript"));
  EXPECT_EQ(Lower(store->GetName()), "data\\scripts\\loosescript.oex");
  ASSERT_TRUE(store->Open("ArchivedScript"));  // closes the open script first
  EXPECT_STREQ(store->GetName(), "scripts\\archivedscript.oex");  // an archive keeps its names in lower case
  uint8_t byte = 0;
  EXPECT_EQ(store->Read(1, &byte), 0u);
  EXPECT_EQ(byte, 0xDE);
  EXPECT_EQ(store->Write(1, &byte), 2u);

  // A name with a folder part leads nowhere, even back into the scripts folder.
  for (const char* name : {"../Scripts/LooseScript", "..\\Scripts\\LooseScript", "C:LooseScript"}) {
    EXPECT_FALSE(store->Open(name)) << name;
    EXPECT_NE(MRScript::Store::ReloadScript(name), 0) << name;
  }
  EXPECT_FALSE(store->Open("MissingScript"));
  EXPECT_STREQ(store->GetName(), "");
  EXPECT_EQ(store->GetSize(), 0u);
  QXScript::UnlinkedObject missing;
  EXPECT_FALSE(loader.GetClass("MissingScript", missing));
  store->Close();
  EXPECT_EQ(reports.Count("", -1), 0);  // no assertion on the way
}

TEST_F(ScriptStoreTest, SizesPositionsSeeksAndShortReadsAreTheSameForALooseFileAndAnArchivedOne) {
  const std::string loose = WriteCompiledScript({Class("LooseScript", "")});
  const std::string archived = WriteCompiledScript({Class("ArchivedScript", "", {{"Count", "Int"}})});
  WriteLoose("LooseScript", loose);
  WriteArchive("ArchivedScript", archived);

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
    // Any other origin counts from the current position.
    ASSERT_EQ(store.Seek(3, 7), 0u);
    EXPECT_EQ(store.GetPosition(), 3u);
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
    EXPECT_EQ(store.GetPosition(), 0xFFFFFFFFu);
    EXPECT_EQ(store.Seek(0, QXStorage::kBegin), 1u);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    ASSERT_TRUE(store.Open(name));
    EXPECT_TRUE(store.IsGood());
    // At the end every seek fails and a read gives zeros.
    ASSERT_EQ(store.Seek(0, QXStorage::kEnd), 0u);
    EXPECT_TRUE(store.IsAtEnd());
    EXPECT_EQ(store.Seek(-1, QXStorage::kCurrent), 1u);
    EXPECT_EQ(store.Seek(0, QXStorage::kBegin), 1u);
    buffer[0] = 0xAA;
    EXPECT_EQ(store.Read(1, buffer), 1u);
    EXPECT_EQ(buffer[0], 0u);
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

TEST_F(ScriptStoreTest, ARewrittenScriptIsReadAgainAfterItsReloadWhileAnOpenStoreKeepsItsBytes) {
  ReportCapture reports;
  const std::string before = WriteCompiledScript({Class("LooseScript", "")});
  const std::string after = WriteCompiledScript({Class("LooseScript", "", {{"Count", "Int"}, {"Name", "String"}})});
  ASSERT_NE(before.size(), after.size());
  WriteLoose("LooseScript", before);
  MRScript::Store held;
  ASSERT_TRUE(held.Open("LooseScript"));
  EXPECT_EQ(held.GetSize(), before.size());

  WriteLoose("LooseScript", after);
  EXPECT_EQ(MRScript::Store::ReloadScript("LooseScript"), 0);
  MRScript::Store fresh;
  ASSERT_TRUE(fresh.Open("LooseScript"));
  std::string read(after.size(), '\0');
  ASSERT_EQ(fresh.Read(uint32_t(read.size()), read.data()), 0u);
  EXPECT_EQ(read, after);
  EXPECT_EQ(held.GetSize(), before.size());  // the replaced entry lives while held
  held.Close();
  fresh.Close();

  // A script that is not loose under "Data/Scripts/" is not reloaded and stays as it was.
  WriteArchive("ArchivedScript", before);
  EXPECT_NE(MRScript::Store::ReloadScript("ArchivedScript"), 0);
  EXPECT_NE(MRScript::Store::ReloadScript("MissingScript"), 0);
  EXPECT_NE(MRScript::Store::ReloadScript(""), 0);
  ASSERT_TRUE(fresh.Open("ArchivedScript"));
  EXPECT_EQ(fresh.GetSize(), before.size());
  EXPECT_FALSE(fresh.Open("MissingScript"));
  EXPECT_EQ(reports.Count("", -1), 0);
}

TEST_F(ScriptStoreTest, TheListingNamesLooseAndArchivedScriptsOnlyWhileTheDatabaseExists) {
  WriteLoose("LooseScript", WriteCompiledScript({Class("LooseScript", "")}));
  WriteArchive("ArchivedScript", WriteCompiledScript({Class("ArchivedScript", "")}));
  m_folder.Write("Data/Scripts/Notes.txt", "not a script");
  m_folder.Write("Data/Other/Elsewhere.oex", WriteCompiledScript({Class("Elsewhere", "")}));
  // A name in lower case only (an archive keeps its names so) is listed as
  // its file's script declares it; a file that declares no such script
  // keeps the file's name.
  WriteLoose("lowerscript", WriteCompiledScript({Class("LowerScript", "")}));
  WriteLoose("junk", "not compiled");
  // (A name no other test spells: the fixed-string table keeps the first spelling it meets.)
  WriteLoose("otherstorefile", WriteCompiledScript({Class("Different", "")}));
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"ArchivedScript", "LooseScript", "LowerScript", "junk", "otherstorefile"}));
  for (const char* name : {"lowerscript", "junk", "otherstorefile"}) {
    std::filesystem::remove(m_folder.GetPath() / "Data/Scripts" / (std::string(name) + ".oex"));
  }
  // Opening one and listing again changes nothing; a new loose file is found.
  MRScript::Store store;
  ASSERT_TRUE(store.Open("ArchivedScript"));
  store.Close();
  WriteLoose("NewScript", WriteCompiledScript({Class("NewScript", "")}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"ArchivedScript", "LooseScript", "NewScript"}));
  ASSERT_TRUE(store.Open("ArchivedScript"));  // still known after its entry was released
  store.Close();

  MRScript::Store::DestroyDatabase();
  EXPECT_FALSE(MRScript::Store::IsDatabaseCreated());
  EXPECT_EQ(Listed(), std::vector<std::string>());
  EXPECT_FALSE(store.Open("LooseScript"));  // no database, nothing opens
  EXPECT_EQ(QXResource::FindEntryDB(QXResource::PackExtension("oex")), nullptr);
  MRScript::Store::CreateDatabase();
  MRScript::Store::CreateDatabase();  // once only
  EXPECT_NE(QXResource::FindEntryDB(QXResource::PackExtension("oex")), nullptr);
  // The compiled scripts' file kind: the bare extension, no file, no directory.
  EXPECT_EQ(MRScript::Store::GetFileKind(), QXResource::ID(0, QXResource::PackExtension("oex"), 0));
  EXPECT_EQ(&MRScript::Store::GetFileKind(), &MRScript::Store::GetFileKind());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"LooseScript", "NewScript"}));  // the archive was entered before
}

TEST_F(ScriptStoreTest, ABadFilesMessageGoesIntoTheEditorsScriptLogAndToTheHandlerOnlyWhenAsked) {
  WriteLoose("BadScript", "not a compiled script");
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
        "data\\scripts\\badscript.oex : fatal: magic number doesn't match, file is not a compiled script.";
    const size_t at = Lower(log).find(message);
    ASSERT_NE(at, std::string::npos) << log;
    const size_t lineStart = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    EXPECT_EQ(log[lineStart], '[') << log;
    EXPECT_EQ(reports.Count(log.substr(at, message.size()), int(WarningCategory::Scripts)), passOn ? 1 : 0);
  }
}
