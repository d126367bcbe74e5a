/*
 * Takes queued files and resource collections through their whole life: queueing, finishing in a
 * parent and child tree, being cancelled, and completing inside QueueMe, through the database's
 * own queue or on the worker thread. The fixture puts a fresh IOManager into the singleton before
 * each test. Several tests drive the states by hand on the test thread, or pause the manager, so
 * that the order of events is fixed. The counting subclasses record the callbacks, and TearDown
 * fails a test that leaves a captured report behind.
 */
#include "QXMain/QueuedFile.h"

#include "LoadingDBTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXQueuedResourceCollection.h"
#include "TaskTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using QXResource::Entry;
using QXResource::ID;

namespace {

constexpr int kTestContext = 12;

// A queued file that counts its steps and its end.
class CountingFile : public QueuedFile {
 public:
  CountingFile(QueuedFile* parent, std::atomic<int>* destroyed) : QueuedFile(1, parent), m_destroyed(destroyed) {}
  // The counter belongs to the test and not to the file, because it is read after the file is
  // gone.
  ~CountingFile() override { m_destroyed->fetch_add(1); }
  void OnFilesLoaded() override { m_filesLoaded.fetch_add(1); }
  void OnComplete() override { m_completes.fetch_add(1); }
  // What the worker's FinishTask does around Finish.
  void FinishAsWorker() {
    SetState(kStateFinishing);
    Finish();
    SetState(kStateFinished);
  }
  std::atomic<int>* m_destroyed;
  std::atomic<int> m_filesLoaded{0};
  std::atomic<int> m_completes{0};
};

using Collection = QXQueuedResourceCollection<TestDB, 2>;

class CountingCollection : public Collection {
 public:
  CountingCollection(TestDB* db, QueuedFile* parent) : Collection(db, 1, parent) {}
  void OnCollectionComplete() override { m_completes.fetch_add(1); }
  std::atomic<int> m_completes{0};
};

class QueuedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPerformanceFrequency();
    m_manager = std::make_unique<IOManager>();
    IOManager::SetSingleton(m_manager.get());
  }
  // The manager goes first, so that a report raised while it shuts down is still seen by the check
  // that follows.
  void TearDown() override {
    m_manager.reset();
    EXPECT_TRUE(m_capture.Reports().empty());
  }

  // A request of the collection's database, added to the collection.
  void AddRequest(Collection* collection, TestDB& db, const char* name) {
    const ID id(name);
    QXEntryHandle handle;
    const uint8_t parameters[QXLoadingEntryDB::kParameterBytes] = {};
    // The request takes the collection's own priority, and its result travels with the handle into
    // AddRequest. An entry that is already loaded adds nothing to GetPending, while one still to
    // be loaded adds 1.
    const uint32_t result = db.Request(id, parameters, name, collection->GetPriority(), false, 0, handle);
    collection->AddRequest(handle, name, result);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  AssertionCapture m_capture;
  MemoryContextTracker m_context{kTestContext, true, __FILE__, __LINE__};
  std::unique_ptr<IOManager> m_manager;
  std::atomic<int> m_destroyed{0};
};

}  // namespace

TEST_F(QueuedFileTest, AParentCompletesAfterItsLastChildAndItsOwnFinish) {
  NiPointer<CountingFile> parent(new CountingFile(nullptr, &m_destroyed));
  // Passing the parent to the constructor is enough to register a child; the count of 3 below
  // needs no further call.
  NiPointer<CountingFile> children[3] = {new CountingFile(parent, &m_destroyed),
                                         new CountingFile(parent, &m_destroyed),
                                         new CountingFile(parent, &m_destroyed)};
  EXPECT_EQ(parent->GetChildCount(), 3u);
  parent->QueueMe();
  EXPECT_EQ(parent->GetFileState(), QueuedFile::kFileQueued);
  // A file without children goes straight on to loaded, whereas the parent above stays queued
  // because three children are outstanding.
  for (NiPointer<CountingFile>& child : children) {
    child->QueueMe();
    EXPECT_EQ(child->GetFileState(), QueuedFile::kFileLoaded);  // waits for its task
  }
  // Two of the three children and the parent itself are done here. That is 2 of 3, so the parent
  // must not move on, and neither of its callbacks may have run.
  children[0]->FinishAsWorker();
  children[1]->FinishAsWorker();
  parent->FinishAsWorker();
  EXPECT_EQ(parent->GetFinishedChildCount(), 2u);
  EXPECT_EQ(parent->GetFileState(), QueuedFile::kFileQueued);
  EXPECT_EQ(parent->m_filesLoaded.load(), 0);

  // The last child's Finish carries the parent through loaded to complete within this same call;
  // each parent callback has then run exactly once.
  children[2]->FinishAsWorker();
  EXPECT_EQ(parent->GetFileState(), QueuedFile::kFileComplete);
  EXPECT_EQ(parent->m_filesLoaded.load(), 1);
  EXPECT_EQ(parent->m_completes.load(), 1);
  for (NiPointer<CountingFile>& child : children) {
    EXPECT_EQ(child->m_completes.load(), 1);
    // Completion also clears the link from child to parent. Without that the references would form
    // a circle, and the count of destroyed files below would stay short of 4 (one parent and three
    // children).
    EXPECT_EQ(child->GetParent(), nullptr);
  }
  parent = nullptr;
  for (NiPointer<CountingFile>& child : children) child = nullptr;
  EXPECT_EQ(m_destroyed.load(), 4);
}

TEST_F(QueuedFileTest, QueueMeTwiceIsReportedAndChangesNothing) {
  NiPointer<CountingFile> file(new CountingFile(nullptr, &m_destroyed));
  file->QueueMe();
  // The state is read after the first QueueMe, so the comparison shows that the second call was
  // refused and did not restart anything.
  const int32_t state = file->GetFileState();
  file->QueueMe();
  EXPECT_EQ(file->GetFileState(), state);
  EXPECT_EQ(m_capture.Count("Calling QueueMe in a state where it is not allowed."), 1);
  file->BeginQueueing();
  EXPECT_EQ(m_capture.Count("Begining queuing in state where that is not allowed"), 1);
  // Both reports were expected; left in place they would fail the check in TearDown.
  m_capture.Clear();
}

TEST_F(QueuedFileTest, CancellingAParentCancelsItsChildrenAndTheyLetGoOfIt) {
  NiPointer<CountingFile> parent(new CountingFile(nullptr, &m_destroyed));
  NiPointer<CountingFile> child(new CountingFile(parent, &m_destroyed));
  NiPointer<CountingFile> grandchild(new CountingFile(child, &m_destroyed));
  // Only the root is cancelled by hand. The call has to travel down two levels, and each file must
  // drop its parent link on the way.
  m_manager->CancelTask(parent, nullptr);
  for (CountingFile* file : {parent.operator CountingFile*(), child.operator CountingFile*(),
                             grandchild.operator CountingFile*()}) {
    EXPECT_EQ(file->GetState(), QXTask::kStateCancelled);
    EXPECT_EQ(file->GetParent(), nullptr);
  }
}

// The second argument of CancelTask names who is asking. A stranger cannot take a file away from
// the parent that still wants it, in contrast to the null used for an outright cancel.
TEST_F(QueuedFileTest, AFileCancelledByAnotherTaskStaysWantedByItsParent) {
  NiPointer<CountingFile> parent(new CountingFile(nullptr, &m_destroyed));
  NiPointer<CountingFile> stranger(new CountingFile(nullptr, &m_destroyed));
  NiPointer<CountingFile> fresh(new CountingFile(parent, &m_destroyed));
  NiPointer<CountingFile> queued(new CountingFile(parent, &m_destroyed));
  // With the worker paused, the queued file cannot be picked up between the calls and the checks.
  m_manager->Pause();
  ASSERT_TRUE(m_manager->AddTask(queued));
  // This child was not queued yet, so it simply remains new.
  m_manager->CancelTask(fresh, stranger);
  EXPECT_EQ(fresh->GetState(), QXTask::kStateNew);
  m_manager->CancelTask(queued, stranger);
  EXPECT_EQ(queued->GetState(), QXTask::kStateQueued);  // queued again
  // Still exactly one task: the file was put back, not added a second time.
  EXPECT_EQ(m_manager->GetCount(), 1);
  EXPECT_EQ(queued->GetParent(), parent);
  m_manager->CancelAll();
  m_manager->Resume();
  // Parent and children hold each other until the parent lets them go.
  m_manager->CancelTask(parent, nullptr);
  EXPECT_EQ(fresh->GetParent(), nullptr);
}

TEST_F(QueuedFileTest, ACollectionWhoseRequestsAreAllLoadedCompletesInsideQueueMe) {
  TestDB db;
  db.AddFile("meshes\\there.nif", 1);
  QXEntryHandle loaded;
  const uint8_t parameters[QXLoadingEntryDB::kParameterBytes] = {};
  // Loads the entry beforehand, so the request made below is satisfied at once and leaves nothing
  // pending.
  ASSERT_EQ(db.Demand(ID("meshes\\there.nif"), parameters, nullptr, false, 0, loaded), 0u);
  NiPointer<CountingFile> parent(new CountingFile(nullptr, &m_destroyed));
  NiPointer<CountingCollection> collection(new CountingCollection(&db, parent));
  // A collection is queueing from construction on, so it stays open for requests until QueueMe,
  // even when none of them is pending.
  EXPECT_TRUE(collection->IsQueueing());
  AddRequest(collection, db, "meshes\\there.nif");
  EXPECT_EQ(collection->GetPending(), 0);
  collection->QueueMe();
  EXPECT_EQ(collection->GetFileState(), QueuedFile::kFileComplete);
  EXPECT_EQ(collection->GetState(), QXTask::kStateFinished);
  EXPECT_EQ(collection->m_completes.load(), 1);
  // Only the collection's end is counted here; the parent itself was neither queued nor finished.
  EXPECT_EQ(parent->GetFinishedChildCount(), 1u);
  // The collection completed without passing through the manager, so no task is left there.
  EXPECT_EQ(m_manager->GetCount(), 0);
  char description[64];
  collection->GetDescription(description, sizeof(description));
  EXPECT_STREQ(description, "Queued resource collection");
}

TEST_F(QueuedFileTest, ACollectionCompletesThroughItsDatabasesQueueWhileTheWorkerIsPaused) {
  TestDB db;
  db.AddFile("meshes\\later.nif", 1);
  NiPointer<CountingCollection> collection(new CountingCollection(&db, nullptr));
  AddRequest(collection, db, "meshes\\later.nif");
  EXPECT_EQ(collection->GetPending(), 1);
  // Keeps the worker out, so that only the ProcessQueues call below can complete the collection.
  m_manager->Pause();
  collection->QueueMe();
  EXPECT_EQ(collection->GetState(), QXTask::kStateQueued);
  EXPECT_EQ(m_manager->GetCount(), 1);
  EXPECT_EQ(collection->GetRefCount(), 3u);  // this test, the map, the post-flush queue

  db.ProcessQueues(nullptr);  // loads the entry, then the item completes the collection
  EXPECT_EQ(collection->GetFileState(), QueuedFile::kFileComplete);
  EXPECT_EQ(collection->GetState(), QXTask::kStateFinished);
  EXPECT_FALSE(collection->IsInMap());
  EXPECT_EQ(m_manager->GetCount(), 0);
  EXPECT_EQ(collection->m_completes.load(), 1);
  m_manager->Resume();
  m_manager.reset();  // frees unlinked map nodes
  // Of the three references counted above, those of the map and the post-flush queue are gone and
  // only the test's own is left. The manager has to be destroyed before this check, since an
  // unlinked node can still hold its reference until then.
  EXPECT_EQ(collection->GetRefCount(), 1u);
}

TEST_F(QueuedFileTest, ACollectionCompletesOnTheWorker) {
  TestDB db;
  m_manager->RegisterEntryDB(&db);
  // Declared before the parent pointer, so it outlives the file that counts into it.
  std::atomic<int> parentDestroyed{0};
  NiPointer<CountingFile> parent(new CountingFile(nullptr, &parentDestroyed));
  // Queueing until QueueMe: the worker may complete the child first, which
  // would otherwise finish the still-new parent before it is queued.
  parent->BeginQueueing();
  {
    QXAutoQueuedResourceCollection<CountingCollection> scope;
    for (const char* name : {"meshes\\w1.nif", "meshes\\w2.nif"}) {
      db.AddFile(name, 1);
      // Get is called once per name but returns the same collection each time, which is why the
      // request count below is 2.
      AddRequest(scope.Get(&db, parent), db, name);
    }
    EXPECT_EQ(scope.Peek()->GetRequestCount(), 2u);
  }  // queued here
  // Ends the queueing begun above; AddTask then hands the parent to the worker for its own finish,
  // which completion needs besides the child's.
  parent->QueueMe();
  ASSERT_TRUE(m_manager->AddTask(parent));
  m_manager->WaitForCompletion(1);
  // Waits on the file state itself, as the parent is complete only after both the collection and
  // its own task have ended, in whichever order.
  ASSERT_TRUE(WaitUntil([&] { return parent->GetFileState() == QueuedFile::kFileComplete; }));
  EXPECT_EQ(parent->m_completes.load(), 1);
  EXPECT_EQ(db.LoadOrder().size(), 2u);
  // The database is a local and dies at the end of this body, before TearDown would stop the
  // worker that has it registered.
  m_manager.reset();  // the worker stops before the database goes
}
