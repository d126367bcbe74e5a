// Loading tasks of animation graph managers: the state word's one-time
// moves (a direct creation and the files-loaded path raced make one
// manager), the batch of a project's files from its clip data, and the
// reference task that drops a reference's manager as it is made.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/Animation/QueuedReferenceAnimationTask.h"
#include "QRNShared/Animation/WeaponAnimationGraphManagerHolder.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "tests/QXAnimation/SampleBehaviorProjectFixture.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// A weapon holder that counts the managers made for it and the failed projects.
class CountingHolder : public WeaponAnimationGraphManagerHolder {
 public:
  // Called on whichever thread makes the manager, hence the atomic counter. m_failures is plain
  // because it is read only where no second thread runs.
  void PostCreateAnimationGraphManager(const QXAnimationGraphManagerPtr&) override { ++m_managers; }
  void OnAnimationGraphInitFailed() override { ++m_failures; }
  std::atomic<int> m_managers{0};
  int m_failures = 0;
};

class HolderTask : public IAnimationGraphManagerLoadingTask {
 public:
  // The holder is kept as a raw pointer and not owned, so it must outlive the task; the tests
  // declare it first for that reason.
  HolderTask(IAnimationGraphManagerHolder* holder, const QXString* paths, uint32_t count)
      : IAnimationGraphManagerLoadingTask(paths, count, 3), m_holder(holder) {}
  IAnimationGraphManagerHolder* GetHolder() override { return m_holder; }

 private:
  IAnimationGraphManagerHolder* m_holder;
};

class AnimationGraphLoadingTaskTest : public SampleBehaviorProjectFixture {
 protected:
  void SetUp() override {
    SampleBehaviorProjectFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // looked for here before going on.
    if (HasFatalFailure()) return;
    AnimationClipDataSingleton::Create();
  }
  void TearDown() override {
    AnimationClipDataSingleton::Destroy();
    SampleBehaviorProjectFixture::TearDown();
  }
  // Queued files record the memory context they were made in.
  MemoryContextTracker m_context{55, true, __FILE__, __LINE__};
};

TEST_F(AnimationGraphLoadingTaskTest, AManagerIsMadeOnceFromTheGoodPathsWhicheverWayGetsThereFirst) {
  CountingHolder holder;
  // The bad path comes first to show that its failure does not stop the good one: the result is
  // one failure callback and one manager with a single graph.
  const QXString paths[] = {QXString("Actors\\Missing\\Missing.hkx"), QXString(SampleData::kSampleBehaviorProject)};
  HolderTask task(&holder, paths, 2);
  EXPECT_EQ(task.GetState(), IAnimationGraphManagerLoadingTask::kIdle);
  EXPECT_TRUE(task.CreateGraphManagerNow());
  EXPECT_EQ(task.GetState(), IAnimationGraphManagerLoadingTask::kDone);
  QXAnimationGraphManagerPtr manager;
  ASSERT_TRUE(holder.GetAnimationGraphManager(manager));
  EXPECT_EQ(manager->GetGraphCount(), 1u);
  EXPECT_EQ(holder.m_failures, 1);
  EXPECT_EQ(m_messages->CountWarnings("There was a problem loading the project data or behavior graph for"), 1);
  // Once the state is kDone, the direct call and both steps of the files-loaded path must do
  // nothing, so the manager count stays at 1.
  EXPECT_FALSE(task.CreateGraphManagerNow()) << "the task has run";
  task.OnCollectionComplete();
  EXPECT_FALSE(task.RunInBackground());
  EXPECT_EQ(holder.m_managers.load(), 1);

  // The files-loaded callback racing a direct call: one of them makes the manager.
  for (int round = 0; round < 20; ++round) {
    // A task runs only once, so each round needs a fresh holder and task.
    CountingHolder raced;
    const QXString one[] = {QXString(SampleData::kSampleBehaviorProject)};
    HolderTask racing(&raced, one, 1);
    // The lambda captures racing and raced by reference, so the thread must be joined before they
    // go out of scope and before the count is read.
    std::thread loader([&] {
      // The fixture's tracker was made on the main thread; the loader thread sets up a context of
      // its own.
      MemoryContextTracker context(55, true, __FILE__, __LINE__);
      racing.OnCollectionComplete();
      racing.RunInBackground();
    });
    racing.CreateGraphManagerNow();
    loader.join();
    // Which side wins is left open. Only the single manager and the final state are checked, so
    // the test does not depend on timing.
    EXPECT_EQ(raced.m_managers.load(), 1) << round;
    EXPECT_EQ(racing.GetState(), IAnimationGraphManagerLoadingTask::kDone);
  }
}

TEST_F(AnimationGraphLoadingTaskTest, AProjectsBatchHoldsItsFileAndTheFilesItsClipDataLists) {
  // The project record is put into the clip data directly, so no text files are needed.
  AnimationClipProjectRecordPtr project(new AnimationClipProjectRecord);
  project->m_files.Add(QXFixedString("Characters\\SampleCharacter.hkx"));
  project->m_files.Add(QXFixedString("Behaviors\\..\\Behaviors\\SampleRoot.hkx"));
  AnimationClipDataSingleton::GetSingleton()->SetTextProject("Sample", project);

  CountingHolder holder;
  const QXString paths[] = {QXString(SampleData::kSampleBehaviorProject)};
  HolderTask task(&holder, paths, 1);
  task.QueueFiles();
  // One request for the project file and one for each of the two listed files. Listed names are
  // relative to the project's folder, and "Behaviors\..\Behaviors" collapses to "Behaviors".
  ASSERT_EQ(task.GetRequestCount(), 3u);
  EXPECT_STREQ(task.GetRequest(0).m_path.c_str(), SampleData::kSampleBehaviorProject);
  EXPECT_STREQ(task.GetRequest(1).m_path.c_str(), "Actors\\Sample\\Characters\\SampleCharacter.hkx");
  EXPECT_STREQ(task.GetRequest(2).m_path.c_str(), "Actors\\Sample\\Behaviors\\SampleRoot.hkx") << "normalised";

  // A name without extension is queued alone; an empty first path queues nothing.
  HolderTask plain(&holder, paths, 1);
  QXFixedString name;
  // False does not mean that nothing was queued: the named file itself is still in the batch.
  EXPECT_FALSE(IAnimationGraphManagerLoadingTask::QueueProjectFiles("Actors\\Sample\\Sample", plain, name));
  EXPECT_EQ(plain.GetRequestCount(), 1u);
  // The second path is good, but an empty first one stops the whole batch.
  const QXString emptyFirst[] = {QXString(""), QXString(SampleData::kSampleBehaviorProject)};
  HolderTask none(&holder, emptyFirst, 2);
  none.QueueFiles();
  EXPECT_EQ(none.GetRequestCount(), 0u);
  // Queueing alone makes no manager, for any of the three tasks.
  EXPECT_EQ(holder.m_managers.load(), 0);
}

TEST_F(AnimationGraphLoadingTaskTest, AReferenceTaskDropsTheReferencesManagerEvenWhenNeverRun) {
  QRNObjectREFR reference;
  QXAnimationGraphManager::GraphArray graphs;
  QXhkbAnimationGraphPtr graph;
  // The reference needs a manager of its own first, or the drop below would prove nothing.
  reference.ConstructAnimationGraph(graph);
  graphs.Add(graph);
  ASSERT_TRUE(reference.ChangeAnimationGraphManager(QXAnimationGraphManagerPtr(new QXAnimationGraphManager(graphs))));
  ASSERT_TRUE(reference.HasAnimationGraphManager());
  {
    // Constructing the task is what drops the manager. The inner scope then destroys the task
    // without running it.
    AnimationSystemUtils::QueuedReferenceAnimationTask task(&reference, nullptr, 0, 3);
    EXPECT_FALSE(reference.HasAnimationGraphManager());
    EXPECT_EQ(task.GetHolder(), &reference);
  }
  // A null reference is reported once, but the task is still built and usable.
  AnimationSystemUtils::QueuedReferenceAnimationTask orphan(nullptr, nullptr, 0, 3);
  EXPECT_EQ(m_reports->Count("This should only work on non-null refr smart pointers."), 1);
  EXPECT_EQ(orphan.GetHolder(), nullptr);
  // True means that this call was the one to run the task, not that a manager exists.
  EXPECT_TRUE(orphan.CreateGraphManagerNow()) << "nothing to make it for, but the task has run";
}

}  // namespace
