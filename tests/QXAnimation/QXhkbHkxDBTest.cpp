// The .hkx file database: request results, one entry for two spellings of a
// name, the load arguments, and a damaged file refused with its name, offset
// and reason.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Win32/Win32Thread.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXResource/QXResourceEntryDB.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// The writer turns a text description into file bytes: a class Named with one string member, one
// object of it, and a root naming that object. The name goes between the quotes as it stands, so
// it must hold no quote itself.
std::vector<uint8_t> Packfile(const char* name) {
  std::string text = std::string("class Named 1\n  name string\nend\nobject a Named\n  name \"") + name +
                     "\"\nend\nroot \"a\" @a\n";
  std::vector<uint8_t> bytes;
  std::string error;
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(Hkx::HkxWriter::WriteDescription(text, bytes, &error)) << error;
  return bytes;
}

class QXhkbHkxDBTest : public DatabaseTest::DatabaseFixture {
 protected:
  // The database is started after the base fixture and stopped before it, so it never outlives
  // what the base sets up.
  void SetUp() override {
    DatabaseFixture::SetUp();
    QXhkbHkxDB::Initialize();
  }
  void TearDown() override {
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }
  // An entry without data or without a packfile gives an empty name, so a failed load shows as a
  // failed comparison and not as a crash. GetMember takes FindVariant's result less one.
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
  // The answers used here are 0 for loaded, 1 for nothing to load and 6 for queued. An empty name,
  // a null name, an empty ID and a file that is not there all answer 1 and leave the handle null.
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("", handle, true, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::DemandEntry(nullptr, handle, true, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::RequestEntry("", handle, true, 0, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::RequestEntryByID(QXResource::ID(), handle, true, 0, nullptr), 1u);
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("Missing.hkx", handle, true, nullptr), 1u);
  EXPECT_EQ(handle.Get(), nullptr);

  uint8_t loaded = 0;
  QXhkbHkxDB::CArgs args;
  // The flag is written through this pointer when the data arrives, for the queued request below
  // not before the wait, so the byte must outlive the request.
  args.m_loadedFlag = &loaded;
  QXEntryHandle first;
  ASSERT_EQ(QXhkbHkxDB::DemandEntry("Meshes\\A.hkx", first, true, &args), 0u);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(NameOf(first), "A");
  EXPECT_EQ(QXhkbHkxDB::GetData(first.Get())->GetProjectData(), nullptr);
  QXEntryHandle second;
  // The other spelling drops the folder and changes the case. It answers 0 although it is a
  // request and not a demand, because the entry is loaded already.
  EXPECT_EQ(QXhkbHkxDB::RequestEntry("a.HKX", second, true, 0, nullptr), 0u);
  EXPECT_EQ(second.Get(), first.Get());

  // Queued: the data comes with the load pass.
  QXEntryHandle queued;
  args.m_isProject = true;
  // Cleared again, so that the 1 after the wait can only come from the second load.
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
  // One byte less is enough: the data area's size, stored at offset 32, now reaches past the end
  // of the file.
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

  // Skipping counts as success: the answer is 0, but the flag stays clear and the entry has no
  // data.
  args.m_skip = true;
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("skipped.hkx", handle, true, &args), 0u);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(QXhkbHkxDB::GetData(handle.Get()), nullptr);
}

TEST_F(QXhkbHkxDBTest, ADemandWhileTheWorkerIsBusyWarnsOfTheStallAndWaits) {
  m_folder.Write("meshes/a.hkx", Packfile("A"));
  m_folder.Write("meshes/b.hkx", Packfile("B"));
  uint32_t worker = 0;
  // Only the ID of some other thread is wanted, so that the calling thread is not the IO thread;
  // the thread itself may end at once.
  std::thread([&] { worker = GetCurrentThreadId(); }).join();
  QXResource::SetIOThread(worker);
  QXResource::SetIOManagerActive(true);
  QXEntryHandle handle;
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("A.hkx", handle, true, nullptr), 0u);
  EXPECT_EQ(NameOf(handle), "A");
  EXPECT_EQ(m_messages->CountWarnings("A.hkx Demanded and busy while IOManager active. Stall hazard."), 1);
  // Without the warning flag the demand waits the same, silently.
  QXhkbHkxDB::SetStallWarning(false);
  QXEntryHandle other;
  EXPECT_EQ(QXhkbHkxDB::DemandEntry("B.hkx", other, true, nullptr), 0u);
  EXPECT_EQ(NameOf(other), "B");
  // Still the one warning of the first demand.
  EXPECT_EQ(m_messages->CountWarnings("Stall hazard."), 1);
  // These settings are not part of the fixture object, so they are put back by hand for the tests
  // that follow.
  QXhkbHkxDB::SetStallWarning(true);
  QXResource::SetIOManagerActive(false);
  QXResource::SetIOThread(0);
}

// Two threads go through both phases of one project. In each phase exactly one gets true and does
// the work, while the other is held in its Begin call until the matching End and then gets false.
TEST_F(QXhkbHkxDBTest, EachSetupPhaseOfAProjectRunsOnceAndTheOtherThreadWaitsItOut) {
  auto* project = new QXhkbHkxDB::ProjectDBData();
  struct Outcome {
    bool m_collected = false;
    bool m_setUp = false;
    int m_pointers = 0;
    uint32_t m_stateOnReturn = 0;
  };
  Outcome outcomes[2];
  std::atomic<int> ready{0};
  auto run = [&](Outcome& outcome) {
    // Each thread counts itself in and spins until both are there, so that the two Begin calls
    // come close together.
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    std::vector<QXEntryHandle>* entries = nullptr;
    outcome.m_collected = project->BeginEntryCollection(entries);
    if (outcome.m_collected) {
      EXPECT_NE(entries, nullptr);
      // Holding the phase open gives the other thread time to arrive while it is still running.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      project->EndEntryCollection();
    } else {
      EXPECT_EQ(entries, nullptr);
      // At least 2, not exactly 2: the thread that did the collection may already be in the next
      // phase when this one reads the state.
      EXPECT_GE(project->GetSetupState(), 2u);
    }
    QXhkbHkxDB::ProjectDBData::SharedSetup setup;
    outcome.m_setUp = project->BeginSharedSetup(setup);
    // The setup is read as a row of 14 pointers, all set for the thread that does the work and all
    // null for the other. A change to the struct's members needs a change to this count.
    void* const* pointers = reinterpret_cast<void* const*>(&setup);
    for (int i = 0; i < 14; ++i) outcome.m_pointers += pointers[i] != nullptr;
    if (outcome.m_setUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      project->EndSharedSetup();
    }
    outcome.m_stateOnReturn = project->GetSetupState();
  };
  std::thread first(run, std::ref(outcomes[0]));
  std::thread second(run, std::ref(outcomes[1]));
  first.join();
  second.join();
  EXPECT_NE(outcomes[0].m_collected, outcomes[1].m_collected);
  EXPECT_NE(outcomes[0].m_setUp, outcomes[1].m_setUp);
  for (const Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.m_pointers, outcome.m_setUp ? 14 : 0);
    if (!outcome.m_setUp) EXPECT_EQ(outcome.m_stateOnReturn, 4u);
  }
  // Over: later callers find both phases done at once.
  std::vector<QXEntryHandle>* entries = nullptr;
  EXPECT_FALSE(project->BeginEntryCollection(entries));
  QXhkbHkxDB::ProjectDBData::SharedSetup setup;
  EXPECT_FALSE(project->BeginSharedSetup(setup));
  delete project;
}
