/*
 * Drives a TestDB through requests, load passes, demands and release passes, and checks the answer
 * codes, entry states, reference counts and free records after each step. A request takes a record
 * from a fixed pool and puts it in a stripe, a flush pass works off the next stripe and gives its
 * records back, and two release passes free an entry that nobody holds. No test starts a thread or
 * an IO manager, so nothing loads until the test itself runs a pass, demands, waits or exhausts
 * the pool.
 */
#include "QXMain/QXLoadingEntryDB.h"

#include "LoadingDBTestSupport.h"
#include "QXCore/AssertionCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QXResource::Entry;
using QXResource::ID;

namespace {

const uint8_t kParameters[QXLoadingEntryDB::kParameterBytes] = {};

// The tests rely on three answers: 6 means the entry is queued, 0 that it was already loaded and
// the handle can be used at once, 1 that the ID is unknown and the handle stays empty.
uint32_t Request(TestDB& db, const ID& id, uint32_t priority, QXEntryHandle& handle) {
  return db.Request(id, kParameters, nullptr, priority, false, 0, handle);
}

}  // namespace

// The second argument of AddFile is the stream key. Requests arrive as 30, 10, 20, so the expected
// order 10, 20, 30 can only come from sorting within the stripe.
TEST(QXLoadingEntryDBTest, AStripeLoadsInStreamKeyOrderAndARepeatedRequestIsNotQueuedTwice) {
  AssertionCapture capture;
  TestDB db;
  const ID late = db.AddFile("meshes\\c.nif", 30);
  const ID early = db.AddFile("meshes\\a.nif", 10);
  const ID middle = db.AddFile("meshes\\b.nif", 20);
  QXEntryHandle handles[4];
  EXPECT_EQ(Request(db, late, 0, handles[0]), 6u);
  EXPECT_EQ(Request(db, early, 0, handles[1]), 6u);
  EXPECT_EQ(Request(db, middle, 0, handles[2]), 6u);
  EXPECT_EQ(Request(db, late, 0, handles[3]), 6u);  // already queued
  // Only the two handles on this entry are counted: being queued adds no reference. That is what
  // lets a pass recognise entries whose requesters have all gone.
  EXPECT_EQ(handles[0].Get()->GetRefCount(), 2u);
  // Four requests use three records, because the repeated one joins the entry that is already
  // waiting.
  EXPECT_EQ(db.GetFreeRecordCount(), QXLoadingEntryDB::kPendingRecordCount - 3);

  EXPECT_EQ(db.FlushPass(nullptr), 3u);
  EXPECT_EQ(db.LoadOrder(), (std::vector<uint32_t>{10, 20, 30}));
  for (const QXEntryHandle& handle : handles) EXPECT_EQ(handle.Get()->GetState(), Entry::kLoaded);
  EXPECT_EQ(db.GetFreeRecordCount(), QXLoadingEntryDB::kPendingRecordCount);

  QXEntryHandle again;
  // The priority has no effect here, since a loaded entry is handed out without being queued.
  EXPECT_EQ(Request(db, middle, 3, again), 0u);
  EXPECT_EQ(db.LoadOrder().size(), 3u);
  QXEntryHandle unknown;
  EXPECT_EQ(Request(db, ID("meshes\\none.nif"), 0, unknown), 1u);
  EXPECT_TRUE(unknown.IsEmpty());
  EXPECT_TRUE(capture.Reports().empty());
}

// Priorities count from the next stripe: with next stripe 0, priority 2 lands in stripe 2. The
// empty pass over stripe 0 moves the next stripe to 1, so without the promotion the following pass
// would find nothing.
TEST(QXLoadingEntryDBTest, PriorityPicksTheStripeAndPromoteMovesItToTheNextPass) {
  TestDB db;
  const ID id = db.AddFile("meshes\\p.nif", 1);
  QXEntryHandle handle;
  ASSERT_EQ(db.GetNextStripe(), 0u);
  EXPECT_EQ(Request(db, id, 2, handle), 6u);  // stripe 2
  EXPECT_EQ(db.FlushPass(nullptr), 0u);       // stripe 0
  EXPECT_EQ(db.GetNextStripe(), 1u);
  db.Promote(2, 0);  // stripes 2 and 3 move to stripe 1
  EXPECT_EQ(db.FlushPass(nullptr), 1u);
  EXPECT_EQ(handle.Get()->GetState(), Entry::kLoaded);
  db.Promote(1, 1);  // nothing
}

namespace {

// Notes how far the load queue had advanced when the item was processed, which tells the pass it
// ran in. The start value 99 matches neither expectation, so an item that is never processed fails
// the test.
class PassItem : public QXResource::IEntryDB::PostFlushNotify {
 public:
  explicit PassItem(TestDB* db) : m_db(db) {}
  bool Process() override {
    m_processedBeforeStripe = m_db->GetNextStripe();
    return false;
  }
  void Finish() override {}
  TestDB* m_db;
  uint32_t m_processedBeforeStripe = 99;
};

}  // namespace

// Promoting also moves the queued resource collections waiting in the
// post-flush queue, so that they are looked at in the next pass too.
TEST(QXLoadingEntryDBTest, PromoteMovesWaitingPostFlushItemsToTheNextPassToo) {
  // Both items wait in different stripes, 3 and 5, and the promotion reaches only as far as 3. The
  // second item therefore keeps its place and shows that nothing beyond the given range moves.
  TestDB db;
  const ID id = db.AddFile("meshes\\q.nif", 1);
  QXEntryHandle handle;
  EXPECT_EQ(Request(db, id, 3, handle), 6u);
  PassItem promoted(&db), kept(&db);
  db.QueuePostFlushNotify(&promoted, 3);
  db.QueuePostFlushNotify(&kept, 5);
  db.Promote(3, 0);
  // This pass advances the load queue alone, from stripe 0 to 1, and leaves the post-flush items
  // waiting. That is why the first pass of ProcessQueues already shows them stripe 2.
  EXPECT_EQ(db.FlushPass(nullptr), 1u);  // the load queue moved
  db.ProcessQueues(nullptr);
  // Each pass advances the load queue first: 2 is the first pass, 7 the sixth.
  EXPECT_EQ(promoted.m_processedBeforeStripe, 2u);
  EXPECT_EQ(kept.m_processedBeforeStripe, 7u);
}

TEST(QXLoadingEntryDBTest, AnEntryEveryRequesterLetGoIsNotLoadedAndItsRecordComesBack) {
  TestDB db;
  const ID id = db.AddFile("meshes\\gone.nif", 1);
  Entry* entry = nullptr;
  {
    QXEntryHandle handle;
    EXPECT_EQ(Request(db, id, 0, handle), 6u);
    // A raw pointer adds no reference, so the count drops to 0 when the handle leaves the block
    // while the entry is still queued.
    entry = handle.Get();
  }
  EXPECT_EQ(entry->GetRefCount(), 0u);
  // The result counts the records taken from the stripe, not the loads: it is 1 here although
  // nothing is loaded.
  EXPECT_EQ(db.FlushPass(nullptr), 1u);
  EXPECT_TRUE(db.LoadOrder().empty());
  EXPECT_EQ(entry->GetStateWord() & ~Entry::kRequestFlag, 0u);
  EXPECT_EQ(db.GetFreeRecordCount(), QXLoadingEntryDB::kPendingRecordCount);
}

TEST(QXLoadingEntryDBTest, ADemandLoadsAQueuedEntryAtOnceAndThePassOnlyFinishesIt) {
  TestDB db;
  const ID id = db.AddFile("meshes\\d.nif", 7);
  QXEntryHandle queued;
  EXPECT_EQ(Request(db, id, 0, queued), 6u);
  QXEntryHandle demanded;
  // The demand does not take the entry's record out of the queue. It loads the entry and sets
  // kOutOfTurn, and the later pass clears the flag and returns the record without a second load.
  EXPECT_EQ(db.Demand(id, kParameters, nullptr, false, 0, demanded), 0u);
  EXPECT_EQ(demanded.Get(), queued.Get());
  EXPECT_EQ(queued.Get()->GetState(), Entry::kLoaded);
  EXPECT_NE(queued.Get()->GetStateWord() & Entry::kOutOfTurn, 0u);
  EXPECT_TRUE(db.IsInLoadedTable(id));
  EXPECT_EQ(db.FlushPass(nullptr), 1u);
  EXPECT_EQ(queued.Get()->GetStateWord() & Entry::kOutOfTurn, 0u);
  EXPECT_EQ(db.LoadOrder(), (std::vector<uint32_t>{7}));
  EXPECT_EQ(queued.Get()->GetRefCount(), 2u);
}

TEST(QXLoadingEntryDBTest, AnEmptyPoolMakesTheRequesterRunLoadPassesItself) {
  TestDB db;
  // One handle more than there are records: the loop uses up the pool, and the last request has to
  // make room for itself.
  std::vector<QXEntryHandle> handles(QXLoadingEntryDB::kPendingRecordCount + 1);
  for (uint32_t i = 0; i < QXLoadingEntryDB::kPendingRecordCount; ++i) {
    const ID id = db.AddFile(("meshes\\many" + std::to_string(i) + ".nif").c_str(), i);
    ASSERT_EQ(Request(db, id, 0, handles[i]), 6u);
  }
  EXPECT_EQ(db.GetFreeRecordCount(), 0u);
  const ID last = db.AddFile("meshes\\last.nif", 5000);
  // With no free record the request runs load passes until records return. All earlier requests
  // share one stripe, so all of them are loaded before this one is queued, and it then occupies
  // the only record in use.
  EXPECT_EQ(Request(db, last, 0, handles.back()), 6u);
  EXPECT_EQ(db.LoadOrder().size(), QXLoadingEntryDB::kPendingRecordCount);
  EXPECT_EQ(handles.back().Get()->GetState(), Entry::kQueued);
  EXPECT_EQ(db.GetFreeRecordCount(), QXLoadingEntryDB::kPendingRecordCount - 1);
  // Cancelling works while a handle is still held: the entry falls back to kNoData and its record
  // returns to the pool.
  db.CancelQueuedLoads();
  EXPECT_EQ(handles.back().Get()->GetState(), Entry::kNoData);
  EXPECT_EQ(db.GetFreeRecordCount(), QXLoadingEntryDB::kPendingRecordCount);
}

// The capture is declared outside the block so that it also sees reports made while the database
// is destroyed.
TEST(QXLoadingEntryDBTest, AReleasedEntryIsFreedByTheSecondReleasePassUnlessRequestedAgain) {
  AssertionCapture capture;
  {
    TestDB db;
    const ID kept = db.AddFile("meshes\\kept.nif", 1);
    const ID freed = db.AddFile("meshes\\freed.nif", 2);
    QXEntryHandle keptHandle;
    QXEntryHandle freedHandle;
    Request(db, kept, 0, keptHandle);
    Request(db, freed, 0, freedHandle);
    db.FlushPass(nullptr);
    Entry* keptEntry = keptHandle.Get();
    Entry* freedEntry = freedHandle.Get();
    keptHandle.Release();
    freedHandle.Release();
    EXPECT_EQ(freedEntry->GetState(), Entry::kUnreferenced);

    // Picked up again before any pass: found at once, not loaded again.
    QXEntryHandle again;
    EXPECT_EQ(Request(db, kept, 0, again), 0u);
    EXPECT_EQ(again.Get(), keptEntry);

    // The first pass frees neither entry; an entry must still be unreferenced at the second one.
    db.ReleasePass();
    EXPECT_EQ(freedEntry->GetState(), Entry::kUnreferenced);
    EXPECT_EQ(db.m_released.load(), 0);
    db.ReleasePass();
    EXPECT_EQ(freedEntry->GetStateWord(), 0u);
    EXPECT_EQ(db.m_released.load(), 1);
    EXPECT_FALSE(db.IsInLoadedTable(freed));
    EXPECT_TRUE(db.IsInLoadedTable(kept));
    // The state still reads kUnreferenced although a handle holds the entry again, so this state
    // alone does not prove that nobody uses it. The data and the place in the loaded table are
    // what show it was kept.
    EXPECT_EQ(keptEntry->GetState(), Entry::kUnreferenced);
    EXPECT_NE(keptEntry->m_data, nullptr);
    EXPECT_EQ(db.LoadOrder().size(), 2u);

    // Letting go again starts the wait anew, so two more passes are needed.
    again.Release();
    db.ReleasePass();
    db.ReleasePass();
    EXPECT_EQ(keptEntry->GetStateWord(), 0u);
    EXPECT_EQ(db.m_released.load(), 2);
    // Declared after the database, this handle is released first, and the database is then
    // destroyed with an unreferenced entry in its queue. That must not raise a report either.
    QXEntryHandle queuedAtShutdown;
    Request(db, kept, 0, queuedAtShutdown);
  }
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(QXLoadingEntryDBTest, WaitingWithForceLoadsTheEntryOnTheCallingThread) {
  TestDB db;
  const ID id = db.AddFile("meshes\\w.nif", 3);
  QXEntryHandle handle;
  EXPECT_EQ(Request(db, id, 5, handle), 6u);
  // The entry sits at priority 5 and no pass is run, so only the forced wait can have loaded it.
  EXPECT_EQ(db.WaitForEntry(handle, true), 0u);
  EXPECT_TRUE(handle.IsAvailable());
  EXPECT_EQ(db.WaitForEntry(QXEntryHandle(), true), 1u);
}
