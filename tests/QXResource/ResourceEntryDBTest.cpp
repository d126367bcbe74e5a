/*
 * Exercises the entry database and the name cache through their state words, reference counts and
 * queues. The entry tests build a local EntryDB and move entries by calling BeginEntryLoad,
 * SetEntryState and ReleaseEntry, or by writing m_state directly where a real load would be
 * needed. Successful or not, a BeginEntryLoad call raises the reference count, so the tests pair
 * it with a ReleaseEntry. The name cache tests work on process-wide state and therefore run
 * between Initialize and Shutdown. Small subclasses of EntryDB and PostFlushNotify record in which
 * flush pass an item was handled.
 */
#include "QXResource/QXResourceChainLocation.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXResource/QXResourceNameCache.h"
#include "QXResource/QXResourceSystem.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace QXResource;
using ResourceTest::CapturedReports;

namespace {

uint32_t StateOf(const Entry* entry) { return entry->GetState(); }

// IDs ignore letter case and slash direction, so both spellings of a.nif must lead to the same
// Entry pointer.
TEST(ResourceEntryDB, FindOrCreateReturnsOneEntryPerID) {
  EntryDB database;
  Entry* a = database.FindOrCreateEntry(ID("meshes\\a.nif"));
  EXPECT_EQ(database.FindOrCreateEntry(ID("Meshes/A.NIF")), a);
  EXPECT_NE(database.FindOrCreateEntry(ID("meshes\\b.nif")), a);
  Entry* found = nullptr;
  EXPECT_TRUE(database.FindEntry(ID("meshes\\a.nif"), found));
  EXPECT_EQ(found, a);
  EXPECT_FALSE(database.FindEntry(ID("meshes\\c.nif"), found));
  EXPECT_EQ(a->m_id, ID("meshes\\a.nif"));
  EXPECT_EQ(StateOf(a), Entry::kNew);
  for (int i = 0; i < 100; ++i) {
    database.FindOrCreateEntry(ID(("x\\" + std::to_string(i) + ".nif").c_str()));
  }
  // 102 is a.nif, b.nif and the 100 numbered names; the failed FindEntry for c.nif must not have
  // added an entry.
  EXPECT_EQ(database.GetEntryCount(), 102u);
}

// Which thread wins depends on timing, so the race is repeated 50 times on a fresh database. Both
// callers have to see a pending result, but just one may be told that it claimed the load, or the
// entry would be loaded twice.
TEST(ResourceEntryDB, OneOfTwoRacingLoadersClaimsANewEntryWithAStream) {
  for (int round = 0; round < 50; ++round) {
    EntryDB database;
    Entry* entry = database.FindOrCreateEntry(ID("a.nif"));
    // The stream makes the entry loadable. Without it, and with no root location set,
    // BeginEntryLoad would answer kResultNotFound and nobody would claim.
    entry->ReplaceStream(new NullStream(false));
    std::atomic<int> claims{0};
    std::atomic<int> pending{0};
    auto load = [&] {
      // The flag is local to each thread; the shared atomics are touched only to add up the
      // outcomes.
      bool claimed = false;
      if (database.BeginEntryLoad(entry, claimed, 0) == kResultPending) ++pending;
      if (claimed) ++claims;
    };
    std::thread first(load), second(load);
    first.join();
    second.join();
    EXPECT_EQ(claims.load(), 1);
    EXPECT_EQ(pending.load(), 2);
    // The loser of the race holds a reference too, so the count is 2 and two releases follow.
    EXPECT_EQ(entry->GetRefCount(), 2u);
    EXPECT_EQ(StateOf(entry), Entry::kQueued);
    database.ReleaseEntry(entry);
    database.ReleaseEntry(entry);
  }
}

TEST(ResourceEntryDB, LoadedEntriesAreCountedAndTheLastReleaseQueuesThemOnce) {
  CapturedReports reports;
  EntryDB database;
  Entry* entry = database.FindOrCreateEntry(ID("a.nif"));
  // The state sits above kStateShift in the same word as the flags and the count. Writing the word
  // directly gives a loaded entry with a count of zero, without running a load.
  entry->m_state = (Entry::kLoaded << Entry::kStateShift) | Entry::kRequestFlag;
  // Starts as true so that the check below proves the call writes false for an entry that is
  // already loaded.
  bool claimed = true;
  EXPECT_EQ(database.BeginEntryLoad(entry, claimed, 0), kResultSuccess);
  EXPECT_FALSE(claimed);
  EXPECT_EQ(database.BeginEntryLoad(entry, claimed, 0), kResultSuccess);
  EXPECT_EQ(entry->GetRefCount(), 2u);
  // Going from 2 to 1 must change neither the state nor the release queue.
  database.ReleaseEntry(entry);
  EXPECT_EQ(StateOf(entry), Entry::kLoaded);
  EXPECT_TRUE(database.GetCurrentReleaseQueue().IsEmpty());
  // Going from 1 to 0 turns the state into kUnreferenced and puts the entry on the current release
  // queue. The request flag shares the word and has to survive that change.
  database.ReleaseEntry(entry);
  EXPECT_EQ(StateOf(entry), Entry::kUnreferenced);
  EXPECT_NE(entry->GetStateWord() & Entry::kRequestFlag, 0u);  // kept
  EXPECT_EQ(database.GetCurrentReleaseQueue().Pop(), entry);
  EXPECT_TRUE(database.GetCurrentReleaseQueue().IsEmpty());
  // The count is already zero here, so this release is reported as an illegal refcount.
  database.ReleaseEntry(entry);
  EXPECT_TRUE(reports.HasAssertion("Illegal refcount"));
  EXPECT_EQ(entry->GetData(), nullptr);  // state 4: available, no report
  EXPECT_FALSE(reports.HasAssertion("Accessing Data on unavailable resource!"));
}

// Walks two entries through the states by hand. The claimed flag is reused between calls, so each
// check of it relies on BeginEntryLoad writing it on that call.
TEST(ResourceEntryDB, EntryStatesAnswerAsTheLoadRulesSay) {
  CapturedReports reports;
  EntryDB database;
  // New, no stream, no root location: missing, state stays 0 with the count raised.
  Entry* missing = database.FindOrCreateEntry(ID("missing.nif"));
  bool claimed = true;
  EXPECT_EQ(database.BeginEntryLoad(missing, claimed, Entry::kRequestFlag), kResultNotFound);
  EXPECT_FALSE(claimed);
  EXPECT_EQ(StateOf(missing), Entry::kNew);
  EXPECT_EQ(missing->GetRefCount(), 1u);
  // Pays back the reference that BeginEntryLoad took even though it answered kResultNotFound.
  database.ReleaseEntry(missing);

  // New without stream but with a root location: claimed, found later (state 1).
  NullLocation root;
  // With a root location the database can no longer rule the file out at once, so the search
  // itself becomes queued work.
  database.SetRootLocation(&root);
  Entry* later = database.FindOrCreateEntry(ID("later.nif"));
  EXPECT_EQ(database.BeginEntryLoad(later, claimed, Entry::kRequestFlag), kResultPending);
  EXPECT_TRUE(claimed);
  EXPECT_EQ(StateOf(later), Entry::kQueuedFind);
  // The flag passed as the third argument ends up in the entry's state word.
  EXPECT_NE(later->GetStateWord() & Entry::kRequestFlag, 0u);
  // Queued entries: pending without the claim.
  EXPECT_EQ(database.BeginEntryLoad(later, claimed, 0), kResultPending);
  EXPECT_FALSE(claimed);
  EXPECT_EQ(later->GetData(), nullptr);
  EXPECT_TRUE(reports.HasAssertion("Accessing Data on unavailable resource!"));
  EXPECT_FALSE(Entry::IsAvailable(later));

  // A load that produced nothing: state 5, and a later request claims again once a stream exists.
  database.SetEntryState(later);
  EXPECT_EQ(StateOf(later), Entry::kNoData);
  // Changing the state leaves the count alone: it is still 2 from the two pending calls above.
  EXPECT_EQ(later->GetRefCount(), 2u);
  // There is still no stream, so nothing can be claimed, yet this call also raises the count, to
  // 3.
  EXPECT_EQ(database.BeginEntryLoad(later, claimed, 0), kResultNotFound);
  later->ReplaceStream(new NullStream(false));
  EXPECT_EQ(database.BeginEntryLoad(later, claimed, 0), kResultPending);
  EXPECT_TRUE(claimed);
  EXPECT_EQ(StateOf(later), Entry::kQueued);
  // Four BeginEntryLoad calls were made on this entry: claimed, already queued, not found and
  // claimed again. Each added one reference, whatever its result, and the loop below gives all
  // four back.
  EXPECT_EQ(later->GetRefCount(), 4u);
  for (int i = 0; i < 4; ++i) database.ReleaseEntry(later);
}

// An entry keeps the first stream that is found for it, and later searches return that one without
// regard to the name they pass.
TEST(ResourceEntryDB, FindEntryStreamInstallsTheFirstStreamFound) {
  ResourceTest::TemporaryFolder folder;
  folder.Write("a.nif", "abc");
  LooseFileLocation location(folder.Path().c_str());
  EntryDB database;
  Entry* entry = database.FindOrCreateEntry(ID("a.nif"));
  StreamPtr stream;
  // A null name is an error only because the entry has no stream yet to answer with.
  EXPECT_EQ(FindEntryStream(entry, nullptr, &location, stream), kResultInvalidPath);
  // A failed search must not leave anything in the entry, or the next call would succeed for the
  // wrong reason.
  EXPECT_EQ(FindEntryStream(entry, "b.nif", &location, stream), kResultNotFound);
  ASSERT_EQ(FindEntryStream(entry, "a.nif", &location, stream), kResultSuccess);
  StreamPtr again;
  // No other.nif was written to the folder, so success here shows that the entry's own stream is
  // used before the location is asked.
  ASSERT_EQ(FindEntryStream(entry, "other.nif", &location, again), kResultSuccess);
  EXPECT_EQ(again.Get(), stream.Get());
  EXPECT_EQ(database.FindStreamByID(ID("a.nif"), again), kResultSuccess);
  EXPECT_EQ(again.Get(), stream.Get());
}

// The queue links entries through a field inside the entry, so an entry can be in one queue at a
// time and a second push has to be caught before it overwrites the link.
TEST(ResourceEntryDB, QueueingAQueuedEntryAndTearingDownQueuedEntriesAreReported) {
  CapturedReports reports;
  // The entries are declared outside the inner block so that they outlive the queue whose
  // destructor is being tested.
  Entry a, b;
  {
    EntryQueue queue;
    queue.Push(&a);
    queue.Push(&b);
    queue.Push(&a);
    EXPECT_TRUE(reports.HasAssertion("Trying to push already queued entry"));
    reports.Clear();
    queue.Push(&b);  // the tail, whose link is still null
    EXPECT_TRUE(reports.HasAssertion("Trying to push already queued entry"));
    // The queue is first in, first out, and the two refused pushes have not disturbed its order.
    // Only b is left when the block ends.
    EXPECT_EQ(queue.Pop(), &a);
  }
  EXPECT_TRUE(reports.HasAssertion("Destruction of non-empty queue"));
  // The queue was destroyed with b still in it, so b is unlinked by hand before it goes out of
  // scope.
  b.m_queueLink = nullptr;
}

// A post-flush item that asks to stay queued for a set number of passes and notes the pass number
// of each call.
class CountingItem : public IEntryDB::PostFlushNotify {
 public:
  explicit CountingItem(int keepFor) : m_keepFor(keepFor) {}
  bool Process() override {
    m_passes.push_back(m_currentPass);
    // Returning true keeps the item queued for the next pass. With m_keepFor 2, the calls see
    // sizes 1, 2 and 3 and return true, true and false, so there are three calls in all.
    return static_cast<int>(m_passes.size()) <= m_keepFor;
  }
  void Finish() override { ++m_finished; }
  int m_keepFor;
  int m_currentPass = 0;
  std::vector<int> m_passes;
  int m_finished = 0;
};

// Numbers the flush passes and stamps the current number on the watched item. This works because
// FlushPass runs before the items of the same pass are processed.
class PassCountingDB : public EntryDB {
 public:
  uint32_t FlushPass(void*) override {
    ++m_flushPasses;
    if (m_item != nullptr) m_item->m_currentPass = m_flushPasses;
    return 1;
  }
  int m_flushPasses = 0;
  CountingItem* m_item = nullptr;
};

TEST(ResourceEntryDB, PostFlushItemsThatStayQueuedAreProcessedInConsecutivePasses) {
  PassCountingDB database;
  CountingItem item(2);
  database.m_item = &item;
  database.QueuePostFlushNotify(&item, 0);
  // ProcessQueues adds up what FlushPass returns, and each pass returns 1 here, so 8 means eight
  // passes.
  EXPECT_EQ(database.ProcessQueues(nullptr), 8u);
  // Offset 0 puts the first call in pass 1; the item then moves on one pass at a time and is
  // finished once after its last call.
  EXPECT_EQ(item.m_passes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(item.m_finished, 1);

  CountingItem cancelled(5);
  database.m_item = &cancelled;
  database.QueuePostFlushNotify(&cancelled, 3);
  // A cancelled item must never reach Process, but Finish still has to run exactly once.
  cancelled.Cancel();
  database.ProcessQueues(nullptr);
  EXPECT_TRUE(cancelled.m_passes.empty());
  EXPECT_EQ(cancelled.m_finished, 1);
}

// RegisterStream: into the extension's database, else into the name cache.
TEST(ResourceNameCache, RegisteredStreamsAreFoundByNameAndIDAndClonedForEachCaller) {
  Initialize();
  StreamPtr registered(new NullStream(false));
  // The result tells where the stream went: false means the name cache, because no database is
  // registered for this extension yet.
  EXPECT_FALSE(RegisterStream("Sound\\Voice\\hello.lip", registered.Get()));
  EXPECT_EQ(GetNameCacheFileCount(), 1u);
  StreamPtr first, second;
  ASSERT_EQ(OpenStream("sound/voice/HELLO.LIP", first, 0), kResultSuccess);
  ASSERT_EQ(OpenStreamByID(ID("sound\\voice\\hello.lip"), second), kResultSuccess);
  // Neither caller gets the registered object itself, nor the other caller's, so opening or
  // reading one cannot move the position of another.
  EXPECT_NE(first.Get(), registered.Get());
  EXPECT_NE(first.Get(), second.Get());
  // Replacing releases the old stream.
  const uint32_t countBefore = registered->GetRefCount();
  RegisterStream("sound\\voice\\hello.lip", new NullStream(true));
  // Compared with the count taken just before, so the check does not depend on how many other
  // references exist. The cache must drop exactly one.
  EXPECT_EQ(registered->GetRefCount(), countBefore - 1);
  EXPECT_EQ(GetNameCacheFileCount(), 1u);
  ASSERT_EQ(OpenStream("sound\\voice\\hello.lip", first, 0), kResultSuccess);
  // The replacement was made writable and the first stream was not, so this shows which of them is
  // now being cloned.
  EXPECT_TRUE(first->IsWritable());

  EntryDB database;
  // From here on the extension belongs to the database, so the next registration returns true and
  // the cache count stays at 1.
  RegisterEntryDB(PackExtension("lip"), &database);
  EXPECT_TRUE(RegisterStream("sound\\voice\\other.lip", new NullStream(false)));
  EXPECT_TRUE(database.ContainsID(ID("sound\\voice\\other.lip")));
  EXPECT_EQ(GetNameCacheFileCount(), 1u);
  UnregisterEntryDB(PackExtension("lip"));
  EXPECT_FALSE(RegisterStream("sound\\voice\\third.lip", new NullStream(false)));
  // The entries and the opened streams are let go while the system is still up; the local pointers
  // would otherwise hold their streams past Shutdown.
  database.ClearEntries();
  first.Release();
  second.Release();
  Shutdown();
}

// Names are registered in lower case with backslashes and looked up in upper case with forward
// slashes, so the lookups also depend on the ID folding both.
TEST(ResourceNameCache, LookupsInManyFoldersFromManyThreadsFindWhatWasRegistered) {
  Initialize();
  for (int folder = 0; folder < 20; ++folder) {
    for (int file = 0; file < 20; ++file) {
      const std::string name = "f" + std::to_string(folder) + "\\" + std::to_string(file) + ".dat";
      RegisterStream(name.c_str(), new NullStream(false));
    }
  }
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&found, t] {
      for (int folder = 0; folder < 20; ++folder) {
        for (int file = 0; file < 20; ++file) {
          const std::string name = "F" + std::to_string(folder) + "/" + std::to_string(file) + ".DAT";
          StreamPtr stream;
          if (OpenStreamByID(ID(name.c_str()), stream) == kResultSuccess) ++found;
        }
      }
      (void)t;
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Four threads each look up 20 folders of 20 files, so a single miss on any thread shows as less
  // than 1600.
  EXPECT_EQ(found.load(), 4 * 400);
  Shutdown();
}

// Releases run on their threads while the release pass flips the selector:
// every released entry lands in exactly one of the two queues.
TEST(ResourceEntryDB, ReleasesWhileTheReleaseQueueFlipsLandInOneQueueEach) {
  constexpr int kEntries = 2000;
  EntryDB database;
  std::vector<Entry*> entries;
  for (int i = 0; i < kEntries; ++i) {
    Entry* entry = database.FindOrCreateEntry(ID(("r\\" + std::to_string(i) + ".nif").c_str()));
    // Loaded with a count of one, so that the single release below takes the entry to zero and
    // queues it.
    entry->m_state = (Entry::kLoaded << Entry::kStateShift) | 1;
    entries.push_back(entry);
  }
  // The first flag holds the releaser back until the selector has been flipped once; the second
  // keeps the flips going until the last release is through, so that the two overlap.
  std::atomic<bool> flipping{false};
  std::atomic<bool> done{false};
  std::thread releaser([&] {
    while (!flipping.load()) std::this_thread::yield();
    for (Entry* entry : entries) database.ReleaseEntry(entry);
    done = true;
  });
  // The body has to run at least once, because the releaser waits for the flag that is set inside
  // it.
  do {
    const uint32_t selector = database.ToggleReleaseQueue();
    // Only this thread flips the selector, so the returned value still names the current queue
    // when it is compared.
    EXPECT_EQ(&database.GetCurrentReleaseQueue(), &database.GetReleaseQueue(selector));
    flipping = true;
  } while (!done.load());
  // The queues are emptied after the join, when no push can still be under way.
  releaser.join();
  int popped = 0;
  for (uint32_t queue = 0; queue < 2; ++queue) {
    while (Entry* entry = database.GetReleaseQueue(queue).Pop()) {
      EXPECT_EQ(StateOf(entry), Entry::kUnreferenced);
      ++popped;
    }
  }
  // A lost entry would make the sum too small and one that was queued twice would make it too
  // large.
  EXPECT_EQ(popped, kEntries);
}

// Writes its name into a journal shared with the database, so passes and items appear in one
// sequence. Returning false from Process means each item is called once.
class JournalItem : public IEntryDB::PostFlushNotify {
 public:
  JournalItem(const char* name, std::vector<std::string>* journal) : m_name(name), m_journal(journal) {}
  bool Process() override {
    m_journal->push_back(m_name);
    return false;
  }
  void Finish() override {}
  std::string m_name;
  std::vector<std::string>* m_journal;
};

class PassJournalDB : public EntryDB {
 public:
  uint32_t FlushPass(void*) override {
    m_journal.push_back("pass");
    return 0;
  }
  std::vector<std::string> m_journal;
};

TEST(ResourceEntryDB, PromoteMovesPostFlushItemsUpToTheLimitOntoTheNextStripeInStripeOrder) {
  PassJournalDB database;
  // The items write into the database's journal and are declared after it, so the journal outlives
  // them.
  JournalItem now("now", &database.m_journal), one("one", &database.m_journal), two("two", &database.m_journal),
      twoLater("two later", &database.m_journal), three("three", &database.m_journal);
  // Queued out of order on purpose: the offset must decide the pass, and items with equal offsets
  // must keep the order in which they were queued.
  database.QueuePostFlushNotify(&two, 2);
  database.QueuePostFlushNotify(&three, 3);
  database.QueuePostFlushNotify(&now, 0);
  database.QueuePostFlushNotify(&twoLater, 2);
  database.QueuePostFlushNotify(&one, 1);
  IEntryDB& base = database;
  base.Promote(1, 1);  // nothing
  base.Promote(2, 0);  // offsets 1 and 2 move to the next stripe; 3 stays
  database.ProcessQueues(nullptr);
  // Without the promotion, one would run in the second pass and both items at offset 2 in the
  // third. Promoted, they join the first pass behind the item already there, while three still
  // waits for the fourth of the eight passes.
  EXPECT_EQ(database.m_journal, (std::vector<std::string>{"pass", "now", "one", "two", "two later", "pass", "pass",
                                                          "pass", "three", "pass", "pass", "pass", "pass"}));
}

TEST(ResourceEntryDB, TheIOManagerCountsAsActiveOnlyOnOtherThreadsAndOnlyWhileItsFlagIsSet) {
  uint32_t otherThread = 0;
  // Takes a real ID from another thread. The join makes the value visible here, and it cannot
  // equal the ID of this thread, which is still running.
  std::thread([&] { otherThread = GetCurrentThreadId(); }).join();
  const struct {
    uint32_t ioThread;  // 0: none registered, 1: this thread
    bool active;
    bool expected;
  } cases[] = {{0, true, false}, {2, false, false}, {2, true, true}, {1, true, false}};
  for (const auto& c : cases) {
    SetIOThread(c.ioThread == 1 ? GetCurrentThreadId() : c.ioThread == 2 ? otherThread : 0);
    SetIOManagerActive(c.active);
    // The plain query reports the flag alone; only the one below also compares threads.
    EXPECT_EQ(IsIOManagerActive(), c.active);
    EXPECT_EQ(IOManagerActiveOnOtherThread(), c.expected) << c.ioThread << " " << c.active;
  }
  // Both settings are global, so they are put back for the tests that run afterwards.
  SetIOThread(0);
  SetIOManagerActive(false);
}

}  // namespace
