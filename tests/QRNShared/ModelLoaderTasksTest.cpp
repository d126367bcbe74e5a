// The model loader's task kinds and tables: characters, deferred requests,
// character parts and temporary effects.

#include "QRNShared/FileIO/ModelLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "QRNShared/FileIO/QueuedReference.h"
#include "QRNShared/FileIO/QueuedTempEffect.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

class ModelLoaderTasksTest : public WorldTest::WorldFixture {
 protected:
  // Loads the one cell directly instead of moving the world's centre, so no grid of neighbours
  // queues models of its own.
  QRNObjectCELL* LoadedCell() {
    QRN* world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    QRNObjectCELL* cell = Cell(0, 0);
    cell->Create3D();
    return cell;
  }
  // Pauses the I/O manager and queues the reference; its task.
  static QueuedReference* QueuePaused(QRNObjectREFR* reference) {
    // The pause comes first, or the task could finish before it is looked up. The caller has to
    // resume the manager before waiting for models. EXPECT is used because ASSERT needs a function
    // that returns void.
    EXPECT_TRUE(IOManager::GetSingleton()->Pause());
    ModelLoader::GetSingleton()->QueueReference(reference, 2, false);
    return ModelLoader::GetSingleton()->FindQueuedTask(reference);
  }
};

// An NPC with actor base data and a model.
class TestActor : public QRNBoundObject, public QRNActorBaseData {
 public:
  // The form type marks the object as an NPC, and the second base supplies the template that the
  // loader looks at.
  TestActor() : QRNBoundObject(kFormTypeNPC_) { SetModelPath("Box.nif"); }
};

// A task whose start the test counts.
class CountingIOTask : public IOTask {
 public:
  // Run and Finish do nothing, so this task only serves as a table entry whose state can be read.
  CountingIOTask() : IOTask(2) {}
  void Run() override {}
  void Finish() override {}
};

// A temporary effect that records its steps and the threads they ran on.
class ProbeEffect : public QXTempEffect {
 public:
  ProbeEffect() : QXTempEffect(2.0f, 7) {}
  void Initialize() override {
    m_builtOn = std::this_thread::get_id();
    QXTempEffect::Initialize();
    // Set last: a test that sees the flag through WaitFor may then read m_builtOn, which is not
    // atomic itself.
    m_built.store(true);
  }
  // The counter is a plain int, because Attach runs on the thread that also reads it.
  void Attach() override { ++m_attached; }
  std::atomic<bool> m_built{false};
  std::thread::id m_builtOn;
  int m_attached = 0;
};

bool WaitFor(const std::atomic<bool>& flag) {
  // Sleeps at most 2000 times for a millisecond, so a stuck thread fails the test instead of
  // hanging it. The last load still counts a flag set during the final sleep.
  for (int i = 0; i < 2000 && !flag.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return flag.load();
}

}  // namespace

TEST_F(ModelLoaderTasksTest, NPCsGetACharacterTaskWithABipedUnlessTheirTemplateIsLeveled) {
  QRNObjectCELL* cell = LoadedCell();
  auto* actor = new TestActor();
  (*m_handler)->AddForm(actor);
  auto* leveledList = new QRNBoundObject(kFormTypeLVLN);
  (*m_handler)->AddForm(leveledList);
  auto* leveled = new TestActor();
  // The template is set before the reference is placed and queued, since the kind of task is
  // chosen when it is queued.
  leveled->SetTemplate(leveledList);
  (*m_handler)->AddForm(leveled);
  QRNObjectREFR* person = Place(cell, actor);
  QRNObjectREFR* stranger = Place(cell, leveled);
  QRNObjectREFR* box = Place(cell, MakeStatic("Box", "Box.nif"));
  IOManager* manager = IOManager::GetSingleton();
  // While the manager is paused the tasks stay in the table and can be looked up.
  ASSERT_TRUE(manager->Pause());
  ModelLoader* loader = ModelLoader::GetSingleton();
  for (QRNObjectREFR* reference : {person, stranger, box}) loader->QueueReference(reference, 2, false);
  EXPECT_NE(dynamic_cast<QueuedCharacter*>(loader->FindQueuedTask(person)), nullptr);
  EXPECT_EQ(dynamic_cast<QueuedCharacter*>(loader->FindQueuedTask(stranger)), nullptr);
  // The cast above gives null for a missing task too. This check shows that the stranger does have
  // a task, just not a character one.
  EXPECT_NE(loader->FindQueuedTask(stranger), nullptr);
  EXPECT_EQ(dynamic_cast<QueuedCharacter*>(loader->FindQueuedTask(box)), nullptr);
  // No model has loaded yet, so the biped is made while the reference is being queued.
  EXPECT_TRUE(bool(*person->GetExtraDataList().GetBiped()));
  EXPECT_FALSE(bool(*box->GetExtraDataList().GetBiped()));
  ASSERT_TRUE(manager->Resume());
  WaitForModels();
}

TEST_F(ModelLoaderTasksTest, CancellingAReferenceDropsItsDeferredEntryAndCancelsItsPartsTask) {
  QRNObjectCELL* cell = LoadedCell();
  QRNObjectREFR* reference = Place(cell, MakeStatic("Box", "Box.nif"));
  IOManager* manager = IOManager::GetSingleton();
  ModelLoader* loader = ModelLoader::GetSingleton();
  QueuedReference* task = QueuePaused(reference);
  ASSERT_NE(task, nullptr);
  loader->DeferRequests(task);
  loader->DeferRequests(task);  // one entry per reference
  EXPECT_EQ(loader->GetDeferredCount(), 1u);
  NiPointer<CountingIOTask> parts = new CountingIOTask();
  // The table of parts tasks is keyed by the value of the reference's handle, not by the task or
  // the pointer.
  loader->SetCharacterPartsTask(task->GetHandle().GetValue(), parts);
  EXPECT_EQ(loader->FindCharacterPartsTask(task->GetHandle().GetValue()), parts);
  // One call has to clear both tables. An entry left behind would start work again for a reference
  // that no longer wants it.
  loader->CancelReference(reference);
  EXPECT_EQ(loader->GetDeferredCount(), 0u);
  EXPECT_EQ(loader->FindCharacterPartsTask(task->GetHandle().GetValue()), nullptr);
  // The test's own pointer keeps the task alive after the table lets go of it, so its state can
  // still be read.
  EXPECT_EQ(parts->GetState(), QXTask::kStateCancelled);
  ASSERT_TRUE(manager->Resume());
  WaitForModels();
  EXPECT_EQ(reference->Get3D(), nullptr);
}

TEST_F(ModelLoaderTasksTest, TheFrameStepStartsDeferredRequestsAgainUntilTheTableIsEmpty) {
  QRNObjectCELL* cell = LoadedCell();
  cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
  QRNObjectREFR* reference = Place(cell, MakeStatic("Box", "Box.nif"));
  IOManager* manager = IOManager::GetSingleton();
  ModelLoader* loader = ModelLoader::GetSingleton();
  QueuedReference* task = QueuePaused(reference);
  ASSERT_NE(task, nullptr);
  loader->DeferRequests(task);
  // True tells the caller that the table is empty and the step need not be repeated.
  EXPECT_TRUE(loader->RequeueDeferred());
  EXPECT_EQ(loader->GetDeferredCount(), 0u);
  EXPECT_TRUE(loader->RequeueDeferred());  // nothing left: done at once
  // The requests started again wait with the manager, so the model can arrive only after this.
  ASSERT_TRUE(manager->Resume());
  WaitForModels();
  EXPECT_NE(reference->Get3D(), nullptr);
}

TEST_F(ModelLoaderTasksTest, ATempEffectIsBuiltOnTheLoaderThreadAndAttachedOnTheUIThread) {
  StartWorld();
  NiPointer<ProbeEffect> effect = new ProbeEffect();
  NiPointer<QueuedTempEffect> task = new QueuedTempEffect(effect, 1);
  char description[64] = "";
  ASSERT_TRUE(task->GetDescription(description, sizeof(description)));
  EXPECT_STREQ(description, "Queued temp effect");
  ASSERT_TRUE(task->Start());
  ASSERT_TRUE(WaitFor(effect->m_built));
  // The test itself plays the UI thread, so another ID means that the effect was built elsewhere.
  EXPECT_NE(effect->m_builtOn, std::this_thread::get_id());
  EXPECT_TRUE(effect->IsInitialized());
  WaitForModels();
  // Attach runs only when this thread processes completed tasks, and the task may complete a
  // little after the effect is built. The loop therefore keeps processing until it sees the
  // attachment.
  for (int i = 0; i < 200 && effect->m_attached == 0; ++i) {
    IOManager::GetSingleton()->ProcessCompletedTasks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(effect->m_attached, 1);
}

TEST_F(ModelLoaderTasksTest, ACancelledTempEffectIsNeverBuilt) {
  StartWorld();
  NiPointer<ProbeEffect> effect = new ProbeEffect();
  NiPointer<QueuedTempEffect> task = new QueuedTempEffect(effect, 1);
  BackgroundProcessThread& thread = ModelLoader::GetSingleton()->GetThread();
  // Paused before Start, so the loader thread cannot take the task before it is cancelled.
  thread.Pause();
  ASSERT_TRUE(task->Start());
  task->SetState(QXTask::kStateCancelled);
  thread.Resume();
  // This second effect is a marker. It is queued behind the cancelled one, so once it is built the
  // thread has already passed the first.
  NiPointer<ProbeEffect> after = new ProbeEffect();
  NiPointer<QueuedTempEffect> next = new QueuedTempEffect(after, 1);
  ASSERT_TRUE(next->Start());
  ASSERT_TRUE(WaitFor(after->m_built));
  EXPECT_FALSE(effect->m_built.load());
  WaitForModels();
}

TEST(QXTempEffect, AgesUntilItsLifetimeIsPassedAndTakesDistinctIDs) {
  NiPointer<QXTempEffect> first = new QXTempEffect(1.0f, 3);
  NiPointer<QXTempEffect> second = new QXTempEffect(1.0f, 3);
  EXPECT_NE(first->GetID(), second->GetID());
  EXPECT_NE(first->GetID(), 0xFFFFFFFFu);
  EXPECT_EQ(first->GetOwner(), 3u);
  EXPECT_FALSE(first->IsInitialized());
  // Update adds the elapsed time and returns whether the effect lives on. It ends only when its
  // age exceeds the lifetime: 0.5 + 0.5 = 1.0 stays, 1.25 ends. These steps are exact in binary,
  // so the check at 1.0 is reliable.
  EXPECT_TRUE(first->Update(0.5f));
  EXPECT_TRUE(first->Update(0.5f));  // age 1.0 = lifetime: still alive
  EXPECT_FALSE(first->Update(0.25f));
  EXPECT_FLOAT_EQ(first->GetAge(), 1.25f);
}
