/*
 * Runs culling tasks in 32 numbered stages, at once on the caller's thread or on a task thread
 * that goes round the stages. AddTask fills a slot, SetStage on semaphore 0 lets the task thread
 * reach it, RunTask culls, and SetStage on semaphore 1 reports the stage as passed. EndFrame
 * drives the round to its end. Each side then resets just the counters it writes itself: the
 * render thread m_aiReleased[0] and m_aiStageCounter[1], the task thread the other two.
 */
#include "QXShader/MTRenderingSystem.h"

#include <cstdio>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXLinearTaskThread.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXMain/QXParabolicCullingProcess.h"
#include "QXShader/QXShaderAccumulator.h"

namespace {
std::atomic<bool> s_bMultithreaded{false};
// Set by RunStages around a task. A task that AddTask runs directly on the caller's thread leaves
// it unchanged.
thread_local uintptr_t t_uiThreadRenderValue = 0;
}  // namespace

void MTRenderingTask::Initialize() { *this = MTRenderingTask(); }

// The frustum, the planes and the option values do not count: a record with nothing but those is
// still empty.
bool MTRenderingTask::IsEmpty() const {
  return m_spCamera == nullptr && m_spSceneRoot == nullptr && m_pkObjectList == nullptr &&
         m_pkSecondObjectList == nullptr && m_spAccumulator == nullptr && m_pkCullingProcess == nullptr;
}

// The task thread: each step runs stages 1-32, then the thread wakes itself for the next round.
class MTRenderingSystem::TaskThread : public QXLinearTaskThread {
 public:
  explicit TaskThread(MTRenderingSystem& system) : m_system(system) {}
  ~TaskThread() override { Close(); }

 protected:
  void DoTask() override {
    m_system.RunStages(*this);
    if (!IsStopRequested()) StartTask();
  }
  void OnTaskDone() override {}

 private:
  MTRenderingSystem& m_system;
};

MTRenderingSystem& MTRenderingSystem::Get() {
  // Created on the first call and not deleted, so the semaphores outlive the destruction of static
  // objects at exit.
  static MTRenderingSystem* s_system = new MTRenderingSystem;
  return *s_system;
}

MTRenderingSystem::MTRenderingSystem() {
  for (int i = 0; i < 3; ++i) {
    m_aiStageCounter[i] = 0;
    m_aiReleased[i] = 0;
    // Room for every stage of a frame released at once.
    m_akSemaphores[i].m_iMaxCount = static_cast<int32_t>(kStageCount);
    m_akSemaphores[i].m_hSemaphore = CreateSemaphoreA(nullptr, 0, m_akSemaphores[i].m_iMaxCount, nullptr);
  }
  for (MTRenderingTask& task : m_akTasks) task.Initialize();
}

bool MTRenderingSystem::IsMultithreaded() { return s_bMultithreaded.load(); }
void MTRenderingSystem::SetMultithreaded(bool on) { s_bMultithreaded.store(on); }
uintptr_t MTRenderingSystem::GetThreadRenderValue() { return t_uiThreadRenderValue; }

void MTRenderingSystem::StartThreads() {
  if (IsMultithreaded() && m_apThreads[1] == nullptr)
    CreateThread(1, 1, "Rendering Task Thread 2", kTaskThreadStackSize);
}

bool MTRenderingSystem::CreateThread(uint32_t slot, uint32_t, const char* name, uint32_t stackSize) {
  if (slot > 1 || m_apThreads[slot] != nullptr) {
    QX_REPORT("MTRenderingSystem : thread slot must be 0 or 1 and empty");
    return false;
  }
  char fallback[64];
  if (name == nullptr) {
    std::snprintf(fallback, sizeof(fallback), "Rendering Task Thread DEF %i", static_cast<int>(slot));
    name = fallback;
  }
  auto* thread = new TaskThread(*this);
  if (!thread->Create(stackSize, name)) {
    delete thread;
    return false;
  }
  thread->SetPriority(THREAD_PRIORITY_NORMAL);
  m_apThreads[slot] = thread;
  thread->StartTask();
  return true;
}

// With stages up to 5 released, a task for stage 5 is refused and one for stage 6 accepted. Stage
// 0 is refused at all times, so slot 0 stays unused.
void MTRenderingSystem::AddTask(uint32_t stage, const MTRenderingTask& task) {
  // A stage already released may be running: tasks go to later stages only.
  if (stage == 0 || int64_t(stage) <= m_aiReleased[0].load() || stage > kStageCount) {
    QX_REPORT("MTRenderingSystem : attempting to add a task for an already processed stage");
    return;
  }
  if (!IsMultithreaded()) {
    // RunTask takes a task it may change, so it gets a copy and the caller's record stays const.
    MTRenderingTask copy = task;
    RunTask(copy);
    return;
  }
  MTRenderingTask& slot = m_akTasks[stage];
  if (!slot.IsEmpty()) {
    QX_REPORT("MTRenderingSystem : something is adding the same task twice in one frame");
    return;
  }
  slot = task;
  // The frustum alone is copied in depth. The object lists and the culling process remain the
  // caller's, and must stay alive and unchanged until the stage has passed.
  if (task.m_pkCompoundFrustum != nullptr) {
    m_apFrustums[stage] = std::make_unique<QXCompoundFrustum>();
    task.m_pkCompoundFrustum->CopyTo(*m_apFrustums[stage]);
    slot.m_pkCompoundFrustum = m_apFrustums[stage].get();
  }
}

void MTRenderingSystem::SetStage(uint32_t index, uint32_t stage) {
  if (index > 1 || int64_t(stage) <= m_aiReleased[index].load() || stage > kStageCount) {
    QX_REPORT("MTRenderingSystem : attempting to set thread stage below the current stage");
    return;
  }
  if (!IsMultithreaded()) return;
  // One release per stage, so that the waiting side passes each stage up to this one.
  const int32_t releases = static_cast<int32_t>(stage) - m_aiReleased[index].load();
  m_aiReleased[index] = static_cast<int32_t>(stage);
  // The kept count rises before the real semaphore, so a waiter woken by this release cannot take
  // it below 0. Going from stage 3 to stage 7 makes 4 releases.
  m_akSemaphores[index].m_iCount += releases;
  ReleaseSemaphore(m_akSemaphores[index].m_hSemaphore, releases, nullptr);
}

void MTRenderingSystem::WaitForStage(uint32_t index, uint32_t stage) {
  if (!IsMultithreaded() || index > 1) return;
  // One wait uses up one release: a caller that has passed stage 3 and asks for 5 waits twice. A
  // stage already passed returns without touching the semaphore.
  while (m_aiStageCounter[index].load() < static_cast<int32_t>(stage)) {
    WaitForSingleObject(m_akSemaphores[index].m_hSemaphore, INFINITE);
    --m_akSemaphores[index].m_iCount;
    ++m_aiStageCounter[index];
  }
}

void MTRenderingSystem::EndFrame() {
  if (!IsMultithreaded() || m_apThreads[1] == nullptr) return;
  // Stages the frame did not release are released now, otherwise the task thread would stay
  // blocked and the wait below would not end.
  if (m_aiReleased[0].load() < static_cast<int32_t>(kStageCount)) SetStage(0, kStageCount);
  WaitForStage(1, kStageCount);
  // The render thread's side starts again; the task thread resets its own side before stage 1.
  m_aiReleased[0] = 0;
  m_aiStageCounter[1] = 0;
}

void MTRenderingSystem::RunStages(TaskThread& thread) {
  // Both resets come before stage 1 is awaited. With m_aiReleased[1] still at 32 from the last
  // round, SetStage would refuse stage 1 as already released.
  m_aiStageCounter[0] = 0;
  m_aiReleased[1] = 0;
  for (uint32_t i = 1; i <= kStageCount; ++i) {
    WaitForStage(0, i);
    // Checked after the wait, because ShutdownThreads wakes this thread with a release that stands
    // for no stage.
    if (thread.IsStopRequested()) return;
    MTRenderingTask& slot = m_akTasks[i];
    if (slot.m_spAccumulator != nullptr || slot.m_pkCullingProcess != nullptr) {
      t_uiThreadRenderValue = slot.m_uiThreadRenderValue;
      RunTask(slot);
      t_uiThreadRenderValue = 0;
      ClearSlot(slot);
    }
    // Reported after the slot is cleared, and also for a stage without a task, so that a waiter
    // can count through the stages without gaps.
    SetStage(1, i);
  }
}

void MTRenderingSystem::ClearSlot(MTRenderingTask& slot) {
  // The slot must be an element of m_akTasks: its position finds the frustum copy that belongs to
  // it. The record drops its pointer before the copy is deleted.
  const size_t index = static_cast<size_t>(&slot - m_akTasks);
  slot.Initialize();
  if (index <= kStageCount) m_apFrustums[index].reset();
}

void MTRenderingSystem::RunTask(MTRenderingTask& task) {
  // The shared culling processes are made on first use and kept between tasks. No lock guards
  // them, so two tasks must not run at the same time.
  NiCullingProcess* process = task.m_pkCullingProcess;
  if (task.m_spAccumulator != nullptr) {
    // The shared culling process, set up for the task's accumulator.
    QXCullingProcess* chosen = nullptr;
    if (task.m_bParabolic) {
      if (!m_pkParabolicProcess) m_pkParabolicProcess = std::make_unique<QXParabolicCullingProcess>();
      m_pkParabolicProcess->SetCamera(task.m_spCamera, static_cast<float>(task.m_iParabolicParameter), false);
      // A dual paraboloid's back hemisphere fills the task's second accumulator.
      m_pkParabolicProcess->SetBackAccumulator(NiDynamicCast<QXShaderAccumulator>(static_cast<NiObject*>(task.m_spParabolicObject)));
      chosen = m_pkParabolicProcess.get();
    } else {
      if (!m_pkCullingProcess) m_pkCullingProcess = std::make_unique<QXCullingProcess>(nullptr);
      chosen = m_pkCullingProcess.get();
      // Collected geometry is culled from the process's own camera: the task's.
      chosen->SetCamera(task.m_spCamera);
    }
    chosen->SetAccumulator(task.m_spAccumulator);
    chosen->SetCullingMode(task.m_ucCullMode);
    chosen->SetUseCustomPlanes(task.m_bCustomPlanes);
    if (task.m_bCustomPlanes) chosen->GetCustomPlanes() = task.m_kCustomPlanes;
    chosen->SetCompoundFrustum(task.m_pkCompoundFrustum);
    chosen->SetTaskFlag(static_cast<uint8_t>(task.m_uiCullValue));
    chosen->SetFullProcessing(static_cast<uint8_t>(task.m_uiExtraValue1));
    chosen->SetDistanceFade(static_cast<uint8_t>(task.m_uiExtraValue2));
    // A task with both an accumulator and its own process still culls its root and lists with its
    // own; the shared one then serves collected geometry.
    if (task.m_pkCullingProcess == nullptr) process = chosen;
    // A process of the task's own without root or list collects for the chosen one.
    if (task.m_pkCullingProcess != nullptr && task.m_spSceneRoot == nullptr && task.m_pkObjectList == nullptr &&
        task.m_pkSecondObjectList == nullptr) {
      if (auto* collector = NiDynamicCast<QXGeometryListCullingProcess>(task.m_pkCullingProcess);
          collector != nullptr && task.m_bCollectedGeometry)
        collector->CullCollectedGeometry(chosen);
    }
  }
  // The root and the object lists.
  if (process != nullptr && task.m_spCamera != nullptr) {
    if (task.m_spSceneRoot != nullptr) process->CullScene(task.m_spCamera, task.m_spSceneRoot, nullptr);
    for (MTRenderingTask::ObjectList* list : {task.m_pkObjectList, task.m_pkSecondObjectList}) {
      if (list == nullptr) continue;
      for (NiAVObject* object : *list)
        if (object != nullptr) process->CullScene(task.m_spCamera, object, nullptr);
    }
  }
  // The shared processes keep no reference past the task.
  if (task.m_spAccumulator != nullptr) {
    // Both are detached, whichever was used. ClearSlot deletes the frustum copy right after the
    // task, and a pointer kept here would dangle.
    if (m_pkCullingProcess) {
      m_pkCullingProcess->SetAccumulator(nullptr);
      m_pkCullingProcess->SetCompoundFrustum(nullptr);
    }
    if (m_pkParabolicProcess) {
      m_pkParabolicProcess->SetAccumulator(nullptr);
      m_pkParabolicProcess->SetCompoundFrustum(nullptr);
      m_pkParabolicProcess->SetBackAccumulator(nullptr);
    }
  }
}

void MTRenderingSystem::Shutdown() {
  if (!IsMultithreaded()) return;
  Get().ShutdownThreads();
}

void MTRenderingSystem::ShutdownThreads() {
  bool unprocessed = false;
  for (uint32_t i = 1; i <= kStageCount; ++i) {
    if (!m_akTasks[i].IsEmpty()) unprocessed = true;
  }
  if (unprocessed) QX_REPORT("MTRenderingSystem : Did not process all accumulation tasks");
  for (uint32_t slot = 0; slot < 2; ++slot) {
    TaskThread* thread = m_apThreads[slot];
    if (thread == nullptr) continue;
    // The stop request comes before the release: woken the other way round, the thread could miss
    // it and go back to sleep on the next stage.
    thread->RequestStop();
    ReleaseSemaphore(m_akSemaphores[0].m_hSemaphore, 1, nullptr);
    // The thread must have ended before its object is deleted and the slots are cleared, as it
    // uses both while running.
    WaitForSingleObject(thread->GetHandle(), INFINITE);
    delete thread;
    m_apThreads[slot] = nullptr;
  }
  for (uint32_t i = 0; i <= kStageCount; ++i) ClearSlot(m_akTasks[i]);
  // A new start begins with empty counters and semaphores.
  for (int i = 0; i < 3; ++i) {
    // Waits with no timeout use up leftover releases until none remains; one left behind would let
    // the next task thread through stage 1 too early.
    while (WaitForSingleObject(m_akSemaphores[i].m_hSemaphore, 0) == WAIT_OBJECT_0) {
    }
    m_akSemaphores[i].m_iCount = 0;
    m_aiStageCounter[i] = 0;
    m_aiReleased[i] = 0;
  }
}
