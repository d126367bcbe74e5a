// The model loader's task slots: the head task's dispatch by task state and
// the character's own background load with the thread's loading mark.

#include "QRNShared/FileIO/QueuedHead.h"
#include "QRNShared/FileIO/QueuedReference.h"

#include "QRNShared/FormsTestSupport.h"
#include "QXCore/Memory/ThreadLocalRecord.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/IOManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives queued load tasks against an IOManager built fresh for each test. The fixture publishes
// the manager as the singleton before a test body runs, and teardown waits for outstanding work
// before destroying it. One test pauses the manager to look at a dispatched head task while it is
// still queued; the other runs the background step directly on the test's own thread, where a
// probe subclass notes the thread-local mark.
class QueuedTaskForwardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPerformanceFrequency();
    m_manager = std::make_unique<IOManager>();
    IOManager::SetSingleton(m_manager.get());
  }
  void TearDown() override {
    m_manager->WaitForCompletion(5);
    m_manager.reset();
  }
  ReportCapture m_reports;
  std::unique_ptr<IOManager> m_manager;
};

// Records the thread's loading mark during the character step.
class ProbeCharacter : public QueuedCharacter {
 public:
  ProbeCharacter() : QueuedCharacter(nullptr, 2) { m_model = new NiNode; }
  void LoadCharacterInBackground() override {
    ++m_steps;
    // Copied here because the mark is cleared again before RunInBackground returns, so the test
    // could not read it afterwards.
    m_rootDuringStep = ThreadLocalRecord::Get().m_loading3DRoot;
  }
  int m_steps = 0;
  NiAVObject* m_rootDuringStep = nullptr;
};

}  // namespace

TEST_F(QueuedTaskForwardingTest, HeadTaskIsHandedToTheManagerOnlyWhileNew) {
  // While the manager is paused, the dispatched task stays queued; with work running it could
  // already be finished when its state is read.
  ASSERT_TRUE(m_manager->Pause());
  NiPointer<QueuedHead> fresh = new QueuedHead(2, nullptr);
  ASSERT_EQ(fresh->GetState(), QXTask::kStateNew);
  fresh->Dispatch();
  EXPECT_EQ(fresh->GetState(), QXTask::kStateQueued);

  // In each of these states Dispatch must leave the task as it is.
  for (int32_t state : {QXTask::kStateRunning, QXTask::kStateFinished, QXTask::kStateCancelled}) {
    NiPointer<QueuedHead> head = new QueuedHead(2, nullptr);
    head->SetState(state);
    head->Dispatch();
    EXPECT_EQ(head->GetState(), state);
  }
  ASSERT_TRUE(m_manager->Resume());
  m_manager->WaitForCompletion(5);
  EXPECT_EQ(fresh->GetState(), QXTask::kStateFinished);
}

TEST_F(QueuedTaskForwardingTest, CharacterRunsItsOwnBackgroundLoadWithTheThreadMarkSet) {
  EXPECT_EQ(ThreadLocalRecord::Get().m_loadingReference, nullptr);
  EXPECT_EQ(ThreadLocalRecord::Get().m_loading3DRoot, nullptr);
  NiPointer<ProbeCharacter> character = new ProbeCharacter;
  QueuedReference* task = character;
  EXPECT_TRUE(task->RunInBackground());
  EXPECT_EQ(character->m_steps, 1);
  ASSERT_NE(character->GetLoaded3D(), nullptr);
  EXPECT_EQ(character->m_rootDuringStep, character->GetLoaded3D());
  // Both fields are cleared after the step.
  EXPECT_EQ(ThreadLocalRecord::Get().m_loadingReference, nullptr);
  EXPECT_EQ(ThreadLocalRecord::Get().m_loading3DRoot, nullptr);
  character->ClearLoaded3D();

  // A cancelled task loads nothing and skips the step.
  NiPointer<ProbeCharacter> cancelled = new ProbeCharacter;
  cancelled->Cancel();
  EXPECT_FALSE(cancelled->RunInBackground());
  EXPECT_EQ(cancelled->m_steps, 0);
}
