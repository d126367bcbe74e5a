// Culling tasks by stage on the rendering task thread, and at once with the switch off.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/AssertionCapture.h"
#include "QXShader/MTRenderingSystem.h"

namespace {

// Records where and with which render value it was asked to cull.
class RecordingProcess : public NiCullingProcess {
 public:
  RecordingProcess() : NiCullingProcess(nullptr) {}
  // Culls nothing: it notes the calling thread, that thread's render value at the moment of the
  // call and the scene root, so one entry in m_calls stands for one task that ran.
  void CullScene(const NiCamera*, NiAVObject* scene, NiVisibleArray*) override {
    // The task thread may append here while the test thread reads through Calls(), so both take
    // the lock.
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back({std::this_thread::get_id(), MTRenderingSystem::GetThreadRenderValue(), scene});
  }
  struct Call {
    std::thread::id m_thread;
    uintptr_t m_renderValue;
    NiAVObject* m_scene;
  };
  // Hands out a copy made under the lock, so a test can index it while the task thread goes on
  // appending.
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
  }

 private:
  std::mutex m_lock;
  std::vector<Call> m_calls;
};

// The task keeps only the address of process, so the process must outlive the run of the task.
MTRenderingTask Task(RecordingProcess& process, NiCamera* camera, NiAVObject* root, uintptr_t value) {
  MTRenderingTask task;
  task.m_spCamera = camera;
  task.m_spSceneRoot = root;
  task.m_pkCullingProcess = &process;
  task.m_uiThreadRenderValue = value;
  return task;
}

TEST(MTRenderingSystemTest, WithTheSwitchOffTasksRunAtOnceAndStagesDoNothing) {
  AssertionCapture reports;
  MTRenderingSystem::SetMultithreaded(false);
  MTRenderingSystem& system = MTRenderingSystem::Get();
  RecordingProcess process;
  NiPointer<NiCamera> camera = new NiCamera;
  NiPointer<NiNode> root = new NiNode;
  system.AddTask(5, Task(process, camera, root, 7));
  ASSERT_EQ(process.Calls().size(), 1u);
  EXPECT_EQ(process.Calls()[0].m_thread, std::this_thread::get_id());
  EXPECT_EQ(process.Calls()[0].m_scene, static_cast<NiAVObject*>(root));
  system.AddTask(5, Task(process, camera, root, 7));  // no slot is kept: the same stage again is fine
  EXPECT_EQ(process.Calls().size(), 2u);
  // This test starts no task thread, so WaitForStage would hang here if it really waited for stage
  // 3 to be reached.
  system.SetStage(0, 3);
  system.WaitForStage(1, 3);
  system.EndFrame();
  EXPECT_EQ(reports.Count("MTRenderingSystem : attempting to add a task for an already processed stage"), 0);
  // Stage 0 is refused even with the switch off: the report count goes from 0 to 1 and the call
  // count stays at 2, so a refused task is not run either.
  system.AddTask(0, Task(process, camera, root, 7));
  EXPECT_EQ(reports.Count("MTRenderingSystem : attempting to add a task for an already processed stage"), 1);
  EXPECT_EQ(process.Calls().size(), 2u);
}

TEST(MTRenderingSystemTest, TheTaskThreadRunsStagesInOrderAndEndsWhileWaiting) {
  AssertionCapture reports;
  MTRenderingSystem::SetMultithreaded(true);
  MTRenderingSystem& system = MTRenderingSystem::Get();
  system.StartThreads();
  RecordingProcess process;
  NiPointer<NiCamera> camera = new NiCamera;
  NiPointer<NiNode> shadowRoot = new NiNode;
  NiPointer<NiNode> laterRoot = new NiNode;

  for (int frame = 0; frame < 3; ++frame) {
    // Stage 18 is the frame's first (the shadow lights number theirs from 18).
    system.AddTask(18, Task(process, camera, shadowRoot, 180));
    // Filed before stage 18 is released, this task must stay pending until EndFrame.
    system.AddTask(20, Task(process, camera, laterRoot, 200));
    // A second task for a stage in one frame is reported and dropped. Had it replaced the first,
    // the last call below would show laterRoot and value 1 instead of shadowRoot and 180.
    system.AddTask(18, Task(process, camera, laterRoot, 1));
    EXPECT_EQ(reports.Count("MTRenderingSystem : something is adding the same task twice in one frame"), frame + 1);
    system.SetStage(0, 18);
    // Without this wait the read of Calls() would race with the task thread, and the stage 18 call
    // might not be recorded yet.
    system.WaitForStage(1, 18);
    std::vector<RecordingProcess::Call> calls = process.Calls();
    // A full frame records three calls (stages 18, 19, 20). In the last frame, frame 2, that gives
    // 3 * 2 + 1 = 7 here and 9 after EndFrame.
    ASSERT_EQ(calls.size(), 3u * frame + 1);
    EXPECT_NE(calls.back().m_thread, std::this_thread::get_id());
    EXPECT_EQ(calls.back().m_scene, static_cast<NiAVObject*>(shadowRoot));
    EXPECT_EQ(calls.back().m_renderValue, 180u);
    system.AddTask(19, Task(process, camera, laterRoot, 1));  // 18 is released; 19 is not
    EXPECT_EQ(reports.Count("MTRenderingSystem : attempting to add a task for an already processed stage"), 0);
    system.SetStage(0, 19);
    system.SetStage(0, 12);
    EXPECT_EQ(reports.Count("MTRenderingSystem : attempting to set thread stage below the current stage"), frame + 1);
    // Releases what is left, stage 20 here, and returns only when it has run, as the calls are
    // counted straight after. It also lets the next frame add stage 18 again.
    system.EndFrame();
    calls = process.Calls();
    ASSERT_EQ(calls.size(), 3u * frame + 3);
    EXPECT_EQ(calls[calls.size() - 2].m_renderValue, 1u);  // stage 19 before stage 20
    EXPECT_EQ(calls.back().m_renderValue, 200u);
  }
  // Shutdown while the task thread waits for stage 1 of the next frame.
  MTRenderingSystem::Shutdown();
  EXPECT_EQ(reports.Count("MTRenderingSystem : Did not process all accumulation tasks"), 0);
  // The switch is static, so it would otherwise stay on for whatever runs next in this process.
  MTRenderingSystem::SetMultithreaded(false);
}

}  // namespace
