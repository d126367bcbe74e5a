// The .hkx file database: request results, one entry for two spellings of a
// name, the load arguments, and a damaged file refused with its name, offset
// and reason.

#include <gtest/gtest.h>

#include "QXAnimation/QXhkbHkxDB.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

std::vector<uint8_t> Packfile(const char* name) {
  std::string text = std::string("class Named 1\n  name string\nend\nobject a Named\n  name \"") + name +
                     "\"\nend\nroot \"a\" @a\n";
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Hkx::HkxWriter::WriteDescription(text, bytes, &error)) << error;
  return bytes;
}

class QXhkbHkxDBTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    QXhkbHkxDB::Initialize();
  }
  void TearDown() override {
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }
  static std::string NameOf(const QXEntryHandle& handle) {
    QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(handle.Get());
    if (data == nullptr || data->GetPackfile() == nullptr) return "";
    const hkx::Packfile& packfile = *data->GetPackfile();
    return packfile.GetMember(packfile.FindVariant("Named") - 1, "name")->m_string;
  }
};

}  // namespace

TEST_F(QXhkbHkxDBTest, RequestsAnswerLoadedQueuedOrMissingAndTwoSpellingsShareOneEntry) {
  m_folder.Write("meshes/a.hkx", Packfile("A"));
  m_folder.Write("meshes/characters/b.hkx", Packfile("B"));
  QXEntryHandle handle;
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("", handle, true, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::DemandEntry(nullptr, handle, true, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::RequestEntry("", handle, true, 0, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::RequestEntryByID(QXResource::ID(), handle, true, 0, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("Missing.hkx", handle, true, nullptr), 1u);
  EXPECT_EQ(handle.Get(), nullptr);

  uint8_t loaded = 0;
  QXhkbHkxDB::CArgs args;
  args.m_loadedFlag = &loaded;
  QXEntryHandle first;
  ASSERT_EQ(QXhkbHkxDB::DemandEntry("Meshes\\A.hkx", first, true, &args), 0u);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(NameOf(first), "A");
  EXPECT_EQ(QXhkbHkxDB::GetData(first.Get())->GetProjectData(), nullptr);
  QXEntryHandle second;
  EXPECT_EQ(QXhkbHkxDB::RequestEntry("a.HKX", second, true, 0, nullptr), 0u);
  EXPECT_EQ(second.Get(), first.Get());

  // Queued: the data comes with the load pass.
  QXEntryHandle queued;
  args.m_isProject = true;
  loaded = 0;
  ASSERT_EQ(QXhkbHkxDB::RequestEntry("Characters\\B.hkx", queued, true, 3, &args), 6u);
  EXPECT_EQ(QXhkbHkxDB::GetSingleton()->WaitForEntry(queued, true), 0u);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(NameOf(queued), "B");
  ASSERT_NE(QXhkbHkxDB::GetData(queued.Get()), nullptr);
  EXPECT_NE(QXhkbHkxDB::GetData(queued.Get())->GetProjectData(), nullptr);
}

TEST_F(QXhkbHkxDBTest, ADamagedFileIsReportedAndMissingAndSkipLoadsNothing) {
  std::vector<uint8_t> bytes = Packfile("A");
  bytes.resize(bytes.size() - 1);
  m_folder.Write("meshes/cut.hkx", bytes);
  m_folder.Write("meshes/skipped.hkx", Packfile("S"));
  uint8_t loaded = 0;
  QXhkbHkxDB::CArgs args;
  args.m_loadedFlag = &loaded;
  QXEntryHandle handle;
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("cut.hkx", handle, true, &args), 1u);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(m_messages->CountWarnings("Could not read meshes\\cut.hkx: offset 32: the data area is"), 1)
      << (m_messages->Warnings().empty() ? "" : m_messages->Warnings().back());

  args.m_skip = true;
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("skipped.hkx", handle, true, &args), 0u);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(QXhkbHkxDB::GetData(handle.Get()), nullptr);
}
